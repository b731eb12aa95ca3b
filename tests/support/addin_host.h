// A stand-in host with the add-in started in it, in-process, from the add-in
// code linked into the test program. Every test ends by unloading the add-in,
// checking that it left no host handle outstanding and putting the add-in's
// settings back as they were before it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "elements.h"
#include "host.h"
#include "settings.h"

extern "C" ProError user_initialize_plus(ProHostStartup *startup);
extern "C" void user_terminate_plus(void);

// The entries of the add-in linked into the test program.
host::AddinEntries linked_addin();

// The host's default model, read once for the whole program: a test copies it
// into its host and writes its own changes to it.
const host::ModelStore &default_model();

// The add-in's settings live from load to unload, and a test program links
// the add-in once: a snapshot takes all five settings, and what the search
// for the layout part's reference looks for, and puts them back when it goes
// (or on restore()), however the code between ends.
class SettingsSnapshot {
public:
    SettingsSnapshot();
    ~SettingsSnapshot() { restore(); }
    SettingsSnapshot(const SettingsSnapshot &) = delete;
    SettingsSnapshot &operator=(const SettingsSnapshot &) = delete;

    void restore() const;

private:
    char layout_part_name_[NAME_FIELD_SIZE];
    char layout_csys_name_[NAME_FIELD_SIZE];
    char subassembly_csys_name_[NAME_FIELD_SIZE];
    char part_csys_name_[NAME_FIELD_SIZE];
    double rounding_scale_;
    ProName wanted_csys_name_;
    int wanted_feat_type_;
    int wanted_geom_type_;
};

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

    // Taken before the add-in starts, put back after it is unloaded, even
    // when a test stops at a failed assertion.
    SettingsSnapshot settings_;
    host::Host host_;
};
