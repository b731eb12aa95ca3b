// The hostsim command, run as a separate process on temporary model and
// script files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostsim_process.h"
#include "report.h"
#include "temp_dir.h"
#include "textfiles.h"

namespace {

namespace fs = std::filesystem;

using Result = HostsimRun;

class Hostsim : public ::testing::Test {
protected:
    // Runs hostsim with the arguments, the input text on its standard input.
    Result run(std::vector<std::string> args, const std::string &input = "") const {
        return run_hostsim(dir_, std::move(args), input);
    }

    TempDir dir_{"hostsim"};
};

const char kDemoMenu[] = "menu demo: demo | 名前設定. | 四捨五入. | 拘束配置. | QUIT";

const std::vector<std::string> kDefaultModels = {
    "model TOP: assembly (current)", "model LAYOUT: part", "model BRACKET: part",
    "model SUB: assembly", "model BOLT: part"};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(Hostsim, without_arguments_runs_the_default_session) {
    Result r = run({});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The whole road of a placement: each event echoed before what it
    // causes, the placement's reports and its success, the add-in's closing
    // line at unload, then what changed (the component constrained to the
    // new coordinate system without moving) and the summary of the models.
    EXPECT_EQ(r.out_lines(),
              joined({"> press demo", kDemoMenu, "> pick 拘束配置.",
                      "message: パッケージ状態の構成部品を選択してください.",
                      "> select BRACKET",
                      "message: (Rx,Ry,Rz)=(10.00000 20.00000 30.00000)",
                      "message: ( X, Y, Z)=(120.00000 -45.00000 60.00000)",
                      "message: 選択した構成部品は無拘束のパッケージ状態です.",
                      "message: パッケージ構成部品を座標CS1へ配置成功しました.",
                      "> pick QUIT", "> quit", "demo END ",
                      "new csys LAYOUT/CS1: Rx 10 Ry 20 Rz 30 X 120 Y -45 Z 60",
                      "component TOP/BRACKET#12: constrained to LAYOUT/CS1, moved 0 (0°)"},
                     kDefaultModels));
}

TEST_F(Hostsim, runs_a_model_file_and_dumps_it_in_the_same_format) {
    std::string model = dir_.write("m.json", R"({"models": [{"name": "TOP", "type": "assembly"},
        {"name": "BOLT", "type": "part", "later": {"ignored": true}}], "current": "TOP"})");
    std::string script = dir_.write("s.txt", "# open and close\npress demo\n\npick QUIT\n");
    Result r = run({"--model", model, "--script", script, "--dump", dir_.path("dump.json")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out_lines(), (std::vector<std::string>{"> press demo", kDemoMenu, "> pick QUIT",
                                                       "demo END ", "no change to the models",
                                                       "model TOP: assembly (current)",
                                                       "model BOLT: part"}));
    nlohmann::json dumped = nlohmann::json::parse(host::read_file(dir_.path("dump.json")).value_or(""));
    EXPECT_EQ(dumped, nlohmann::json::parse(R"({"models": [{"name": "TOP", "type": "assembly"},
        {"name": "BOLT", "type": "part"}], "current": "TOP"})"));
}

TEST_F(Hostsim, reads_the_script_from_standard_input_as_events_are_needed) {
    Result r = run({"--script", "-"}, "press demo\n# typed by a person\npick demo\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    ASSERT_GE(r.out_lines().size(), 3u);
    EXPECT_EQ(r.out_lines()[1], kDemoMenu);
    EXPECT_EQ(r.out_lines()[2], "> pick demo");
}

// A session that fails, as a process: status 2, its one error line on the
// standard error, the standard output as far as the session came, and no
// dump. A bad model file stops it before the add-in is loaded; a bad script
// line after the add-in ran unloads the add-in, whose closing line on the
// same standard output is the last line, with no summary after it.
TEST_F(Hostsim, a_failed_session_exits_2_with_one_line_on_standard_error_and_dumps_nothing) {
    struct Case {
        const char *what;
        std::vector<std::string> args;
        std::string error;   // the line, or for the model file what starts it
        bool whole;
        std::vector<std::string> out;
    };
    const std::string model = dir_.write("m.json", "{\n  \"models\": [\n    oops\n  ]\n}");
    const std::string script = dir_.write("s.txt", "press demo\npick NOPE\npick QUIT\n");
    const Case cases[] = {
        {"a bad model file", {"--model", model, "--script", script}, model + ":3: bad JSON: ",
         false, {}},
        {"a bad pick", {"--script", script}, script + ":2: menu demo has no button 'NOPE'", true,
         {"> press demo", kDemoMenu, "> pick NOPE", "demo END "}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--dump", dir_.path("dump.json")});
        Result r = run(args);
        EXPECT_EQ(r.exit_code, 2);
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;   // one line
        if (c.whole)
            EXPECT_EQ(r.err, c.error + "\n");
        else
            EXPECT_EQ(r.err.substr(0, c.error.size()), c.error) << r.err;
        EXPECT_EQ(r.out_lines(), c.out);
        EXPECT_FALSE(fs::exists(dir_.path("dump.json")));
    }
}

TEST_F(Hostsim, quit_while_a_menu_waits_closes_it_and_unloads) {
    std::string script = dir_.write("s.txt", "press demo\nquit\n# nothing after it\n");
    Result r = run({"--script", script, "--dump", dir_.path("dump.json")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out_lines(),
              joined({"> press demo", kDemoMenu, "> quit", "demo END ", "no change to the models"},
                     kDefaultModels));
    EXPECT_TRUE(fs::exists(dir_.path("dump.json")));
}

// A session that fails: one error line naming the file (and line), exit 2,
// nothing dumped; an add-in that was loaded is unloaded normally.
struct FailingRun {
    const char *name;
    const char *model;       // model file text; null: the default model
    std::optional<std::string> script;   // script file text; none: no such file
    std::string error;       // the error line, "FILE" and "DIR" standing for the paths
    bool exact;              // false: the line starts with error
    bool addin_ran;
};

void PrintTo(const FailingRun &run, std::ostream *os) { *os << run.name; }

class HostsimFailure : public Hostsim, public ::testing::WithParamInterface<FailingRun> {};

TEST_P(HostsimFailure, prints_one_error_line_and_exits_2_dumping_nothing) {
    const FailingRun &c = GetParam();
    std::vector<std::string> args{"--dump", dir_.path("dump.json")};
    std::string model = c.model ? dir_.write("m.json", c.model) : "";
    if (c.model) args.insert(args.end(), {"--model", model});
    std::string script = c.script ? dir_.write("s.txt", *c.script) : dir_.path("none.txt");
    args.insert(args.end(), {"--script", script});

    std::string want = c.error;
    for (auto [token, value] : {std::pair<std::string, std::string>{"MODEL", model},
                                {"SCRIPT", script}, {"DIR", dir_.path()}})
        for (std::size_t at; (at = want.find(token)) != std::string::npos;)
            want.replace(at, token.size(), value);

    Result r = run(args);
    EXPECT_EQ(r.exit_code, 2);
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;   // one line
    std::string line = r.err.substr(0, r.err.size() - 1);
    if (c.exact)
        EXPECT_EQ(line, want);
    else
        EXPECT_EQ(line.substr(0, want.size()), want) << line;
    // However the input reached the line, the line as a whole is bounded.
    std::size_t characters = 0;
    for (unsigned char b : line) characters += (b & 0xC0) != 0x80;
    EXPECT_LE(characters, host::kErrorLineMax + 3) << line.substr(0, 2000);
    EXPECT_FALSE(fs::exists(dir_.path("dump.json")));
    std::vector<std::string> out = r.out_lines();
    if (c.addin_ran) {
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), "demo END ");   // unloaded, and no summary after it
    } else {
        EXPECT_EQ(r.out, "");
    }
}

const char kPartModel[] = R"({"models": [{"name": "BOLT", "type": "part"}], "current": "BOLT"})";

INSTANTIATE_TEST_SUITE_P(
    Sessions, HostsimFailure,
    ::testing::Values(
        FailingRun{"missing_script", nullptr, std::nullopt, "SCRIPT: cannot read the script", true,
                   false},
        FailingRun{"unknown_script_line", nullptr, "press demo\n\njump now\n",
                   "SCRIPT:3: unknown event 'jump'", true, false},
        FailingRun{"pick_of_a_missing_button", nullptr, "press demo\npick NOPE\npick QUIT\n",
                   "SCRIPT:2: menu demo has no button 'NOPE'", true, true},
        FailingRun{"pick_of_a_switched_off_button", kPartModel, "press demo\npick 拘束配置.\n",
                   "SCRIPT:2: button '拘束配置.' of menu demo is switched off", true, true},
        FailingRun{"script_ends_while_a_menu_waits", nullptr, "press demo\n",
                   "SCRIPT:2: the script ends while the add-in waits for a pick in menu demo",
                   true, true},
        FailingRun{"pick_at_the_top_level", nullptr, "pick QUIT\n",
                   "SCRIPT:1: 'pick' comes while no menu or entry waits for it", true, true},
        FailingRun{"unknown_push_button", nullptr, "press other\n",
                   "SCRIPT:1: no push button 'other' on the menu bar", true, true},
        FailingRun{"bytes_that_are_not_utf8_in_a_pick", nullptr, "press demo\npick \xff\xfeX\n",
                   "SCRIPT:2: menu demo has no button '\\xFF\\xFEX'", true, true},
        FailingRun{"a_long_pick_shown_cut", nullptr,
                   "press demo\npick " + std::string(300, 'x') + "\n",
                   "SCRIPT:2: menu demo has no button '" + std::string(200, 'x') + "...'", true, true},
        FailingRun{"a_long_unknown_event_shown_cut", nullptr, std::string(300, 'e') + " now\n",
                   "SCRIPT:1: unknown event '" + std::string(200, 'e') + "...'", true, false}),
    [](const ::testing::TestParamInfo<FailingRun> &info) { return info.param.name; });

// Scripts that are truncated, oversized or no text at all: each is refused
// with its one error line and status 2, none crashes.
const char kTopModel[] = R"({"models": [{"name": "TOP", "type": "assembly"}], "current": "TOP"})";

std::string repeated(const std::string &text, int times) {
    std::string all;
    for (int i = 0; i < times; i++) all += text;
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, HostsimFailure,
    ::testing::Values(
        FailingRun{"a_nul_byte_in_a_script_line", kTopModel,
                   std::string("press demo\npick \0QUIT\n", 22),
                   "SCRIPT:2: menu demo has no button '\\x00QUIT'", true, true},
        FailingRun{"a_script_line_of_a_million_characters", kTopModel,
                   "press " + std::string(1000000, 'd') + "\n",
                   "SCRIPT:1: no push button '" + std::string(200, 'd') + "...' on the menu bar",
                   true, true},
        FailingRun{"a_script_cut_inside_a_character", kTopModel,
                   "press demo\npick 拘束\xE9\x85",
                   "SCRIPT:2: menu demo has no button '拘束\\xE9\\x85'", true, true},
        FailingRun{"a_script_of_binary_bytes", kTopModel, "\x7F" "ELF\x02\x01",
                   "SCRIPT:1: unknown event '\\x7FELF\\x02\\x01'", true, false},
        FailingRun{"a_script_with_carriage_returns_only", kTopModel, "press demo\rpick QUIT\r",
                   "SCRIPT:1: no push button 'demo\\x0Dpick QUIT' on the menu bar", true, true},
        FailingRun{"an_event_after_quit", nullptr, "press demo\nquit\n\npick QUIT\n",
                   "SCRIPT:4: 'pick' comes after quit", true, false},
        FailingRun{"a_nul_byte_in_a_type_line", nullptr,
                   "press demo\npick 名前設定.\ntype LAY" + std::string(1, '\0') + "OUT\nenter\n",
                   "SCRIPT:3: 'type' holds a NUL byte, which no entry can hold", true, false},
        FailingRun{"a_byte_order_mark_after_the_start", nullptr, "press demo\n\xEF\xBB\xBFpick QUIT\n",
                   "SCRIPT:2: unknown event '\\xEF\\xBB\\xBFpick'", true, false},
        FailingRun{"a_select_of_a_name_of_100000_characters", nullptr,
                   "press demo\npick 拘束配置.\nselect " + std::string(100000, 'N') + "\n",
                   "SCRIPT:3: select " + std::string(200, 'N') + "...: TOP holds no component " +
                       std::string(177, 'N') + "...",
                   true, true},
        FailingRun{"a_select_of_a_path_of_100000_steps", nullptr,
                   "press demo\npick 拘束配置.\nselect " + repeated("SUB/", 100000) + "BOLT\n",
                   "SCRIPT:3: select " + repeated("SUB/", 50) + "...: ", false, true}),
    [](const ::testing::TestParamInfo<FailingRun> &info) { return info.param.name; });

// Awkward doubles in a rigid frame and a placement: the sign of a zero, the
// ends of the double range, seventeen digits.
const char kAwkwardModel[] = R"({"current": "TOP", "models": [
  {"name": "TOP", "type": "assembly", "features": [
    {"id": 11, "type": "component", "name": "PART", "model": "部品", "constrained": true,
     "placement": {"matrix": [[1, -0.0, 1e-300, 0], [0, 1, 0, -0.0], [0, 0, 1, 0],
                              [0.1, 1e308, 5e-324, 1]]}},
    {"id": 12, "type": "component", "model": "部品",
     "placement": {"rotate": [-170, 45, -100], "translate": [0.30000000000000004, -2.2250738585072014e-308, 3]}}]},
  {"name": "部品", "type": "part", "features": [
    {"id": 1, "type": "csys", "name": "CS0", "status": "suppressed",
     "frame": {"rotate": [10, 20, 30], "translate": [120, -45, 60]}, "offsets": [10, 20, 30, 120, -45, 60]},
    {"id": 2, "type": 917, "name": "OTHER", "status": 7}]}]})";

TEST_F(Hostsim, a_dump_read_back_dumps_the_same_bytes) {
    for (const char *model : {kAwkwardModel, static_cast<const char *>(nullptr)}) {
        SCOPED_TRACE(model ? "awkward doubles" : "the default model");
        std::vector<std::string> args{"--dump", dir_.path("first.json"), "--script",
                                      dir_.write("s.txt", "quit\n")};
        if (model) args.insert(args.end(), {"--model", dir_.write("m.json", model)});
        Result first = run(args);
        ASSERT_EQ(first.exit_code, 0) << first.err;
        Result second = run({"--model", dir_.path("first.json"), "--dump", dir_.path("second.json"),
                             "--script", dir_.path("s.txt")});
        ASSERT_EQ(second.exit_code, 0) << second.err;
        std::string a = host::read_file(dir_.path("first.json")).value_or("a");
        std::string b = host::read_file(dir_.path("second.json")).value_or("b");
        EXPECT_EQ(a, b);
        EXPECT_EQ(first.out, second.out);
        if (model) {
            // The matrix as written, every bit kept.
            nlohmann::json dumped = nlohmann::json::parse(a);
            const nlohmann::json &m = dumped["models"][0]["features"][0]["placement"]["matrix"];
            EXPECT_TRUE(std::signbit(m[0][1].get<double>()));
            EXPECT_EQ(m[0][2].get<double>(), 1e-300);
            EXPECT_EQ(m[3][1].get<double>(), 1e308);
            EXPECT_EQ(m[3][2].get<double>(), 5e-324);
            EXPECT_EQ(dumped["models"][1]["features"][1]["status"], 7);
        }
    }
}

TEST_F(Hostsim, with_a_part_current_the_three_commands_are_off) {
    std::string model = dir_.write("m.json", R"({"current": "BOLT", "models": [
        {"name": "BOLT", "type": "part", "features": [{"id": 1, "type": "csys", "name": "CS0"}]}]})");
    Result r = run({"--model", model, "--script", dir_.write("s.txt", "press demo\npick QUIT\n")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out_lines(),
              (std::vector<std::string>{"> press demo",
                                        "menu demo: demo | 名前設定. (off) | 四捨五入. (off) | "
                                        "拘束配置. (off) | QUIT",
                                        "> pick QUIT", "demo END ", "no change to the models",
                                        "model BOLT: part (current)"}));
}

TEST_F(Hostsim, each_event_is_echoed_before_what_it_causes) {
    std::string script = dir_.write("s.txt", "press demo\n  pick   demo  \npress demo\nquit\n");
    Result r = run({"--script", script});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out_lines(),
              joined({"> press demo", kDemoMenu, "> pick demo", "> press demo", kDemoMenu,
                      "> quit", "demo END ", "no change to the models"},
                     kDefaultModels));

    // Bytes that are not UTF-8 are echoed as \xNN, the rest as it is.
    Result bad = run({"--script", dir_.write("s.txt", "press demo\npick \xff配置\n")});
    EXPECT_EQ(bad.exit_code, 2);
    ASSERT_GE(bad.out_lines().size(), 3u);
    EXPECT_EQ(bad.out_lines()[2], "> pick \\xFF配置");
}

TEST_F(Hostsim, a_dump_that_cannot_be_written_is_refused_before_the_session) {
    struct Case {
        std::string dump;
        std::string why;
    };
    const Case cases[] = {
        {dir_.path(), "is a directory"},
        {dir_.path("none/after.json"),
         "there is no directory " + dir_.path("none") + " to write it in"},
        {dir_.write("file", "") + "/after.json",
         "there is no directory " + dir_.path("file") + " to write it in"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dump);
        Result r = run({"--dump", c.dump});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, c.dump + ": cannot write the dump: " + c.why + "\n");
        EXPECT_EQ(r.out, "");   // the add-in never ran
    }
}

TEST_F(Hostsim, a_directory_is_no_script) {
    Result script = run({"--script", dir_.path()});
    EXPECT_EQ(script.exit_code, 2);
    EXPECT_EQ(script.err, dir_.path() + ": is a directory, not a script\n");
    EXPECT_EQ(script.out, "");
}

TEST_F(Hostsim, a_language_without_its_text_files_reports_them_missing) {
    // The add-in ships Japanese texts only: in English the host finds no menu
    // file and says so when the add-in asks for it.
    Result r = run({"--lang", "usascii", "--script", dir_.write("s.txt", "press demo\nquit\n")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> out = r.out_lines();
    const std::string missing_menu =
        std::string("host: menu file not found: ") + DEMO_ADDIN_DIR + "/text/menus/demo.mnu";
    auto press = std::find(out.begin(), out.end(), "> press demo");
    ASSERT_NE(press, out.end()) << r.out;
    EXPECT_NE(std::find(press, out.end(), missing_menu), out.end()) << r.out;
}

TEST_F(Hostsim, an_add_in_that_cannot_start_is_an_error_with_its_reason) {
    Result r = run({"--addin-dir", dir_.path()});
    EXPECT_EQ(r.exit_code, 2);
    std::string start = dir_.path("libdemo.so") + ": cannot load the add-in: ";
    EXPECT_EQ(r.err.substr(0, start.size()), start) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(Hostsim, bad_options_are_refused) {
    struct Case {
        std::vector<std::string> args;
        std::string error;   // the first line on standard error
    };
    const Case cases[] = {
        {{"--frobnicate", "x"}, "hostsim: unknown option --frobnicate"},
        {{"--lang", "klingon"}, "hostsim: bad value for --lang: klingon"},
        {{"--model"}, "hostsim: missing value after --model"},
        {{"--model", "a.json", "--model", "b.json"}, "hostsim: --model given twice"},
        {{"--lang", "usascii", "--script", "-", "--lang", "usascii"}, "hostsim: --lang given twice"},
        {{"--dump", "a.json", "--dump", "a.json"}, "hostsim: --dump given twice"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        Result r = run(c.args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.error);
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
