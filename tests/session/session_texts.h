// What a session on the default model prints, as the session tests expect it.
#pragma once

#include <string>
#include <vector>

inline const char kDemoMenu[] = "menu demo: demo | 名前設定. | 四捨五入. | 拘束配置. | QUIT";

inline const std::vector<std::string> kDefaultModels = {
    "model TOP: assembly (current)", "model LAYOUT: part", "model BRACKET: part",
    "model SUB: assembly", "model BOLT: part"};

// The lines of a, then those of b.
inline std::vector<std::string> joined(std::vector<std::string> a,
                                       const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
