// What a session on the default model prints, as the session tests expect it.
#pragma once

#include <string>
#include <vector>

inline const char kDemoMenu[] = "menu demo: demo | 名前設定. | 四捨五入. | 拘束配置. | QUIT";

// The default script's session on the default model, up to the models: the
// whole road of a placement, each event echoed before what it causes, the
// placement's reports and its success, the add-in's closing line at unload,
// then what changed (the component constrained to the new coordinate system
// without moving).
inline const std::vector<std::string> kPlacementSession = {
    "> press demo", kDemoMenu, "> pick 拘束配置.",
    "message: パッケージ状態の構成部品を選択してください.",
    "> select BRACKET",
    "message: (Rx,Ry,Rz)=(10.00000 20.00000 30.00000)",
    "message: ( X, Y, Z)=(120.00000 -45.00000 60.00000)",
    "message: 選択した構成部品は無拘束のパッケージ状態です.",
    "message: パッケージ構成部品を座標CS1へ配置成功しました.",
    "> pick QUIT", "> quit", "demo END ",
    "new csys LAYOUT/CS1: Rx 10 Ry 20 Rz 30 X 120 Y -45 Z 60",
    "component TOP/BRACKET#12: constrained to LAYOUT/CS1, moved 0 (0°)"};

inline const std::vector<std::string> kDefaultModels = {
    "model TOP: assembly (current)", "model LAYOUT: part", "model BRACKET: part",
    "model SUB: assembly", "model BOLT: part"};

// The lines of a, then those of b.
inline std::vector<std::string> joined(std::vector<std::string> a,
                                       const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
