// The whole call log of a clean run of each of the add-in's entries and menu
// commands, against the expected logs in tests/addin/logs: every host
// function called, in order, with every argument that the add-in hands it.
#include <gtest/gtest.h>

#include "addin_host.h"
#include "api.h"
#include "expected_log.h"

namespace {

TEST(StartupLog, puts_the_menu_the_command_and_the_push_button_on_the_menu_bar) {
    host::Host h;
    h.models().load_default();
    std::string error;
    ASSERT_EQ(h.load_addin(linked_addin(), DEMO_ADDIN_DIR, &host::resolve, &error),
              PRO_TK_NO_ERROR)
        << error;
    EXPECT_TRUE(log_matches(h.log(), "tests/addin/logs/startup.log"));
    h.unload_addin();
}

using CommandLogs = CallLogTest;

TEST_F(CommandLogs, the_demo_menu_opens_bound_and_switched_on_and_quit_closes_it) {
    play({"press demo", "pick QUIT"});
    expect_log("tests/addin/logs/demo_menu.log");
}

TEST_F(CommandLogs, rounding_runs_demo1_nested_and_reports_the_choice) {
    play({"press demo", "pick 四捨五入.", "pick demo", "pick 小数点第二位.", "pick QUIT"});
    expect_log("tests/addin/logs/rounding.log");
}

TEST_F(CommandLogs, name_settings_prompt_for_the_four_names_in_order) {
    play({"press demo", "pick 名前設定.", "type layout2", "enter", "enter", "enter", "pick QUIT"});
    expect_log("tests/addin/logs/name_settings.log");
}

}  // namespace
