// The new coordinate system in the layout part: the search for its reference,
// the offsets as they reach the host, their rounding, and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <array>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "encoding.h"
#include "offset_csys.h"
#include "placement_fixture.h"
#include "settings.h"
#include "settings_reset.h"

namespace {

using host::Matrix;

// The values of one creation's tree as the host was handed them, in tree
// order: each element id with the text of its value ("" for none).
std::vector<std::pair<int, std::string>> tree_rows(const host::CallLog &log) {
    std::vector<std::pair<int, std::string>> rows;
    for (const host::CallRecord &r : log.records()) {
        if (r.function == "ProElementAlloc" && !r.faulted) rows.push_back({std::stoi(r.args[0]), ""});
        if (r.function == "ProValueDataSet" && !r.faulted && !rows.empty())
            rows.back().second = r.args[1];
    }
    return rows;
}

// The (kind, value) pairs of the offset groups, in tree order.
std::vector<std::pair<std::string, std::string>> offset_pairs(const host::CallLog &log,
                                                              int kind_id, int value_id) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto &row : tree_rows(log)) {
        if (row.first == kind_id) pairs.push_back({row.second, ""});
        if (row.first == value_id && !pairs.empty()) pairs.back().second = row.second;
    }
    return pairs;
}

// A double as the log writes it: its shortest form that reads back the same.
std::string as_logged(double d) {
    char text[40];
    std::to_chars_result end = std::to_chars(text, text + sizeof text, d);
    return "double " + std::string(text, end.ptr);
}

class OffsetCsys : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        top_ = models().add("TOP", PRO_MDL_ASSEMBLY);
        models().set_current(top_);
    }

    // LAYOUT with these coordinate systems (ids 1, 2, ...), placed in TOP.
    ProMdl layout(const std::vector<std::string> &csys = {"CS0"}) {
        ProMdl part = model_with_csys("LAYOUT", PRO_MDL_PART, csys);
        add_component(top_, 11, part, host::identity_frame(), true);
        return part;
    }

    // A selection of a coordinate system of the layout part, without a path.
    ProSelection reference(ProMdl part, int csys_id) {
        ProModelitem item{PRO_CSYS, csys_id, part};
        ProSelection selection = nullptr;
        EXPECT_EQ(ProSelectionAlloc(nullptr, &item, &selection), PRO_TK_NO_ERROR);
        return selection;
    }

    // The offsets the host kept for the feature, Rx, Ry, Rz, X, Y, Z.
    std::array<double, 6> kept_offsets(ProMdl part, int id) {
        const host::Feature *f = feature_of(part, id);
        EXPECT_TRUE(f && f->offsets);
        return f && f->offsets ? *f->offsets : std::array<double, 6>{};
    }

    std::size_t feature_count(ProMdl model) { return models().find(model)->features().size(); }

    ProMdl top_ = nullptr;
};

const PlacementOffsets kOffsets = {40.25, -50.5, 60.125, 10.5, -20.25, 30.75};

TEST_F(OffsetCsys, creates_cs1_offset_from_the_reference_in_the_layout_part) {
    ProMdl part = layout({"CS0"});
    models().find(part)->feature(1)->frame = host::frame_from_offsets(0, 0, 90, 1, 2, 3);
    ProModelitem item{0, 0, nullptr};
    ASSERT_EQ(create_csys_in_layout_part(&kOffsets, &item), PRO_TK_NO_ERROR);

    EXPECT_EQ(item.type, PRO_FEATURE);
    EXPECT_EQ(item.owner, part);
    const host::Feature *made = feature_of(part, item.id);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "CS1");
    EXPECT_TRUE(made->is_csys());
    // R = Rx Ry Rz with the translation, relative to the reference's frame.
    Matrix expected = host::multiply(host::frame_from_offsets(10.5, -20.25, 30.75, 40.25, -50.5,
                                                              60.125),
                                     host::frame_from_offsets(0, 0, 90, 1, 2, 3));
    EXPECT_LT(max_entry_difference(made->frame, expected), 1e-9);
    EXPECT_TRUE(shown().empty());

    // The reference is selected without a path, the model by the reference's owner.
    ASSERT_EQ(log().calls("ProSelectionAlloc").size(), 2u);
    EXPECT_EQ(log().count("ProFeatureCreate"), 1u);
    EXPECT_EQ(log().count("ProSelectionFree"), 2u);
    EXPECT_EQ(log().count("ProElementFree"), 1u);
}

// The offsets reach the host as the three angles and then the three
// translations, each beside its kind, unchanged at the initial rounding.
TEST_F(OffsetCsys, the_offsets_reach_the_host_in_order_and_unchanged) {
    ProMdl part = layout();
    const PlacementOffsets odd = {0.1 + 0.2, 1.0 / 3.0, -1e-300, 12345.678901234567,
                                  -0.0, 89.99427042174676};
    ProModelitem item{};
    ASSERT_EQ(create_csys_in_layout_part(&odd, &item), PRO_TK_NO_ERROR);
    EXPECT_EQ(offset_pairs(log(), 2140, 2141),
              (std::vector<std::pair<std::string, std::string>>{
                  {"int 3", as_logged(odd.Rx)}, {"int 4", as_logged(odd.Ry)},
                  {"int 5", as_logged(odd.Rz)}, {"int 0", as_logged(odd.X)},
                  {"int 1", as_logged(odd.Y)},  {"int 2", as_logged(odd.Z)}}));
    const std::array<double, 6> kept = kept_offsets(part, item.id);
    const double sent[6] = {odd.Rx, odd.Ry, odd.Rz, odd.X, odd.Y, odd.Z};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(kept[i], sent[i]) << i;
        EXPECT_EQ(std::signbit(kept[i]), std::signbit(sent[i])) << i;
    }
}

// The tree as the template gives it: every element in order, with its value.
TEST_F(OffsetCsys, the_tree_holds_the_templates_rows_in_order) {
    layout();
    ProModelitem item{};
    ASSERT_EQ(create_csys_in_layout_part(&kOffsets, &item), PRO_TK_NO_ERROR);
    const auto rows = tree_rows(log());
    std::vector<int> ids;
    for (const auto &r : rows) ids.push_back(r.first);
    EXPECT_EQ(ids, (std::vector<int>{386, 387, 1964, 2134, 2135, 2136, 2147, 2137,
                                     2138, 2140, 2141, 2138, 2140, 2141, 2138, 2140, 2141,
                                     2138, 2140, 2141, 2138, 2140, 2141, 2138, 2140, 2141,
                                     3054, 3050, 3051}));
    ASSERT_EQ(rows.size(), 29u);
    EXPECT_EQ(rows[0].second, "");
    EXPECT_EQ(rows[1].second, "int 979");
    EXPECT_EQ(rows[2].second, "wstring null");
    EXPECT_EQ(rows[5].second,
              "selection selection#1 (item type 25 id 1 of LAYOUT, no path)");
    EXPECT_EQ(rows[6].second, "int 0");
    EXPECT_EQ(rows[26].second, "int 0");
    EXPECT_EQ(rows[27].second, "int 1");
    EXPECT_EQ(rows[28].second, "int 0");
}

struct RoundingCase {
    double scale;
    double in[6];
    double out[6];
};

TEST_F(OffsetCsys, rounds_to_multiples_of_the_step) {
    const RoundingCase cases[] = {
        {1.0, {2.5, -2.5, -0.4, -0.6, 29.6, 0.49}, {3.0, -2.0, 0.0, -1.0, 30.0, 0.0}},
        {10.0, {1.25, -1.25, 0.04, -0.05, 100.0, 7.77}, {1.3, -1.2, 0.0, 0.0, 100.0, 7.8}},
        {100.0, {0.125, -0.125, 0.005, 1.0, -3.14159, 2.675}, {0.13, -0.12, 0.01, 1.0, -3.14, 2.68}},
        {0.5, {3.0, 2.9, -1.0, -3.0, 1.0, 0.99}, {4.0, 2.0, 0.0, -2.0, 2.0, 0.0}},
        {0.1, {2.5, -2.5, -0.4, 1.0 / 3.0, 1e-9, -7.75}, {2.5, -2.5, -0.4, 1.0 / 3.0, 1e-9, -7.75}},
        {0.4999, {2.5, -2.5, 0.3, 1, 2, 3}, {2.5, -2.5, 0.3, 1, 2, 3}},
        {0.0, {2.5, -2.5, 0.3, 1, 2, 3}, {2.5, -2.5, 0.3, 1, 2, 3}},
        {-1.0, {2.5, -2.5, 0.3, 1, 2, 3}, {2.5, -2.5, 0.3, 1, 2, 3}},
        {NAN, {2.5, -2.5, 0.3, 1, 2, 3}, {2.5, -2.5, 0.3, 1, 2, 3}},
    };
    ProMdl part = layout();
    for (const RoundingCase &c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale));
        rounding_scale = c.scale;
        // The offsets in tree order are Rx, Ry, Rz, X, Y, Z.
        const PlacementOffsets offsets = {c.in[3], c.in[4], c.in[5], c.in[0], c.in[1], c.in[2]};
        ProSelection ref = reference(part, 1);
        ProModelitem item{};
        ASSERT_EQ(create_offset_csys_rounded(ref, &offsets, CSYS_TO_REFERENCE_MODEL, &item),
                  PRO_TK_NO_ERROR);
        ProSelectionFree(&ref);
        const std::array<double, 6> kept = kept_offsets(part, item.id);
        for (int i = 0; i < 6; i++) {
            EXPECT_EQ(kept[i], c.out[i]) << "offset " << i << " from " << c.in[i];
            EXPECT_EQ(std::signbit(kept[i]), std::signbit(c.out[i])) << "sign of offset " << i;
        }
    }
}

TEST_F(OffsetCsys, rounding_leaves_the_callers_offsets_alone) {
    ProMdl part = layout();
    rounding_scale = 1.0;
    PlacementOffsets offsets = {2.5, -2.5, 0.4, 0.6, -0.6, 1.5};
    const PlacementOffsets before = offsets;
    ProSelection ref = reference(part, 1);
    ProModelitem item{};
    ASSERT_EQ(create_offset_csys_rounded(ref, &offsets, CSYS_TO_REFERENCE_MODEL, &item),
              PRO_TK_NO_ERROR);
    ProSelectionFree(&ref);
    EXPECT_EQ(offsets.X, before.X);
    EXPECT_EQ(offsets.Rz, before.Rz);
    EXPECT_EQ(csys_create_template[10].value_data.v.d, 1.0);   // Rx 0.6 rounded
}

// The alternative tree carries the offsets as they are, whatever the rounding.
TEST_F(OffsetCsys, the_alternative_tree_carries_the_offsets_unrounded) {
    ProMdl part = layout();
    rounding_scale = 1.0;
    ProSelection ref = reference(part, 1);
    ProModelitem item{};
    ASSERT_EQ(create_offset_csys(ref, &kOffsets, CSYS_TO_REFERENCE_MODEL, &item),
              PRO_TK_NO_ERROR);
    ProSelectionFree(&ref);
    std::vector<int> ids;
    for (const auto &r : tree_rows(log())) ids.push_back(r.first);
    EXPECT_EQ(ids, (std::vector<int>{386, 387, 789, 790, 801, 803, 805, 806, 807, 805, 806, 807,
                                     805, 806, 807, 805, 806, 807, 805, 806, 807, 805, 806, 807}));
    EXPECT_EQ(offset_pairs(log(), 806, 807),
              (std::vector<std::pair<std::string, std::string>>{
                  {"int 3", as_logged(kOffsets.Rx)}, {"int 4", as_logged(kOffsets.Ry)},
                  {"int 5", as_logged(kOffsets.Rz)}, {"int 0", as_logged(kOffsets.X)},
                  {"int 1", as_logged(kOffsets.Y)},  {"int 2", as_logged(kOffsets.Z)}}));
    EXPECT_EQ(feature_of(part, item.id)->name, "CS1");
    EXPECT_EQ(tree_rows(log())[2].second, "int 4");
}

// Two creations in a row: each tree carries its own reference and offsets.
TEST_F(OffsetCsys, each_creation_carries_its_own_reference_and_offsets) {
    ProMdl part = layout({"CS0", "CSB"});
    models().find(part)->feature(2)->frame = host::frame_from_offsets(30, 0, 0, 0, 0, 7);
    const PlacementOffsets first = {1, 2, 3, 10, 20, 30}, second = {-4, -5, -6, -40, -50, -60};

    ProSelection ref = reference(part, 1);
    ProModelitem a{};
    ASSERT_EQ(create_offset_csys_rounded(ref, &first, CSYS_TO_REFERENCE_MODEL, &a),
              PRO_TK_NO_ERROR);
    ProSelectionFree(&ref);
    log().clear();
    ref = reference(part, 2);
    ProModelitem b{};
    ASSERT_EQ(create_offset_csys_rounded(ref, &second, CSYS_TO_REFERENCE_MODEL, &b),
              PRO_TK_NO_ERROR);
    ProSelectionFree(&ref);

    EXPECT_EQ(feature_of(part, a.id)->name, "CS1");
    EXPECT_EQ(feature_of(part, b.id)->name, "CS2");
    const std::array<double, 6> kept = kept_offsets(part, b.id);
    EXPECT_EQ(kept, (std::array<double, 6>{-40, -50, -60, -4, -5, -6}));
    Matrix expected = host::multiply(host::frame_from_offsets(-40, -50, -60, -4, -5, -6),
                                     host::frame_from_offsets(30, 0, 0, 0, 0, 7));
    EXPECT_LT(max_entry_difference(feature_of(part, b.id)->frame, expected), 1e-9);
}

TEST_F(OffsetCsys, mode_100_creates_in_the_top_of_the_references_path) {
    ProMdl part = layout();
    ProIdTable ids = {11};
    ProAsmcomppath path;
    ASSERT_EQ(ProAsmcomppathInit(top_, ids, 1, &path), PRO_TK_NO_ERROR);
    ProModelitem csys{PRO_CSYS, 1, part};
    ProSelection ref = nullptr;
    ASSERT_EQ(ProSelectionAlloc(&path, &csys, &ref), PRO_TK_NO_ERROR);
    ProModelitem item{};
    ASSERT_EQ(create_offset_csys_rounded(ref, &kOffsets, CSYS_TO_TOP_ASSEMBLY, &item),
              PRO_TK_NO_ERROR);
    ProSelectionFree(&ref);
    EXPECT_EQ(item.owner, top_);
    EXPECT_EQ(feature_of(top_, item.id)->name, "CS1");
    EXPECT_EQ(feature_count(part), 1u);
}

TEST_F(OffsetCsys, another_mode_creates_nothing_and_leaves_nothing) {
    ProMdl part = layout();
    ProSelection ref = reference(part, 1);
    ProModelitem item{7, 8, nullptr};
    EXPECT_EQ(create_offset_csys_rounded(ref, &kOffsets, 300, &item), PRO_TK_NO_ERROR);
    ProSelectionFree(&ref);
    EXPECT_EQ(log().count("ProFeatureCreate"), 0u);
    EXPECT_EQ(item.id, 8);
    EXPECT_EQ(feature_count(part), 1u);
    EXPECT_EQ(host_.outstanding_handles(), 0u);
}

// The reference is the first coordinate-system feature named exactly as the
// setting, in the layout part's feature order.
TEST_F(OffsetCsys, the_reference_is_the_first_csys_feature_of_the_exact_name) {
    ProMdl part = models().add("LAYOUT", PRO_MDL_PART);
    add_feature(part, 1, 917, "CS0");              // right name, another type
    add_csys(part, "cs0");                          // case differs
    add_csys(part, "CS0", host::frame_from_offsets(0, 0, 0, 5, 0, 0));
    add_csys(part, "CS0", host::frame_from_offsets(0, 0, 0, 9, 0, 0));
    add_component(top_, 11, part, host::identity_frame(), true);
    const PlacementOffsets zero = {0, 0, 0, 0, 0, 0};
    ProModelitem item{};
    ASSERT_EQ(create_csys_in_layout_part(&zero, &item), PRO_TK_NO_ERROR);
    EXPECT_EQ(feature_of(part, item.id)->frame[3][0], 5.0);
    EXPECT_EQ(wanted_feat_type, PRO_FEAT_CSYS);
    EXPECT_EQ(wanted_geom_type, PRO_CSYS);
    EXPECT_EQ(std::u16string(wanted_csys_name), u"CS0");
}

TEST_F(OffsetCsys, without_a_reference_it_says_so_and_creates_nothing) {
    const struct {
        const char *what;
        std::vector<std::pair<int, std::string>> features;   // type and name
    } cases[] = {
        {"no features", {}},
        {"a name that differs only in case", {{PRO_FEAT_CSYS, "cs0"}}},
        {"another feature type of the right name", {{917, "CS0"}, {PRO_FEAT_CSYS, "CS1"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start_case();
        top_ = models().add("TOP", PRO_MDL_ASSEMBLY);
        ProMdl part = models().add("LAYOUT", PRO_MDL_PART);
        int id = 1;
        for (const auto &f : c.features) {
            if (f.first == PRO_FEAT_CSYS) add_csys(part, f.second);
            else add_feature(part, id, f.first, f.second);
            id++;
        }
        const std::size_t before = feature_count(part);
        ProModelitem item{};
        EXPECT_EQ(create_csys_in_layout_part(&kOffsets, &item), PRO_TK_GENERAL_ERROR);
        EXPECT_EQ(shown(), (std::vector<std::string>{"LAYOUT.prtに座標系CS0が必要です.\n"}));
        EXPECT_EQ(feature_count(part), before);
        EXPECT_EQ(log().count("ProFeatureCreate"), 0u);
    }
}

// A feature visit that the host ends with "found" on its own delivers no
// reference: it is met as a missing one, and nothing the host did not give
// reaches the selection.
TEST_F(OffsetCsys, a_visit_the_host_ends_as_found_gives_no_reference) {
    ProMdl part = layout();
    faults().fail("ProSolidFeatVisit", 1, PRO_TK_E_FOUND);
    ProModelitem item{};
    EXPECT_EQ(create_csys_in_layout_part(&kOffsets, &item), PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(shown(), (std::vector<std::string>{"LAYOUT.prtに座標系CS0が必要です.\n"}));
    EXPECT_EQ(log().count("ProSelectionAlloc"), 0u);
    EXPECT_EQ(feature_count(part), 1u);
}

TEST_F(OffsetCsys, without_the_layout_part_it_says_so_and_answers_the_hosts_status) {
    models().add("LAYOUT", PRO_MDL_ASSEMBLY);     // not a part
    model_with_csys("OTHER", PRO_MDL_PART);
    wanted_feat_type = 4242;
    ProModelitem item{};
    const ProError status = create_csys_in_layout_part(&kOffsets, &item);
    EXPECT_NE(status, PRO_TK_NO_ERROR);
    EXPECT_EQ(log().calls("ProMdlInit").size(), 1u);
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "TOPアセンブリにLAYOUT.prtが見つかりません（抑制されているかも）.\n"}));
    EXPECT_EQ(wanted_feat_type, 4242);   // the search was never set up

    host_.messages().clear();
    faults().fail("ProMdlInit", 1, PRO_TK_BAD_CONTEXT);
    EXPECT_EQ(create_csys_in_layout_part(&kOffsets, &item), PRO_TK_BAD_CONTEXT);
    EXPECT_EQ(shown().size(), 1u);
}

// A name longer than the line leaves it whole characters only.
TEST_F(OffsetCsys, a_long_layout_part_name_is_cut_to_the_line) {
    set_name_field(layout_part_name, host::euc_from_utf8("配置用レイアウト部品第一号機"));   // 28 bytes
    ProModelitem item{};
    EXPECT_NE(create_csys_in_layout_part(&kOffsets, &item), PRO_TK_NO_ERROR);
    ASSERT_EQ(shown_euc().size(), 1u);
    EXPECT_LE(shown_euc()[0].size(), 83u);
    EXPECT_EQ(host::euc_from_utf8(host::utf8_from_euc(shown_euc()[0])), shown_euc()[0]);
    EXPECT_EQ(shown()[0].rfind("TOPアセンブリに配置用レイアウト部品第一号機.prtが見つかりません", 0),
              0u);
}

// A host that refuses or fails a step: its status, nothing created, and
// every tree and selection made is freed.
TEST_F(OffsetCsys, a_failing_host_step_creates_nothing_and_leaves_nothing) {
    const struct {
        const char *function;
        int nth;
        ProError expected;          // 0: the status the fault gives
        const char *message;        // or null
    } cases[] = {
        {"ProFeatureCreate", 1, 0, nullptr},
        {"ProElementAlloc", 7, 0, nullptr},
        {"ProSelectionAlloc", 1, 0, nullptr},
        {"ProSelectionAlloc", 2, 0, nullptr},
        {"ProSelectionModelitemGet", 1, 0, nullptr},
        {"ProMdlToModelitem", 1, 0, nullptr},
        {"ProSolidFeatVisit", 1, PRO_TK_GENERAL_ERROR, "LAYOUT.prtに座標系CS0が必要です.\n"},
        {"ProFeatureTypeGet", 1, PRO_TK_GENERAL_ERROR, "LAYOUT.prtに座標系CS0が必要です.\n"},
        {"ProModelitemNameGet", 1, PRO_TK_GENERAL_ERROR, "LAYOUT.prtに座標系CS0が必要です.\n"},
        // The reference matches but its geometry visit delivers no csys.
        {"ProFeatureGeomitemVisit", 1, PRO_TK_GENERAL_ERROR, "LAYOUT.prtに座標系CS0が必要です.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.function) + " call " + std::to_string(c.nth));
        start_case();
        top_ = models().add("TOP", PRO_MDL_ASSEMBLY);
        ProMdl part = layout();
        faults().fail(c.function, c.nth, PRO_TK_BAD_CONTEXT);
        ProModelitem item{};
        EXPECT_EQ(create_csys_in_layout_part(&kOffsets, &item),
                  c.expected ? c.expected : PRO_TK_BAD_CONTEXT);
        EXPECT_EQ(feature_count(part), 1u);
        if (c.message) EXPECT_EQ(shown(), (std::vector<std::string>{c.message}));
        else EXPECT_TRUE(shown().empty());
        EXPECT_EQ(host_.outstanding_handles(), 0u);
    }
}

// Without the reference's path the model is selected without one.
TEST_F(OffsetCsys, a_reference_without_a_path_still_gives_the_csys) {
    ProMdl part = layout();
    faults().fail("ProSelectionAsmcomppathGet", 1, PRO_TK_GENERAL_ERROR);
    ProModelitem item{};
    ASSERT_EQ(create_csys_in_layout_part(&kOffsets, &item), PRO_TK_NO_ERROR);
    EXPECT_EQ(feature_of(part, item.id)->name, "CS1");
}

}  // namespace
