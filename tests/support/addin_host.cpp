#include "addin_host.h"

#include <cstring>

#include "api.h"
#include "offset_csys.h"

host::AddinEntries linked_addin() { return {user_initialize_plus, user_terminate_plus}; }

const host::ModelStore &default_model() {
    // A function-local static is initialised once, on first call, so load_default runs a single
    // time for the whole program.
    static const host::ModelStore models = [] {
        host::ModelStore read;
        read.load_default();
        return read;
    }();
    return models;
}

// Each name is copied as the whole NAME_FIELD_SIZE array, bytes past the terminator included, so
// restore() puts back exactly what was there.
SettingsSnapshot::SettingsSnapshot() : rounding_scale_(rounding_scale) {
    std::memcpy(layout_part_name_, layout_part_name, NAME_FIELD_SIZE);
    std::memcpy(layout_csys_name_, layout_csys_name, NAME_FIELD_SIZE);
    std::memcpy(subassembly_csys_name_, subassembly_csys_name, NAME_FIELD_SIZE);
    std::memcpy(part_csys_name_, part_csys_name, NAME_FIELD_SIZE);
    std::memcpy(wanted_csys_name_, wanted_csys_name, sizeof wanted_csys_name_);
    wanted_feat_type_ = wanted_feat_type;
    wanted_geom_type_ = wanted_geom_type;
}

void SettingsSnapshot::restore() const {
    std::memcpy(layout_part_name, layout_part_name_, NAME_FIELD_SIZE);
    std::memcpy(layout_csys_name, layout_csys_name_, NAME_FIELD_SIZE);
    std::memcpy(subassembly_csys_name, subassembly_csys_name_, NAME_FIELD_SIZE);
    std::memcpy(part_csys_name, part_csys_name_, NAME_FIELD_SIZE);
    rounding_scale = rounding_scale_;
    std::memcpy(wanted_csys_name, wanted_csys_name_, sizeof wanted_csys_name_);
    wanted_feat_type = wanted_feat_type_;
    wanted_geom_type = wanted_geom_type_;
}

void AddinHostTest::SetUp() {
    // Copy assignment, so changes a test makes to its host's models never reach the shared
    // default.
    host_.models() = default_model();
    std::string error;
    ASSERT_EQ(host_.load_addin(linked_addin(), DEMO_ADDIN_DIR, &host::resolve, &error),
              PRO_TK_NO_ERROR)
        << error;
    // Cleared after loading, so a test's log starts with its own calls and not the add-in's
    // startup calls.
    host_.log().clear();
}

void AddinHostTest::TearDown() {
    host_.unload_addin();
    EXPECT_EQ(host_.outstanding_handles(), 0u) << "host handles left outstanding";
    // This comes after unload_addin, so nothing the add-in writes to its settings while ending
    // outlasts the test.
    settings_.restore();
}

void AddinHostTest::play(std::initializer_list<std::string_view> lines) {
    host_.queue(lines);
    host_.run_events();
}
