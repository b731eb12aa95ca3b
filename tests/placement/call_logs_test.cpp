// The whole call log of a constraint placement on the default model, against
// the expected logs in tests/placement/logs: every host function called, in
// order, with every argument, and each element tree handed to the host
// written out whole.
#include <gtest/gtest.h>

#include "addin_host.h"
#include "expected_log.h"
#include "settings_reset.h"

namespace {

class PlacementLogs : public SettingsResetTest {
protected:
    void expect_log(const char *file) {
        EXPECT_FALSE(host_.session_error()) << host_.session_error().value_or("");
        EXPECT_TRUE(log_matches(log(), file));
    }
};

TEST_F(PlacementLogs, a_packaged_component_gets_a_new_csys_and_is_constrained_onto_it) {
    play({"press demo", "pick 拘束配置.", "select BRACKET", "pick QUIT"});
    expect_log("tests/placement/logs/placement_packaged.log");
}

TEST_F(PlacementLogs, a_constrained_component_is_read_and_left_as_it_is) {
    play({"press demo", "pick 拘束配置.", "select SUB", "pick QUIT"});
    expect_log("tests/placement/logs/placement_constrained.log");
}

}  // namespace
