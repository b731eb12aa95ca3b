// The rounding and name-settings commands in a session of the stand-in host
// as hostsim runs it: the shipped library, loaded by the host from its
// directory with its EUC-JP text files. The session runs in-process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostsim_process.h"
#include "program.h"
#include "temp_dir.h"

namespace {

// The menu and message lines that a session on the script prints.
std::vector<std::string> menu_and_message_lines(const std::string &script, int *exit_code) {
    TempDir dir("commands-session");
    host::ProgramOptions options;
    options.script_file = dir.write("script.txt", script);
    options.addin_dir = DEMO_ADDIN_DIR;
    HostsimRun run = run_program_here(dir, options);
    *exit_code = run.exit_code;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> lines;
    for (const std::string &line : run.out_lines())
        if (line.rfind("menu ", 0) == 0 || line.rfind("message: ", 0) == 0) lines.push_back(line);
    return lines;
}

TEST(CommandsSession, rounding_and_names_show_their_texts_and_keep_what_was_stored) {
    int exit_code = -1;
    std::vector<std::string> lines = menu_and_message_lines(
        "press demo\n"
        "pick 四捨五入.\n"
        "pick demo\n"
        "pick 小数点第二位.\n"
        "pick 名前設定.\n"
        "type layout_b\n"
        "enter\n"
        "cancel\n"
        "type\n"
        "pick 名前設定.\n"
        "enter\nenter\nenter\nenter\n"
        "pick 四捨五入.\n"
        "pick 四捨五入なし.\n"
        "pick QUIT\n",
        &exit_code);
    EXPECT_EQ(exit_code, 0);
    const std::string demo1 =
        "menu demo1: demo1 | 小数点第一位. | 小数点第二位. | 小数点第三位. | 四捨五入なし. | Quit | demo";
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "menu demo: demo | 名前設定. | 四捨五入. | 拘束配置. | QUIT",
                  demo1,
                  "message: 作成される座標系は小数点第2位で四捨五入されます。",
                  "message: レイアウト部品の名前を入力してください[現在値 LAYOUT]:",
                  "message: レイアウト部品のデフォルト座標系の名前を入力してください[現在値 CS0]:",
                  "message: SUB-Assembly構成部品のデフォルト座標系の名前を入力してください[現在値 CS0]:",
                  "message: PART構成部品のデフォルト座標系の名前を入力してください[現在値 CS0]:",
                  "message: レイアウト部品の名前を入力してください[現在値 LAYOUT_B]:",
                  "message: レイアウト部品のデフォルト座標系の名前を入力してください[現在値 CS0]:",
                  "message: SUB-Assembly構成部品のデフォルト座標系の名前を入力してください[現在値 CS0]:",
                  "message: PART構成部品のデフォルト座標系の名前を入力してください[現在値 ]:",
                  demo1,
                  "message: 作成される座標系は四捨五入されません。",
              }));
}

}  // namespace
