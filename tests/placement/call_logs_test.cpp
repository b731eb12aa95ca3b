// The whole call log of a constraint placement on the default model, against
// the expected logs in tests/placement/logs: every host function called, in
// order, with every argument, and each element tree handed to the host
// written out whole.
#include <gtest/gtest.h>

#include "addin_host.h"
#include "expected_log.h"
#include "offset_csys.h"

namespace {

using PlacementLogs = CallLogTest;

TEST_F(PlacementLogs, a_packaged_component_gets_a_new_csys_and_is_constrained_onto_it) {
    play({"press demo", "pick 拘束配置.", "select BRACKET", "pick QUIT"});
    expect_log("tests/placement/logs/placement_packaged.log");
}

TEST_F(PlacementLogs, a_constrained_component_is_read_and_left_as_it_is) {
    play({"press demo", "pick 拘束配置.", "select SUB", "pick QUIT"});
    expect_log("tests/placement/logs/placement_constrained.log");
}

// The alternative creation, which no command runs: the reference CS0 of
// LAYOUT, selected without a path or with the path from TOP, and the model
// that receives the feature chosen by the mode.
struct Alternative {
    const char *what;
    int mode;
    bool with_path;
    const char *log;
};

class AlternativeCsysLogs : public AddinHostTest,
                            public testing::WithParamInterface<Alternative> {};

TEST_P(AlternativeCsysLogs, carry_the_offsets_as_given_to_the_model_of_the_mode) {
    rounding_scale = 1.0;   // not read by this creation
    ProMdl top = host_.models().find("TOP"), layout = host_.models().find("LAYOUT");
    ProAsmcomppath to_layout{};
    to_layout.owner = top;
    to_layout.comp_id_table[0] = 11;
    to_layout.table_num = 1;
    ProModelitem cs0{PRO_CSYS, 1, layout};
    ProSelection reference = nullptr;
    ASSERT_EQ(ProSelectionAlloc(GetParam().with_path ? &to_layout : nullptr, &cs0, &reference),
              PRO_TK_NO_ERROR);
    const PlacementOffsets offsets = {10, 20.125, -30, 1.5, -2.25, 3};
    ProModelitem feature{};
    create_offset_csys(reference, &offsets, GetParam().mode, &feature);
    ProSelectionFree(&reference);
    EXPECT_TRUE(log_matches(log(), GetParam().log));
}

INSTANTIATE_TEST_SUITE_P(
    , AlternativeCsysLogs,
    testing::Values(
        Alternative{"to_the_reference_model", CSYS_TO_REFERENCE_MODEL, false,
                    "tests/placement/logs/offset_csys_alternative_reference_model.log"},
        Alternative{"to_the_top_assembly", CSYS_TO_TOP_ASSEMBLY, true,
                    "tests/placement/logs/offset_csys_alternative_top_assembly.log"}),
    [](const testing::TestParamInfo<Alternative> &info) { return info.param.what; });

}  // namespace
