// A small assembly in a stand-in host, for the tests of the model, selection
// and feature functions:
//
//   TOP (assembly)    1 csys ACS0 (identity)
//                    10 component LAYOUT, constrained (turned 90 about Z, moved)
//                    11 component BRACKET, packaged (turned 10/20/30, moved)
//                    12 component SUB, constrained (turned 45 about Z, moved)
//                    13 component BRACKET, packaged (moved)
//                    14 feature of type 917 "DATUM"
//   LAYOUT (part)     1 csys CS0 (identity), 2 csys REF (turned, moved)
//   BRACKET (part)    1 csys CS0 (turned 90 about Y, moved), 2 feature without a name
//   SUB (assembly)    1 csys ACS0, 5 component BOLT (turned 30 about X, moved)
//   BOLT (part)       1 csys CS0 (identity)
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
        bolt_ = models_.add("BOLT", PRO_MDL_PART);
        models_.add_feature(bolt_, csys_feature(1, "CS0"));
        sub_ = models_.add("SUB", PRO_MDL_ASSEMBLY);
        models_.add_feature(sub_, csys_feature(1, "ACS0"));
        models_.add_feature(sub_, component_feature(5, bolt_, frame_from_offsets(30, 0, 0, 0, 0, 10), true));
        layout_ = models_.add("LAYOUT", PRO_MDL_PART);
        models_.add_feature(layout_, csys_feature(1, "CS0"));
        models_.add_feature(layout_, csys_feature(2, "REF", frame_from_offsets(0, 0, 30, 1, 2, 3)));
        bracket_ = models_.add("BRACKET", PRO_MDL_PART);
        models_.add_feature(bracket_, csys_feature(1, "CS0", frame_from_offsets(0, 90, 0, 5, 5, 5)));
        models_.add_feature(bracket_, other(2, 917, ""));
        top_ = models_.add("TOP", PRO_MDL_ASSEMBLY);
        models_.add_feature(top_, csys_feature(1, "ACS0"));
        models_.add_feature(top_, component_feature(10, layout_, frame_from_offsets(0, 0, 90, 5, 0, 0), true));
        models_.add_feature(top_, component_feature(11, bracket_, frame_from_offsets(10, 20, 30, 100, 50, 25), false));
        models_.add_feature(top_, component_feature(12, sub_, frame_from_offsets(0, 0, 45, 0, 200, 0), true));
        models_.add_feature(top_, component_feature(13, bracket_, frame_from_offsets(0, 0, 0, -50, 0, 0), false));
        models_.add_feature(top_, other(14, 917, "DATUM"));
        models_.set_current(top_);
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
