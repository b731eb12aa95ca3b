// The hostsim command, run as a separate process on temporary model and
// script files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "temp_dir.h"
#include "textfiles.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int exit_code = -1;
    std::string out;
    std::string err;
    std::vector<std::string> out_lines() const {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

class Hostsim : public ::testing::Test {
protected:
    // Runs hostsim with the arguments, the input text on its standard input.
    Result run(std::vector<std::string> args, const std::string &input = "") const {
        std::string in = dir_.write("stdin.txt", input);
        std::string out = dir_.path("stdout.txt");
        std::string err = dir_.path("stderr.txt");
        pid_t pid = fork();
        if (pid == 0) {
            int fd_in = open(in.c_str(), O_RDONLY);
            int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd_in, 0);
            dup2(fd_out, 1);
            dup2(fd_err, 2);
            std::vector<char *> argv{const_cast<char *>(HOSTSIM_PATH)};
            for (std::string &a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(HOSTSIM_PATH, argv.data());
            _exit(127);
        }
        Result r;
        int status = 0;
        waitpid(pid, &status, 0);
        r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = host::read_file(out).value_or("");
        r.err = host::read_file(err).value_or("");
        return r;
    }

    TempDir dir_{"hostsim"};
};

const char kDemoMenu[] = "menu demo: demo | 名前設定. | 四捨五入. | 拘束配置. | QUIT";

TEST_F(Hostsim, without_arguments_runs_the_default_session) {
    Result r = run({});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The menu as the add-in opened it, the placement's prompt, the add-in's
    // closing line at unload, then the summary of the models.
    EXPECT_EQ(r.out_lines(),
              (std::vector<std::string>{kDemoMenu,
                                        "message: パッケージ状態の構成部品を選択してください.",
                                        "demo END ", "model TOP: assembly (current)"}));
}

TEST_F(Hostsim, runs_a_model_file_and_dumps_it_in_the_same_format) {
    std::string model = dir_.write("m.json", R"({"models": [{"name": "TOP", "type": "assembly"},
        {"name": "BOLT", "type": "part", "later": {"ignored": true}}], "current": "TOP"})");
    std::string script = dir_.write("s.txt", "# open and close\npress demo\n\npick QUIT\n");
    Result r = run({"--model", model, "--script", script, "--dump", dir_.path("dump.json")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out_lines(), (std::vector<std::string>{kDemoMenu, "demo END ",
                                                       "model TOP: assembly (current)",
                                                       "model BOLT: part"}));
    nlohmann::json dumped = nlohmann::json::parse(host::read_file(dir_.path("dump.json")).value_or(""));
    EXPECT_EQ(dumped, nlohmann::json::parse(R"({"models": [{"name": "TOP", "type": "assembly"},
        {"name": "BOLT", "type": "part"}], "current": "TOP"})"));
}

TEST_F(Hostsim, reads_the_script_from_standard_input_as_events_are_needed) {
    Result r = run({"--script", "-"}, "press demo\n# typed by a person\npick demo\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out_lines().front(), kDemoMenu);
}

TEST_F(Hostsim, quit_while_a_menu_waits_closes_it_and_unloads) {
    std::string script = dir_.write("s.txt", "press demo\nquit\npick never read\n");
    Result r = run({"--script", script, "--dump", dir_.path("dump.json")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out_lines(),
              (std::vector<std::string>{kDemoMenu, "demo END ", "model TOP: assembly (current)"}));
    EXPECT_TRUE(fs::exists(dir_.path("dump.json")));
}

// A session that fails: one error line naming the file (and line), exit 2,
// nothing dumped; an add-in that was loaded is unloaded normally.
struct FailingRun {
    const char *name;
    const char *model;       // model file text; null: the default model
    const char *script;      // script file text; null: no such file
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
    std::string script = c.script ? dir_.write("s.txt", c.script) : dir_.path("none.txt");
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
        FailingRun{"bad_json", "{\n  \"models\": [\n    oops\n  ]\n}", "press demo\n",
                   "MODEL:3: bad JSON", false, false},
        FailingRun{"missing_script", nullptr, nullptr, "SCRIPT: cannot read the script", true, false},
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
                   "SCRIPT:1: no push button 'other' on the menu bar", true, true}),
    [](const ::testing::TestParamInfo<FailingRun> &info) { return info.param.name; });

TEST_F(Hostsim, a_missing_model_file_is_named) {
    Result r = run({"--model", dir_.path("none.json")});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, dir_.path("none.json") + ": cannot read the model file\n");
    EXPECT_EQ(r.out, "");
}

TEST_F(Hostsim, an_add_in_that_cannot_start_is_an_error_with_its_reason) {
    Result r = run({"--addin-dir", dir_.path()});
    EXPECT_EQ(r.exit_code, 2);
    std::string start = dir_.path("libdemo.so") + ": cannot load the add-in: ";
    EXPECT_EQ(r.err.substr(0, start.size()), start) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(Hostsim, bad_options_are_refused) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--frobnicate", "x"},
                                          {"--lang", "klingon"},
                                          {"--model"}}) {
        SCOPED_TRACE(args[0]);
        Result r = run(args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err.rfind("hostsim: ", 0), 0u) << r.err;
    }
}

}  // namespace
