// The toolkit's narrow (EUC-JP) / wide (UTF-16) conversions: known bytes,
// round trips, replacements for what does not convert, and destinations
// written exactly as far as the text and its terminator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "toolkit_internal.h"

namespace {

std::string hex(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

std::string hex(const std::u16string &units) {
    std::string out;
    char unit[8];
    for (char16_t u : units) {
        std::snprintf(unit, sizeof unit, "%s%04x", out.empty() ? "" : " ", unsigned(u));
        out += unit;
    }
    return out;
}

// Converts into a destination of the largest size the text can need.
std::string narrow(const std::u16string &wide) {
    std::string out(3 * wide.size() + 1, '\x55');
    EXPECT_EQ(narrow_from_wide(out.data(), wide.c_str()), out.data());
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::u16string wide(const std::string &narrow) {
    std::u16string out(narrow.size() + 1, u'\x5555');
    EXPECT_EQ(wide_from_narrow(out.data(), narrow.c_str()), out.data());
    out.resize(std::char_traits<char16_t>::length(out.c_str()));
    return out;
}

struct Known {
    const char16_t *text;
    const char *euc;    // its EUC-JP bytes
};

const Known known_texts[] = {
    {u"LAYOUT",            "LAYOUT"},
    {u"名前",              "\xCC\xBE\xC1\xB0"},
    {u"名前設定.",         "\xCC\xBE\xC1\xB0\xC0\xDF\xC4\xEA."},
    {u"レイアウト部品",    "\xA5\xEC\xA5\xA4\xA5\xA2\xA5\xA6\xA5\xC8\xC9\xF4\xC9\xCA"},
    {u"ｶﾅ",                "\x8E\xB6\x8E\xC5"},      // half-width kana: two bytes each
    {u"é",                 "\x8F\xAB\xB1"},          // JIS X 0212: three bytes
    // The last cell of a JIS X 0208 row: the second byte is 0xFE.
    {u"\u25C7",            "\xA1\xFE"},              // ◇ WHITE DIAMOND, row 1
    {u"\u852D",            "\xB0\xFE"},              // 蔭, row 16
    {u"",                  ""},
};

TEST(Conversions, known_texts_round_trip_through_their_euc_jp_bytes) {
    for (const Known &k : known_texts) {
        SCOPED_TRACE(hex(std::u16string(k.text)));
        EXPECT_EQ(hex(narrow(k.text)), hex(std::string(k.euc)));
        EXPECT_EQ(hex(wide(k.euc)), hex(std::u16string(k.text)));
    }
}

TEST(Conversions, characters_euc_jp_lacks_and_unpaired_surrogates_become_question_marks) {
    const struct {
        std::u16string text;
        const char *narrow;
    } cases[] = {
        {u"a\U0001F600b",               "a?b"},       // a surrogate pair is one character
        {u"€",                          "?"},
        {u"a\xD800" u"b",               "a?b"},       // a high surrogate alone
        {u"a\xDC00" u"b",               "a?b"},       // a low surrogate alone
        {u"a\xD800",                    "a?"},        // a high surrogate at the end
        {u"\xD800\xD800\xDC00",         "??"},        // unpaired, then a pair
        {u"名\U0001F600前",             "\xCC\xBE?\xC1\xB0"},
        {u"\u00A5 \u203E",              "? ?"},       // never their ASCII look-alikes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(hex(c.text));
        EXPECT_EQ(hex(narrow(c.text)), hex(std::string(c.narrow)));
    }
}

TEST(Conversions, bad_euc_jp_sequences_become_replacement_characters) {
    const struct {
        const char *what;
        const char *narrow;
        std::u16string wide;
    } cases[] = {
        {"byte outside EUC-JP",        "\xFF",                  u"\xFFFD"},
        {"lead byte cut at the end",   "a\xA4",                 u"a\xFFFD"},
        {"lead byte before ASCII",     "\xA4" "A",              u"\xFFFD" u"A"},
        {"unassigned double byte",     "\xA9\xA1x",             u"\xFFFDx"},
        {"unassigned half-width kana", "\x8E\xE0x",             u"\xFFFDx"},
        {"three-byte sequence cut",    "\x8F\xA1" "A",          u"\xFFFD" u"A"},
        {"between good characters",    "\xCC\xBE\xFF\xC1\xB0",  u"名\xFFFD前"},
        {"one for each bad byte",      "\xFF\xFF",              u"\xFFFD\xFFFD"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hex(wide(c.narrow)), hex(c.wide));
    }
}

TEST(Conversions, null_destination_gives_null_and_null_source_an_empty_text) {
    EXPECT_EQ(wide_from_narrow(nullptr, "LAYOUT"), nullptr);
    EXPECT_EQ(narrow_from_wide(nullptr, u"LAYOUT"), nullptr);

    ProWchar w[2] = {u'x', u'x'};
    char n[2] = {'x', 'x'};
    EXPECT_EQ(wide_from_narrow(w, nullptr), w);
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(narrow_from_wide(n, nullptr), n);
    EXPECT_EQ(n[0], '\0');
}

TEST(Conversions, write_only_the_text_and_its_terminator) {
    // Destinations larger than needed, filled beforehand: nothing after the
    // terminator may change.
    char n[16];
    std::memset(n, 'x', sizeof n);
    narrow_from_wide(n, u"名前");
    EXPECT_EQ(std::string(n, 5), "\xCC\xBE\xC1\xB0" + std::string(1, '\0'));
    EXPECT_EQ(std::string(n + 5, sizeof n - 5), std::string(sizeof n - 5, 'x'));

    ProWchar w[16];
    std::fill(std::begin(w), std::end(w), u'x');
    wide_from_narrow(w, "\xCC\xBE\xC1\xB0");
    EXPECT_EQ(std::u16string(w, 3), std::u16string(u"名前") + u'\0');
    EXPECT_EQ(std::u16string(w + 3, 13), std::u16string(13, u'x'));
}

TEST(Conversions, fill_destinations_of_the_largest_needed_size_exactly) {
    // Heap destinations of exactly the documented size: the address sanitizer
    // reports any byte written past them.
    const int n = 20;
    std::u16string three_byte_chars(n, u'é');     // 3 bytes each in EUC-JP
    auto narrow_dst = std::make_unique<char[]>(3 * n + 1);
    narrow_from_wide(narrow_dst.get(), three_byte_chars.c_str());
    EXPECT_EQ(std::strlen(narrow_dst.get()), std::size_t(3 * n));

    std::string bad_bytes(n, '\xFF');             // one replacement each
    auto wide_dst = std::make_unique<ProWchar[]>(n + 1);
    wide_from_narrow(wide_dst.get(), bad_bytes.c_str());
    EXPECT_EQ(std::u16string(wide_dst.get()), std::u16string(n, u'\xFFFD'));
}

TEST(Conversions, convert_again_after_the_converters_are_closed) {
    EXPECT_EQ(hex(narrow(u"名前")), "cc be c1 b0");
    protk::close_converters();
    EXPECT_EQ(hex(narrow(u"名前")), "cc be c1 b0");
    EXPECT_EQ(hex(wide("\xCC\xBE\xC1\xB0")), hex(std::u16string(u"名前")));
    protk::close_converters();
}

}  // namespace
