// Case-insensitive comparison, upper-casing and copying of names, and the
// settings' values right after load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "encoding.h"
#include "names.h"
#include "settings.h"

namespace {

using host::euc_from_utf8;
using host::utf16_from_utf8;

// Reduces any int to -1, 0 or 1, so the tables test only the order a comparison gives and not its
// size. For example, sign(0x1F) is 1 - 0 = 1.
int sign(int v) { return (v > 0) - (v < 0); }

// One table row: two names and the sign that compare_nocase must give for them.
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
    // SCOPED_TRACE tags any failure with the pair being compared, so a bad row can be found in the
    // table.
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
    // This traces the signed reading: (signed char)0xA4 is -92, and -92 - 'A' (65) gives -157.
    EXPECT_EQ(compare_nocase("\xA4", "A"), (signed char)0xA4 - 'A');
}

TEST(CompareNocase, japanese_names_compare_by_their_bytes_and_ascii_still_folds) {
    // The name is converted to EUC-JP, so its Japanese bytes are 0x80 or above and are compared as
    // they are. Only the trailing ASCII letter is folded.
    const std::string name = euc_from_utf8("レイアウト部品a");
    EXPECT_EQ(compare_nocase(name.c_str(), name.c_str()), 0);
    EXPECT_EQ(compare_nocase(name.c_str(), euc_from_utf8("レイアウト部品A").c_str()), 0);
    // The names differ only in one kanji, 品 against 材, so folding must not hide a difference
    // between multibyte bytes.
    EXPECT_NE(compare_nocase(name.c_str(), euc_from_utf8("レイアウト部材a").c_str()), 0);
}

TEST(WideCompareNocase, compares_wide_names_without_regard_to_case) {
    EXPECT_EQ(wide_compare_nocase(u"cs0", u"CS0"), 0);
    EXPECT_EQ(wide_compare_nocase(u"Layout", u"LAYOUT"), 0);
    EXPECT_NE(wide_compare_nocase(u"CS0", u"CS01"), 0);
    // Both names share a kanji prefix and differ only in the case of their ASCII tail.
    const std::u16string a = utf16_from_utf8("座標系cs"), b = utf16_from_utf8("座標系CS");
    EXPECT_EQ(wide_compare_nocase(a.c_str(), b.c_str()), 0);
    EXPECT_NE(wide_compare_nocase(a.c_str(), utf16_from_utf8("座標軸cs").c_str()), 0);
}

TEST(WideCompareNocase, a_text_far_longer_than_any_name_is_compared_without_overrun) {
    // There are 300 two-byte characters, 600 narrow bytes, far past the 260-byte buffer. Equal
    // texts must still compare equal.
    const std::u16string long_a(300, u'漢'), long_b(300, u'漢');
    EXPECT_EQ(wide_compare_nocase(long_a.c_str(), long_b.c_str()), 0);
}

// Names longer than the old limit of 86 characters are compared in full, as
// far as the 260-byte narrow buffer reaches.
TEST(WideCompareNocase, long_names_that_differ_late_compare_unequal) {
    struct Case {
        const char *what;
        std::u16string a, b;
        int equal;
    };
    // With 200 ASCII units the difference falls at byte 201. With 120 kanji it falls at bytes
    // 241–242. Both are within 260.
    const std::u16string ascii(200, u'a'), kanji(120, u'漢');
    const Case cases[] = {
        {"ascii, differing at 201", ascii + u"x", ascii + u"y", 0},
        {"ascii, case only", ascii + u"x", std::u16string(200, u'A') + u"X", 1},
        {"two-byte, differing at 121", kanji + u"字", kanji + u"学", 0},
        // 129 two-byte characters fill 258 bytes; what follows is beyond the buffer.
        {"two-byte, differing past the buffer", std::u16string(129, u'漢') + u"字",
         std::u16string(129, u'漢') + u"学", 1},
    };
    // The result is compared as a bool, so only equality counts and not the sign.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wide_compare_nocase(c.a.c_str(), c.b.c_str()) == 0, c.equal == 1);
    }
}

TEST(WideCopyViaNarrow, copies_a_long_name_whole) {
    std::u16string source;
    // This builds 120 units cycling A to Z, longer than the old limit of 86.
    for (int i = 0; i < 120; i++) source += char16_t(u'A' + i % 26);
    // The buffer is sized for the source plus its terminator, because wide_copy_via_narrow is
    // given no size.
    std::vector<ProWchar> buffer(source.size() + 1, 0);
    wide_copy_via_narrow(buffer.data(), source.c_str());
    EXPECT_EQ(std::u16string(buffer.data()), source);
}

// The narrow form is cut after the last whole character that fits, and no
// byte past the buffer is written.
TEST(NarrowCopyBounded, cuts_at_a_whole_character_and_keeps_its_bound) {
    struct Case {
        const char *what;
        std::string utf8;
        std::size_t size;
        std::string expected_utf8;
    };
    // Each 漢 is three bytes in UTF-8 but two in EUC-JP. With size 32, 31 bytes are left for text:
    // 15 kanji take 30 bytes and a 16th would need 32. With a leading "A", 1 + 30 = 31 fits
    // exactly. A three-byte 丂 after 29 B's needs 32 and is dropped, while after 28 it ends at 31.
    // A half-width kana takes two bytes, so after 30 C's it would reach 32 and is dropped.
    const std::string kanji31 = [] {
        std::string s;
        for (int i = 0; i < 31; i++) s += "漢";
        return s;
    }();
    const Case cases[] = {
        {"fits", "CS0", 32, "CS0"},
        {"31 ascii bytes fit exactly", std::string(31, 'A'), 32, std::string(31, 'A')},
        {"32 ascii bytes lose one", std::string(32, 'A'), 32, std::string(31, 'A')},
        {"31 two-byte characters keep 15", kanji31, 32, kanji31.substr(0, 15 * 3)},
        {"an odd byte before them keeps 15", "A" + kanji31, 32, "A" + kanji31.substr(0, 15 * 3)},
        {"a three-byte character across byte 31", std::string(29, 'B') + "丂", 32,
         std::string(29, 'B')},
        {"a three-byte character that fits", std::string(28, 'B') + "丂", 32,
         std::string(28, 'B') + "丂"},
        {"a half-width kana across byte 31", std::string(30, 'C') + "ｱ", 32, std::string(30, 'C')},
        {"a buffer of one byte", "CS0", 1, ""},
        {"far longer than the name buffer", std::string(400, 'D'), 260, std::string(259, 'D')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string wide = utf16_from_utf8(c.utf8);
        // Eight '#' guard bytes follow the stated size. The loop below checks that none of them is
        // overwritten.
        std::vector<char> buffer(c.size + 8, '#');
        narrow_copy_bounded(buffer.data(), c.size, wide.c_str());
        // The expected text is converted to EUC-JP, the encoding of the narrow copy.
        EXPECT_EQ(std::string(buffer.data()), euc_from_utf8(c.expected_utf8));
        for (std::size_t i = c.size; i < buffer.size(); i++)
            EXPECT_EQ(buffer[i], '#') << "byte " << i << " past the buffer";
    }
}

TEST(CopyToUpper, upper_cases_in_place_and_leaves_japanese_bytes) {
    char name[32] = "layout_a1";
    // The same pointer is used as source and destination, so this upper-cases in place.
    copy_to_upper(name, name);
    EXPECT_STREQ(name, "LAYOUT_A1");

    std::string japanese = euc_from_utf8("部品ab");
    char field[32] = {0};
    // The field is zeroed first, so the copied bytes end with a terminator.
    std::memcpy(field, japanese.data(), japanese.size());
    copy_to_upper(field, field);
    EXPECT_EQ(std::string(field), euc_from_utf8("部品AB"));
}

TEST(CopyToUpper, an_empty_source_writes_only_the_terminator) {
    // No terminator here: only dst[0] may change, and dst[1] must keep 'y'.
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
    // The terminator sits at dst[2], so dst[3] still holding '#' shows that nothing past it was
    // written.
    EXPECT_EQ(dst[3], '#');
}

TEST(WideCopyViaNarrow, copying_onto_itself_keeps_a_name_the_narrow_encoding_holds) {
    const char *names[] = {"CS0", "layout", "レイアウト部品", "部品_A1"};
    for (const char *n : names) {
        SCOPED_TRACE(n);
        std::u16string source = utf16_from_utf8(n);
        ProWchar buffer[32] = {0};
        // The copy includes the terminator ((size + 1) units), and the rest of the buffer is
        // already zero.
        std::memcpy(buffer, source.c_str(), (source.size() + 1) * sizeof(ProWchar));
        // Source and destination are the same buffer, so the name passes through its narrow form
        // and back onto itself.
        wide_copy_via_narrow(buffer, buffer);
        EXPECT_EQ(std::u16string(buffer), source);
    }
}

// The settings are read as globals, so these values hold only while nothing earlier in the process
// has changed them.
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
