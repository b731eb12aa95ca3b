// Conversions between the add-in's EUC-JP, its UTF-16 and the host's UTF-8.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "encoding.h"

namespace {

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";

// Texts in the add-in's EUC-JP, the host's UTF-8 and UTF-16, each written out
// by its bytes or code units.
struct Known {
    const char *what;
    const char *euc;
    const char *utf8;
    std::u16string utf16;
};

const Known known_texts[] = {
    {"拘束配置.", "\xB9\xB4\xC2\xAB\xC7\xDB\xC3\xD6.",
     "\xE6\x8B\x98\xE6\x9D\x9F\xE9\x85\x8D\xE7\xBD\xAE.", u"\u62D8\u675F\u914D\u7F6E."},
    // The last cell of a JIS X 0208 row: the second byte is 0xFE.
    {"◇ (WHITE DIAMOND), the last of row 1", "\xA1\xFE", "\xE2\x97\x87", u"\u25C7"},
    {"蔭, the last of row 16", "\xB0\xFE", "\xE8\x94\xAD", u"\u852D"},
};

TEST(Encoding, known_texts_convert_both_ways_between_all_three_encodings) {
    for (const Known &k : known_texts) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(host::utf8_from_euc(k.euc), k.utf8);
        EXPECT_EQ(host::euc_from_utf8(k.utf8), k.euc);
        EXPECT_EQ(host::utf16_from_euc(k.euc), k.utf16);
        EXPECT_EQ(host::euc_from_utf16(k.utf16), k.euc);
        EXPECT_EQ(host::utf16_from_utf8(k.utf8), k.utf16);
        EXPECT_EQ(host::utf8_from_utf16(k.utf16), k.utf8);
    }
}

TEST(Encoding, a_character_outside_the_basic_plane_survives_utf8_and_utf16) {
    EXPECT_EQ(host::utf16_from_utf8("a😀b"), u"a\U0001F600b");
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

// What the user types matches the add-in's names only as it was typed: a
// text with a character that has no EUC-JP form has no exact form, so that it
// never meets a name of "?" for that character.
TEST(Encoding, an_exact_euc_jp_form_is_there_only_for_a_text_that_reads_back_the_same) {
    struct Case {
        const char *what;
        std::string utf8;
        std::optional<std::string> euc;
    };
    const Case cases[] = {
        {"ASCII", "QUIT", std::string("QUIT")},
        {"a question mark as it is", "?", std::string("?")},
        {"kanji", "拘束配置.", std::string("\xB9\xB4\xC2\xAB\xC7\xDB\xC3\xD6.")},
        {"half-width kana", "ｱ", std::string("\x8E\xB1")},
        {"the empty text", "", std::string()},
        {"hangul, which EUC-JP has not", "한", std::nullopt},
        {"one character without a form among others", "拘束한", std::nullopt},
        {"a character outside the basic plane", "a😀b", std::nullopt},
        {"the yen sign, whose look-alike is ASCII", "¥", std::nullopt},
        {"a C1 control", "a\u0085", std::nullopt},
        {"the replacement character", kReplacementUtf8, std::nullopt},
        {"bytes that are not UTF-8", "\xFF\xFEX", std::nullopt},
        {"a cut character", "拘\xE6\x9D", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(host::euc_exact_from_utf8(c.utf8), c.euc);
    }
}

// The add-in's text as the host prints it: no control character but the
// line end and the tab (the add-in lays out a matrix's columns with it)
// reaches a terminal; each shows as U+FFFD, as a C1 control does.
TEST(Encoding, the_add_ins_text_is_shown_without_control_characters_but_the_line_end) {
    const std::string r = kReplacementUtf8;
    struct Case {
        const char *what;
        std::string euc;
        std::string shown;
    };
    const Case cases[] = {
        {"plain text", "\xB9\xB4\xC2\xAB 1", "拘束 1"},
        {"ESC of a colour sequence", "a\x1B[31mb", "a" + r + "[31mb"},
        {"a carriage return", "over\rwrite", "over" + r + "write"},
        {"DEL, the first control and a vertical tab", std::string("\x7F\x01\v", 3), r + r + r},
        {"a C1 control byte", "a\x9B" "1m", "a" + r + "1m"},
        {"the line end and tabs, kept", "first\t1\nsecond\t2\n", "first\t1\nsecond\t2\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(host::shown_from_euc(c.euc), c.shown);
    }
}

TEST(Encoding, null_strings_of_the_add_in_are_empty) {
    EXPECT_EQ(host::utf8_from_euc(static_cast<const char *>(nullptr)), "");
    EXPECT_EQ(host::utf8_from_wide(nullptr), "");
    EXPECT_EQ(host::wide_string(nullptr), u"");
}

}  // namespace
