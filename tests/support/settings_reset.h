// The add-in's settings live from load to unload, and the test programs link
// the add-in once: tests that change them start and end with the values that
// a freshly loaded add-in holds.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "addin_host.h"
#include "settings.h"

// Writes an EUC-JP value into a name field, every byte after it zero.
inline void set_name_field(char *field, const std::string &euc) {
    ASSERT_LT(euc.size(), std::size_t(NAME_FIELD_SIZE)) << "too long for a name field";
    std::memset(field, 0, NAME_FIELD_SIZE);
    std::memcpy(field, euc.data(), euc.size());
}

// The text of a name field; a field without its terminator fails the test.
inline std::string name_field(const char *field) {
    const void *end = std::memchr(field, '\0', NAME_FIELD_SIZE);
    EXPECT_NE(end, nullptr) << "name field without its terminator";
    return end ? std::string(field, static_cast<const char *>(end)) : std::string(field, NAME_FIELD_SIZE);
}

inline void reset_settings() {
    set_name_field(layout_part_name, "LAYOUT");
    set_name_field(layout_csys_name, "CS0");
    set_name_field(subassembly_csys_name, "CS0");
    set_name_field(part_csys_name, "CS0");
    rounding_scale = 0.1;
}

// The add-in in a stand-in host, with the settings reset before and after.
class SettingsResetTest : public AddinHostTest {
protected:
    void SetUp() override {
        AddinHostTest::SetUp();
        reset_settings();
    }
    void TearDown() override {
        reset_settings();
        AddinHostTest::TearDown();
    }
};
