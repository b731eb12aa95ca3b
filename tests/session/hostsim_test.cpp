// The hostsim command, run as a separate process: what only a process shows,
// its defaults, its standard streams, its exit status and its options. The
// sessions themselves run in-process (sessions_test.cpp).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "dir_watch.h"
#include "hostsim_process.h"
#include "models.h"
#include "session_texts.h"
#include "temp_dir.h"
#include "textfiles.h"

namespace {

namespace fs = std::filesystem;

using Result = HostsimRun;

std::string host_file(const std::string &path) { return host::read_file(path).value_or(""); }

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
    EXPECT_EQ(r.out_lines(), joined(kPlacementSession, kDefaultModels));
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
        {"an empty add-in directory name", {"--addin-dir", "", "--script", script},
         "'': cannot load the add-in: the directory name is empty", true, {}},
        {"an empty model file name", {"--model", "", "--script", script},
         "'': cannot read the model file: the name is empty", true, {}},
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

// hostsim started by /bin/sh running the script, in which "$@" is hostsim's
// command line with the arguments.
std::vector<std::string> through_shell(const std::string &script, std::vector<std::string> args) {
    std::vector<std::string> command = {"/bin/sh", "-c", script, "sh"};
    for (std::string &word : hostsim_command(std::move(args))) command.push_back(std::move(word));
    return command;
}

TEST_F(Hostsim, a_dump_that_fails_part_way_leaves_the_model_file_as_it_was) {
    fs::create_directory(dir_.path("models"));
    const std::string model = dir_.path("models/m.json");
    const std::string quit = dir_.write("quit.txt", "quit\n");
    Result first = run({"--script", quit, "--dump", model});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const std::string before = host_file(model);
    ASSERT_GT(before.size(), 1024u);
    // The model file dumped onto itself by a hostsim whose files may grow to
    // 512 bytes (ulimit -f 1; SIGXFSZ ignored, so that the write fails as on
    // a full disk): the session runs, the dump fails, and the model file is
    // as it was, with nothing left beside it.
    Result r = run_command(dir_, through_shell("trap '' XFSZ; ulimit -f 1; exec \"$@\"",
                                               {"--model", model, "--script", quit, "--dump", model}));
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, model + ": cannot write the model file: file too large\n");
    EXPECT_EQ(r.out_lines(), joined({"> quit", "demo END ", "no change to the models"}, kDefaultModels));
    EXPECT_EQ(host_file(model), before);
    EXPECT_EQ(dir_.names("models"), std::vector<std::string>{"m.json"});
}

TEST_F(Hostsim, a_dump_to_the_file_of_the_standard_output_follows_the_session_lines) {
    const std::string quit = dir_.write("quit.txt", "quit\n");
    Result to_file = run({"--script", quit, "--dump", dir_.path("dump.json")});
    ASSERT_EQ(to_file.exit_code, 0) << to_file.err;
    const std::string dump = host_file(dir_.path("dump.json"));
    ASSERT_FALSE(dump.empty());
    const std::vector<std::string> before = dir_.names();
    // /dev/stdout is the regular file that the output goes to: the dump is
    // written at its end, after the lines printed there.
    Result r = run({"--script", quit, "--dump", "/dev/stdout"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, to_file.out + dump);
    EXPECT_EQ(dir_.names(), before);
    // And a pipe: written straight to it, then hostsim's exit status.
    Result piped = run_command(dir_, through_shell("{ \"$@\"; echo \"exit $?\"; } | cat",
                                                   {"--script", quit, "--dump", "/dev/stdout"}));
    EXPECT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.out, to_file.out + dump + "exit 0\n");
    EXPECT_EQ(dir_.names(), before);
}

// A script whose session prints far more than a stream's buffer holds, and
// more than a pipe holds: the writes fail (or the reader goes) while the
// session plays.
std::string busy_script() {
    std::string script;
    for (int i = 0; i < 1500; i++) script += "press demo\npick QUIT\n";
    return script + "quit\n";
}

// Standard output that takes no more (a full disk, a closed descriptor) fails
// the run as any error does: one line on standard error, status 2, and no
// dump, so that the model file dumped onto stays as it was, with nothing
// beside it. The usage alone fails the same way.
TEST_F(Hostsim, standard_output_that_cannot_be_written_fails_the_run_and_nothing_is_dumped) {
    const std::string model = dir_.path("m.json");
    const std::string quit = dir_.write("quit.txt", "quit\n");
    const std::string busy = dir_.write("busy.txt", busy_script());
    ASSERT_EQ(run({"--script", quit, "--dump", model}).exit_code, 0);
    const std::string before = host_file(model);
    const std::vector<std::string> names = dir_.names();
    struct Case {
        const char *what;
        std::string shell;
        std::vector<std::string> args;
        std::string error;
    };
    const std::string full = "exec \"$@\" >/dev/full";
    const std::string closed = "exec \"$@\" >&-";
    const Case cases[] = {
        {"a full disk", full, {"--model", model, "--script", quit, "--dump", model},
         "(stdout): cannot write the output: no space left on device"},
        {"a full disk while the session plays", full,
         {"--model", model, "--script", busy, "--dump", model},
         "(stdout): cannot write the output: no space left on device"},
        {"the default session on a full disk", full, {"--dump", model},
         "(stdout): cannot write the output: no space left on device"},
        {"a closed output", closed, {"--model", model, "--script", quit, "--dump", model},
         "(stdout): cannot write the output: bad file descriptor"},
        {"the usage on a full disk", full, {"--help"},
         "(stdout): cannot write the output: no space left on device"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Result r = run_command(dir_, through_shell(c.shell, c.args));
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, c.error + "\n");
        EXPECT_EQ(host_file(model), before);
        EXPECT_EQ(dir_.names(), names);
    }
}

// A reader that stops reading (hostsim | head -1) ends hostsim quietly: the
// pipe's signal ends it, as it ends any program, with no line of its own.
TEST_F(Hostsim, a_reader_that_stops_reading_ends_it_quietly) {
    struct sigaction pipe_signal{};
    sigaction(SIGPIPE, nullptr, &pipe_signal);
    if (pipe_signal.sa_handler == SIG_IGN)
        GTEST_SKIP() << "SIGPIPE is ignored here, and so in every program started from here";
    const std::string busy = dir_.write("busy.txt", busy_script());
    Result r = run_command(dir_, through_shell("{ \"$@\"; echo \"exit $?\" >&2; } | head -1",
                                               {"--script", busy}));
    EXPECT_EQ(r.out, "> press demo\n");
    EXPECT_EQ(r.err, "exit " + std::to_string(128 + SIGPIPE) + "\n");
}

// The default road on a model far out, dumped onto its own file: every
// number of the file is finite, but the coordinate system or the placement
// that the host would make from them is not. The host refuses it as bad
// input, the add-in takes its failure path (a failed creation ends the
// command; a failed redefinition is said, and the new coordinate system
// stays), the summary shows only what was made, and the file reads back with
// the bracket where it was.
TEST_F(Hostsim, a_placement_whose_result_would_not_be_finite_is_not_done_and_the_model_survives) {
    // The decimal digits of the double nearest 1e308, which the summary shows
    // as the new coordinate system's X offset.
    const std::string k1e308 =
        "10000000000000000109790636294404554174049230967731184633681068290315758540491149153716"
        "33289784946888990612496697211725156115902837431400883283070091981460460312716645029330"
        "27185697489699588559043338384466165001178426897626212945177628091195786707458122783970"
        "171784415105291802893207873272974885715430223118336";
    const std::vector<std::string> kThreeModels = {"model TOP: assembly (current)",
                                                   "model LAYOUT: part", "model BRACKET: part"};
    struct Case {
        const char *what;
        const char *layout_cs0;    // LAYOUT's CS0 frame
        const char *bracket_cs0;   // BRACKET's CS0 frame
        std::vector<std::string> after;   // the lines after the report that BRACKET is packaged
        std::size_t layout_features;      // in the dump
    };
    const Case cases[] = {
        {"the new coordinate system would not be finite", R"({"translate": [1e308, 0, 0]})", "{}",
         joined({"> pick QUIT", "> quit", "demo END ", "no change to the models"}, kThreeModels), 1},
        {"the redefinition would not be finite", "{}", R"({"translate": [-1e308, 0, 0]})",
         joined({"message: パッケージ構成部品を座標CS1へ配置失敗しました.", "> pick QUIT", "> quit",
                 "demo END ", "new csys LAYOUT/CS1: Rx 10 Ry 20 Rz 30 X " + k1e308 + " Y 0 Z 0"},
                kThreeModels),
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string(R"({"current": "TOP", "models": [
          {"name": "TOP", "type": "assembly", "features": [
            {"id": 11, "type": "component", "name": "LAYOUT", "model": "LAYOUT", "constrained": true},
            {"id": 12, "type": "component", "name": "BRACKET", "model": "BRACKET",
             "placement": {"rotate": [10, 20, 30], "translate": [1e308, 0, 0]}}]},
          {"name": "LAYOUT", "type": "part", "features": [
            {"id": 1, "type": "csys", "name": "CS0", "frame": )") + c.layout_cs0 + R"(}]},
          {"name": "BRACKET", "type": "part", "features": [
            {"id": 2, "type": "csys", "name": "CS0", "frame": )" + c.bracket_cs0 + R"(}]}]})";
        fs::create_directories(dir_.path("models"));
        const std::string model = dir_.write("models/m.json", text);
        host::ModelStore loaded;
        std::string error;
        ASSERT_TRUE(loaded.load_text(text, "m.json", &error)) << error;

        Result r = run({"--model", model, "--dump", model});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::vector<std::string> out = r.out_lines();
        auto packaged = std::find(out.begin(), out.end(),
                                  "message: 選択した構成部品は無拘束のパッケージ状態です.");
        ASSERT_NE(packaged, out.end()) << r.out;
        EXPECT_EQ(std::vector<std::string>(packaged + 1, out.end()), c.after);

        host::ModelStore dumped;
        ASSERT_TRUE(dumped.load_file(model, &error)) << error;
        const host::Feature &bracket = *dumped.find(dumped.find("TOP"))->feature(12);
        const host::Feature &was = *loaded.find(loaded.find("TOP"))->feature(12);
        EXPECT_EQ(std::memcmp(&bracket.placement, &was.placement, sizeof was.placement), 0);
        EXPECT_FALSE(bracket.constrained);
        EXPECT_EQ(dumped.find(dumped.find("LAYOUT"))->features().size(), c.layout_features);
        EXPECT_EQ(dir_.names("models"), std::vector<std::string>{"m.json"});
    }
}

TEST_F(Hostsim, a_dump_onto_its_own_standard_input_is_refused_before_the_session) {
    // Written into the input's pipe it would be lost, or hang once the pipe
    // is full; written over the input's file it would replace what is read.
    // A device that gives nothing back (/dev/null) is no input to lose.
    const std::string quit = dir_.write("quit.txt", "quit\n");
    struct Case {
        const char *what;
        std::string shell;   // runs "$@", hostsim's command line
        std::vector<std::string> args;
        int exit_code;
        std::string err;
    };
    const Case cases[] = {
        {"a pipe", "printf 'quit\\n' | \"$@\"", {"--script", "-", "--dump", "/dev/stdin"}, 2,
         "/dev/stdin: cannot write the dump: is the standard input\n"},
        {"a file, named as itself", "exec \"$@\" <\"$0\"", {"--script", "-", "--dump", quit}, 2,
         quit + ": cannot write the dump: is the standard input\n"},
        {"/dev/null", "exec \"$@\" </dev/null", {"--script", quit, "--dump", "/dev/stdin"}, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> command = through_shell(c.shell, c.args);
        command[3] = quit;   // $0
        Result r = run_command(dir_, command);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        EXPECT_EQ(r.err, c.err);
        if (c.exit_code == 2) {
            EXPECT_EQ(r.out, "");   // the session never ran
        }
        EXPECT_EQ(host_file(quit), "quit\n");
    }
}

// A model file of one part placed as components of the current assembly.
std::string model_of_components(int components) {
    const std::string identity = "{\"matrix\":[[1.0,0.0,0.0,0.0],[0.0,1.0,0.0,0.0],[0.0,0.0,1.0,0.0],[0.0,0.0,0.0,1.0]]}";
    std::string text = "{\n  \"current\": \"TOP\",\n  \"models\": [\n"
                       "    {\"name\": \"P\", \"type\": \"part\", \"features\": [\n"
                       "      {\"id\":1,\"type\":\"csys\",\"name\":\"CS0\",\"status\":\"active\",\"frame\":" +
                       identity + "}\n    ]},\n    {\"name\": \"TOP\", \"type\": \"assembly\", \"features\": [";
    for (int i = 1; i <= components; i++) {
        text += i > 1 ? ",\n      " : "\n      ";
        text += "{\"id\":" + std::to_string(i) + ",\"type\":\"component\",\"name\":\"P\",\"status\":\"active\"," +
                "\"model\":\"P\",\"placement\":" + identity + ",\"constrained\":true}";
    }
    return text + "\n    ]}\n  ]\n}\n";
}

TEST_F(Hostsim, a_signal_in_the_middle_of_a_dump_leaves_the_file_whole_and_nothing_beside_it) {
    // hostsim dumps a model of 30,000 components onto its own file; once it
    // has written to the temporary beside it, it is stopped, sent SIGTERM,
    // and let go on. It ends by that signal, as a shell sees it. (Each
    // signal that removes the temporary: whole_file_test.cpp.)
    fs::create_directory(dir_.path("models"));
    const std::string model = dir_.write("models/m.json", model_of_components(30000));
    const std::string before = host_file(model);
    const std::string quit = dir_.write("quit.txt", "quit\n");
    std::vector<std::string> command =
        hostsim_command({"--model", model, "--script", quit, "--dump", model});
    for (int number : {SIGTERM}) {
        SCOPED_TRACE(strsignal(number));
        DirWatch watch(dir_.path("models"));
        SignalledChild child = signal_child_at(
            [&] {
                const int null = open("/dev/null", O_RDWR);
                if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0) return 126;
                std::vector<char *> argv;
                for (std::string &word : command) argv.push_back(word.data());
                argv.push_back(nullptr);
                execv(argv.front(), argv.data());
                return 127;
            },
            [&] { return watch.wait_for("write .dump-", 120000); },
            [&] { return dir_.names("models").size() == 2; }, number);
        ASSERT_TRUE(child.stopped) << "hostsim ended before it could be stopped";
        EXPECT_TRUE(child.in_place) << "stopped after the temporary was gone";
        EXPECT_EQ(child.signal, number);
        // The old text, or the new one, which the model file's text is
        // written as (a dump of it is the same bytes).
        EXPECT_TRUE(host_file(model) == before) << "the model file is not whole";
        EXPECT_EQ(dir_.names("models"), std::vector<std::string>{"m.json"});
    }
}

TEST_F(Hostsim, a_script_from_a_pipe_is_played) {
    // printf '...' | hostsim --script /dev/stdin: read once, as it is played.
    Result r = run_command(
        dir_, through_shell("printf 'press demo\\npick QUIT\\nquit\\n' | \"$@\"",
                            {"--script", "/dev/stdin"}));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out_lines(), joined({"> press demo", kDemoMenu, "> pick QUIT", "> quit", "demo END ",
                                     "no change to the models"},
                                    kDefaultModels));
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
