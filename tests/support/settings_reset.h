// The name fields of the add-in's settings, written and read in tests. The
// settings themselves are put back after each test by AddinHostTest.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
