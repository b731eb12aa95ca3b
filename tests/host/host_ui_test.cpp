// The host's user interface as the add-in's toolkit reaches it through the
// function table: menu bar and commands, mode menus, message window.
#include <gtest/gtest.h>

#include <cstdarg>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "api.h"
#include "encoding.h"
#include "host.h"
#include "host_entries.h"
#include "protk_host.h"
#include "temp_dir.h"

namespace {

// Writes a file of UTF-8 text into DIR as EUC-JP bytes, as the build lays them out.
void write_euc(const TempDir &dir, const std::string &name, const std::string &utf8) {
    // The host reads these files as EUC-JP, so UTF-8 text from the test is converted first; tests
    // that need bytes with no EUC-JP form write them raw with dir_.write instead.
    dir.write(name, host::euc_from_utf8(utf8));
}

// The file name is UTF-16 because the message and menu-bar entries take it as ProWchar; it names
// the file each SetUp writes into the temporary directory.
const ProWchar kMessageFile[] = u"msg.txt";
// Each key is followed by its text and then a second text or '#'. As the tests read it, "label"
// resolves to its second text "メニュー", while "help" keeps "Help text" because its second place is
// '#'. "%0s" and "%0d of %1s" take arguments by index, so "count" expanded with 2 and "BOLT" gives
// "2 of BOLT".
constexpr char kMessages[] =
    "label\nMenu\nメニュー\n#\n"
    "help\nHelp text\n#\n#\n"
    "str\n%0s\n#\n#\n"
    "count\n%0d of %1s\n#\n#\n"
    "line\nfirst line\n\n#\n";

// ---- menu bar and commands ----------------------------------------------------

// What the access function of the test command answers; reset by each test.
uiCmdAccessState access_answer = ACCESS_AVAILABLE;
// Each mode the host passes to the access function, in call order; the press test expects a single
// 0 per press.
std::vector<int> access_modes;
// Command ids in the order their actions ran, so a test can tell whether a press reached the
// action.
std::vector<uiCmdCmdId> actions_run;

// This is the access function registered for every test command. It records the mode and returns
// access_answer, which lets a test decide whether a press may run the action.
uiCmdAccessState test_access(uiCmdAccessMode mode) {
    access_modes.push_back(mode);
    return access_answer;
}

// The value and app-data arguments are ignored; only the command id matters to the tests.
int test_action(uiCmdCmdId command, uiCmdValue *, void *) {
    actions_run.push_back(command);
    return 0;
}

// Each test gets a fresh Host, whose menu bar already holds the ten menus from File to Help, plus
// a temporary directory holding msg.txt.
class MenuBarTest : public ::testing::Test {
protected:
    // The entry functions are called as the add-in would call them. The loops that build a local
    // Host h expect these calls to act on that h, so the entries reach the host made last rather
    // than one tied to this fixture.
    const HostEntries entry;

    // The globals outlive each test, so they are reset here; otherwise an earlier test's answer or
    // recorded calls would leak into the next one.
    void SetUp() override {
        access_answer = ACCESS_AVAILABLE;
        access_modes.clear();
        actions_run.clear();
        write_euc(dir_, "msg.txt", kMessages);
    }

    // add_after 0 places the menu before the neighbour and 1 after it. The label is looked up
    // under label_key in msg.txt inside the temporary directory.
    ProError add_menu(const char *name, const char *neighbor, int add_after,
                      const char *label_key = "label") {
        return entry.ProMenubarMenuAdd(
            dir_.path().c_str(), name, label_key, neighbor, add_after, kMessageFile);
    }
    // Every command gets test_access, so access_answer decides what a press of any of its buttons
    // does.
    ProError add_command(const char *name, uiCmdCmdActFn action, uiCmdCmdId *id) {
        return entry.ProCmdActionAdd(name, action, 5, test_access, 1, 1, id);
    }
    // The button takes its label and help from the "label" and "help" keys of msg.txt. With an
    // empty neighbour and add_after 1, the button is appended.
    ProError add_button(const char *parent, const char *name, const char *neighbor,
                        int add_after, uiCmdCmdId command) {
        return entry.ProMenubarmenuPushbuttonAdd(
            dir_.path().c_str(), parent, name, "label", "help", neighbor, add_after, command,
            kMessageFile);
    }
    // Menu names in menu-bar order, read from the host rather than through the entries.
    std::vector<std::string> menu_names() {
        std::vector<std::string> names;
        for (const host::MenubarMenu &m : host_.menubar().menus()) names.push_back(m.name);
        return names;
    }
    // This dereferences the found menu without a check, so it is only called with a menu that
    // exists.
    std::vector<std::string> button_names(const char *menu) {
        std::vector<std::string> names;
        for (const host::PushButton &b : host_.menubar().menu(menu)->buttons) names.push_back(b.name);
        return names;
    }

    // host_ is constructed after entry and is the host the fixture's entry calls act on.
    host::Host host_;
    // Every file a test writes goes here, and this path is passed to the entries as their
    // directory.
    TempDir dir_{"hostui"};
};

// "Before" lands just left of Help, and "After" lands just right of File, which makes twelve
// menus.
TEST_F(MenuBarTest, places_a_new_menu_before_or_after_its_neighbour) {
    EXPECT_EQ(add_menu("Before", "Help", 0), PRO_TK_NO_ERROR);
    EXPECT_EQ(add_menu("After", "File", 1), PRO_TK_NO_ERROR);
    EXPECT_EQ(menu_names(),
              (std::vector<std::string>{"File", "After", "Edit", "View", "Insert", "Analysis",
                                        "Info", "Applications", "Tools", "Window", "Before",
                                        "Help"}));
    // The label is the key's text in the message file, translated where it can be.
    EXPECT_EQ(host_.menubar().menu("Before")->label, "メニュー");
}

// Refused calls leave the bar unchanged, so only "New" is added to the ten defaults.
TEST_F(MenuBarTest, refuses_a_missing_neighbour_or_a_taken_name_and_accepts_a_missing_label) {
    // A neighbour name that is not on the bar gives E_NOT_FOUND.
    EXPECT_EQ(add_menu("New", "Nowhere", 0), PRO_TK_E_NOT_FOUND);
    // The name of a default menu counts as taken.
    EXPECT_EQ(add_menu("Tools", "Help", 0), PRO_TK_E_FOUND);
    // A label key missing from the file is not an error; the menu is added with an empty label.
    EXPECT_EQ(add_menu("New", "Help", 0, "no such key"), PRO_TK_NO_ERROR);
    EXPECT_EQ(host_.menubar().menu("New")->label, "");
    // The name stays taken even though the first "New" got an empty label.
    EXPECT_EQ(add_menu("New", "Help", 0), PRO_TK_E_FOUND);
    EXPECT_EQ(menu_names().size(), 11u);
}

// Ids count from 1 in each host. The -7 placed in id shows that a refused call writes nothing.
TEST_F(MenuBarTest, commands_get_ids_from_one_and_bad_ones_write_no_id) {
    uiCmdCmdId id = -7;
    EXPECT_EQ(add_command("first", test_action, &id), PRO_TK_NO_ERROR);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(add_command("second", test_action, &id), PRO_TK_NO_ERROR);
    EXPECT_EQ(id, 2);

    id = -7;
    // A null name, a null action or a null id pointer gives BAD_INPUTS, and a repeated name gives
    // E_FOUND; none of these touch id.
    EXPECT_EQ(add_command(nullptr, test_action, &id), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(add_command("third", nullptr, &id), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(add_command("first", test_action, &id), PRO_TK_E_FOUND);
    EXPECT_EQ(add_command("fourth", test_action, nullptr), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(id, -7);
    // A refused command is not registered under its name.
    EXPECT_EQ(host_.menubar().command("third"), nullptr);
}

// A button needs both an existing menu and an existing command id; a refusal adds nothing to the
// menu.
TEST_F(MenuBarTest, push_buttons_need_their_menu_and_command_and_go_beside_the_neighbour) {
    uiCmdCmdId id = 0;
    ASSERT_EQ(add_command("cmd", test_action, &id), PRO_TK_NO_ERROR);
    EXPECT_EQ(add_button("Nowhere", "b", "", 1, id), PRO_TK_E_NOT_FOUND);
    // Id 0 is never given out because ids start at 1, and id + 1 has not been given out yet.
    EXPECT_EQ(add_button("Tools", "b", "", 1, 0), PRO_TK_E_NOT_FOUND);      // id 0: no command
    EXPECT_EQ(add_button("Tools", "b", "", 1, id + 1), PRO_TK_E_NOT_FOUND);
    EXPECT_TRUE(host_.menubar().menu("Tools")->buttons.empty());

    // With "b" appended first, "a" goes before it and "d" after "c", giving a, b, c, d.
    EXPECT_EQ(add_button("Tools", "b", "", 1, id), PRO_TK_NO_ERROR);
    EXPECT_EQ(add_button("Tools", "c", "", 1, id), PRO_TK_NO_ERROR);       // appended
    EXPECT_EQ(add_button("Tools", "a", "b", 0, id), PRO_TK_NO_ERROR);      // before b
    EXPECT_EQ(add_button("Tools", "d", "c", 1, id), PRO_TK_NO_ERROR);      // after c
    // A named neighbour that is not in the menu is refused, as it is for menus.
    EXPECT_EQ(add_button("Tools", "e", "zz", 1, id), PRO_TK_E_NOT_FOUND);
    // Button names are unique within a menu.
    EXPECT_EQ(add_button("Tools", "a", "", 1, id), PRO_TK_E_FOUND);
    EXPECT_EQ(button_names("Tools"), (std::vector<std::string>{"a", "b", "c", "d"}));
    // buttons[0] is "a", whose help came from the "help" key.
    EXPECT_EQ(host_.menubar().menu("Tools")->buttons[0].help, "Help text");
}

// Each case builds its own Host h, so "cmd" and "go" are free to add again; the fixture's entry
// then acts on h.
TEST_F(MenuBarTest, press_runs_the_command_only_when_its_access_says_available) {
    struct Case {
        uiCmdAccessState answer;
        bool runs;
    };
    const Case cases[] = {
        {ACCESS_AVAILABLE, true},
        {ACCESS_UNAVAILABLE, false},
        {ACCESS_INVISIBLE, false},
        {ACCESS_REMOVE, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        host::Host h;
        access_answer = c.answer;
        access_modes.clear();
        actions_run.clear();
        uiCmdCmdId id = 0;
        ASSERT_EQ(add_command("cmd", test_action, &id), PRO_TK_NO_ERROR);
        ASSERT_EQ(add_button("Tools", "go", "", 1, id), PRO_TK_NO_ERROR);
        // Only the queued event lines are played, and they are played only when run_events is
        // called.
        h.queue({"press go"});
        h.run_events();
        // The access function is asked exactly once, with mode 0, whatever it answers.
        EXPECT_EQ(access_modes, std::vector<int>{0});
        if (c.runs) {
            EXPECT_EQ(actions_run, std::vector<uiCmdCmdId>{id});
            EXPECT_FALSE(h.session_error());
        } else {
            EXPECT_TRUE(actions_run.empty());
            // The error gives the event's line number and the access state as its number.
            EXPECT_EQ(h.session_error().value_or(""),
                      "events:1: push button 'go' is not available (access state " +
                          std::to_string(c.answer) + ")");
        }
    }
}

TEST_F(MenuBarTest, pressing_an_unknown_button_is_an_error_of_the_session) {
    host_.queue({"# nothing", "press nothing here", "press later"});
    host_.run_events();
    EXPECT_EQ(host_.session_error().value_or(""),
              "events:2: no push button 'nothing here' on the menu bar");
    // The session stopped at the error: the next event is still waiting.
    EXPECT_FALSE(host_.session().events().empty_queue());
}

// A pressed name matches a push button only as it was typed: a character
// without an EUC-JP form makes it the name of no button (not of one named "?",
// which the conversion makes of it), and the error names it as typed.
TEST_F(MenuBarTest, a_press_matches_only_the_button_of_the_name_as_typed) {
    // One command serves all three buttons, so running it only shows that some button matched.
    uiCmdCmdId id = 0;
    ASSERT_EQ(add_command("cmd", test_action, &id), PRO_TK_NO_ERROR);
    // The three names are "?", the EUC-JP bytes of a Japanese name, and a lone C1 byte.
    for (const std::string &name : {std::string("?"), host::euc_from_utf8("配置"),
                                    std::string("\x85")})   // a C1 byte: shows as U+FFFD
        ASSERT_EQ(add_button("Tools", name.c_str(), "", 1, id), PRO_TK_NO_ERROR);
    struct Case {
        const char *typed;
        bool runs;
        const char *shown;   // in the error line
    };
    // Typed names are UTF-8. "한" has no EUC-JP form and must not reach the "?" button. U+FFFD does
    // not match the C1 button even though that is how the button shows. A byte that is not valid
    // UTF-8 appears escaped in the error.
    const Case cases[] = {
        {"?", true, ""},
        {"配置", true, ""},
        {"한", false, "한"},
        {"配置한", false, "配置한"},
        {"\uFFFD", false, "\uFFFD"},
        {"\xFF", false, "\\xFF"},
        {"\xC2\x85", false, "\\xC2\\x85"},
    };
    // restart does not reset event numbering; lines keep counting across cases, so the third case
    // "한" is reported at events:3.
    int line = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        actions_run.clear();
        // restart clears the previous case's error; without it the stopped session would not play
        // this case's press.
        host_.session().restart();
        host_.queue({std::string("press ") + c.typed});
        line++;
        host_.run_events();
        EXPECT_EQ(actions_run.size(), c.runs ? 1u : 0u);
        EXPECT_EQ(host_.session_error().value_or(""),
                  c.runs ? "" : "events:" + std::to_string(line) + ": no push button '" +
                                    c.shown + "' on the menu bar");
    }
}

// ---- mode menus -------------------------------------------------------------

// A button action of a test: app data points at one of these.
struct Action {
    // run receives the app_int given when the button was bound.
    std::function<void(int)> run;
};

// This is the callback bound for every button. data is the Action passed to bind, so that Action
// must outlive the processing of its menu.
int run_action(ProAppData data, int app_int) {
    static_cast<Action *>(data)->run(app_int);
    return 0;
}

// These run inside Action lambdas that have no fixture. A fresh HostEntries reaches the same host,
// as the tests that expect these closes to take effect show.
ProError menu_delete() { return HostEntries().ProMenuDelete(); }
ProError menu_delete_with(int status) {
    return HostEntries().ProMenuDeleteWithStatus(status);
}
ProError menu_hold() { return HostEntries().ProMenuHold(); }

class ModeMenuTest : public ::testing::Test {
protected:
    const HostEntries entry;

    void SetUp() override {
        // The first line names the menu and is also its title button. The comment line and the
        // blank line give no button, and the CR of "B\r\n" is dropped, so the buttons are outer,
        // A, B, Hold, Done.
        write_euc(dir_, "outer.mnu", "outer\n# a comment\n\nA\nB\r\nHold\nDone\n");
        write_euc(dir_, "inner.mnu", "inner\n拘束配置.\nBack\n");
        // This file holds menu "other", so registering it as "outer" is refused.
        write_euc(dir_, "wrong.mnu", "other\nA\n");
        dir_.write("nul.mnu", std::string("outer\nA\nB\0C\n", 12));
    }

    // The file is read from the temporary directory, and the id is written only on success.
    ProError register_menu(const char *menu, const char *file, int *id) {
        return entry.ProMenuFileRegister(dir_.path().c_str(), menu, file, id);
    }
    // A null Action binds a null function; every call in these tests passes one.
    ProError bind(const char *menu, const char *button, Action *action, int app_int = 0) {
        return entry.ProMenubuttonActionSet(
            menu, button, action ? run_action : nullptr, action, app_int);
    }
    // The id that create writes is not needed by any test, so it is dropped.
    ProError create(const char *menu) {
        int id = 0;
        return entry.ProMenuCreate(0, menu, &id);
    }
    // An empty name processes the menu created last, as show_outer followed by process("") shows;
    // with no menu shown this is out of context.
    ProError process(const char *menu, int *value) {
        return entry.ProMenuProcess(menu, value);
    }
    // Names are written in UTF-8 and converted, because menu buttons hold the file's EUC-JP bytes.
    ProError deactivate(const char *menu, const std::string &button) {
        return entry.ProMenubuttonDeactivate(menu, host::euc_from_utf8(button).c_str());
    }
    ProError activate(const char *menu, const std::string &button) {
        return entry.ProMenubuttonActivate(menu, host::euc_from_utf8(button).c_str());
    }

    // Registers and shows "outer": A counts its picks, Hold holds, Done
    // closes with status 3.
    void show_outer() {
        // A failed ASSERT here returns only from this helper; the calling test goes on.
        int id = 0;
        ASSERT_EQ(register_menu("outer", "outer.mnu", &id), PRO_TK_NO_ERROR);
        ASSERT_EQ(bind("outer", "A", &count_a_), PRO_TK_NO_ERROR);
        ASSERT_EQ(bind("outer", "Hold", &hold_), PRO_TK_NO_ERROR);
        ASSERT_EQ(bind("outer", "Done", &done_), PRO_TK_NO_ERROR);
        ASSERT_EQ(create("outer"), PRO_TK_NO_ERROR);
    }

    // Makes A open and process "inner", whose first button closes it with
    // status 7 and whose "Back" closes it without status.
    void nest_inner() {
        // This replaces A's counting action. Each pick of A registers "inner" again, which drops
        // earlier bindings, so the buttons are bound again every time.
        count_a_.run = [this](int) {
            int id = 0;
            ASSERT_EQ(register_menu("inner", "inner.mnu", &id), PRO_TK_NO_ERROR);
            ASSERT_EQ(bind("inner", host::euc_from_utf8("拘束配置.").c_str(), &seven_), PRO_TK_NO_ERROR);
            ASSERT_EQ(bind("inner", "Back", &back_), PRO_TK_NO_ERROR);
            ASSERT_EQ(create("inner"), PRO_TK_NO_ERROR);
            // Resetting to -1 before each run makes a close without a status visible, because -1
            // then stays.
            inner_value_ = -1;
            // The nested processing runs inside outer's pick action and takes its picks from the
            // same event queue.
            inner_status_ = process("", &inner_value_);
        };
    }

    host::Host host_;
    TempDir dir_{"hostui"};
    // Counts picks of A while count_a_ keeps its counting action.
    int a_picks_ = 0;
    int inner_value_ = -1;
    // 99 is only a marker for "the inner menu was never processed".
    ProError inner_status_ = 99;
    // The actions below call the entries from inside picks: hold_ keeps the menu open, done_
    // closes it with 3, seven_ with 7, and back_ closes it without a status.
    Action count_a_{[this](int) { a_picks_++; }};
    Action hold_{[](int) { EXPECT_EQ(menu_hold(), PRO_TK_NO_ERROR); }};
    Action done_{[](int) { EXPECT_EQ(menu_delete_with(3), PRO_TK_NO_ERROR); }};
    Action seven_{[](int) { EXPECT_EQ(menu_delete_with(7), PRO_TK_NO_ERROR); }};
    Action back_{[](int) { EXPECT_EQ(menu_delete(), PRO_TK_NO_ERROR); }};
};

// Registering "outer" again keeps its id 1, but A's earlier binding is gone.
TEST_F(ModeMenuTest, registering_gives_ids_from_one_and_again_starts_fresh_with_the_same_id) {
    int outer = 0, inner = 0, again = 0;
    ASSERT_EQ(register_menu("outer", "outer.mnu", &outer), PRO_TK_NO_ERROR);
    ASSERT_EQ(register_menu("inner", "inner.mnu", &inner), PRO_TK_NO_ERROR);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 2);
    // The app_int 5 is never checked; only the loss of the binding is.
    ASSERT_EQ(bind("outer", "A", &count_a_, 5), PRO_TK_NO_ERROR);
    ASSERT_EQ(register_menu("outer", "outer.mnu", &again), PRO_TK_NO_ERROR);
    EXPECT_EQ(again, 1);
    const host::ModeMenu *menu = host_.menus().menu("outer");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->button("A")->action, nullptr);
    std::vector<std::string> names;
    for (const host::MenuButton &b : menu->buttons()) names.push_back(b.name);
    // The title line is the first button.
    EXPECT_EQ(names, (std::vector<std::string>{"outer", "A", "B", "Hold", "Done"}));
}

TEST_F(ModeMenuTest, refuses_a_missing_file_or_one_of_another_menu_without_writing_the_id) {
    struct Case {
        const char *menu;
        const char *file;
    };
    // A file that is there but cannot be read is not said to be missing.
    ASSERT_TRUE(std::filesystem::create_directory(dir_.path("dir.mnu")));
    // The cases are a missing file, a menu-name mismatch in each direction, a NUL byte, and a
    // directory. Each gives E_NOT_FOUND but prints its own reason.
    const Case cases[] = {{"outer", "missing.mnu"}, {"outer", "wrong.mnu"}, {"other", "outer.mnu"},
                          {"outer", "nul.mnu"}, {"outer", "dir.mnu"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        int id = -7;
        // No case writes the id.
        EXPECT_EQ(register_menu(c.menu, c.file, &id), PRO_TK_E_NOT_FOUND);
        EXPECT_EQ(id, -7);
    }
    // No refused file registers the menu.
    EXPECT_EQ(host_.menus().menu("outer"), nullptr);
    // Each refusal is said in the session's output, as the host reports it.
    EXPECT_EQ(host_.session().printed(),
              (std::vector<std::string>{
                  "host: menu file not found: " + dir_.path("missing.mnu"),
                  "host: menu file " + dir_.path("wrong.mnu") + " does not hold menu outer",
                  "host: menu file " + dir_.path("outer.mnu") + " does not hold menu other",
                  "host: menu file " + dir_.path("nul.mnu") +
                      " is malformed: line 3: a NUL byte at column 2",
                  "host: menu file " + dir_.path("dir.mnu") + " cannot be read: is a directory"}));
}

// Registering, binding, picking and listing stay in step with the file's size:
// each button is found by its name, and a name given twice is one button.
TEST_F(ModeMenuTest, a_menu_of_many_buttons_registers_binds_and_takes_picks) {
    // Each of the 20000 names is written twice. The second round adds no buttons, so the menu
    // holds the title plus 20000 buttons.
    constexpr int kButtons = 20000;
    std::string text = "big\n";
    std::string listing = "menu big: big";
    for (int round = 0; round < 2; round++)
        for (int i = 0; i < kButtons; i++) {
            const std::string name = "B" + std::to_string(i);
            text += name + "\n";
            // Only the first round goes into the expected listing, since repeated names are one
            // button.
            if (round == 0) listing += " | " + name;
        }
    dir_.write("big.mnu", text);
    int id = 0;
    ASSERT_EQ(register_menu("big", "big.mnu", &id), PRO_TK_NO_ERROR);
    const host::ModeMenu *menu = host_.menus().menu("big");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->buttons().size(), std::size_t(kButtons) + 1);
    // The last button is B19999, which shows the repeated names did not append.
    EXPECT_EQ(menu->buttons()[kButtons].name, "B" + std::to_string(kButtons - 1));
    for (int i = 0; i < kButtons; i++)
        ASSERT_EQ(bind("big", ("B" + std::to_string(i)).c_str(), &count_a_, i), PRO_TK_NO_ERROR);
    // "last" is not a button of the file.
    ASSERT_EQ(bind("big", "last", &done_), PRO_TK_E_NOT_FOUND);
    // Binding B0 again replaces its counting action with done_.
    ASSERT_EQ(bind("big", "B0", &done_), PRO_TK_NO_ERROR);
    ASSERT_EQ(create("big"), PRO_TK_NO_ERROR);
    // B19999 and B7 count, giving 2 picks; B0 then closes the menu with status 3.
    host_.queue({"pick B19999", "pick B7", "pick B0"});
    int value = 0;
    EXPECT_EQ(process("big", &value), PRO_TK_NO_ERROR);
    EXPECT_EQ(a_picks_, 2);
    EXPECT_EQ(value, 3);
    // The menu is printed once because it was shown once.
    EXPECT_EQ(host_.menus().printed(), std::vector<std::string>{listing});
}

TEST_F(ModeMenuTest, binding_needs_a_registered_menu_and_one_of_its_buttons) {
    int id = 0;
    ASSERT_EQ(register_menu("outer", "outer.mnu", &id), PRO_TK_NO_ERROR);
    EXPECT_EQ(bind("outer", "A", &count_a_), PRO_TK_NO_ERROR);
    // The title counts as a button and can be bound.
    EXPECT_EQ(bind("outer", "outer", &count_a_), PRO_TK_NO_ERROR);   // the title is a button
    EXPECT_EQ(bind("outer", "Z", &count_a_), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(bind("inner", "A", &count_a_), PRO_TK_E_NOT_FOUND);
    // A null menu name is refused as bad input rather than as not found.
    EXPECT_EQ(entry.ProMenubuttonActionSet(nullptr, "A", nullptr, nullptr, 0),
              PRO_TK_BAD_INPUTS);
}

TEST_F(ModeMenuTest, prints_the_menu_and_runs_picks_until_a_close_without_status) {
    show_outer();
    // The switched-off button is listed with "(off)".
    ASSERT_EQ(deactivate("outer", "B"), PRO_TK_NO_ERROR);
    // Done now closes without a status, so value keeps its 42.
    ASSERT_EQ(bind("outer", "Done", &back_), PRO_TK_NO_ERROR);
    // Processing ends at the close, so "press after" stays queued.
    host_.queue({"pick A", "pick outer", "pick A", "pick Done", "press after"});
    int value = 42;
    EXPECT_EQ(process("outer", &value), PRO_TK_NO_ERROR);
    EXPECT_EQ(value, 42);   // a close without status writes no value
    EXPECT_EQ(a_picks_, 2); // the title has no action: its pick does nothing
    EXPECT_EQ(host_.menus().printed(),
              std::vector<std::string>{"menu outer: outer | A | B (off) | Hold | Done"});
    // Each pick is echoed as it is played, after the menu it picks from.
    EXPECT_EQ(host_.session().printed(),
              (std::vector<std::string>{"menu outer: outer | A | B (off) | Hold | Done",
                                        "> pick A", "> pick outer", "> pick A", "> pick Done"}));
    EXPECT_FALSE(host_.session_error());
    EXPECT_FALSE(host_.session().events().empty_queue());   // "press after" is left
    // Closing the menu also takes it off the screen.
    EXPECT_FALSE(host_.menus().menu("outer")->shown);
}

// A pick matches a button only as it was typed, as a press does.
TEST_F(ModeMenuTest, a_pick_matches_only_the_button_of_the_name_as_typed) {
    // These are the same three names as in the press test, now as menu buttons.
    const std::vector<std::string> buttons = {"?", host::euc_from_utf8("配置"), "\x85"};
    std::string file = "q\n";
    for (const std::string &b : buttons) file += b + "\n";
    dir_.write("q.mnu", file);
    int id = 0;
    ASSERT_EQ(register_menu("q", "q.mnu", &id), PRO_TK_NO_ERROR);
    std::vector<int> picked;
    // The action closes the menu, so each process call returns after one pick.
    Action pick{[&](int which) {
        picked.push_back(which);
        EXPECT_EQ(menu_delete(), PRO_TK_NO_ERROR);
    }};
    // The app_int is the button's index, so picked records which button ran.
    for (std::size_t i = 0; i < buttons.size(); i++)
        ASSERT_EQ(bind("q", buttons[i].c_str(), &pick, int(i)), PRO_TK_NO_ERROR);
    struct Case {
        const char *typed;
        int button;          // the one picked; -1: none
        const char *shown;   // in the error line
    };
    // "?한" checks that the whole name must match; the leading "?" alone does not pick "?".
    const Case cases[] = {
        {"?", 0, ""},
        {"配置", 1, ""},
        {"한", -1, "한"},
        {"?한", -1, "?한"},
        {"\uFFFD", -1, "\uFFFD"},
        {"\xFF", -1, "\\xFF"},
    };
    // As in the press test, error line numbers keep counting across restarts.
    int line = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        picked.clear();
        // Each case needs the session restarted and the menu created again, because the previous
        // case closed the menu or gave it up.
        host_.session().restart();
        ASSERT_EQ(create("q"), PRO_TK_NO_ERROR);
        host_.queue({std::string("pick ") + c.typed});
        line++;
        int value = 0;
        // A miss is a session error, so processing gives up with USER_ABORT.
        EXPECT_EQ(process("q", &value), c.button < 0 ? PRO_TK_USER_ABORT : PRO_TK_NO_ERROR);
        EXPECT_EQ(picked, c.button < 0 ? std::vector<int>{} : std::vector<int>{c.button});
        EXPECT_EQ(host_.session_error().value_or(""),
                  c.button >= 0 ? "" : "events:" + std::to_string(line) +
                                           ": menu q has no button '" + c.shown + "'");
    }
}

// A control character of a menu file's line (a CR that ends no line, ESC,
// DEL) is the button's byte, matched as it is, and printed as U+FFFD, as a C1
// byte is, so that the menu's line moves no cursor back nor colours the
// terminal; a tab is kept.
TEST_F(ModeMenuTest, the_menu_line_shows_control_characters_as_replacement_characters) {
    // The file holds ESC, a CR inside a line, a tab, a C1 byte with DEL, and a CRLF line end. The
    // final CR ends its line and is dropped, giving button "crlf".
    dir_.write("c.mnu", "c\n\x1B[31mRed\nover\rwrite\ntab\tbed\n\x85\x7F\ncrlf\r\n");
    int id = 0;
    ASSERT_EQ(register_menu("c", "c.mnu", &id), PRO_TK_NO_ERROR);
    // The stray CR is part of the button's name and matches byte for byte.
    ASSERT_EQ(bind("c", "over\rwrite", &back_), PRO_TK_NO_ERROR);
    ASSERT_EQ(create("c"), PRO_TK_NO_ERROR);
    // The typed pick holds the same raw CR.
    host_.queue({"pick over\rwrite"});
    int value = 0;
    EXPECT_EQ(process("c", &value), PRO_TK_NO_ERROR);
    EXPECT_FALSE(host_.session_error());
    const std::string r = "\uFFFD";
    EXPECT_EQ(host_.menus().printed(),
              std::vector<std::string>{"menu c: c | " + r + "[31mRed | over" + r +
                                       "write | tab\tbed | " + r + r + " | crlf"});
}

// Hold keeps the menu open twice, A counts once, and Done closes it with 3.
TEST_F(ModeMenuTest, hold_keeps_the_menu_open_and_a_close_with_status_writes_it) {
    show_outer();
    host_.queue({"pick Hold", "pick Hold", "pick A", "pick Done"});
    int value = 0;
    // The empty name processes "outer", the menu show_outer created.
    EXPECT_EQ(process("", &value), PRO_TK_NO_ERROR);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(a_picks_, 1);
    // The host logs each entry call by name, so the two holds can be counted.
    EXPECT_EQ(host_.log().count("ProMenuHold"), 2u);
}

// A opens inner, whose first button closes it with 7. A opens inner again and "Back" closes it
// without a status. Done closes outer with 3.
TEST_F(ModeMenuTest, a_button_action_processes_a_nested_menu_which_closes_on_its_own) {
    show_outer();
    nest_inner();
    // UTF-8 picks match inner's EUC-JP button, as in the pick test.
    host_.queue({"pick A", "pick 拘束配置.", "pick A", "pick Back", "pick Done"});
    int value = 0;
    EXPECT_EQ(process("outer", &value), PRO_TK_NO_ERROR);
    EXPECT_EQ(value, 3);
    // The last inner run closed with "Back": no value written over the -1.
    EXPECT_EQ(inner_status_, PRO_TK_NO_ERROR);
    EXPECT_EQ(inner_value_, -1);
    EXPECT_EQ(host_.menus().printed(),
              (std::vector<std::string>{"menu outer: outer | A | B | Hold | Done",
                                        "menu inner: inner | 拘束配置. | Back",
                                        "menu inner: inner | 拘束配置. | Back"}));
    // Nothing is left waiting once outer has closed.
    EXPECT_TRUE(host_.menus().processing().empty());
}

// The inner close with 7 reaches only the inner processing's value; outer still gets 3 from Done.
TEST_F(ModeMenuTest, nested_close_with_status_hands_the_value_to_the_inner_processing) {
    show_outer();
    nest_inner();
    host_.queue({"pick A", "pick 拘束配置.", "pick Done"});
    int value = 0;
    EXPECT_EQ(process("outer", &value), PRO_TK_NO_ERROR);
    EXPECT_EQ(inner_value_, 7);
    EXPECT_EQ(value, 3);
}

TEST_F(ModeMenuTest, switching_buttons_needs_the_menu_shown_and_the_button) {
    int id = 0;
    ASSERT_EQ(register_menu("outer", "outer.mnu", &id), PRO_TK_NO_ERROR);
    // Switching a button needs the menu shown, not just registered.
    EXPECT_EQ(deactivate("outer", "A"), PRO_TK_BAD_CONTEXT);   // registered, not shown
    ASSERT_EQ(create("outer"), PRO_TK_NO_ERROR);
    EXPECT_EQ(deactivate("outer", "Z"), PRO_TK_E_NOT_FOUND);
    // "inner" is not registered in this test.
    EXPECT_EQ(deactivate("inner", "A"), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(deactivate("outer", "A"), PRO_TK_NO_ERROR);
    EXPECT_FALSE(host_.menus().menu("outer")->button("A")->on);
    EXPECT_EQ(activate("outer", "A"), PRO_TK_NO_ERROR);
    EXPECT_TRUE(host_.menus().menu("outer")->button("A")->on);
    ASSERT_EQ(deactivate("outer", "A"), PRO_TK_NO_ERROR);
    // Creating the menu again turns every button back on.
    ASSERT_EQ(create("outer"), PRO_TK_NO_ERROR);   // shown again: every button on
    EXPECT_TRUE(host_.menus().menu("outer")->button("A")->on);
}

TEST_F(ModeMenuTest, closing_or_processing_with_no_menu_is_out_of_context) {
    int value = 5;
    // With no menu shown, closing and processing are out of context.
    EXPECT_EQ(menu_delete(), PRO_TK_BAD_CONTEXT);
    EXPECT_EQ(menu_delete_with(1), PRO_TK_BAD_CONTEXT);
    EXPECT_EQ(process("", &value), PRO_TK_BAD_CONTEXT);
    // A name that was never registered gives E_NOT_FOUND.
    EXPECT_EQ(process("outer", &value), PRO_TK_E_NOT_FOUND);
    // A null value pointer is refused before the menu is looked up, even though "outer" is
    // unknown.
    EXPECT_EQ(process("outer", nullptr), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(value, 5);
    // These refusals print nothing, unlike the refused menu files.
    EXPECT_TRUE(host_.session().printed().empty());
}

// An error of the session inside nested menus: the host records one line,
// every waiting menu gives up at once without writing its value, and no later
// event is taken.
struct SessionErrorCase {
    const char *name;
    std::vector<std::string> events;
    std::string error;
};

// gtest then names each case by its name instead of dumping its bytes.
void PrintTo(const SessionErrorCase &c, std::ostream *os) { *os << c.name; }

class ModeMenuErrorTest : public ModeMenuTest,
                          public ::testing::WithParamInterface<SessionErrorCase> {};

TEST_P(ModeMenuErrorTest, gives_up_every_waiting_menu_and_records_the_first_error) {
    show_outer();
    // B is off for the "switched_off_button" case; the other cases never pick it.
    ASSERT_EQ(deactivate("outer", "B"), PRO_TK_NO_ERROR);
    nest_inner();
    // Each event is queued on its own, so event lines number from 1 in this order.
    for (const std::string &line : GetParam().events) host_.queue({line});
    int value = 42;
    // value keeps its 42 because no menu wrote a status.
    EXPECT_EQ(process("outer", &value), PRO_TK_USER_ABORT);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(host_.session_error().value_or("(none)"), GetParam().error);
    EXPECT_TRUE(host_.session().stopping());
    EXPECT_TRUE(host_.menus().processing().empty());
    // A menu processed after the error gives up at once, printing nothing.
    std::size_t printed = host_.session().printed().size();
    // Creating a menu still works after the error; only processing gives up.
    ASSERT_EQ(create("outer"), PRO_TK_NO_ERROR);
    EXPECT_EQ(process("outer", &value), PRO_TK_USER_ABORT);
    EXPECT_EQ(host_.session().printed().size(), printed);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ModeMenuErrorTest,
    ::testing::Values(
        SessionErrorCase{"missing_button", {"pick Nope", "pick Done"},
                         "events:1: menu outer has no button 'Nope'"},
        SessionErrorCase{"switched_off_button", {"pick B", "pick Done"},
                         "events:1: button 'B' of menu outer is switched off"},
        SessionErrorCase{"missing_button_in_nested_menu", {"pick A", "pick A", "pick Done"},
                         "events:2: menu inner has no button 'A'"},
        SessionErrorCase{"events_end_in_nested_menu", {"pick A"},
                         "events:2: the script ends while the add-in waits for a pick in menu inner"},
        SessionErrorCase{"events_end_at_once", {},
                         "events:1: the script ends while the add-in waits for a pick in menu outer"},
        SessionErrorCase{"event_that_does_not_fit", {"pick A", "type text", "pick Done"},
                         "events:2: 'type' does not fit while the add-in waits for a pick in menu inner"}),
    [](const ::testing::TestParamInfo<SessionErrorCase> &info) { return info.param.name; });

// quit is no error. Inner's processing returns USER_ABORT with -1 kept, then outer gives up too,
// and the session stops.
TEST_F(ModeMenuTest, quit_closes_every_waiting_menu_without_an_error) {
    show_outer();
    nest_inner();
    host_.queue({"pick A", "quit"});
    int value = 42;
    EXPECT_EQ(process("outer", &value), PRO_TK_USER_ABORT);
    EXPECT_EQ(inner_status_, PRO_TK_USER_ABORT);
    EXPECT_EQ(inner_value_, -1);
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(host_.session_error());
    EXPECT_TRUE(host_.session().stopping());
}

// ---- message window -----------------------------------------------------------

class MessageWindowTest : public ::testing::Test {
protected:
    const HostEntries entry;

    void SetUp() override { write_euc(dir_, "msg.txt", kMessages); }

    // The variadic arguments are handed over as a pointer to a va_list, which is the form
    // ProMessageDisplay takes. va_end follows the call.
    ProError display(const ProWchar *file, const char *key, ...) {
        va_list args;
        va_start(args, key);
        ProError status = entry.ProMessageDisplay(dir_.path().c_str(), file, key, &args);
        va_end(args);
        return status;
    }
    // max counts UTF-16 units of text, without the terminator.
    ProError read(int max, ProWchar *buffer) {
        return entry.ProMessageStringRead(max, buffer);
    }

    host::Host host_;
    TempDir dir_{"hostui"};
};

TEST_F(MessageWindowTest, shows_the_expanded_text_in_euc_and_utf8_and_prints_it) {
    // The argument goes in as EUC-JP. Each shown message keeps both its EUC-JP and its UTF-8 form.
    std::string name = host::euc_from_utf8("拘束配置.");
    int count = 2;
    ASSERT_EQ(display(kMessageFile, "str", name.c_str()), PRO_TK_NO_ERROR);
    // %0d takes a pointer to the int, so "count" gives "2 of BOLT".
    ASSERT_EQ(display(kMessageFile, "count", &count, "BOLT"), PRO_TK_NO_ERROR);
    // "label" shows its second text, as the menu label did.
    ASSERT_EQ(display(kMessageFile, "label"), PRO_TK_NO_ERROR);
    ASSERT_EQ(host_.messages().shown().size(), 3u);
    EXPECT_EQ(host_.messages().shown()[0].euc, name);
    EXPECT_EQ(host_.messages().shown()[0].utf8, "拘束配置.");
    EXPECT_EQ(host_.messages().shown()[1].utf8, "2 of BOLT");
    EXPECT_EQ(host_.session().printed(),
              (std::vector<std::string>{"message: 拘束配置.", "message: 2 of BOLT",
                                        "message: メニュー"}));
}

// The shown text keeps both newlines; only the printed line drops one.
TEST_F(MessageWindowTest, drops_one_trailing_newline_when_printing_only) {
    ASSERT_EQ(display(kMessageFile, "str", "two\n\n"), PRO_TK_NO_ERROR);
    EXPECT_EQ(host_.messages().shown()[0].utf8, "two\n\n");
    EXPECT_EQ(host_.session().printed(), std::vector<std::string>{"message: two\n"});
}

// Each missing file, missing key or unreadable file is printed only once, even though every call
// is made twice.
TEST_F(MessageWindowTest, a_missing_file_or_key_shows_nothing_and_the_file_is_reported_once) {
    EXPECT_EQ(display(u"none.txt", "str", "x"), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(display(u"none.txt", "str", "x"), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(display(kMessageFile, "nokey", "x"), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(display(kMessageFile, "nokey", "x"), PRO_TK_E_NOT_FOUND);
    // An empty file is reported as lacking the key.
    dir_.write("empty.txt", "");
    EXPECT_EQ(display(u"empty.txt", "str", "x"), PRO_TK_E_NOT_FOUND);
    // There, but no file that can be read: said with the reason, once.
    ASSERT_TRUE(std::filesystem::create_directory(dir_.path("dir.txt")));
    EXPECT_EQ(display(u"dir.txt", "str", "x"), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(display(u"dir.txt", "str", "x"), PRO_TK_E_NOT_FOUND);
    // A null file, key or argument pointer is bad input and prints nothing.
    EXPECT_EQ(display(nullptr, "str", "x"), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(display(kMessageFile, nullptr, "x"), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProMessageDisplay(dir_.path().c_str(), kMessageFile, "str", nullptr),
              PRO_TK_BAD_INPUTS);
    EXPECT_TRUE(host_.messages().shown().empty());
    EXPECT_EQ(host_.session().printed(),
              (std::vector<std::string>{
                  "host: message file not found: " + dir_.path("none.txt"),
                  "host: message file " + dir_.path("msg.txt") + " has no key 'nokey'",
                  "host: message file " + dir_.path("empty.txt") + " has no key 'str'",
                  "host: message file " + dir_.path("dir.txt") + " cannot be read: is a directory"}));
}

// A malformed file is said once and not used: what it holds is not shown.
TEST_F(MessageWindowTest, a_malformed_file_is_reported_once_and_shows_nothing) {
    struct Case {
        const char16_t *file;
        std::string text;
        std::string why;
    };
    const Case cases[] = {
        {u"nul.txt", std::string("str\n%0s\0 cut\n#\n#\n", 17), "line 2: a NUL byte at column 4"},
        {u"far.txt", "str\n%999s\n#\n#\n",
         "line 2: the text of key 'str' holds '%999s', which asks for argument 999: a text may "
         "ask for arguments 0 to 9"},
        {u"kind.txt", "str\nText\n%0x\n#\n",
         "line 3: the translated text of key 'str' holds '%0x', which is no conversion (%Ns, "
         "%Nd, %Nf, %Nw)"},
    };
    std::vector<std::string> said;
    for (const Case &c : cases) {
        const std::string name = host::utf8_from_utf16(c.file);
        SCOPED_TRACE(name);
        dir_.write(name, c.text);
        // The second call returns E_NOT_FOUND again but prints nothing more.
        EXPECT_EQ(display(c.file, "str", "x"), PRO_TK_E_NOT_FOUND);
        EXPECT_EQ(display(c.file, "str", "x"), PRO_TK_E_NOT_FOUND);
        said.push_back("host: message file " + dir_.path(name) + " is malformed: " + c.why);
    }
    EXPECT_TRUE(host_.messages().shown().empty());
    EXPECT_EQ(host_.session().printed(), said);
}

// A file saved as UTF-8 holds bytes that are no EUC-JP: each such byte shows
// as U+FFFD, and so does a C1 control byte (0x80-0x9F alone), which a
// terminal would act on.
TEST_F(MessageWindowTest, bytes_that_are_no_euc_jp_character_show_as_replacement_characters) {
    // The three UTF-8 bytes of 名 form no EUC-JP character, so each becomes U+FFFD.
    dir_.write("utf8.txt", "str\n名 %0s\n#\n#\n");   // 名: E5 90 8D
    // The literal is split so that "\x9B" and "\x85" do not swallow the hex digits after them.
    ASSERT_EQ(display(u"utf8.txt", "str", "a\x9B" "1m\x85" "b"), PRO_TK_NO_ERROR);
    ASSERT_EQ(host_.messages().shown().size(), 1u);
    EXPECT_EQ(host_.messages().shown()[0].utf8, "\uFFFD\uFFFD\uFFFD a\uFFFD" "1m\uFFFD" "b");
}

// The same for a control character of a message file's text or of what it
// is expanded with: the add-in's bytes are kept, the printed line holds
// U+FFFD for each but a tab.
TEST_F(MessageWindowTest, control_characters_of_a_message_show_as_replacement_characters) {
    // The text holds ESC, a CR and an argument slot, and the argument adds a tab and an ESC.
    dir_.write("ctl.txt", "str\n\x1B[2J%0s\r!\n#\n#\n");
    ASSERT_EQ(display(u"ctl.txt", "str", "a\tb\x1B"), PRO_TK_NO_ERROR);
    ASSERT_EQ(host_.messages().shown().size(), 1u);
    // The EUC-JP form keeps every byte as given.
    EXPECT_EQ(host_.messages().shown()[0].euc, "\x1B[2Ja\tb\x1B\r!");
    const std::string r = "\uFFFD";
    // ESC, the argument's ESC and the CR each become U+FFFD; the tab stays.
    EXPECT_EQ(host_.messages().shown()[0].utf8, r + "[2Ja\tb" + r + r + "!");
    EXPECT_EQ(host_.session().printed(),
              std::vector<std::string>{"message: " + r + "[2Ja\tb" + r + r + "!"});
}

TEST_F(MessageWindowTest, string_read_cuts_the_typed_text_to_max_and_writes_no_further) {
    struct Case {
        const char *typed;
        int max;
        std::u16string want;
    };
    const Case cases[] = {
        {"abcdef", 3, u"abc"},
        {"ab", 5, u"ab"},
        {"", 4, u""},
        {"名前設定", 2, u"名前"},
        {"a😀b", 2, u"a"},      // a surrogate pair is not cut in half
        {"a😀b", 3, u"a😀"},
        {"  spaced  ", 20, u"  spaced  "},
    };
    // The canary fills the whole buffer, so any unit written past the terminator shows.
    constexpr ProWchar kCanary = 0xAAAA;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " max " + std::to_string(c.max));
        host::Host h;
        // A typed text is queued straight on the session's events.
        h.session().events().queue(std::string("type ") + c.typed);
        // The buffer has four units beyond max to catch overruns.
        std::vector<ProWchar> buffer(std::size_t(c.max) + 4, kCanary);
        ASSERT_EQ(read(c.max, buffer.data()), PRO_TK_NO_ERROR);
        // The string stops at the terminator, which sits at index max or earlier.
        EXPECT_EQ(std::u16string(buffer.data()), c.want);
        // The text, its terminator, and nothing past max + 1.
        for (std::size_t i = std::size_t(c.max) + 1; i < buffer.size(); i++)
            EXPECT_EQ(buffer[i], kCanary) << "unit " << i;
    }
}

// enter gives MSG_USER_QUIT and cancel gives USER_ABORT; neither writes the buffer or sets a
// session error.
TEST_F(MessageWindowTest, string_read_answers_enter_and_cancel_leaving_the_buffer) {
    host_.queue({"enter", "cancel"});
    ProWchar buffer[4] = {u'x', u'y', 0, 0};
    EXPECT_EQ(read(3, buffer), PRO_TK_MSG_USER_QUIT);
    EXPECT_EQ(read(3, buffer), PRO_TK_USER_ABORT);
    EXPECT_EQ(std::u16string(buffer), u"xy");
    EXPECT_FALSE(host_.session_error());
}

// Inputs are checked before any event is taken, so "type kept" stays queued.
TEST_F(MessageWindowTest, string_read_refuses_bad_inputs_without_taking_an_event) {
    host_.queue({"type kept"});
    ProWchar buffer[4] = {};
    EXPECT_EQ(read(3, nullptr), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(read(0, buffer), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(read(-1, buffer), PRO_TK_BAD_INPUTS);
    EXPECT_FALSE(host_.session().events().empty_queue());
}

// Each case builds its own Host, so the stopped session of one case does not carry into the next.
TEST_F(MessageWindowTest, string_read_gives_up_on_an_event_that_does_not_fit_or_the_end) {
    struct Case {
        std::vector<std::string> events;
        std::string error;
    };
    const Case cases[] = {
        {{"pick A"}, "events:1: 'pick' does not fit while the add-in waits for an entry"},
        {{}, "events:1: the script ends while the add-in waits for an entry"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        host::Host h;
        for (const std::string &line : c.events) h.queue({line});
        ProWchar buffer[4] = {u'x', 0, 0, 0};
        EXPECT_EQ(read(3, buffer), PRO_TK_USER_ABORT);
        // Giving up leaves the buffer as it was.
        EXPECT_EQ(buffer[0], u'x');
        EXPECT_EQ(h.session_error().value_or(""), c.error);
        // Once the session stops, every read gives up at once.
        h.queue({"type late"});
        // "type late" is queued but not taken, because the session has stopped.
        EXPECT_EQ(read(3, buffer), PRO_TK_USER_ABORT);
        EXPECT_EQ(buffer[0], u'x');
    }
}

}  // namespace
