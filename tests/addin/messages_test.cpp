// The add-in's message output: every text through the key "str" of
// "demo_msg.txt", formatted texts in one line of 84 bytes.
#include <gtest/gtest.h>

#include <string>

#include "addin_host.h"
#include "encoding.h"
#include "messages.h"

namespace {

using host::euc_from_utf8;

class MessageOutput : public AddinHostTest {
protected:
    // Returns the EUC-JP bytes of the newest message, or a marker text when nothing was shown, so
    // that a comparison fails readably instead of calling back() on an empty list.
    std::string last_shown_euc() {
        const auto &shown = host_.messages().shown();
        return shown.empty() ? std::string("(nothing shown)") : shown.back().euc;
    }
};

TEST_F(MessageOutput, a_fixed_text_goes_through_the_key_str_unchanged) {
    const std::string text = euc_from_utf8("座標の取得に失敗しました.");
    EXPECT_EQ(message_show(text.c_str()), PRO_TK_NO_ERROR);
    EXPECT_EQ(last_shown_euc(), text);
    auto calls = log().calls("ProMessageDisplay");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_GE(calls[0].size(), 3u);
    // Argument 1 is the message file, logged as a wide string with L, and argument 2 the key.
    EXPECT_EQ(calls[0][1], "L\"demo_msg.txt\"");
    EXPECT_EQ(calls[0][2], "\"str\"");
}

TEST_F(MessageOutput, a_formatted_text_is_shown_as_formatted) {
    // 179.9999999994152 rounds to 180.00000 at five decimals; -12.50000 takes nine characters,
    // more than the width 8, and is shown whole.
    message_show_format("(Rx,Ry,Rz)=(%8.5f %8.5f %8.5f)\n", 0.0, -12.5, 179.9999999994152);
    EXPECT_EQ(last_shown_euc(), "(Rx,Ry,Rz)=( 0.00000 -12.50000 180.00000)\n");
}

// 83 bytes and the terminator fill the 84-byte line exactly.
TEST_F(MessageOutput, a_line_of_83_bytes_is_shown_whole) {
    const std::string text(83, 'x');
    message_show_format("%s", text.c_str());
    EXPECT_EQ(last_shown_euc(), text);
}

TEST_F(MessageOutput, a_longer_line_is_cut_at_the_last_whole_character) {
    struct Case {
        const char *what;
        std::string text;
        std::string expected;
    };
    // 42 characters of two bytes each make 84 bytes. "a" plus these is 85 bytes; cut to 83, it
    // ends on the trail byte of the 41st character, so all 83 stay.
    std::string kanji42;   // 84 bytes
    for (int i = 0; i < 42; i++) kanji42 += euc_from_utf8("漢");
    const Case cases[] = {
        {"ascii", std::string(100, 'a'), std::string(83, 'a')},
        // 83 bytes would end in the lead byte of the 42nd character.
        {"double-byte", kanji42, kanji42.substr(0, 82)},
        {"ascii then double-byte", "a" + kanji42, "a" + kanji42.substr(0, 82)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        message_show_format("%s", c.text.c_str());
        EXPECT_EQ(last_shown_euc(), c.expected);
    }
}

TEST(MessageTrim, keeps_whole_characters_of_every_width) {
    struct Case {
        const char *what;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"complete", "ab\xA4\xA2", "ab\xA4\xA2"},
        {"half a double-byte character", "ab\xA4\xA2\xA4", "ab\xA4\xA2"},
        {"half-width kana lead alone", "a\x8E", "a"},
        {"three-byte character cut after two", "a\x8F\xB0", "a"},
        {"three-byte character whole", "a\x8F\xB0\xA1", "a\x8F\xB0\xA1"},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string buffer = c.text;
        // Trims in place; the text is read back up to the first NUL through c_str, as buffer keeps
        // the input's length.
        message_trim_partial_char(buffer.data());
        EXPECT_EQ(std::string(buffer.c_str()), c.expected);
    }
}

}  // namespace
