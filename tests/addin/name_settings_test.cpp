// The name-settings command: four prompts in the message window, each with
// the name's current value; what is typed is stored upper-cased, a read that
// brings no text keeps the name, an entry too long for a name field is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "addin_host.h"
#include "api.h"
#include "commands.h"
#include "encoding.h"
#include "name_settings.h"
#include "settings.h"
#include "settings_reset.h"

namespace {

using host::euc_from_utf8;
using Names = std::array<std::string, 4>;   // in the order they are asked

const Names kInitial = {"LAYOUT", "CS0", "CS0", "CS0"};

// The prompts around the current value, in UTF-8.
const std::array<std::pair<const char *, const char *>, 4> kPrompts = {{
    {"レイアウト部品の名前を入力してください[現在値 ", "]:"},
    {"レイアウト部品のデフォルト座標系の名前を入力してください[現在値 ", "]:"},
    {"SUB-Assembly構成部品のデフォルト座標系の名前を入力してください[現在値 ", "]:"},
    {"PART構成部品のデフォルト座標系の名前を入力してください[現在値 ", "]:"},
}};

char *const kFields[4] = {layout_part_name, layout_csys_name, subassembly_csys_name,
                          part_csys_name};

// A prompt as the message window shows it, for a value in EUC-JP.
std::string prompt_euc(std::size_t i, const std::string &value_euc) {
    return euc_from_utf8(kPrompts[i].first) + value_euc + euc_from_utf8(kPrompts[i].second);
}

std::string repeat(const std::string &s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
}

class NameSettings : public AddinHostTest {
protected:
    // The four names as stored, in UTF-8.
    Names names() const {
        Names out;
        for (std::size_t i = 0; i < 4; i++) out[i] = host::utf8_from_euc(name_field(kFields[i]));
        return out;
    }

    // Runs the command on these entries (script lines) and checks that it
    // took all of them and returned 0.
    void run_with(const std::vector<std::string> &entries) {
        for (const std::string &line : entries) host_.session().events().queue(line);
        EXPECT_EQ(name_settings_run(nullptr, 0), PRO_TK_NO_ERROR);
        EXPECT_FALSE(host_.session_error()) << host_.session_error().value_or("");
        EXPECT_TRUE(host_.session().events().empty_queue());
    }

    std::vector<std::string> shown_euc() {
        std::vector<std::string> texts;
        for (const host::ShownText &t : host_.messages().shown()) texts.push_back(t.euc);
        return texts;
    }
};

TEST_F(NameSettings, each_prompt_shows_its_current_value_and_asks_for_32_characters) {
    run_with({"enter", "enter", "enter", "enter"});
    EXPECT_EQ(shown_euc(), (std::vector<std::string>{prompt_euc(0, "LAYOUT"), prompt_euc(1, "CS0"),
                                                     prompt_euc(2, "CS0"), prompt_euc(3, "CS0")}));
    // Each prompt is shown before its read.
    std::vector<std::string> calls;
    for (const std::string &f : log().functions())
        if (f == "ProMessageDisplay" || f == "ProMessageStringRead") calls.push_back(f);
    EXPECT_EQ(calls, (std::vector<std::string>{"ProMessageDisplay", "ProMessageStringRead",
                                               "ProMessageDisplay", "ProMessageStringRead",
                                               "ProMessageDisplay", "ProMessageStringRead",
                                               "ProMessageDisplay", "ProMessageStringRead"}));
    EXPECT_EQ(log().calls("ProMessageStringRead"),
              (std::vector<std::vector<std::string>>(4, {"32", "out"})));
}

struct Entries {
    const char *what;
    std::vector<std::string> events;
    Names expected;   // UTF-8
};

void PrintTo(const Entries &c, std::ostream *os) { *os << c.what; }

class NameEntries : public NameSettings, public testing::WithParamInterface<Entries> {};

TEST_P(NameEntries, store_what_was_typed_upper_cased_and_keep_the_rest) {
    run_with(GetParam().events);
    EXPECT_EQ(names(), GetParam().expected);
    EXPECT_EQ(rounding_scale, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    , NameEntries,
    testing::Values(
        Entries{"layout2_then_nothing", {"type layout2", "enter", "enter", "enter"},
                {"LAYOUT2", "CS0", "CS0", "CS0"}},
        Entries{"mixed_case", {"enter", "type Cs_1", "enter", "enter"},
                {"LAYOUT", "CS_1", "CS0", "CS0"}},
        Entries{"each_in_its_order", {"type a1", "type b2", "type c3", "type d4"},
                {"A1", "B2", "C3", "D4"}},
        Entries{"japanese_unchanged_by_upper_casing",
                {"type 配置部品", "enter", "type 座標系a", "type ｱｲ丂x"},
                {"配置部品", "CS0", "座標系A", "ｱｲ丂X"}},
        Entries{"all_empty", {"enter", "enter", "enter", "enter"}, kInitial},
        Entries{"all_cancelled", {"cancel", "cancel", "cancel", "cancel"}, kInitial},
        Entries{"empty_text_empties_the_name", {"enter", "type", "enter", "type "},
                {"LAYOUT", "", "CS0", ""}},
        Entries{"spaces_taken_as_typed", {"type  a b ", "enter", "enter", "enter"},
                {" A B ", "CS0", "CS0", "CS0"}},
        // A character that EUC-JP lacks would be stored as '?' and name
        // another model: such an entry is refused as a whole.
        Entries{"hangul_refused", {"type 한", "type cs1", "enter", "enter"},
                {"LAYOUT", "CS1", "CS0", "CS0"}},
        Entries{"emoji_refused", {"type a1", "type cs😀", "type c3", "enter"},
                {"A1", "CS0", "C3", "CS0"}},
        Entries{"bytes_not_utf8_refused", {"enter", "enter", "type a\xFF\xFE" "b", "type d4"},
                {"LAYOUT", "CS0", "CS0", "D4"}},
        Entries{"refused_among_japanese", {"type 配置한", "type 座標系", "enter", "type xก"},
                {"LAYOUT", "座標系", "CS0", "CS0"}},
        Entries{"typed_question_marks_stored", {"type ?", "type a?b", "type 漢?", "type ??"},
                {"?", "A?B", "漢?", "??"}}),
    [](const testing::TestParamInfo<Entries> &info) { return info.param.what; });

// The stored bytes are the EUC-JP bytes of the name, two for each character.
TEST_F(NameSettings, a_japanese_name_is_stored_as_its_euc_jp_bytes) {
    run_with({"type 配置部品", "enter", "enter", "enter"});
    EXPECT_EQ(name_field(layout_part_name), "\xC7\xDB\xC3\xD6\xC9\xF4\xC9\xCA");
}

TEST_F(NameSettings, the_menu_button_runs_the_command_and_the_menu_stays_open) {
    play({"press demo", "pick 名前設定.", "type layout2", "enter", "enter", "enter", "pick QUIT"});
    EXPECT_FALSE(host_.session_error()) << host_.session_error().value_or("");
    EXPECT_EQ(names(), (Names{"LAYOUT2", "CS0", "CS0", "CS0"}));
    EXPECT_TRUE(host_.menus().processing().empty());
}

TEST_F(NameSettings, a_later_prompt_shows_the_value_stored_before) {
    run_with({"type lay", "enter", "enter", "enter"});
    host_.messages().clear();
    run_with({"enter", "enter", "enter", "enter"});
    EXPECT_EQ(shown_euc().at(0), prompt_euc(0, "LAY"));
}

// A host whose read fails or that lacks the function keeps every name.
TEST_F(NameSettings, without_readable_entries_every_name_is_kept) {
    struct Case {
        const char *what;
        void (*prepare)(host::Host &);
    };
    const Case cases[] = {
        {"read withheld", [](host::Host &h) { h.faults().withhold("ProMessageStringRead"); }},
        {"read fails",
         [](host::Host &h) {
             h.faults().fail("ProMessageStringRead", 1, PRO_TK_GENERAL_ERROR, true);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host_.unload_addin();
        host_.faults().clear();
        c.prepare(host_);
        ASSERT_EQ(host_.load_addin(linked_addin(), DEMO_ADDIN_DIR, &host::resolve),
                  PRO_TK_NO_ERROR);
        host_.messages().clear();
        run_with({});
        EXPECT_EQ(names(), kInitial);
        EXPECT_EQ(shown_euc().size(), 4u);
    }
}

// Entries around the 31 bytes of a name field, at one of the four prompts: one
// that fits is stored, a longer one is refused and the name kept. The other
// names are never touched. 漢 takes two bytes, the half-width ｱ two (0x8E and
// one more), 丂 three (0x8F and two more).
struct LongEntry {
    const char *what;
    std::string typed;   // UTF-8
    std::size_t prompt;
    bool fits;
};

void PrintTo(const LongEntry &c, std::ostream *os) { *os << c.what; }

class LongEntries : public NameSettings, public testing::WithParamInterface<LongEntry> {};

TEST_P(LongEntries, fit_the_field_or_are_refused_keeping_the_name) {
    const LongEntry &c = GetParam();
    std::vector<std::string> events(4, "enter");
    events[c.prompt] = "type " + c.typed;
    run_with(events);

    Names expected = kInitial;
    if (c.fits) {
        std::string upper = c.typed;
        for (char &ch : upper)
            if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
        expected[c.prompt] = upper;
    }
    EXPECT_EQ(names(), expected);
    for (char *field : kFields) EXPECT_LE(name_field(field).size(), 31u);
}

INSTANTIATE_TEST_SUITE_P(
    , LongEntries,
    testing::Values(
        LongEntry{"ascii_31", std::string(31, 'a'), 0, true},
        LongEntry{"ascii_32", std::string(32, 'a'), 0, false},
        LongEntry{"ascii_40", std::string(40, 'b'), 1, false},
        LongEntry{"ascii_300", std::string(300, 'c'), 3, false},
        LongEntry{"double_byte_15", repeat("漢", 15), 2, true},
        LongEntry{"double_byte_16", repeat("漢", 16), 2, false},
        LongEntry{"double_byte_ending_at_31", std::string(29, 'a') + "漢", 1, true},
        LongEntry{"double_byte_across_31", std::string(30, 'a') + "漢", 1, false},
        LongEntry{"half_width_kana_ending_at_31", std::string(29, 'a') + "ｱ", 3, true},
        LongEntry{"half_width_kana_across_31", std::string(30, 'a') + "ｱ", 3, false},
        LongEntry{"three_byte_ending_at_31", std::string(28, 'a') + "丂", 0, true},
        LongEntry{"three_byte_across_31_by_one", std::string(29, 'a') + "丂", 0, false},
        LongEntry{"three_byte_across_31_by_two", std::string(30, 'a') + "丂", 2, false},
        LongEntry{"three_byte_10", repeat("丂", 10), 3, true},
        LongEntry{"three_byte_11", repeat("丂", 11), 3, false}),
    [](const testing::TestParamInfo<LongEntry> &info) { return info.param.what; });

// After a refused entry the following prompts still store theirs.
TEST_F(NameSettings, a_refused_entry_keeps_only_its_own_name) {
    run_with({"type " + std::string(32, 'x'), "type cs9", "type " + repeat("漢", 16), "type p1"});
    EXPECT_EQ(names(), (Names{"LAYOUT", "CS9", "CS0", "P1"}));
}

// Every prompt shows the whole current value, also one of 31 bytes.
TEST_F(NameSettings, a_full_name_field_is_shown_whole_in_its_prompt) {
    const std::string values[] = {
        std::string(31, 'Z'),
        euc_from_utf8(repeat("漢", 15) + "A"),
        euc_from_utf8(std::string(28, 'A') + "丂"),
        euc_from_utf8(std::string(29, 'A') + "ｱ"),
    };
    for (const std::string &value : values) {
        SCOPED_TRACE(host::utf8_from_euc(value));
        ASSERT_EQ(value.size(), 31u);
        for (char *field : kFields) set_name_field(field, value);
        host_.messages().clear();
        run_with({"enter", "enter", "enter", "enter"});
        EXPECT_EQ(shown_euc(), (std::vector<std::string>{prompt_euc(0, value), prompt_euc(1, value),
                                                         prompt_euc(2, value),
                                                         prompt_euc(3, value)}));
        for (char *field : kFields) EXPECT_EQ(name_field(field), value);
    }
}

// prompt_wstring_with_default on its own, into a buffer of max characters
// followed by guard units that must stay as they are.
struct Prompt {
    const char *what;
    const char *event;
    bool with_default;
    int result;
    const char16_t *written;   // null: dst left as it was
};

TEST_F(NameSettings, the_prompt_takes_the_entry_or_the_default_within_max) {
    constexpr int kMax = 8;
    constexpr ProWchar kGuard = 0xAAAA;
    const Prompt cases[] = {
        {"text", "type abc", true, 1, u"abc"},
        {"text without default", "type abc", false, 1, u"abc"},
        {"empty text", "type", false, 1, u""},
        {"japanese", "type 漢ｱ丂", false, 1, u"漢ｱ丂"},
        {"fills dst", "type abcdefg", false, 1, u"abcdefg"},
        {"too long for dst", "type abcdefgh", true, 1, u"dflt"},
        {"too long without default", "type abcdefghijk", false, 0, nullptr},
        {"no narrow form", "type ab한", true, 1, u"dflt"},
        {"no narrow form without default", "type 😀", false, 0, nullptr},
        {"a question mark", "type ?", false, 1, u"?"},
        {"enter", "enter", true, 1, u"dflt"},
        {"enter without default", "enter", false, 0, nullptr},
        {"cancel without default", "cancel", false, 0, nullptr},
    };
    for (const Prompt &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ProWchar> dst(kMax + 4, kGuard);
        host_.queue({c.event});
        EXPECT_EQ(prompt_wstring_with_default(dst.data(), c.with_default ? u"dflt" : nullptr, kMax),
                  c.result);
        if (c.written) {
            // Read within dst: a dst left as it was holds no terminator.
            EXPECT_EQ(std::u16string(dst.begin(), std::find(dst.begin(), dst.end(), 0)),
                      std::u16string(c.written));
        } else {
            for (int i = 0; i < kMax; i++) EXPECT_EQ(dst[i], kGuard) << "unit " << i;
        }
        for (std::size_t i = kMax; i < dst.size(); i++) EXPECT_EQ(dst[i], kGuard) << "unit " << i;
    }
    EXPECT_FALSE(host_.session_error()) << host_.session_error().value_or("");
}

// The host is never asked for more than the read buffer of 260 characters holds.
TEST_F(NameSettings, the_prompt_asks_for_no_more_than_its_read_buffer_holds) {
    std::vector<ProWchar> dst(1000, 0);
    host_.queue({"type " + std::string(400, 'q')});
    EXPECT_EQ(prompt_wstring_with_default(dst.data(), nullptr, 1000), 1);
    EXPECT_EQ(log().calls("ProMessageStringRead"),
              (std::vector<std::vector<std::string>>{{"259", "out"}}));
    const std::u16string taken = host::wide_string(dst.data());
    EXPECT_LE(taken.size(), 259u);
    EXPECT_EQ(taken.find_first_not_of(u'q'), std::u16string::npos);
}

}  // namespace
