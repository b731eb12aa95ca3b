// The add-in's start-up, its push button on the menu bar, the "demo" menu and
// the closing line at unload.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "addin_host.h"
#include "api.h"
#include "commands.h"

namespace {

using Args = std::vector<std::vector<std::string>>;

// The three commands that an assembly switches on and anything else switches off, in the order the
// menu lists them.
const std::vector<std::string> assembly_commands = {"名前設定.", "四捨五入.", "拘束配置."};

// A string argument as the call log writes it.
std::string quoted(const std::string &s) { return '"' + s + '"'; }

// The argument lists expected for activating or deactivating these buttons, each paired with the
// menu name "demo" and quoted as the call log writes strings.
Args on_demo_menu(const std::vector<std::string> &buttons) {
    Args args;
    for (const std::string &b : buttons) args.push_back({quoted("demo"), quoted(b)});
    return args;
}

// Takes the second argument of each binding call, the button name, in call order; a logged call
// with fewer than two arguments is skipped.
std::vector<std::string> bound_buttons(const host::CallLog &log) {
    std::vector<std::string> buttons;
    for (const auto &args : log.calls("ProMenubuttonActionSet"))
        if (args.size() > 1) buttons.push_back(args[1]);
    return buttons;
}

TEST(Startup, puts_the_menu_and_its_push_button_on_the_menu_bar) {
    host::Host h;
    h.models().load_default();
    std::string error;
    ASSERT_EQ(h.load_addin(linked_addin(), DEMO_ADDIN_DIR, &host::resolve, &error),
              PRO_TK_NO_ERROR)
        << error;

    // The three calls in their order, after the toolkit's own version call.
    std::vector<std::string> calls = h.log().functions();
    // The exact sequence of the start-up: any extra or reordered call fails this comparison, not
    // only a missing one.
    EXPECT_EQ(calls, (std::vector<std::string>{"ProToolkitVersionSet", "ProMenubarMenuAdd",
                                               "ProCmdActionAdd",
                                               "ProMenubarmenuPushbuttonAdd"}));

    // "tMenuBar" stands just before "Help", labelled from "-MenuBar".
    const auto &menus = h.menubar().menus();
    // With no menu named Help, help is end and std::prev reads the last menu; the assertion below
    // keeps std::prev from stepping before begin when Help is first.
    auto help = std::find_if(menus.begin(), menus.end(),
                             [](const host::MenubarMenu &m) { return m.name == "Help"; });
    ASSERT_NE(help, menus.begin());
    EXPECT_EQ(std::prev(help)->name, "tMenuBar");
    EXPECT_EQ(std::prev(help)->label, "デモ");

    // The push button "demo" runs the command "DEMOact".
    const host::MenubarMenu *menu = h.menubar().menu("tMenuBar");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->buttons.size(), 1u);
    EXPECT_EQ(menu->buttons[0].name, "demo");
    EXPECT_EQ(menu->buttons[0].label, "demo");
    const host::Command *command = h.menubar().command(menu->buttons[0].command);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->name, "DEMOact");
    // The command is registered with priority 5, and its access callback, asked with 0, answers
    // available.
    EXPECT_EQ(command->priority, 5);
    EXPECT_EQ(command->access(0), ACCESS_AVAILABLE);
    h.unload_addin();
}

// A host without one of the menu-bar functions gets the other two calls all
// the same, and the start-up succeeds.
TEST(Startup, a_missing_menu_bar_function_does_not_stop_the_others) {
    const std::vector<std::string> functions = {"ProMenubarMenuAdd", "ProCmdActionAdd",
                                                "ProMenubarmenuPushbuttonAdd"};
    // One host per withheld function, so each run starts with all the others offered; SCOPED_TRACE
    // names the withheld one in any failure.
    for (const std::string &missing : functions) {
        SCOPED_TRACE(missing);
        host::Host h;
        h.faults().withhold(missing);
        std::string error;
        EXPECT_EQ(h.load_addin(linked_addin(), DEMO_ADDIN_DIR, &host::resolve, &error),
                  PRO_TK_NO_ERROR)
            << error;
        // Expected counts: 0 for the withheld function and 1 for each of the other two.
        for (const std::string &other : functions)
            EXPECT_EQ(h.log().count(other), other == missing ? 0u : 1u) << other;
        h.unload_addin();
    }
}

// A start-up step that fails ends the start-up with its status before the
// add-in's own start-up runs: no menu appears on the menu bar.
TEST(Startup, a_failing_step_keeps_the_menu_off_the_menu_bar) {
    // prepare changes the host before loading; expected is the status that load_addin must then
    // return.
    struct Case {
        const char *what;
        void (*prepare)(host::Host &);
        ProError expected;
    };
    const Case cases[] = {
        {"older release", [](host::Host &h) { h.settings().release = PROTK_RELEASE - 1; },
         PRO_TK_INCOMPATIBLE},
        {"older build", [](host::Host &h) { h.settings().build = PROTK_BUILD - 1; },
         PRO_TK_INCOMPATIBLE},
        {"version refused",
         [](host::Host &h) { h.settings().toolkit_version_answer = PRO_TK_BAD_CONTEXT; },
         PRO_TK_BAD_CONTEXT},
        {"no version function", [](host::Host &h) { h.faults().withhold("ProToolkitVersionSet"); },
         PRO_TK_GENERAL_ERROR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host::Host h;
        h.models().load_default();
        c.prepare(h);
        std::string error;
        // Each case must come with error text, leave no menu, never reach ProMenubarMenuAdd and
        // leave the add-in unloaded.
        EXPECT_EQ(h.load_addin(linked_addin(), DEMO_ADDIN_DIR, &host::resolve, &error), c.expected);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(h.menubar().menu("tMenuBar"), nullptr);
        EXPECT_EQ(h.log().count("ProMenubarMenuAdd"), 0u);
        EXPECT_FALSE(h.addin_loaded());
    }
}

TEST(Startup, the_unload_writes_exactly_the_closing_line) {
    host::Host h;
    ASSERT_EQ(h.load_addin(linked_addin(), DEMO_ADDIN_DIR, &host::resolve), PRO_TK_NO_ERROR);
    // Capturing starts only now, so the start-up's own output is not in the comparison; the
    // expected text keeps the space before the newline.
    testing::internal::CaptureStdout();
    h.unload_addin();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "demo END \n");
}

class DemoMenu : public AddinHostTest {};

TEST_F(DemoMenu, with_an_assembly_its_three_commands_are_switched_on_in_order) {
    // A press opens the menu and QUIT closes it at once, so the log holds a single run of the
    // command.
    play({"press demo", "pick QUIT"});
    ASSERT_FALSE(host_.session_error()) << *host_.session_error();

    EXPECT_EQ(log().calls("ProMenuFileRegister").size(), 1u);
    // Five bindings per run: "demo", the three commands and QUIT; later tests count ten for two
    // runs and five for one.
    EXPECT_EQ(bound_buttons(log()),
              (std::vector<std::string>{quoted("demo"), quoted("名前設定."), quoted("四捨五入."),
                                        quoted("拘束配置."), quoted("QUIT")}));
    EXPECT_EQ(log().calls("ProMenubuttonActivate"), on_demo_menu(assembly_commands));
    EXPECT_EQ(log().count("ProMenubuttonDeactivate"), 0u);
    EXPECT_EQ(host_.menus().printed(),
              (std::vector<std::string>{"menu demo: demo | 名前設定. | 四捨五入. | 拘束配置. | QUIT"}));
    // An empty processing list means every menu the command opened was closed again.
    EXPECT_TRUE(host_.menus().processing().empty());
}

TEST_F(DemoMenu, the_command_returns_0_once_the_menu_is_closed) {
    host_.queue({"pick QUIT"});
    // Called directly with the queued pick already waiting, the command returns 0 once QUIT closes
    // the menu.
    EXPECT_EQ(demo_menu_run(0, nullptr, nullptr), 0);
    EXPECT_TRUE(host_.menus().processing().empty());
    EXPECT_FALSE(host_.session_error());
}

TEST_F(DemoMenu, the_commands_leave_the_menu_open_until_it_is_closed) {
    // The name settings take their four entries, the rounding menu closes with
    // "Quit", the placement's selection is cancelled; each time "demo" takes
    // the next pick.
    play({"press demo", "pick 名前設定.", "enter", "enter", "enter", "enter", "pick 四捨五入.",
          "pick Quit", "pick 拘束配置.", "cancel", "pick demo"});
    ASSERT_FALSE(host_.session_error()) << *host_.session_error();
    // Two menus are processed, "demo" and, through the rounding command, "demo1" nested inside it;
    // the name settings and the cancelled placement open none.
    EXPECT_EQ(log().calls("ProMenuProcess").size(), 2u);   // "demo", then "demo1" inside it
    // rfind from position 0 returns 0 only when the printed text starts with "menu demo: ".
    EXPECT_EQ(host_.menus().printed().front().rfind("menu demo: ", 0), 0u);
    EXPECT_TRUE(host_.menus().processing().empty());
}

struct NotAnAssembly {
    const char *what;
    // With part_current false the models are only cleared, so no model is current at all.
    bool part_current;       // false: no model at all
    const char *close_with;
};

// Lets gtest print a case by its what text in failure messages.
void PrintTo(const NotAnAssembly &c, std::ostream *os) { *os << c.what; }

class DemoMenuWithoutAssembly : public AddinHostTest,
                                public testing::WithParamInterface<NotAnAssembly> {};

TEST_P(DemoMenuWithoutAssembly, switches_the_three_commands_off_and_still_closes) {
    host_.models().clear();
    if (GetParam().part_current) {
        host_.models().add("BOLT", PRO_MDL_PART);
        host_.models().set_current("BOLT");
    }
    play({"press demo", std::string("pick ") + GetParam().close_with});
    ASSERT_FALSE(host_.session_error()) << *host_.session_error();

    // Each of the three commands is deactivated in order and none is activated, whether QUIT or
    // demo closes the menu.
    EXPECT_EQ(log().calls("ProMenubuttonDeactivate"), on_demo_menu(assembly_commands));
    EXPECT_EQ(log().count("ProMenubuttonActivate"), 0u);
    EXPECT_EQ(host_.menus().printed(),
              (std::vector<std::string>{
                  "menu demo: demo | 名前設定. (off) | 四捨五入. (off) | 拘束配置. (off) | QUIT"}));
    EXPECT_TRUE(host_.menus().processing().empty());
}

INSTANTIATE_TEST_SUITE_P(
    , DemoMenuWithoutAssembly,
    testing::Values(NotAnAssembly{"part_QUIT", true, "QUIT"},
                    NotAnAssembly{"part_demo", true, "demo"},
                    NotAnAssembly{"no_model_QUIT", false, "QUIT"},
                    NotAnAssembly{"no_model_demo", false, "demo"}),
    [](const testing::TestParamInfo<NotAnAssembly> &info) { return info.param.what; });

// With no model every command is off; picking one makes the host record a session error containing
// "switched off", and the menu stack still ends empty.
TEST_F(DemoMenu, a_switched_off_command_cannot_be_picked) {
    host_.models().clear();
    play({"press demo", "pick 拘束配置."});
    ASSERT_TRUE(host_.session_error());
    EXPECT_NE(host_.session_error()->find("switched off"), std::string::npos);
    EXPECT_TRUE(host_.menus().processing().empty());
}

// Two presses: the first finds the default models; before the second, the part WASHER is made
// current.
TEST_F(DemoMenu, each_press_starts_afresh_from_the_model_current_then) {
    play({"press demo", "pick QUIT"});
    host_.models().add("WASHER", PRO_MDL_PART);
    host_.models().set_current("WASHER");
    play({"press demo", "pick demo"});
    ASSERT_FALSE(host_.session_error()) << *host_.session_error();

    // One lookup, registration and creation per press, and five bindings each, so 10; the first
    // press activates the three commands and the second deactivates them.
    EXPECT_EQ(log().count("ProMdlCurrentGet"), 2u);
    EXPECT_EQ(log().count("ProMenuFileRegister"), 2u);
    EXPECT_EQ(log().count("ProMenubuttonActionSet"), 10u);
    EXPECT_EQ(log().count("ProMenuCreate"), 2u);
    EXPECT_EQ(log().calls("ProMenubuttonActivate"), on_demo_menu(assembly_commands));
    EXPECT_EQ(log().calls("ProMenubuttonDeactivate"), on_demo_menu(assembly_commands));
}

// Whatever the host answers, the command makes every call of its sequence.
TEST_F(DemoMenu, failing_host_calls_do_not_stop_the_sequence) {
    // Each call of the sequence is made to answer an error status; the command's return and its
    // call counts below must be those of a clean run.
    faults().fail("ProMdlTypeGet", 1, PRO_TK_GENERAL_ERROR);
    faults().fail("ProMenuFileRegister", 1, PRO_TK_E_NOT_FOUND);
    faults().fail("ProMenubuttonActionSet", 1, PRO_TK_GENERAL_ERROR, true);
    faults().fail("ProMenuCreate", 1, PRO_TK_GENERAL_ERROR);
    faults().fail("ProMenuProcess", 1, PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(demo_menu_run(0, nullptr, nullptr), 0);
    // The same five bindings as in a clean run, although the host answers a binding call with an
    // error.
    EXPECT_EQ(log().count("ProMenubuttonActionSet"), 5u);
    // The type could not be had: the commands count as not for an assembly.
    EXPECT_EQ(log().calls("ProMenubuttonDeactivate"), on_demo_menu(assembly_commands));
    EXPECT_EQ(log().count("ProMenuProcess"), 1u);
}

}  // namespace
