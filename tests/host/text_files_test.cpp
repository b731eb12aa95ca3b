// Menu files, message files and the expansion of message texts.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "encoding.h"
#include "textfiles.h"

namespace {

using host::MenuFile;

TEST(MenuFileParsing, title_is_the_first_button_and_comments_blanks_and_cr_are_dropped) {
    std::optional<MenuFile> menu =
        host::parse_menu_file("# leading comment\r\n\r\ndemo\r\nOne\n\n#Two\n  \nThree words\r\n");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->name, "demo");
    EXPECT_EQ(menu->buttons, (std::vector<std::string>{"demo", "One", "Three words"}));
}

TEST(MenuFileParsing, keeps_euc_bytes_of_button_names) {
    std::string euc = host::euc_from_utf8("demo\n名前設定.\n");
    std::optional<MenuFile> menu = host::parse_menu_file(euc);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->buttons.size(), 2u);
    EXPECT_EQ(menu->buttons[1], host::euc_from_utf8("名前設定."));
}

TEST(MenuFileParsing, a_file_without_a_name_line_is_no_menu) {
    EXPECT_FALSE(host::parse_menu_file(""));
    EXPECT_FALSE(host::parse_menu_file("# only a comment\n\n"));
}

TEST(MessageFileParsing, reads_blocks_and_prefers_the_translated_text) {
    std::string error;
    auto file = host::parse_message_file(
        "plain\r\nText %0s\r\n#\r\n#\r\n\njp\nDemo\nデモ\n#\n", &error);
    ASSERT_TRUE(file) << error;
    ASSERT_TRUE(file->find("plain"));
    EXPECT_EQ(file->find("plain")->shown(), "Text %0s");
    EXPECT_FALSE(file->find("plain")->translated);
    ASSERT_TRUE(file->find("jp"));
    EXPECT_EQ(file->find("jp")->shown(), "デモ");
    EXPECT_EQ(file->find("missing"), nullptr);
}

TEST(MessageFileParsing, a_malformed_block_names_its_line) {
    struct Case {
        const char *text;
        const char *error_start;
    };
    const Case cases[] = {
        {"key\ntext\n#\n", "line 1:"},                 // cut short
        {"a\nA\n#\n#\nkey\ntext\n#\nnot hash\n", "line 8:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(host::parse_message_file(c.text, &error));
        EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << error;
    }
}

// Expands text with the given argument pointers, as ProMessageDisplay hands them on.
std::string expand(const char *text, ...) {
    va_list args;
    va_start(args, text);
    std::string out = host::expand_message(text, &args);
    va_end(args);
    return out;
}

TEST(MessageExpansion, substitutes_each_argument_by_its_index_and_letter) {
    const char *name = "BOLT";
    const char *other = "TOP";
    int count = 3;
    double offset = 1.5;
    const char16_t wide[] = u"名前";
    EXPECT_EQ(expand("%0s", name), "BOLT");
    EXPECT_EQ(expand("%1s under %0s, %0s again", name, other), "TOP under BOLT, BOLT again");
    EXPECT_EQ(expand("%0d parts at %1f mm", &count, &offset), "3 parts at 1.5 mm");
    EXPECT_EQ(host::utf8_from_euc(expand("[%0w]", wide)), "[名前]");
    // An index the text skips is still read, so later ones land right.
    EXPECT_EQ(expand("%1s", name, other), "TOP");
}

TEST(MessageExpansion, keeps_what_is_no_conversion_and_shows_null_arguments) {
    const char *null_text = nullptr;
    EXPECT_EQ(expand("100% sure, %x, %"), "100% sure, %x, %");
    EXPECT_EQ(expand("<%0s>", null_text), "<(null)>");
    double tenth = 0.1;
    EXPECT_EQ(expand("%0f", &tenth), "0.1");
}

TEST(MessageExpansion, tells_the_arguments_a_text_reads) {
    EXPECT_EQ(host::message_arguments("no arguments"), std::vector<char>{});
    EXPECT_EQ(host::message_arguments("%2d %0s"), (std::vector<char>{'s', '?', 'd'}));
}

}  // namespace
