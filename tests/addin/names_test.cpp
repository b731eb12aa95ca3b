// Case-insensitive comparison, upper-casing and copying of names, and the
// settings' values right after load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "encoding.h"
#include "names.h"
#include "settings.h"

namespace {

using host::euc_from_utf8;
using host::utf16_from_utf8;

int sign(int v) { return (v > 0) - (v < 0); }

struct CompareCase {
    const char *a;
    const char *b;
    int expected_sign;
};

TEST(CompareNocase, folds_only_ascii_letters) {
    const CompareCase cases[] = {
        {"LAYOUT", "layout", 0},
        {"CS0", "cs0", 0},
        {"Cs_1", "cS_1", 0},
        {"", "", 0},
        {"CS0", "CS01", -1},        // the shorter one's terminator meets the 1
        {"CS01", "CS0", 1},
        {"A", "B", -1},
        {"[", "{", -1},             // punctuation is not folded: 0x5B against 0x7B
        {"@", "`", -1},
    };
    for (const CompareCase &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(sign(compare_nocase(c.a, c.b)), c.expected_sign);
    }
}

TEST(CompareNocase, differing_bytes_are_compared_as_signed_values_unfolded) {
    // 'a' (0x61) against 'B' (0x42): folded they differ, and the result is the
    // unfolded difference 0x61 - 0x42.
    EXPECT_EQ(compare_nocase("a", "B"), 0x61 - 0x42);
    // A byte of 0x80 or above reads negative, so it sorts before ASCII.
    EXPECT_LT(compare_nocase("\xA4", "A"), 0);
    EXPECT_EQ(compare_nocase("\xA4", "A"), (signed char)0xA4 - 'A');
}

TEST(CompareNocase, japanese_names_compare_by_their_bytes_and_ascii_still_folds) {
    const std::string name = euc_from_utf8("レイアウト部品a");
    EXPECT_EQ(compare_nocase(name.c_str(), name.c_str()), 0);
    EXPECT_EQ(compare_nocase(name.c_str(), euc_from_utf8("レイアウト部品A").c_str()), 0);
    EXPECT_NE(compare_nocase(name.c_str(), euc_from_utf8("レイアウト部材a").c_str()), 0);
}

TEST(WideCompareNocase, compares_wide_names_without_regard_to_case) {
    EXPECT_EQ(wide_compare_nocase(u"cs0", u"CS0"), 0);
    EXPECT_EQ(wide_compare_nocase(u"Layout", u"LAYOUT"), 0);
    EXPECT_NE(wide_compare_nocase(u"CS0", u"CS01"), 0);
    const std::u16string a = utf16_from_utf8("座標系cs"), b = utf16_from_utf8("座標系CS");
    EXPECT_EQ(wide_compare_nocase(a.c_str(), b.c_str()), 0);
    EXPECT_NE(wide_compare_nocase(a.c_str(), utf16_from_utf8("座標軸cs").c_str()), 0);
}

TEST(WideCompareNocase, a_text_far_longer_than_any_name_is_compared_without_overrun) {
    const std::u16string long_a(300, u'漢'), long_b(300, u'漢');
    EXPECT_EQ(wide_compare_nocase(long_a.c_str(), long_b.c_str()), 0);
}

TEST(CopyToUpper, upper_cases_in_place_and_leaves_japanese_bytes) {
    char name[32] = "layout_a1";
    copy_to_upper(name, name);
    EXPECT_STREQ(name, "LAYOUT_A1");

    std::string japanese = euc_from_utf8("部品ab");
    char field[32] = {0};
    std::memcpy(field, japanese.data(), japanese.size());
    copy_to_upper(field, field);
    EXPECT_EQ(std::string(field), euc_from_utf8("部品AB"));
}

TEST(CopyToUpper, an_empty_source_writes_only_the_terminator) {
    char dst[4] = {'x', 'y', 'z', 'w'};
    copy_to_upper("", dst);
    EXPECT_EQ(dst[0], '\0');
    EXPECT_EQ(dst[1], 'y');
}

TEST(CopyToUpper, into_another_buffer_stops_after_the_terminator) {
    char dst[8];
    std::memset(dst, '#', sizeof dst);
    copy_to_upper("ab", dst);
    EXPECT_STREQ(dst, "AB");
    EXPECT_EQ(dst[3], '#');
}

TEST(WideCopyViaNarrow, copying_onto_itself_keeps_a_name_the_narrow_encoding_holds) {
    const char *names[] = {"CS0", "layout", "レイアウト部品", "部品_A1"};
    for (const char *n : names) {
        SCOPED_TRACE(n);
        std::u16string source = utf16_from_utf8(n);
        ProWchar buffer[32] = {0};
        std::memcpy(buffer, source.c_str(), (source.size() + 1) * sizeof(ProWchar));
        wide_copy_via_narrow(buffer, buffer);
        EXPECT_EQ(std::u16string(buffer), source);
    }
}

TEST(Settings, hold_their_initial_values_right_after_load) {
    EXPECT_STREQ(layout_part_name, "LAYOUT");
    EXPECT_STREQ(layout_csys_name, "CS0");
    EXPECT_STREQ(subassembly_csys_name, "CS0");
    EXPECT_STREQ(part_csys_name, "CS0");
    EXPECT_EQ(rounding_scale, 0.1);

    // Every byte after the initial text is zero.
    for (const char *field : {layout_part_name, layout_csys_name, subassembly_csys_name,
                              part_csys_name})
        for (size_t i = std::strlen(field); i < NAME_FIELD_SIZE; i++)
            EXPECT_EQ(field[i], '\0') << field << " byte " << i;
}

}  // namespace
