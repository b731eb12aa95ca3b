// Input quoted in the host's error lines stays one line of UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "report.h"

namespace {

TEST(ShownInput, keeps_utf8_and_writes_other_bytes_and_controls_as_hex) {
    struct Case {
        std::string input;
        std::string shown;
    };
    const Case cases[] = {
        {"BRACKET", "BRACKET"},
        {"拘束配置.", "拘束配置."},
        {"\xff", "\\xFF"},
        {"a\nb\tc\x7f", "a\\x0Ab\\x09c\\x7F"},
        {"\xc0\x80", "\\xC0\\x80"},               // an overlong NUL
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},       // a surrogate
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},   // above U+10FFFF
        {"\xe6\x8b", "\\xE6\\x8B"},               // a character cut short
        {"\xa4\xa2", "\\xA4\\xA2"},               // EUC-JP bytes
        {"😀", "😀"},
        {"\xEF\xBB\xBFpress", "\\xEF\\xBB\\xBFpress"},   // a byte-order mark
        // C1 controls (U+0080-U+009F) are controls too; U+00A0 is not.
        {"a\u0080b\u009B" "1m", "a\\xC2\\x80b\\xC2\\x9B" "1m"},
        {"\u009F\u00A0\u00BF", "\\xC2\\x9F\u00A0\u00BF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(host::shown_input(c.input), c.shown);
        EXPECT_EQ(host::escape_bytes(c.input), c.shown);
    }
}

TEST(ShownInput, shows_at_most_200_characters_counting_each_character_once) {
    EXPECT_EQ(host::shown_input(std::string(200, 'x')), std::string(200, 'x'));
    EXPECT_EQ(host::shown_input(std::string(201, 'x')), std::string(200, 'x') + "...");
    std::string japanese;
    for (int i = 0; i < 250; i++) japanese += "座";
    std::string first200;
    for (int i = 0; i < 200; i++) first200 += "座";
    EXPECT_EQ(host::shown_input(japanese), first200 + "...");
    EXPECT_EQ(host::shown_input(std::string(300, '\xff')).size(), 200 * 4 + 3);
    EXPECT_EQ(host::escape_bytes(std::string(300, 'x')), std::string(300, 'x'));
    // A byte-order mark is one character.
    std::string marks;
    for (int i = 0; i < 201; i++) marks += "\xEF\xBB\xBF";
    EXPECT_EQ(host::shown_input(marks).size(), 200 * 12 + 3);
    // So is a C1 control.
    std::string controls;
    for (int i = 0; i < 201; i++) controls += "\u0085";
    EXPECT_EQ(host::shown_input(controls).size(), 200 * 8 + 3);
}

TEST(ErrorLine, is_escaped_and_cut_whole_however_its_inputs_were_quoted) {
    EXPECT_EQ(host::error_line("s.txt:1: 'a\x01'"), "s.txt:1: 'a\\x01'");
    const std::string fits(host::kErrorLineMax, 'x');
    EXPECT_EQ(host::error_line(fits), fits);
    // Two quotes of a long name, neither cut where the line was made.
    const std::string name(100000, 'N');
    EXPECT_EQ(host::error_line("s.txt:3: select " + name + ": no component " + name),
              "s.txt:3: select " + std::string(host::kErrorLineMax - 16, 'N') + "...");
    // Each \xNN one character of the line.
    EXPECT_EQ(host::error_line(std::string(5000, '\xff')).size(), host::kErrorLineMax * 4 + 3);
}

TEST(ShownFile, is_a_file_name_shown_as_input_is_cut_at_400_characters) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"", "''"},
        {"m.json", "m.json"},
        {"dir/\x01\n.json", "dir/\\x01\\x0A.json"},
        {std::string(400, 'p'), std::string(400, 'p')},
        {std::string(401, 'p'), std::string(400, 'p') + "..."},
        {std::string(3000, '\xff'), [] {
             std::string shown;
             for (int i = 0; i < 400; i++) shown += "\\xFF";
             return shown + "...";
         }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown.substr(0, 40));
        EXPECT_EQ(host::shown_file(c.name), c.shown);
    }
}

// A line made of inputs that were each cut where the line was made keeps
// every word after them, whatever bytes the inputs held: a \xNN written
// into the line counts as the one character it stands for.
TEST(ErrorLine, keeps_the_words_after_inputs_that_were_cut_where_the_line_was_made) {
    struct Case {
        const char *what;
        std::string line;
    };
    const std::string controls(5000, '\x01');
    const std::string not_utf8(5000, '\xfe');
    const Case cases[] = {
        {"a long path", host::shown_file("/" + std::string(5000, 'd')) +
                            ": cannot read the model file: permission denied"},
        {"a path of bytes that are not UTF-8", host::shown_file(not_utf8) +
                                                   ": cannot read the script: is a directory"},
        {"a path and two quoted names of control characters",
         host::shown_file(not_utf8) + ":3: model '" + host::shown_input(controls) +
             "' has no coordinate system '" + host::shown_input(controls) + "'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(host::error_line(c.line), c.line);
    }
}

}  // namespace
