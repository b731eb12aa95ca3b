#include "addin_host.h"

host::AddinEntries linked_addin() { return {user_initialize_plus, user_terminate_plus}; }

const host::ModelStore &default_model() {
    static const host::ModelStore models = [] {
        host::ModelStore read;
        read.load_default();
        return read;
    }();
    return models;
}

void AddinHostTest::SetUp() {
    host_.models() = default_model();
    std::string error;
    ASSERT_EQ(host_.load_addin(linked_addin(), DEMO_ADDIN_DIR, &error), PRO_TK_NO_ERROR)
        << error;
    host_.log().clear();
}

void AddinHostTest::TearDown() {
    host_.unload_addin();
    EXPECT_EQ(host_.outstanding_handles(), 0u) << "host handles left outstanding";
}

void AddinHostTest::play(std::initializer_list<std::string_view> lines) {
    host_.queue(lines);
    host_.run_events();
}
