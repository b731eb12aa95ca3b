// Menu files, message files and the expansion of message texts.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "child_process.h"
#include "encoding.h"
#include "temp_dir.h"
#include "textfiles.h"

namespace {

using host::MenuFile;

// ---- reading a file ---------------------------------------------------------

// Every byte, however many reads it takes; or, for what cannot be read,
// whether anything is there and the system's reason.
TEST(ReadFile, reads_every_byte_or_says_why_it_cannot) {
    // The temporary directory is the test's own, so each case's path either exists as written or
    // is known to be absent.
    TempDir dir("read-file");
    std::string bytes;   // several reads' worth, with NULs, line ends and bytes of every value
    // Because 7 is odd, any 256 consecutive values of i * 7 % 256 cover all byte values, and
    // 300000 bytes take more than one read, so the reading loop must join chunks.
    for (int i = 0; i < 300000; i++) bytes += static_cast<char>(i * 7 % 256);
    const std::string big = dir.write("big.bin", bytes);
    const std::string empty = dir.write("empty.txt", "");
    struct Case {
        const char *what;
        std::string path;
        std::optional<std::string> bytes;
        bool missing;
        std::string why;
    };
    // Each case sets how read_file and the ReadFailure should answer: the bytes or nullopt,
    // whether nothing is there, and the lower-case reason.
    const Case cases[] = {
        {"a file of many reads", big, bytes, false, ""},
        {"an empty file", empty, "", false, ""},
        {"nothing there", dir.path("none.txt"), std::nullopt, true, "no such file or directory"},
        {"a file where a directory should be", empty + "/x.txt", std::nullopt, true,
         "not a directory"},
        {"a directory", dir.path(), std::nullopt, false, "is a directory"},
        // Opens, and its first read fails (nothing is mapped at address 0).
        {"a file whose read fails", "/proc/self/mem", std::nullopt, false, "input/output error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host::ReadFailure failure;
        // read_file fills the failure only when it gives no bytes, so a successful read must leave
        // missing false and why empty.
        const std::optional<std::string> read = host::read_file(c.path, &failure);
        EXPECT_EQ(read, c.bytes);
        EXPECT_EQ(failure.missing, c.missing);
        EXPECT_EQ(failure.why, c.why);
    }
}

TEST(ReadFile, a_file_that_its_user_may_not_read_is_there_and_says_so) {
    TempDir dir("read-file");
    // The directory must be searchable by the other user, or the read would fail at the directory
    // and not at the file.
    chmod(dir.path().c_str(), 0755);
    const std::string secret = dir.write("secret.txt", "kept\n");
    // Mode 0 leaves no read permission for anyone, so the user nobody must be refused even though
    // the file exists.
    chmod(secret.c_str(), 0);
    // The child reports through its exit code: 1 if the read wrongly succeeded, 2 if it could not
    // write its answer, and 0 otherwise, with the answer in the output.
    ChildRun child = run_as_nobody([&](int fd) {
        host::ReadFailure failure;
        if (host::read_file(secret, &failure)) return 1;
        const std::string said = (failure.missing ? "missing: " : "there: ") + failure.why;
        return write(fd, said.data(), said.size()) < 0 ? 2 : 0;
    });
    // Switching to nobody needs privileges the test run may lack, so that outcome skips the test
    // and does not fail it.
    if (child.exit_code == kCannotBecomeNobody) GTEST_SKIP() << "cannot run as the user nobody";
    EXPECT_EQ(child.exit_code, 0);
    // "there" shows that a refused read counts as present, unlike a missing path.
    EXPECT_EQ(child.output, "there: permission denied");
}

// The first line that is neither a comment, blank nor whitespace only is the menu's name, and it
// is also kept as the first button; trailing CRs are dropped from every line.
TEST(MenuFileParsing, title_is_the_first_button_and_comments_blanks_and_cr_are_dropped) {
    std::optional<MenuFile> menu =
        host::parse_menu_file("# leading comment\r\n\r\ndemo\r\nOne\n\n#Two\n  \nThree words\r\n");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->name, "demo");
    EXPECT_EQ(menu->buttons, (std::vector<std::string>{"demo", "One", "Three words"}));
}

TEST(MenuFileParsing, keeps_euc_bytes_of_button_names) {
    // The file is built in EUC so that its multibyte bytes pass through the parser unchanged, not
    // re-encoded.
    std::string euc = host::euc_from_utf8("demo\n名前設定.\n");
    std::optional<MenuFile> menu = host::parse_menu_file(euc);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->buttons.size(), 2u);
    EXPECT_EQ(menu->buttons[1], host::euc_from_utf8("名前設定."));
}

TEST(MenuFileParsing, a_file_without_a_name_line_is_no_menu) {
    for (const char *text : {"", "# only a comment\n\n"}) {
        SCOPED_TRACE(text);
        // The error starts non-empty so the test proves that parse_menu_file clears it when there
        // is simply no menu.
        std::string error = "untouched";
        EXPECT_FALSE(host::parse_menu_file(text, &error));
        EXPECT_EQ(error, "");   // not malformed: just no menu
    }
}

// A NUL byte would end a button's name early in the add-in's strings.
TEST(MenuFileParsing, a_nul_byte_is_malformed_at_its_line_and_column) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        const char *error;
    };
    const Case cases[] = {
        {"demo\0\nOne\n"s, "line 1: a NUL byte at column 5"},
        {"demo\r\n# note\r\nOn\0e\r\nTwo\0\n"s, "line 3: a NUL byte at column 3"},
        {"demo\nOne\n\0"s, "line 3: a NUL byte at column 1"},
        {"# \0 in a comment\ndemo\n"s, "line 1: a NUL byte at column 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        std::string error;
        EXPECT_FALSE(host::parse_menu_file(c.text, &error));
        EXPECT_EQ(error, c.error);
    }
}

// A block is a key, its text, a translated line and a closing "#"; "#" in the translated slot
// means no translation, and blank lines between blocks are skipped.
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
        // rfind from position 0 finds only a match at the start, so this checks that the error
        // begins with the expected line prefix.
        EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << error;
    }
}

// A text is checked when its file is read: a NUL byte would cut it, and a
// conversion the host does not take (or one numbered past the bound) would
// read arguments that no caller passed.
TEST(MessageFileParsing, a_nul_byte_or_a_conversion_the_host_does_not_take_is_malformed) {
    using namespace std::string_literals;
    const std::string ends_in_1 = "ends in '%1', a conversion without its letter";
    const std::string bound = ": a text may ask for arguments 0 to 9";
    struct Case {
        std::string text;
        std::string error;
    };
    // A conversion is a percent sign, a single digit and one of s, d, f or w; two digits,
    // including a leading zero as in %01d, break the bound, another letter is no conversion, and a
    // digit at the end of the text lacks its letter.
    const Case cases[] = {
        {"str\nab\0c\n#\n#\n"s, "line 2: a NUL byte at column 3"},
        {"str\n%0s\n#\n#\n\0"s, "line 5: a NUL byte at column 1"},
        {"str\n%10s\n#\n#\n", "line 2: the text of key 'str' holds '%10s', which asks for argument 10" + bound},
        {"str\n%999s\n#\n#\n", "line 2: the text of key 'str' holds '%999s', which asks for argument 999" + bound},
        {"str\nfine %0s, %01d\n#\n#\n", "line 2: the text of key 'str' holds '%01d', which asks for argument 01" + bound},
        {"str\n%0x\n#\n#\n", "line 2: the text of key 'str' holds '%0x', which is no conversion (%Ns, %Nd, %Nf, %Nw)"},
        {"str\n%0S\n#\n#\n", "line 2: the text of key 'str' holds '%0S', which is no conversion (%Ns, %Nd, %Nf, %Nw)"},
        {"str\nsee %0s %1\n#\n#\n", "line 2: the text of key 'str' " + ends_in_1},
        {"str\nsee %0s %1\r\n#\r\n#\r\n", "line 2: the text of key 'str' " + ends_in_1},
        // The translated line is checked as the text is.
        {"ok\n%0s\n%0s\n#\nstr\n%0s\n%1\n#\n", "line 7: the translated text of key 'str' " + ends_in_1},
        {"str\n%0s\n%12d\n#\n", "line 3: the translated text of key 'str' holds '%12d', which asks for argument 12" + bound},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        std::string error;
        EXPECT_FALSE(host::parse_message_file(c.text, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(MessageFileParsing, a_percent_that_starts_no_conversion_is_fine) {
    // A percent sign with no digit after it, or with digits followed by something that is not a
    // letter, starts no conversion and is kept as written.
    const char *const texts[] = {
        "100%", "100% sure", "%%", "%%0s", "%x", "%", "50%3 times", "%12 apples", "%1.",
        "%9w and %0s", "%0d of %1s at %2f",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        std::string error;
        // Each text is also used as its own translation, so both checks run, and shown() must give
        // back the text unchanged.
        auto file = host::parse_message_file(std::string("str\n") + text + "\n" + text + "\n#\n",
                                             &error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(file->find("str")->shown(), text);
    }
}

// Expands text with the given argument pointers, as ProMessageDisplay hands them on.
std::string expand(const char *text, ...) {
    va_list args;
    va_start(args, text);
    // expand_message takes the va_list by pointer, so argument reading happens inside it, between
    // this va_start and va_end.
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
    // %Ns takes a char pointer, while %Nd and %Nf take pointers to an int and a double, and %Nw
    // takes a char16_t string that comes out in EUC.
    EXPECT_EQ(expand("%0s", name), "BOLT");
    // An index may be used more than once; each use shows the same argument.
    EXPECT_EQ(expand("%1s under %0s, %0s again", name, other), "TOP under BOLT, BOLT again");
    EXPECT_EQ(expand("%0d parts at %1f mm", &count, &offset), "3 parts at 1.5 mm");
    EXPECT_EQ(host::utf8_from_euc(expand("[%0w]", wide)), "[名前]");
    // An index the text skips is still read, so later ones land right.
    EXPECT_EQ(expand("%1s", name, other), "TOP");
}

TEST(MessageExpansion, keeps_what_is_no_conversion_and_shows_null_arguments) {
    const char *null_text = nullptr;
    EXPECT_EQ(expand("100% sure, %x, %"), "100% sure, %x, %");
    // A null string argument is shown as "(null)" and does not end the expansion.
    EXPECT_EQ(expand("<%0s>", null_text), "<(null)>");
    double tenth = 0.1;
    // The result "0.1" shows that doubles are printed in their short form, without fixed trailing
    // zeros.
    EXPECT_EQ(expand("%0f", &tenth), "0.1");
}

TEST(MessageExpansion, tells_the_arguments_a_text_reads) {
    EXPECT_EQ(host::message_arguments("no arguments"), std::vector<char>{});
    // message_arguments returns one letter per index from 0 to the highest used, with '?' for an
    // index the text skips, so "%2d %0s" gives three entries.
    EXPECT_EQ(host::message_arguments("%2d %0s"), (std::vector<char>{'s', '?', 'd'}));
    // "%9w" yields ten entries, so the constant equals one past the highest allowed index, 9.
    EXPECT_EQ(host::message_arguments("%9w").size(), host::kMessageArgumentsMax);
}

// Expansion is bounded on its own, whatever file the text came from: a number
// past the bound is no conversion, so nothing is read for it.
TEST(MessageExpansion, reads_no_argument_past_the_bound) {
    const char *name = "BOLT";
    for (const char *text : {"%999s", "%10s", "%0x", "%1"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(host::message_arguments(text), std::vector<char>{});
        // With no arguments passed, each text must come back unchanged, since none of them is a
        // conversion.
        EXPECT_EQ(expand(text), text);
    }
    // %10s is kept literally and reads nothing, so %0s still takes the first argument.
    EXPECT_EQ(expand("%10s/%0s", name), "%10s/BOLT");
    // %9s reads the tenth argument, which works only if the nine skipped arguments before it are
    // read in order.
    EXPECT_EQ(expand("%9s", "0", "1", "2", "3", "4", "5", "6", "7", "8", name), "BOLT");
}

}  // namespace
