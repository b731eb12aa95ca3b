// Whole sessions of the hostsim command, run in this process: the models
// and the script read from temporary files, the shipped add-in loaded from its
// directory, the session's output and error lines caught as hostsim prints
// them, and the dump.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "hostsim_process.h"
#include "session_texts.h"
#include "program.h"
#include "encoding.h"
#include "report.h"
#include "temp_dir.h"
#include "textfiles.h"

namespace {

namespace fs = std::filesystem;

// The text with each of the words replaced by its path, in one pass.
std::string with_paths(const std::string &text,
                       const std::vector<std::pair<std::string, std::string>> &paths) {
    std::string done;
    for (std::size_t at = 0; at < text.size();) {
        auto word = std::find_if(paths.begin(), paths.end(), [&](const auto &p) {
            return text.compare(at, p.first.size(), p.first) == 0;
        });
        if (word == paths.end()) {
            done += text[at++];
        } else {
            done += word->second;
            at += word->first.size();
        }
    }
    return done;
}

class Session : public ::testing::Test {
protected:
    // The options of hostsim with the shipped add-in and nothing else given.
    static host::ProgramOptions options() {
        host::ProgramOptions o;
        o.addin_dir = DEMO_ADDIN_DIR;
        return o;
    }

    HostsimRun run(const host::ProgramOptions &o) const { return run_program_here(dir_, o); }

    TempDir dir_{"session"};
};

// A session played to its end: its lines, and the models dumped.
struct PlayedRun {
    const char *name;
    const char *model;   // model file text; null: the default model
    std::string script;
    std::vector<std::string> out;
    const char *dump;    // the dumped models as JSON; null: only that they are dumped
};

void PrintTo(const PlayedRun &run, std::ostream *os) { *os << run.name; }

class PlayedSession : public Session, public ::testing::WithParamInterface<PlayedRun> {};

TEST_P(PlayedSession, prints_each_event_and_what_it_causes_then_the_models_and_dumps_them) {
    const PlayedRun &c = GetParam();
    host::ProgramOptions o = options();
    if (c.model) o.model_file = dir_.write("m.json", c.model);
    o.script_file = dir_.write("s.txt", c.script);
    o.dump_file = dir_.path("dump.json");
    HostsimRun r = run(o);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out_lines(), c.out);
    std::optional<std::string> dumped = host::read_file(dir_.path("dump.json"));
    ASSERT_TRUE(dumped);
    if (c.dump) {
        EXPECT_EQ(nlohmann::json::parse(*dumped), nlohmann::json::parse(c.dump));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, PlayedSession,
    ::testing::Values(
        PlayedRun{"a_model_file_is_dumped_in_its_own_format",
                  R"({"models": [{"name": "TOP", "type": "assembly"},
                      {"name": "BOLT", "type": "part", "later": {"ignored": true}}], "current": "TOP"})",
                  "# open and close\npress demo\n\npick QUIT\n",
                  {"> press demo", kDemoMenu, "> pick QUIT", "demo END ", "no change to the models",
                   "model TOP: assembly (current)", "model BOLT: part"},
                  R"({"models": [{"name": "TOP", "type": "assembly"},
                      {"name": "BOLT", "type": "part"}], "current": "TOP"})"},
        PlayedRun{"quit_while_a_menu_waits_closes_it_and_unloads", nullptr,
                  "press demo\nquit\n# nothing after it\n",
                  joined({"> press demo", kDemoMenu, "> quit", "demo END ", "no change to the models"},
                         kDefaultModels),
                  nullptr},
        PlayedRun{"with_a_part_current_the_three_commands_are_off",
                  R"({"current": "BOLT", "models": [
                      {"name": "BOLT", "type": "part", "features": [{"id": 1, "type": "csys", "name": "CS0"}]}]})",
                  "press demo\npick QUIT\n",
                  {"> press demo",
                   "menu demo: demo | 名前設定. (off) | 四捨五入. (off) | 拘束配置. (off) | QUIT",
                   "> pick QUIT", "demo END ", "no change to the models", "model BOLT: part (current)"},
                  nullptr},
        PlayedRun{"each_event_is_echoed_before_what_it_causes", nullptr,
                  "press demo\n  pick   demo  \npress demo\nquit\n",
                  joined({"> press demo", kDemoMenu, "> pick demo", "> press demo", kDemoMenu,
                          "> quit", "demo END ", "no change to the models"},
                         kDefaultModels),
                  nullptr}),
    [](const ::testing::TestParamInfo<PlayedRun> &info) { return info.param.name; });

TEST_F(Session, bytes_that_are_not_utf8_are_echoed_as_hex_and_the_rest_as_it_is) {
    host::ProgramOptions o = options();
    o.script_file = dir_.write("s.txt", "press demo\npick \xff配置\n");
    HostsimRun r = run(o);
    EXPECT_EQ(r.exit_code, 2);
    ASSERT_GE(r.out_lines().size(), 3u);
    EXPECT_EQ(r.out_lines()[2], "> pick \\xFF配置");
}

// Whether the bytes are UTF-8 throughout, with no C1 control (U+0080-U+009F).
bool utf8_without_c1_controls(const std::string &bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = host::utf8_length(std::string_view(bytes).substr(at));
        if (n == 0) return false;
        if (n == 2 && bytes[at] == '\xC2' && static_cast<unsigned char>(bytes[at + 1]) < 0xA0)
            return false;
        at += n;
    }
    return true;
}

// Plays the placement's prompt with the add-in's files changed: bad added as
// a last button of the demo menu (the line ended by menu_end) and put before
// the prompt's message text.
HostsimRun run_with_text_files(const TempDir &dir, const std::string &bad,
                               const std::string &menu_end) {
    const std::string addin = dir.path("addin");
    fs::copy(DEMO_ADDIN_DIR, addin, fs::copy_options::recursive);
    const std::string texts = addin + "/text/japanese/";
    std::string menu = host::read_file(texts + "menus/demo.mnu").value_or("");
    dir.write("addin/text/japanese/menus/demo.mnu", menu + bad + menu_end);
    std::string messages = host::read_file(texts + "demo_msg.txt").value_or("");
    const std::string str = "\nstr\n%0s\n";
    const std::size_t at = messages.find(str);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) messages.replace(at, str.size(), "\nstr\n" + bad + "%0s\n");
    dir.write("addin/text/japanese/demo_msg.txt", messages);

    host::ProgramOptions o;
    o.addin_dir = addin;
    o.script_file = dir.write("s.txt", "press demo\npick 拘束配置.\nquit\n");
    return run_program_here(dir, o);
}

// The add-in's menu and message files with bytes that are no EUC-JP (as a
// file saved as UTF-8 holds them), and with control characters other than
// the line end: the standard output stays UTF-8 and shows no control
// character, each such byte shown as U+FFFD; a tab, which lays out the
// add-in's own messages, is kept.
TEST_F(Session, text_files_with_bytes_that_no_terminal_should_see_print_replacement_characters) {
    struct Case {
        const char *what;
        std::string bad;
        std::string menu_end;
        std::string shown;
    };
    const Case cases[] = {
        // 名 in UTF-8 (E5 90 8D), then 0x9B (a terminal's control sequence
        // introducer as a C1 control) and 0x85.
        {"bytes that are no EUC-JP", "名\x9B" "31m\x85", "\n",
         "\uFFFD\uFFFD\uFFFD\uFFFD" "31m\uFFFD"},
        // ESC starting a colour sequence, a CR that ends no line (CR LF
        // still ends one), a backspace.
        {"control characters", "\x1B[31mred\rover\bx\ty", "\r\n",
         "\uFFFD[31mred\uFFFDover\uFFFDx\ty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("text-files");
        HostsimRun r = run_with_text_files(dir, c.bad, c.menu_end);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(utf8_without_c1_controls(r.out)) << r.out;
        for (char b : r.out)
            ASSERT_TRUE(b == '\n' || b == '\t' ||
                        (static_cast<unsigned char>(b) >= 0x20 && b != 0x7F))
                << "a control character " << int(b) << " in " << r.out;
        const std::vector<std::string> lines = r.out_lines();
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[1], std::string(kDemoMenu) + " | " + c.shown);
        EXPECT_EQ(lines[3], "message: " + c.shown + "パッケージ状態の構成部品を選択してください.");
    }
}

// A session that fails: one error line naming the file (and line), exit 2,
// nothing dumped; an add-in that was loaded is unloaded normally.
struct FailingRun {
    const char *name;
    const char *model;       // model file text; null: the default model
    std::optional<std::string> script;   // script file text; none: the script is script_path
    std::string error;       // the error line, "MODEL", "SCRIPT" and "DIR" standing for the paths
    bool exact;              // false: the line starts with error
    bool addin_ran;
    std::string script_path = "DIR/none.txt";   // "DIR" standing for the directory
};

void PrintTo(const FailingRun &run, std::ostream *os) { *os << run.name; }

class FailedSession : public Session, public ::testing::WithParamInterface<FailingRun> {};

TEST_P(FailedSession, prints_one_error_line_and_exits_2_dumping_nothing) {
    const FailingRun &c = GetParam();
    host::ProgramOptions o = options();
    o.dump_file = dir_.path("dump.json");
    const std::string model = c.model ? dir_.write("m.json", c.model) : "";
    if (c.model) o.model_file = model;
    const std::string script =
        c.script ? dir_.write("s.txt", *c.script) : with_paths(c.script_path, {{"DIR", dir_.path()}});
    o.script_file = script;
    const std::string want =
        with_paths(c.error, {{"MODEL", model}, {"SCRIPT", script}, {"DIR", dir_.path()}});

    HostsimRun r = run(o);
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
    Sessions, FailedSession,
    ::testing::Values(
        FailingRun{"missing_script", nullptr, std::nullopt,
                   "SCRIPT: cannot read the script: no such file or directory", true, false},
        FailingRun{"an_empty_script_name", nullptr, std::nullopt,
                   "'': cannot read the script: the name is empty", true, false, ""},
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
        // A character without an EUC-JP form names no button, and the line
        // names it as typed.
        FailingRun{"a_press_of_a_name_without_an_euc_jp_form", nullptr, "press 한\n",
                   "SCRIPT:1: no push button '한' on the menu bar", true, true},
        FailingRun{"a_pick_of_a_name_without_an_euc_jp_form", nullptr, "press demo\npick 拘束配置한\n",
                   "SCRIPT:2: menu demo has no button '拘束配置한'", true, true},
        // A model no select could name is refused before the add-in is loaded.
        FailingRun{"a_model_file_with_a_model_no_select_can_name",
                   R"({"models": [{"name": "TOP", "type": "assembly"}, {"name": "SUB/X", "type": "part"}]})",
                   "press demo\n",
                   "MODEL: models[1]: \"name\" 'SUB/X' holds '/', which parts the steps of a "
                   "component path: no select could name the model",
                   true, false},
        FailingRun{"a_long_pick_shown_cut", nullptr,
                   "press demo\npick " + std::string(300, 'x') + "\n",
                   "SCRIPT:2: menu demo has no button '" + std::string(200, 'x') + "...'", true, true},
        FailingRun{"a_long_unknown_event_shown_cut", nullptr, std::string(300, 'e') + " now\n",
                   "SCRIPT:1: unknown event '" + std::string(200, 'e') + "...'", true, false},
        FailingRun{"a_directory_for_a_script", nullptr, std::nullopt,
                   "DIR: is a directory, not a script", true, false, "DIR"}),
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
    BadInput, FailedSession,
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

TEST_F(Session, a_dump_read_back_dumps_the_same_bytes) {
    for (const char *model : {kAwkwardModel, static_cast<const char *>(nullptr)}) {
        SCOPED_TRACE(model ? "awkward doubles" : "the default model");
        host::ProgramOptions first_run = options();
        first_run.dump_file = dir_.path("first.json");
        first_run.script_file = dir_.write("s.txt", "quit\n");
        if (model) first_run.model_file = dir_.write("m.json", model);
        HostsimRun first = run(first_run);
        ASSERT_EQ(first.exit_code, 0) << first.err;
        host::ProgramOptions second_run = options();
        second_run.model_file = dir_.path("first.json");
        second_run.dump_file = dir_.path("second.json");
        second_run.script_file = dir_.path("s.txt");
        HostsimRun second = run(second_run);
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

TEST_F(Session, a_dump_that_cannot_be_written_is_refused_before_the_session) {
    struct Case {
        std::string dump;
        std::string error;   // the line
    };
    const std::string file = dir_.write("file", "");
    const Case cases[] = {
        {dir_.path(), dir_.path() + ": cannot write the dump: is a directory"},
        {dir_.path("none/after.json"), dir_.path("none/after.json") +
             ": cannot write the dump: there is no directory " + dir_.path("none") + " to write it in"},
        {file + "/after.json", file + "/after.json: cannot write the dump: " + file +
             " is not a directory"},
        {file + "/", file + "/: cannot write the dump: " + file + " is not a directory"},
        {"", "'': cannot write the dump: the name is empty"},
        {dir_.path(std::string(256, 'n')),
         dir_.path(std::string(256, 'n')) + ": cannot write the dump: file name too long"},
    };
    const std::vector<std::string> before = dir_.names();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dump);
        host::ProgramOptions o = options();
        o.dump_file = c.dump;
        HostsimRun r = run(o);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, c.error + "\n");
        EXPECT_EQ(r.out, "");   // the add-in never ran
        std::vector<std::string> after = dir_.names();
        after.erase(std::remove_if(after.begin(), after.end(),
                                   [](const std::string &name) { return name.rfind("program-", 0) == 0; }),
                    after.end());
        EXPECT_EQ(after, before);   // the check left nothing behind
    }
}

// Runs the options' session in a child process as a user who owns none of
// the test's files (nobody, when the tests run as root, whom no permission
// bit stops), its error lines caught; the child's exit status, 77 when it
// cannot change its user.
HostsimRun run_unprivileged(const host::ProgramOptions &options) {
    ChildRun child = run_as_nobody([&](int fd) {
        std::FILE *out = std::fopen("/dev/null", "w");
        std::FILE *err = fdopen(fd, "w");
        if (!out || !err) return 78;
        std::istringstream in;
        const int code = host::run_program(options, out, err, in);
        std::fflush(out);
        std::fflush(err);
        return code;
    });
    HostsimRun r;
    r.exit_code = child.exit_code;
    r.err = child.output;
    return r;
}

TEST_F(Session, a_dump_that_its_user_may_not_write_is_refused_before_the_session) {
    // The directory open to all; a file no one but its owner may write, and
    // a directory no one but its owner may make files in, holding a file
    // that all may write.
    chmod(dir_.path().c_str(), 0755);
    const std::string read_only = dir_.write("read-only.json", "kept\n");
    chmod(read_only.c_str(), 0444);
    fs::create_directory(dir_.path("locked"));
    const std::string open_file = dir_.write("locked/open.json", "kept\n");
    chmod(open_file.c_str(), 0666);
    chmod(dir_.path("locked").c_str(), 0555);
    // A sticky directory open to all (as /tmp), holding another user's file
    // that all may write.
    fs::create_directory(dir_.path("sticky"));
    chmod(dir_.path("sticky").c_str(), 01777);
    const std::string theirs = dir_.write("sticky/theirs.json", "kept\n");
    chmod(theirs.c_str(), 0666);
    struct Case {
        std::string dump;
        std::string why;
    };
    const Case cases[] = {
        {read_only, "cannot be written"},
        {dir_.path("locked/new.json"), "its directory cannot be written"},
        // Written in place it could be; but the new file is made beside it.
        {open_file, "its directory cannot be written"},
        // Only its owner may rename over it there.
        {theirs, "is another user's file in a sticky directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dump);
        host::ProgramOptions o = options();
        o.dump_file = c.dump;
        HostsimRun r = run_unprivileged(o);
        if (r.exit_code == 77) GTEST_SKIP() << "cannot run as the user nobody";
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, c.dump + ": cannot write the dump: " + c.why + "\n");
    }
    EXPECT_EQ(host::read_file(read_only), "kept\n");
    EXPECT_EQ(host::read_file(open_file), "kept\n");
    EXPECT_EQ(host::read_file(theirs), "kept\n");
    EXPECT_EQ(dir_.names("locked"), std::vector<std::string>{"open.json"});
    EXPECT_EQ(dir_.names("sticky"), std::vector<std::string>{"theirs.json"});
    chmod(dir_.path("locked").c_str(), 0755);   // for the removal of the directory
}

TEST_F(Session, a_model_or_script_that_its_user_may_not_read_is_refused_with_the_reason) {
    // Files that no one but root may read, in the directory open to all and
    // in a directory that no one but root may look into.
    chmod(dir_.path().c_str(), 0755);
    fs::create_directory(dir_.path("shut"));
    const std::string quit = dir_.write("quit.txt", "quit\n");
    const std::string closed[] = {dir_.write("m.json", kPartModel), dir_.write("s.txt", "quit\n"),
                                  dir_.write("shut/m.json", kPartModel),
                                  dir_.write("shut/s.txt", "quit\n")};
    for (const std::string &file : closed) chmod(file.c_str(), 0);
    chmod(dir_.path("shut").c_str(), 0);
    struct Case {
        std::optional<std::string> model;
        std::string script;
        std::string error;
    };
    const Case cases[] = {
        {closed[0], quit, closed[0] + ": cannot read the model file: permission denied"},
        {std::nullopt, closed[1], closed[1] + ": cannot read the script: permission denied"},
        {closed[2], quit, closed[2] + ": cannot read the model file: permission denied"},
        {std::nullopt, closed[3], closed[3] + ": cannot read the script: permission denied"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        host::ProgramOptions o = options();
        o.model_file = c.model;
        o.script_file = c.script;
        HostsimRun r = run_unprivileged(o);
        if (r.exit_code == kCannotBecomeNobody) GTEST_SKIP() << "cannot run as the user nobody";
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, c.error + "\n");
    }
    chmod(dir_.path("shut").c_str(), 0755);   // for the removal of the directory
}

// The streams the session prints to, whatever their descriptors: a dump to
// the file of the one or the other is written at its end, after what was
// printed there, and the dump to any other file replaces it.
TEST_F(Session, a_dump_to_the_file_a_stream_of_the_session_prints_to_follows_its_lines) {
    const std::string quit = dir_.write("quit.txt", "quit\n");
    struct Case {
        const char *what;
        bool to_out;   // the dump names the output's file, else the error's
    };
    const Case cases[] = {{"the output", true}, {"the error lines", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out_path = dir_.write("out.txt", "");
        const std::string err_path = dir_.write("err.txt", "");
        std::FILE *out = std::fopen(out_path.c_str(), "ab");
        std::FILE *err = std::fopen(err_path.c_str(), "ab");
        ASSERT_TRUE(out && err);
        ASSERT_NE(fileno(out), 1);
        host::ProgramOptions o = options();
        o.script_file = quit;
        o.dump_file = c.to_out ? out_path : err_path;
        std::istringstream in;
        const int code = host::run_program(o, out, err, in);
        std::fclose(out);
        std::fclose(err);
        EXPECT_EQ(code, 0) << host::read_file(err_path).value_or("");
        const std::string printed = host::read_file(out_path).value_or("");
        const std::string errors = host::read_file(err_path).value_or("");
        const std::string dumped = c.to_out ? printed : errors;
        const std::size_t models = dumped.find("{\n");
        ASSERT_NE(models, std::string::npos) << dumped;
        // (The add-in itself prints to the process's standard output.)
        if (c.to_out) {
            EXPECT_EQ(host::split_lines(printed.substr(0, models)),
                      joined({"> quit", "no change to the models"}, kDefaultModels));
        } else {
            EXPECT_EQ(models, 0u);
            EXPECT_NE(printed.find("> quit\n"), std::string::npos) << printed;
        }
        EXPECT_NO_THROW(nlohmann::json::parse(dumped.substr(models)));
    }
}

// A script that can be read only once: from a pipe (as bash's <(...) gives
// it, /dev/fd/N) or a named pipe, it is opened once and played as it is read.
TEST_F(Session, a_script_from_a_pipe_is_played) {
    struct Case {
        const char *what;
        std::string script;
        int exit_code;
        std::vector<std::string> out;
        std::string error;   // "SCRIPT" standing for its path
    };
    const Case cases[] = {
        {"the placement road, and nothing read after quit",
         std::string(host::kDefaultScript) + "pick NOPE\n", 0,
         joined(kPlacementSession, kDefaultModels), ""},
        {"a bad line named by the script's file and line", "press demo\npick NOPE\n", 2,
         {"> press demo", kDemoMenu, "> pick NOPE", "demo END "},
         "SCRIPT:2: menu demo has no button 'NOPE'\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        ASSERT_EQ(write(ends[1], c.script.data(), c.script.size()),
                  static_cast<ssize_t>(c.script.size()));
        close(ends[1]);
        host::ProgramOptions o = options();
        o.script_file = "/dev/fd/" + std::to_string(ends[0]);
        o.dump_file = dir_.path("dump.json");
        HostsimRun r = run(o);
        close(ends[0]);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.err, with_paths(c.error, {{"SCRIPT", *o.script_file}}));
        EXPECT_EQ(r.out_lines(), c.out);
        EXPECT_EQ(fs::exists(dir_.path("dump.json")), c.exit_code == 0);
        fs::remove(dir_.path("dump.json"));
    }
}

TEST_F(Session, a_script_from_a_named_pipe_is_played) {
    const std::string fifo = dir_.path("script.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> done{false};
    // The writer, as `printf ... > fifo &` is. Then, until the session is
    // over, it opens the pipe now and then without writing, so that a
    // session that opened it a second time reads its end instead of waiting
    // for ever.
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        const std::string script = host::kDefaultScript;
        if (write(fd, script.data(), script.size()) < 0) {}
        close(fd);
        for (int i = 0; i < 200 && !done; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const int again = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (again >= 0) close(again);
        }
    });
    host::ProgramOptions o = options();
    o.script_file = fifo;
    HostsimRun r = run(o);
    done = true;
    writer.join();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out_lines(), joined(kPlacementSession, kDefaultModels));
}

}  // namespace
