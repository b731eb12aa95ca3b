// A stand-in host with the add-in started in it, in-process, from the add-in
// code linked into the test program. Every test ends by checking that the
// add-in left no host handle outstanding.
#pragma once

#include <gtest/gtest.h>

#include "elements.h"
#include "host.h"

class AddinHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    host::ElementStore &elements() { return host_.elements(); }
    host::CallLog &log() { return host_.log(); }
    host::FaultPlan &faults() { return host_.faults(); }

    host::Host host_;
};
