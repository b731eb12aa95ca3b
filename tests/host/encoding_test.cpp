// Conversions between the add-in's EUC-JP, its UTF-16 and the host's UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "encoding.h"

namespace {

// "拘束配置." as the add-in's EUC-JP bytes, checked once against the text.
constexpr char kPlacementEuc[] = "\xB9\xB4\xC2\xAB\xC7\xDB\xC3\xD6.";
constexpr char kPlacementUtf8[] = "拘束配置.";
constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";

TEST(Encoding, japanese_text_matches_its_euc_bytes_both_ways) {
    EXPECT_EQ(host::euc_from_utf8(kPlacementUtf8), kPlacementEuc);
    EXPECT_EQ(host::utf8_from_euc(kPlacementEuc), kPlacementUtf8);
}

TEST(Encoding, round_trips_through_utf16) {
    const std::u16string wide = u"拘束配置.";
    EXPECT_EQ(host::utf16_from_utf8(kPlacementUtf8), wide);
    EXPECT_EQ(host::utf8_from_utf16(wide), kPlacementUtf8);
    EXPECT_EQ(host::utf16_from_euc(kPlacementEuc), wide);
    EXPECT_EQ(host::euc_from_utf16(wide), kPlacementEuc);
    // A character outside the basic plane survives UTF-8 <-> UTF-16.
    EXPECT_EQ(host::utf8_from_utf16(host::utf16_from_utf8("a😀b")), "a😀b");
}

TEST(Encoding, bad_input_becomes_one_replacement_per_bad_character) {
    struct Case {
        const char *what;
        std::string got;
        std::string want;
    };
    const Case cases[] = {
        {"EUC-JP lead byte without its tail", host::utf8_from_euc("a\xB9" "b"),
         std::string("a") + kReplacementUtf8 + "b"},
        {"EUC-JP cut short at the end", host::utf8_from_euc("a\xB9"),
         std::string("a") + kReplacementUtf8},
        {"UTF-8 stray continuation byte", host::utf8_from_utf16(host::utf16_from_utf8("x\x80y")),
         std::string("x") + kReplacementUtf8 + "y"},
        {"UTF-16 lone surrogate", host::utf8_from_utf16(std::u16string(u"a") + char16_t(0xD800) + u"b"),
         std::string("a") + kReplacementUtf8 + "b"},
        {"character EUC-JP cannot hold", host::euc_from_utf8("a😀b"), "a?b"},
        {"yen sign and overline, not their ASCII look-alikes", host::euc_from_utf8("¥‾"), "??"},
        {"UTF-8 cut short at the end", host::utf8_from_utf16(host::utf16_from_utf8("x\xE3\x81")),
         std::string("x") + kReplacementUtf8},
        // Bytes that start no well-formed character are bad one by one, as
        // error lines escape them.
        {"UTF-8 overlong form", host::utf8_from_utf16(host::utf16_from_utf8("x\xE0\x80\xAFy")),
         std::string("x") + kReplacementUtf8 + kReplacementUtf8 + kReplacementUtf8 + "y"},
        {"UTF-8 form of a surrogate", host::utf8_from_utf16(host::utf16_from_utf8("x\xED\xA0\x80y")),
         std::string("x") + kReplacementUtf8 + kReplacementUtf8 + kReplacementUtf8 + "y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(Encoding, null_strings_of_the_add_in_are_empty) {
    EXPECT_EQ(host::utf8_from_euc(static_cast<const char *>(nullptr)), "");
    EXPECT_EQ(host::utf8_from_wide(nullptr), "");
    EXPECT_EQ(host::wide_string(nullptr), u"");
}

}  // namespace
