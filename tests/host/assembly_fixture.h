// The host's default model with a few features more, for the tests of the
// model, selection and feature functions ("+" marks what the fixture adds or
// changes):
//
//   TOP (assembly)    11 component LAYOUT "LAYOUT", constrained, at the origin
//                     12 component BRACKET "BRACKET", packaged, turned 10/20/30, moved
//                     13 component SUB "SUB", constrained, moved; + turned 45 about Z
//                   + 15 component BRACKET without a name, packaged, moved
//                   + 16 feature of type 917 "DATUM"
//                   +  1 csys ACS0 (identity): the last feature, so that the
//                        model's order is not the order of its ids
//   LAYOUT (part)      1 csys CS0 (identity)
//                   +  2 csys REF (turned, moved)
//   BRACKET (part)     2 csys CS0 (identity)
//   SUB (assembly)     3 csys CS0 (identity)
//                     14 component BOLT "BOLT", constrained, moved; + turned 30 about X
//   BOLT (part)        4 csys CS0 (identity)
//
// SUB and BOLT are turned so that the transform of the path down to BOLT
// depends on the order of the placements along it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "addin_host.h"
#include "frames.h"
#include "host.h"
#include "host_entries.h"
#include "protk_host.h"

class AssemblyTest : public ::testing::Test {
public:   // open to the case tables of the tests
    host::Host host_;
    host::ModelStore &models_ = host_.models();
    const HostEntries entry;
    ProMdl top_ = nullptr, layout_ = nullptr, bracket_ = nullptr, sub_ = nullptr, bolt_ = nullptr;

    static host::Feature other(int id, ProFeattype type, const std::string &name) {
        host::Feature f;
        f.id = id;
        f.type = type;
        f.name = name;
        return f;
    }

    void SetUp() override {
        using host::component_feature;
        using host::csys_feature;
        using host::frame_from_offsets;
        models_ = default_model();
        top_ = models_.find("TOP");
        layout_ = models_.find("LAYOUT");
        bracket_ = models_.find("BRACKET");
        sub_ = models_.find("SUB");
        bolt_ = models_.find("BOLT");
        ASSERT_TRUE(top_ && layout_ && bracket_ && sub_ && bolt_);
        ASSERT_EQ(models_.current(), top_);
        models_.add_feature(top_, component_feature(15, bracket_, frame_from_offsets(0, 0, 0, -50, 0, 0), false));
        models_.add_feature(top_, other(16, 917, "DATUM"));
        models_.add_feature(top_, csys_feature(1, "ACS0"));
        models_.add_feature(layout_, csys_feature(2, "REF", frame_from_offsets(0, 0, 30, 1, 2, 3)));
        feature(top_, 13).placement = frame_from_offsets(0, 0, 45, 200, 0, 0);
        feature(sub_, 14).placement = frame_from_offsets(30, 0, 0, 0, 0, 25);
    }

    // Every test gives back what it took.
    void TearDown() override { EXPECT_EQ(host_.outstanding_handles(), 0u); }

    host::Feature &feature(ProMdl model, int id) { return *models_.find(model)->feature(id); }
    ProCsys csys_handle(ProMdl model, int id) { return feature(model, id).csys; }
};

// Whether two transforms agree entry by entry within the tolerance.
inline ::testing::AssertionResult near_matrix(const host::Matrix &a, const host::Matrix &b,
                                              double tolerance) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            if (!(std::fabs(a[i][j] - b[i][j]) <= tolerance))
                return ::testing::AssertionFailure()
                       << "entry [" << i << "][" << j << "]: " << a[i][j] << " vs " << b[i][j];
    return ::testing::AssertionSuccess();
}
