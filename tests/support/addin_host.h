// A stand-in host with the add-in started in it, in-process, from the add-in
// code linked into the test program. Every test ends by unloading the add-in
// and checking that it left no host handle outstanding.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "elements.h"
#include "host.h"

extern "C" ProError user_initialize_plus(ProHostStartup *startup);
extern "C" void user_terminate_plus(void);

// The entries of the add-in linked into the test program.
host::AddinEntries linked_addin();

// The host's default model, read once for the whole program: a test copies it
// into its host and writes its own changes to it.
const host::ModelStore &default_model();

class AddinHostTest : public ::testing::Test {
protected:
    // The default model (a top assembly, current), the add-in started, the
    // call log cleared.
    void SetUp() override;
    void TearDown() override;

    host::ElementStore &elements() { return host_.elements(); }
    host::CallLog &log() { return host_.log(); }
    host::FaultPlan &faults() { return host_.faults(); }

    // Plays event lines at the top level, as a user would.
    void play(std::initializer_list<std::string_view> lines);

    host::Host host_;
};
