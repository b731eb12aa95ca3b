// The hostsim command, run as a separate process: what only a process shows,
// its defaults, its standard streams, its exit status and its options. The
// sessions themselves run in-process (sessions_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "hostsim_process.h"
#include "session_texts.h"
#include "temp_dir.h"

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

TEST_F(Hostsim, reads_the_script_from_standard_input_as_events_are_needed) {
    Result r = run({"--script", "-"}, "press demo\n# typed by a person\npick demo\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    ASSERT_GE(r.out_lines().size(), 3u);
    EXPECT_EQ(r.out_lines()[1], kDemoMenu);
    EXPECT_EQ(r.out_lines()[2], "> pick demo");
}

// A session that fails, as a process: status 2, its one error line on the
// standard error, the standard output as far as the session came, and no
// dump. A bad model file, or no add-in in the directory given, stops it
// before the add-in runs; a bad script line after the add-in ran unloads the
// add-in, whose closing line on the same standard output is the last line,
// with no summary after it.
TEST_F(Hostsim, a_failed_session_exits_2_with_one_line_on_standard_error_and_dumps_nothing) {
    struct Case {
        const char *what;
        std::vector<std::string> args;
        std::string error;   // the line, or what starts it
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
        {"a directory without the add-in", {"--addin-dir", dir_.path(), "--script", script},
         dir_.path("libdemo.so") + ": cannot load the add-in: ", false, {}},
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

TEST_F(Hostsim, the_language_given_is_the_add_ins) {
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
