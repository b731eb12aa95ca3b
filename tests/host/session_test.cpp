// Events, the top level of a session, and loading the add-in.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "api.h"
#include "encoding.h"
#include "host.h"
#include "hostsim_process.h"
#include "loader.h"
#include "protk_host.h"
#include "program.h"
#include "report.h"
#include "session.h"
#include "temp_dir.h"

// The demo add-in's entry points, linked into this test binary and declared with C linkage to
// match their unmangled definitions.
extern "C" ProError user_initialize_plus(ProHostStartup *startup);
extern "C" void user_terminate_plus(void);

namespace {

using host::EventKind;

// Lets a Host start the add-in from these linked functions, without opening the shared library,
// given the add-in directory separately.
const host::AddinEntries kLinkedAddin{user_initialize_plus, user_terminate_plus};

TEST(ScriptLines, each_event_takes_its_argument) {
    struct Case {
        const char *line;
        EventKind kind;
        const char *text;
    };
    // Leading spaces before the event word and a trailing carriage return are dropped; pick and
    // select trim trailing spaces from their argument; type drops only the one space after its
    // word and keeps the rest, so "type  two  spaces " gives " two  spaces ", and a bare "type"
    // gives an empty text.
    const Case cases[] = {
        {"press demo", EventKind::press, "demo"},
        {"pick 拘束配置.", EventKind::pick, "拘束配置."},
        {"pick two words  ", EventKind::pick, "two words"},
        {"select SUB/BOLT", EventKind::select, "SUB/BOLT"},
        {"type  two  spaces ", EventKind::type, " two  spaces "},
        {"type", EventKind::type, ""},
        {"type ", EventKind::type, ""},
        {"enter", EventKind::enter, ""},
        {"cancel\r", EventKind::cancel, ""},
        {"  quit", EventKind::quit, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // The file name and line number passed in are what where() answers, here "s.txt:4".
        host::ScriptLine parsed = host::parse_script_line(c.line, "s.txt", 4);
        ASSERT_TRUE(parsed.event) << parsed.error;
        EXPECT_EQ(parsed.event->kind, c.kind);
        EXPECT_EQ(parsed.event->text, c.text);
        EXPECT_EQ(parsed.event->where(), "s.txt:4");
    }
}

TEST(ScriptLines, a_byte_order_mark_starting_the_first_line_is_skipped) {
    host::ScriptLine first = host::parse_script_line("\xEF\xBB\xBFpress demo", "s.txt", 1);
    ASSERT_TRUE(first.event) << first.error;
    EXPECT_EQ(first.event->text, "demo");
    // Anywhere else it is no part of the syntax, and shows in the error.
    host::ScriptLine later = host::parse_script_line("\xEF\xBB\xBFpress demo", "s.txt", 2);
    EXPECT_EQ(later.error, "s.txt:2: unknown event '\\xEF\\xBB\\xBFpress'");
    host::ScriptLine typed = host::parse_script_line("type \xEF\xBB\xBF", "s.txt", 1);
    ASSERT_TRUE(typed.event) << typed.error;
    EXPECT_EQ(typed.event->text, "\xEF\xBB\xBF");
}

TEST(ScriptLines, blanks_and_comments_are_nothing_and_other_lines_name_file_and_line) {
    // Blank lines, comments, a lone carriage return and a lone byte-order mark give neither an
    // event nor an error.
    for (const char *line : {"", "   ", "# comment", "  #press demo", "\r", "\xEF\xBB\xBF",
                             "\xEF\xBB\xBF# comment"}) {
        SCOPED_TRACE(line);
        host::ScriptLine parsed = host::parse_script_line(line, "s.txt", 1);
        EXPECT_FALSE(parsed.event);
        EXPECT_EQ(parsed.error, "");
    }
    struct Case {
        std::string line;
        const char *error;
    };
    // Event words are matched by case, so "Press" is unknown; the NUL cases are built with an
    // explicit length so the string keeps the byte after it; an argument of spaces only counts as
    // missing.
    const Case cases[] = {
        {"jump", "s.txt:9: unknown event 'jump'"},
        {std::string("type LAY\0OUT", 12), "s.txt:9: 'type' holds a NUL byte, which no entry can hold"},
        {std::string("type \0", 6), "s.txt:9: 'type' holds a NUL byte, which no entry can hold"},
        {"Press demo", "s.txt:9: unknown event 'Press'"},
        {"press", "s.txt:9: 'press' needs a push button name"},
        {"pick   ", "s.txt:9: 'pick' needs a button name"},
        {"enter now", "s.txt:9: 'enter' takes nothing after it"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        host::ScriptLine parsed = host::parse_script_line(c.line, "s.txt", 9);
        EXPECT_FALSE(parsed.event);
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(ScriptLines, a_script_is_parsed_whole_and_refused_at_its_first_bad_line) {
    std::string error;
    auto script = host::parse_script("press demo\n\n# c\npick QUIT\n", "ok.txt", &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->events.size(), 2u);
    EXPECT_EQ(script->events[1].where(), "ok.txt:4");
    EXPECT_TRUE(host::parse_script("press demo\nquit\n\n# the end\n", "ok.txt", &error)) << error;

    struct Case {
        const char *text;
        const char *error;
    };
    // Only the first bad line is reported ("walk" is never reached), and any event after quit is
    // refused, even past a comment.
    const Case cases[] = {
        {"press demo\nfly\nwalk\n", "bad.txt:2: unknown event 'fly'"},
        {"press demo\nquit\n# c\npick QUIT\n", "bad.txt:4: 'pick' comes after quit"},
        {"quit\nquit\n", "bad.txt:2: 'quit' comes after quit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        error.clear();
        EXPECT_FALSE(host::parse_script(c.text, "bad.txt", &error));
        EXPECT_EQ(error, c.error);
        // Checked from a stream, keeping nothing, with the same answer.
        std::istringstream in(c.text);
        error.clear();
        // check_script reads the same text as a stream, keeps no events, and must fail with the
        // same error.
        EXPECT_FALSE(host::check_script(in, "bad.txt", &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(TopLevel, only_press_and_quit_fit_and_quit_stops_without_error) {
    struct Case {
        std::vector<std::string> events;
        std::string error;   // "" for none
        bool events_left;
    };
    // At the top level only press and quit fit; any other event ends the session with an error
    // placed by its line, comments counted, and the erring event is taken, so only what follows it
    // stays queued; an empty queue ends with no error.
    const Case cases[] = {
        {{"quit"}, "", false},
        {{"pick A"}, "events:1: 'pick' comes while no menu or entry waits for it", false},
        {{"# c", "type x", "quit"}, "events:2: 'type' comes while no menu or entry waits for it", true},
        {{"select SUB/BOLT"}, "events:1: 'select' comes while no menu or entry waits for it", false},
        {{}, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        host::Host h;
        for (const std::string &line : c.events) h.queue({line});
        // Plays every queued event until the queue ends, the session quits, or an error stops it.
        h.run_events();
        EXPECT_EQ(h.session_error().value_or(""), c.error);
        EXPECT_EQ(!h.session().events().empty_queue(), c.events_left);
    }
}

TEST(TopLevel, a_stream_is_read_line_by_line_as_events_are_needed) {
    host::Host h;
    // The stream is read lazily: after quit, the next line is left in the stream unread.
    std::istringstream typed("quit\nthis is not read\n");
    h.session().events().read_from(typed, "(stdin)");
    h.run_events();
    EXPECT_FALSE(h.session_error());
    std::string rest;
    std::getline(typed, rest);
    EXPECT_EQ(rest, "this is not read");

    host::Host bad;
    std::istringstream wrong("\n  \nhop\n");
    bad.session().events().read_from(wrong, "(stdin)");
    bad.run_events();
    EXPECT_EQ(bad.session_error().value_or(""), "(stdin):3: unknown event 'hop'");
}

TEST(Queue, a_bad_line_or_an_event_after_quit_is_refused_at_once) {
    struct Case {
        std::vector<std::string> lines;
        const char *error;
    };
    const Case cases[] = {
        {{"hop"}, "events:1: unknown event 'hop'"},
        {{"quit", "pick never"}, "events:2: 'pick' comes after quit"},
        {{"press demo", "quit", "# c", "quit"}, "events:4: 'quit' comes after quit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        host::Host h;
        std::string error;
        try {
            for (const std::string &line : c.lines) h.queue({line});
        } catch (const std::invalid_argument &e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
    }
    // Once the quit is played, a new session may queue events again.
    host::Host h;
    h.queue({"quit"});
    h.run_events();
    // After the played quit, a restart lets the same Host take a new quit.
    h.session().restart();
    EXPECT_NO_THROW(h.queue({"quit"}));
}

// The line printed when the demo add-in shows its menu, buttons joined by " | ".
const char kDemoMenu[] = "menu demo: demo | 名前設定. | 四捨五入. | 拘束配置. | QUIT";

// ---- a script file, as hostsim plays it ---------------------------------------

// Runs a whole session as hostsim does, in-process, on a script file of the
// text; answers the exit code, with the output and error lines, "DIR"
// standing for the directory of the script.
int run_script_file(const std::string &text, std::string *out, std::string *err) {
    TempDir dir("script-file");
    host::ProgramOptions options;
    // write answers the path of the file it made, which becomes the script to play.
    options.script_file = dir.write("s.txt", text);
    options.addin_dir = DEMO_ADDIN_DIR;
    // Plays the whole program in this process, capturing its exit code and both output streams.
    HostsimRun run = run_program_here(dir, options);
    *out = run.out;
    *err = run.err;
    // Every occurrence of the temporary directory's path is replaced with DIR, so the expected
    // text does not depend on where the directory was made.
    for (std::string *caught : {out, err})
        for (std::size_t at; (at = caught->find(dir.path())) != std::string::npos;)
            caught->replace(at, dir.path().size(), "DIR");
    return run.exit_code;
}

TEST(ScriptFile, is_played_line_by_line_from_after_a_byte_order_mark) {
    std::string out, err;
    // Carriage returns before each newline and a leading byte-order mark are accepted; the output
    // is compared only up to "no change to the models", leaving the rest unfixed.
    EXPECT_EQ(run_script_file("\xEF\xBB\xBFpress demo\r\npick QUIT\r\nquit\r\n# end\r\n", &out, &err), 0)
        << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(out.substr(0, out.find("no change to the models")),
              "> press demo\n" + std::string(kDemoMenu) + "\n> pick QUIT\n> quit\ndemo END \n");

    // The end of the file, counted as it is read.
    EXPECT_EQ(run_script_file("\xEF\xBB\xBFpress demo\n\n", &out, &err), 2);
    EXPECT_EQ(err, "DIR/s.txt:3: the script ends while the add-in waits for a pick in menu demo\n");
}

// A path longer than an error line is cut where the line starts with it, so
// that what follows it (the line number, the reason) is always said.
TEST(ScriptFile, an_error_line_cuts_a_long_path_and_keeps_what_follows_it) {
    TempDir dir("script-file");
    // A directory some 1,200 characters deep, each of its names 200 long.
    std::string deep;
    for (char name = 'a'; name < 'g'; name++) {
        // Six names, 'a' to 'f', each 200 characters, joined by five slashes: 1205 characters
        // before the temporary directory's own path.
        deep += (deep.empty() ? "" : "/") + std::string(200, name);
        ASSERT_TRUE(std::filesystem::create_directory(dir.path(deep)));
    }
    const std::string script = dir.write(deep + "/s.txt", "press demo\npick NOPE\n");
    // "current" holds a number, which the model file reader refuses.
    const std::string model = dir.write(deep + "/m.json", R"({"models": [], "current": 1})");
    // A short path beside the deep directory, so that cases testing another file's error still
    // play a valid script.
    const std::string quit = dir.write("quit.txt", "quit\n");
    // Made absolute only now, after the files above were written under their relative names.
    deep = dir.path(deep);
    // Every deep path is far longer than 400 characters, so each one shown in an error reduces to
    // this same cut.
    const std::string cut = deep.substr(0, 400) + "...";   // every path below starts so
    struct Case {
        const char *what;
        std::optional<std::string> model;
        std::string script;
        std::string addin_dir;
        std::optional<std::string> dump;
        std::string error;
    };
    // Each failure must still name its reason after the cut path; when a line holds the path
    // twice, as for the add-in library or a missing dump directory, both are cut and the words
    // after each are kept.
    const Case cases[] = {
        {"a script that is not there", std::nullopt, deep + "/none.txt", DEMO_ADDIN_DIR,
         std::nullopt, cut + ": cannot read the script: no such file or directory"},
        {"a bad line of the script", std::nullopt, script, DEMO_ADDIN_DIR, std::nullopt,
         cut + ":2: menu demo has no button 'NOPE'"},
        {"a model file that is not there", deep + "/none.json", quit, DEMO_ADDIN_DIR,
         std::nullopt, cut + ": cannot read the model file: no such file or directory"},
        {"a wrong model file", model, quit, DEMO_ADDIN_DIR, std::nullopt,
         cut + ": \"current\" must be a model name or null"},
        {"a directory without the add-in", std::nullopt, quit, deep, std::nullopt,
         cut + ": cannot load the add-in: " + cut +
             ": cannot open shared object file: No such file or directory"},
        {"a dump whose name is too long", std::nullopt, quit, DEMO_ADDIN_DIR,
         deep + "/" + std::string(256, 'n'), cut + ": cannot write the dump: file name too long"},
        {"a dump into a directory that is not there", std::nullopt, quit, DEMO_ADDIN_DIR,
         deep + "/none/m.json",
         cut + ": cannot write the dump: there is no directory " + cut + " to write it in"},
        {"a dump below a file", std::nullopt, quit, DEMO_ADDIN_DIR, script + "/m.json",
         cut + ": cannot write the dump: " + cut + " is not a directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host::ProgramOptions options;
        options.model_file = c.model;
        options.script_file = c.script;
        options.addin_dir = c.addin_dir;
        options.dump_file = c.dump;
        HostsimRun run = run_program_here(dir, options);
        // Every case fails before or during the session with exit code 2 and a single error line.
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.err, c.error + "\n");
    }
}

// ---- the add-in, started in the host ----------------------------------------

TEST(AddinLoading, the_linked_add_in_puts_its_button_on_the_menu_bar_and_runs_its_menu) {
    host::Host h;
    // The default models give the add-in an assembly to work on.
    h.models().load_default();
    std::string error;
    ASSERT_EQ(h.load_addin(kLinkedAddin, DEMO_ADDIN_DIR, &host::resolve, &error), PRO_TK_NO_ERROR)
        << error;
    ASSERT_TRUE(h.addin_loaded());
    // The start-up records the toolkit release and build the add-in reported.
    EXPECT_EQ(h.toolkit_version, std::make_pair(PROTK_RELEASE, PROTK_BUILD));
    const host::MenubarMenu *menu = h.menubar().menu("tMenuBar");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->buttons.size(), 1u);
    EXPECT_EQ(menu->buttons[0].name, "demo");

    // Pressing demo shows the menu once, and QUIT closes it without error.
    h.queue({"press demo", "pick QUIT"});
    h.run_events();
    EXPECT_FALSE(h.session_error());
    EXPECT_EQ(h.menus().printed(), std::vector<std::string>{kDemoMenu});
    h.unload_addin();
    EXPECT_FALSE(h.addin_loaded());
    // Unloading must leave no selection or other handle of the add-in still counted.
    EXPECT_EQ(h.outstanding_handles(), 0u);
}

// A session whose records nobody reads keeps none of them, however long it
// runs, and still prints every line as it comes.
TEST(AddinLoading, a_session_that_keeps_no_records_still_prints_its_lines) {
    host::Host h;
    h.models().load_default();
    // The session prints into a temporary file so the lines can be read back after records are
    // switched off.
    std::FILE *out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    h.session().set_output(out);
    ASSERT_EQ(h.load_addin(kLinkedAddin, DEMO_ADDIN_DIR, &host::resolve), PRO_TK_NO_ERROR);
    h.keep_records(false);
    for (int i = 0; i < 3; i++)
        h.queue({"press demo", "pick 拘束配置.", "select BRACKET", "pick QUIT"});
    h.run_events();
    EXPECT_FALSE(h.session_error());
    EXPECT_TRUE(h.log().records().empty());
    EXPECT_TRUE(h.session().printed().empty());
    EXPECT_TRUE(h.menus().printed().empty());
    EXPECT_TRUE(h.messages().shown().empty());

    // Rewound because writing left the file position at its end.
    std::rewind(out);
    std::string printed;
    for (int c; (c = std::fgetc(out)) != EOF;) printed += char(c);
    std::fclose(out);
    // Detached after the close so the session holds no closed FILE pointer.
    h.session().set_output(nullptr);
    EXPECT_NE(printed.find("> press demo\n" + std::string(kDemoMenu) + "\n> pick 拘束配置.\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("message: パッケージ構成部品を座標CS1へ配置成功しました."),
              std::string::npos)
        << printed;
    h.unload_addin();
    EXPECT_EQ(h.outstanding_handles(), 0u);
}

TEST(AddinLoading, a_part_as_current_model_switches_the_assembly_commands_off) {
    host::Host h;
    // A part as current model: the add-in shows its assembly buttons switched off.
    h.models().set_current(h.models().add("BOLT", PRO_MDL_PART));
    ASSERT_EQ(h.load_addin(kLinkedAddin, DEMO_ADDIN_DIR, &host::resolve), PRO_TK_NO_ERROR);
    h.queue({"press demo", "pick 拘束配置."});
    h.run_events();
    EXPECT_EQ(h.menus().printed(),
              std::vector<std::string>{
                  "menu demo: demo | 名前設定. (off) | 四捨五入. (off) | 拘束配置. (off) | QUIT"});
    // Picking a switched-off button ends the session with an error at the second event.
    EXPECT_EQ(h.session_error().value_or(""),
              "events:2: button '拘束配置.' of menu demo is switched off");
}

TEST(AddinLoading, the_library_is_loaded_with_dlopen_from_its_directory) {
    host::Host h;
    h.models().load_default();
    std::string error;
    const std::string library = std::string(DEMO_ADDIN_DIR) + "/libdemo.so";
    // This overload takes a library path; the add-in directory is derived from it.
    ASSERT_EQ(h.load_addin(library, &host::resolve, &error), PRO_TK_NO_ERROR) << error;
    ASSERT_NE(h.addin(), nullptr);
    // The start-up data carries the library's own directory and the Japanese language id.
    EXPECT_STREQ(h.addin()->startup().addin_dir, DEMO_ADDIN_DIR);
    EXPECT_EQ(h.addin()->startup().language_id, PROTK_LANGUAGE_JAPANESE);
    h.queue({"press demo", "pick demo"});
    h.run_events();
    EXPECT_FALSE(h.session_error());
    EXPECT_EQ(h.menus().printed(), std::vector<std::string>{kDemoMenu});
}

TEST(AddinLoading, a_failed_start_up_reports_status_and_reason_and_leaves_nothing_loaded) {
    struct Case {
        const char *what;
        int release;
        int build;
        ProError version_answer;
        ProError status;
    };
    // A release or build one below the host's is incompatible; a toolkit version call answering an
    // error passes that same status back.
    const Case cases[] = {
        {"older release", PROTK_RELEASE - 1, PROTK_BUILD, PRO_TK_NO_ERROR, PRO_TK_INCOMPATIBLE},
        {"older build", PROTK_RELEASE, PROTK_BUILD - 1, PRO_TK_NO_ERROR, PRO_TK_INCOMPATIBLE},
        {"toolkit refused", PROTK_RELEASE, PROTK_BUILD, PRO_TK_GENERAL_ERROR, PRO_TK_GENERAL_ERROR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host::Host h;
        h.settings().release = c.release;
        h.settings().build = c.build;
        h.settings().toolkit_version_answer = c.version_answer;
        std::string error;
        EXPECT_EQ(h.load_addin(kLinkedAddin, DEMO_ADDIN_DIR, &host::resolve, &error), c.status);
        EXPECT_FALSE(h.addin_loaded());
        // The error starts with the status number and its name, then a reason, which the size
        // check proves is not empty.
        std::string start = "the add-in's start-up failed with status " + std::to_string(c.status) +
                            " (" + host::status_name(c.status) + "): ";
        EXPECT_EQ(error.substr(0, start.size()), start) << error;
        EXPECT_GT(error.size(), start.size());
        // A failed start-up leaves no menu bar entry behind.
        EXPECT_EQ(h.menubar().menu("tMenuBar"), nullptr);
    }
}

// The call log writes the add-in directory as ADDIN from the start-up on,
// wherever the add-in lies: the library's own directory, or the one given
// with linked entries.
TEST(AddinLoading, the_call_log_writes_the_add_in_directory_as_addin_from_the_start_up_on) {
    const std::string library = std::string(DEMO_ADDIN_DIR) + "/libdemo.so";
    // The two ways to load the add-in, each run on a fresh Host.
    const struct {
        const char *what;
        std::function<ProError(host::Host &)> load;
    } loads[] = {
        {"library", [&](host::Host &h) { return h.load_addin(library, &host::resolve); }},
        {"linked entries",
         [](host::Host &h) { return h.load_addin(kLinkedAddin, DEMO_ADDIN_DIR, &host::resolve); }},
    };
    for (const auto &l : loads) {
        SCOPED_TRACE(l.what);
        host::Host h;
        ASSERT_EQ(l.load(h), PRO_TK_NO_ERROR);
        // The add-in adds its menu once; the first logged argument is its directory quoted, with
        // the add-in directory written as ADDIN.
        const std::vector<std::vector<std::string>> menu_adds = h.log().calls("ProMenubarMenuAdd");
        ASSERT_EQ(menu_adds.size(), 1u);
        ASSERT_FALSE(menu_adds[0].empty());
        EXPECT_EQ(menu_adds[0][0], "\"ADDIN/text/japanese\"");
    }
}

TEST(AddinLoading, the_add_in_directory_of_a_library_is_the_directory_it_lies_in) {
    const struct {
        const char *library;
        const char *dir;
    } cases[] = {
        {"/opt/demo/addin/libdemo.so", "/opt/demo/addin"},
        {"addin/libdemo.so", "addin"},
        {"libdemo.so", "."},
        {"/libdemo.so", "/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.library);
        EXPECT_EQ(host::addin_dir_of_library(c.library), c.dir);
    }
}

TEST(AddinLoading, a_missing_library_is_named_in_the_error) {
    host::Host h;
    std::string error;
    // A library that is not there answers E_NOT_FOUND.
    EXPECT_EQ(h.load_addin("/nonexistent/libdemo.so", &host::resolve, &error), PRO_TK_E_NOT_FOUND);
    // Only the start is fixed: the path, then the reason's opening words; the rest comes from the
    // loader.
    EXPECT_EQ(error.rfind("/nonexistent/libdemo.so: cannot load the add-in: ", 0), 0u) << error;
    EXPECT_FALSE(h.addin_loaded());
}

}  // namespace
