// Components and component paths: a component's model, making a path, and
// the transform of a path as the product of the placements along it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "assembly_fixture.h"

namespace {

// A handle value that is not one of the fixture's models. Tests preset outputs with it to show
// that an output was left unwritten. They also pass it as an owner or component owner that the
// host does not know.
const ProMdl kUntouched = reinterpret_cast<ProMdl>(std::uintptr_t(0x5a5a));

class ComponentPaths : public AssemblyTest {
protected:

    // Fills a path by hand rather than through ProAsmcomppathInit. This lets tests build paths the
    // host would refuse, such as 13 then 15, and change table_num afterwards. Unused table entries
    // stay zero from the value-initialisation. The ids must fit in comp_id_table, and nothing here
    // checks that.
    ProAsmcomppath path(ProMdl owner, std::vector<int> ids) {
        ProAsmcomppath p{};
        p.owner = owner;
        for (std::size_t i = 0; i < ids.size(); i++) p.comp_id_table[i] = ids[i];
        p.table_num = int(ids.size());
        return p;
    }

    // Where a point of the model at the path's end lies in the owner.
    static std::array<double, 3> apply(const host::Matrix &m, std::array<double, 3> p) {
        std::array<double, 3> out{};
        for (int j = 0; j < 3; j++) out[std::size_t(j)] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + m[3][j];
        return out;
    }
};

TEST_F(ComponentPaths, a_component_gives_its_model_and_other_items_nothing) {
    // sub is feature 13 of TOP, and bolt is feature 14 of SUB. Each must answer the model placed
    // by that feature.
    ProAsmcomp sub{PRO_FEATURE, 13, top_}, bolt{PRO_FEATURE, 14, sub_};
    ProMdl model = nullptr;
    ASSERT_EQ(entry.ProAsmcompMdlGet(&sub, &model), PRO_TK_NO_ERROR);
    EXPECT_EQ(model, sub_);
    ASSERT_EQ(entry.ProAsmcompMdlGet(&bolt, &model), PRO_TK_NO_ERROR);
    EXPECT_EQ(model, bolt_);

    const ProAsmcomp not_components[] = {
        {PRO_FEATURE, 1, top_},     // a csys feature
        {PRO_FEATURE, 99, top_},    // no such feature
        {PRO_CSYS, 13, top_},       // not a feature item
        {PRO_FEATURE, 13, kUntouched},
    };
    for (ProAsmcomp c : not_components) {
        SCOPED_TRACE(c.id);
        // The sentinel is reset on every pass, so a write by an earlier refused call cannot hide a
        // write by this one.
        model = kUntouched;
        EXPECT_EQ(entry.ProAsmcompMdlGet(&c, &model), PRO_TK_BAD_INPUTS);
        EXPECT_EQ(model, kUntouched);
    }
    EXPECT_EQ(entry.ProAsmcompMdlGet(&sub, nullptr), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProAsmcompMdlGet(nullptr, &model), PRO_TK_BAD_INPUTS);
}

TEST_F(ComponentPaths, a_path_is_made_only_of_ids_that_lead_through_components) {
    // Four ids are given but only two are counted. The trailing 77s must not reach the path.
    ProIdTable ids = {13, 14, 77, 77};
    ProAsmcomppath p{};
    ASSERT_EQ(entry.ProAsmcomppathInit(top_, ids, 2, &p), PRO_TK_NO_ERROR);
    EXPECT_EQ(p.owner, top_);
    EXPECT_EQ(p.table_num, 2);
    EXPECT_EQ(p.comp_id_table[0], 13);
    EXPECT_EQ(p.comp_id_table[1], 14);
    // Entries past the count are filled with -1. They are not copied from the table and not left
    // as they were.
    for (int i = 2; i < PRO_MAX_ASSEM_LEVEL; i++) EXPECT_EQ(p.comp_id_table[i], -1) << i;

    // No ids: the first entry is not read (the add-in hands -1 there).
    ProIdTable none = {-1};
    ASSERT_EQ(entry.ProAsmcomppathInit(sub_, none, 0, &p), PRO_TK_NO_ERROR);
    EXPECT_EQ(p.owner, sub_);
    EXPECT_EQ(p.table_num, 0);
    // A null table is accepted when the count is zero.
    ASSERT_EQ(entry.ProAsmcomppathInit(sub_, nullptr, 0, &p), PRO_TK_NO_ERROR);

    struct Case {
        const char *what;
        ProMdl owner;
        ProIdTable ids;
        int count;
    };
    // "through a part": 12 is a component of TOP whose model is not walked further, so id 2 cannot
    // follow it. The too-many and negative counts are refused before any id is read.
    const Case cases[] = {
        {"not a component", top_, {1}, 1},
        {"not in the owner", top_, {14}, 1},
        {"through a part", top_, {12, 2}, 2},
        {"too many ids", top_, {13}, PRO_MAX_ASSEM_LEVEL + 1},
        {"negative count", top_, {13}, -1},
        {"unknown owner", kUntouched, {13}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Owner kUntouched and table_num 99 mark a path that a refused call must leave untouched.
        ProAsmcomppath untouched{kUntouched, {}, 99};
        ProIdTable table;
        // Init takes a non-const table, so each case's ids, zero-padded by aggregate
        // initialisation, are copied into one.
        std::copy(std::begin(c.ids), std::end(c.ids), table);
        EXPECT_EQ(entry.ProAsmcomppathInit(c.owner, table, c.count, &untouched), PRO_TK_BAD_INPUTS);
        EXPECT_EQ(untouched.owner, kUntouched);
        EXPECT_EQ(untouched.table_num, 99);
    }
    EXPECT_EQ(entry.ProAsmcomppathInit(top_, nullptr, 1, &p), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProAsmcomppathInit(top_, ids, 1, nullptr), PRO_TK_BAD_INPUTS);
}

TEST_F(ComponentPaths, the_transform_of_a_path_takes_the_deepest_placement_first) {
    const host::Matrix sub_in_top = feature(top_, 13).placement;
    const host::Matrix bolt_in_sub = feature(sub_, 14).placement;
    ProAsmcomppath bolt = path(top_, {13, 14});
    ProMatrix m;
    // Flag 1 answers the model-to-owner transform. It must equal bolt_in_sub times sub_in_top, so
    // that under apply's row convention the bolt's own placement acts first.
    ASSERT_EQ(entry.ProAsmcomppathTrfGet(&bolt, 1, m), PRO_TK_NO_ERROR);
    host::Matrix bottom_up = host::from_promatrix(m);
    EXPECT_TRUE(near_matrix(bottom_up, host::multiply(bolt_in_sub, sub_in_top), 1e-15));

    // A point of BOLT, placed into SUB and then SUB into TOP, by hand.
    std::array<double, 3> p{1, 2, 3};
    std::array<double, 3> by_hand = apply(sub_in_top, apply(bolt_in_sub, p));
    std::array<double, 3> by_path = apply(bottom_up, p);
    for (int j = 0; j < 3; j++) EXPECT_NEAR(by_path[std::size_t(j)], by_hand[std::size_t(j)], 1e-12);
    // Turned 30 about X: (1, 2, 3) -> (1, sqrt 3 - 1.5, 1 + 1.5 sqrt 3), moved
    // up 25; turned 45 about Z and moved 200 along X.
    const double r3 = std::sqrt(3.0), h2 = std::sqrt(0.5);
    // Numerically this is about (200.543, 0.871, 28.598), since r3 is about 1.732 and h2 about
    // 0.7071.
    const std::array<double, 3> expected{200 + (2.5 - r3) * h2, (r3 - 0.5) * h2, 26 + 1.5 * r3};
    for (int j = 0; j < 3; j++) EXPECT_NEAR(by_path[std::size_t(j)], expected[std::size_t(j)], 1e-12);

    // The other way: from the owner down to the model at the end.
    ASSERT_EQ(entry.ProAsmcomppathTrfGet(&bolt, 0, m), PRO_TK_NO_ERROR);
    EXPECT_TRUE(near_matrix(host::multiply(bottom_up, host::from_promatrix(m)),
                            host::identity_frame(), 1e-12));

    ProAsmcomppath one = path(top_, {12});
    ASSERT_EQ(entry.ProAsmcomppathTrfGet(&one, 1, m), PRO_TK_NO_ERROR);
    // A one-id path must give that feature's placement with zero tolerance, unchanged by any
    // multiplication.
    EXPECT_TRUE(near_matrix(host::from_promatrix(m), feature(top_, 12).placement, 0.0));
    ProAsmcomppath none = path(top_, {});
    ASSERT_EQ(entry.ProAsmcomppathTrfGet(&none, 1, m), PRO_TK_NO_ERROR);
    // An empty path must give the identity frame.
    EXPECT_TRUE(near_matrix(host::from_promatrix(m), host::identity_frame(), 0.0));
}

TEST_F(ComponentPaths, a_path_that_does_not_walk_gives_no_transform) {
    // 15 is a component of TOP, not of SUB.
    ProAsmcomppath bad[] = {path(top_, {14}), path(top_, {13, 15}), path(kUntouched, {}),
                            path(top_, {13}), path(top_, {13})};
    // These two copies of a good path differ only by a count out of range on either side. That
    // shows the count alone causes the refusal.
    bad[3].table_num = PRO_MAX_ASSEM_LEVEL + 1;
    bad[4].table_num = -3;
    for (ProAsmcomppath &p : bad) {
        SCOPED_TRACE(p.table_num);
        ProMatrix m;
        // A sentinel in the output matrix reveals any write made by a refused call.
        m[0][0] = 42.0;
        EXPECT_EQ(entry.ProAsmcomppathTrfGet(&p, 1, m), PRO_TK_BAD_INPUTS);
        EXPECT_EQ(m[0][0], 42.0);
    }
    ProMatrix m;
    EXPECT_EQ(entry.ProAsmcomppathTrfGet(nullptr, 1, m), PRO_TK_BAD_INPUTS);
    // The second logged call is bad[1]. The log renders a path as the owner's name followed by its
    // ids, joined with '/'.
    EXPECT_EQ(host_.log().calls("ProAsmcomppathTrfGet")[1],
              (std::vector<std::string>{"path TOP/13/15", "1", "out"}));
}

}  // namespace
