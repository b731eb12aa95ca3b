// The rounding command: the menu "demo1", nested in "demo", sets the rounding
// scale from the choice and reports it; a close without a choice changes
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin_host.h"
#include "commands.h"
#include "encoding.h"
#include "settings.h"
#include "settings_reset.h"

namespace {

using host::euc_from_utf8;

class RoundingMenu : public AddinHostTest {
protected:
    std::vector<std::string> shown_euc() {
        std::vector<std::string> texts;
        for (const host::ShownText &t : host_.messages().shown()) texts.push_back(t.euc);
        return texts;
    }

    void expect_no_session_error() {
        EXPECT_FALSE(host_.session_error()) << host_.session_error().value_or("");
    }
};

struct Choice {
    const char *button;
    double scale;
    const char *message;   // UTF-8 here, EUC-JP in the message window
};

const Choice kChoices[] = {
    {"小数点第一位.", 1.0, "作成される座標系は小数点第1位で四捨五入されます。\n"},
    {"小数点第二位.", 10.0, "作成される座標系は小数点第2位で四捨五入されます。\n"},
    {"小数点第三位.", 100.0, "作成される座標系は小数点第3位で四捨五入されます。\n"},
    {"四捨五入なし.", 0.1, "作成される座標系は四捨五入されません。\n"},
};

// Whatever the scale was before, a choice rebuilds it from 0.1, so each one
// gives exactly its value and its message, with the decimal place as a bare
// digit.
TEST_F(RoundingMenu, each_choice_sets_its_exact_scale_and_reports_it) {
    const double before_values[] = {0.1, 1.0, 10.0, 100.0};
    for (const Choice &c : kChoices) {
        for (double before : before_values) {
            SCOPED_TRACE(std::string(c.button) + " after " + std::to_string(before));
            rounding_scale = before;
            host_.messages().clear();
            play({"press demo", "pick 四捨五入.", std::string("pick ") + c.button, "pick QUIT"});
            expect_no_session_error();
            EXPECT_EQ(rounding_scale, c.scale);
            EXPECT_EQ(shown_euc(), std::vector<std::string>{euc_from_utf8(c.message)});
        }
    }
}

TEST_F(RoundingMenu, the_same_choice_twice_leaves_its_value) {
    play({"press demo", "pick 四捨五入.", "pick 小数点第三位.", "pick 四捨五入.",
          "pick 小数点第三位.", "pick QUIT"});
    expect_no_session_error();
    EXPECT_EQ(rounding_scale, 100.0);
    EXPECT_EQ(shown_euc().size(), 2u);
}

TEST_F(RoundingMenu, binds_the_six_buttons_of_demo1_in_order_and_runs_it_nested) {
    play({"press demo", "pick 四捨五入.", "pick Quit", "pick QUIT"});
    expect_no_session_error();

    EXPECT_EQ(log().calls("ProMenuFileRegister").back(),
              (std::vector<std::string>{"\"ADDIN/text/japanese/menus\"", "\"demo1\"",
                                        "\"demo1.mnu\"", "out"}));
    std::vector<std::vector<std::string>> demo1_bindings;
    for (const auto &args : log().calls("ProMenubuttonActionSet"))
        if (args.at(0) == "\"demo1\"") demo1_bindings.push_back(args);
    EXPECT_EQ(demo1_bindings, (std::vector<std::vector<std::string>>{
                                  // fn#5 the choice, fn#1 ProMenuDelete as in demo,
                                  // fn#6 ProMenuHold
                                  {"\"demo1\"", "\"小数点第一位.\"", "fn#5", "null", "1"},
                                  {"\"demo1\"", "\"小数点第二位.\"", "fn#5", "null", "2"},
                                  {"\"demo1\"", "\"小数点第三位.\"", "fn#5", "null", "3"},
                                  {"\"demo1\"", "\"四捨五入なし.\"", "fn#5", "null", "0"},
                                  {"\"demo1\"", "\"Quit\"", "fn#1", "null", "0"},
                                  {"\"demo1\"", "\"demo\"", "fn#6", "null", "0"},
                              }));
    EXPECT_EQ(log().calls("ProMenuCreate").back(), (std::vector<std::string>{"0", "\"demo1\"", "out"}));
    // Both menus are processed through the empty menu name.
    EXPECT_EQ(log().calls("ProMenuProcess"),
              (std::vector<std::vector<std::string>>{{"\"\"", "out"}, {"\"\"", "out"}}));
    // The menu file holds the five buttons and "demo".
    EXPECT_EQ(host_.menus().printed(),
              (std::vector<std::string>{
                  "menu demo: demo | 名前設定. | 四捨五入. | 拘束配置. | QUIT",
                  "menu demo1: demo1 | 小数点第一位. | 小数点第二位. | 小数点第三位. | "
                  "四捨五入なし. | Quit | demo"}));
}

// When "demo1" closes, "demo" is still being processed: it takes the next
// picks, opens "demo1" again and closes only with "QUIT".
TEST_F(RoundingMenu, the_demo_menu_stays_open_after_demo1_closes) {
    play({"press demo", "pick 四捨五入.", "pick 小数点第一位.", "pick 四捨五入.", "pick Quit",
          "pick QUIT"});
    expect_no_session_error();
    EXPECT_EQ(log().count("ProMenuProcess"), 3u);
    EXPECT_EQ(host_.menus().printed().size(), 3u);
    EXPECT_EQ(rounding_scale, 1.0);
    EXPECT_TRUE(host_.menus().processing().empty());
}

TEST_F(RoundingMenu, demo_in_demo1_holds_the_menu) {
    play({"press demo", "pick 四捨五入.", "pick demo", "pick demo", "pick 小数点第二位.",
          "pick QUIT"});
    expect_no_session_error();
    EXPECT_EQ(log().count("ProMenuHold"), 2u);
    EXPECT_EQ(log().count("ProMenuProcess"), 2u);   // "demo1" was processed once
    EXPECT_EQ(rounding_scale, 10.0);
    EXPECT_EQ(shown_euc().size(), 1u);
}

TEST_F(RoundingMenu, a_choice_through_the_command_itself_returns_0) {
    host_.queue({"pick 小数点第一位."});
    EXPECT_EQ(rounding_menu_run(nullptr, 0), 0);
    expect_no_session_error();
    EXPECT_EQ(rounding_scale, 1.0);
    EXPECT_TRUE(host_.menus().processing().empty());
}

// Closes of "demo1" that bring no choice from 0 to 3. The handed-back values
// come from the title button "demo1", bound by the host's side to the choice
// action with app int 4 or -1; the registration of "demo1" by the command is
// failed so that this binding stays.
struct NoChoice {
    const char *what;
    void (*prepare)(host::Host &);
    const char *pick;
    const char *delete_status;   // what ProMenuDeleteWithStatus was given, or null
};

void hand_back(host::Host &h, int value) {
    int id = 0;
    ASSERT_EQ(h.menus().register_file(DEMO_ADDIN_DIR "/text/japanese/menus", "demo1",
                                      "demo1.mnu", &id),
              PRO_TK_NO_ERROR);
    ASSERT_EQ(h.menus().set_action("demo1", "demo1", rounding_menu_pick, nullptr, value),
              PRO_TK_NO_ERROR);
    h.faults().fail("ProMenuFileRegister", 1, PRO_TK_GENERAL_ERROR);
}

const NoChoice kNoChoices[] = {
    {"Quit", [](host::Host &) {}, "pick Quit", nullptr},
    {"handed back 4", [](host::Host &h) { hand_back(h, 4); }, "pick demo1", "4"},
    {"handed back -1", [](host::Host &h) { hand_back(h, -1); }, "pick demo1", "-1"},
    {"processing fails",
     [](host::Host &h) { h.faults().fail("ProMenuProcess", 1, PRO_TK_GENERAL_ERROR); }, nullptr,
     nullptr},
};

TEST_F(RoundingMenu, a_close_without_a_choice_changes_nothing_and_shows_nothing) {
    for (const NoChoice &c : kNoChoices) {
        SCOPED_TRACE(c.what);
        rounding_scale = 10.0;
        log().clear();
        c.prepare(host_);
        if (c.pick) host_.queue({c.pick});
        EXPECT_EQ(rounding_menu_run(nullptr, 0), 0);
        expect_no_session_error();
        EXPECT_EQ(rounding_scale, 10.0);
        EXPECT_TRUE(host_.messages().shown().empty());
        EXPECT_EQ(log().calls("ProMenuDeleteWithStatus"),
                  c.delete_status ? std::vector<std::vector<std::string>>{{c.delete_status}}
                                  : std::vector<std::vector<std::string>>{});
        EXPECT_TRUE(host_.menus().processing().empty());
        EXPECT_TRUE(host_.session().events().empty_queue());
    }
}

TEST_F(RoundingMenu, the_choice_action_hands_its_app_int_to_the_host_and_returns_0) {
    EXPECT_EQ(rounding_menu_pick(nullptr, 3), 0);   // no menu processed: the host refuses
    EXPECT_EQ(log().calls("ProMenuDeleteWithStatus"),
              (std::vector<std::vector<std::string>>{{"3"}}));
}

}  // namespace
