// Selections: the add-in's own (allocated, counted, freed) and the host's
// (ProSelect's list), picks by `select PATH` events and the selection filter.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "assembly_fixture.h"

namespace {

// A non-null handle value the host never hands out, used both as a foreign selection and as a
// preset output that a refused call must leave as it was.
const ProSelection kNoSelection = reinterpret_cast<ProSelection>(std::uintptr_t(0xDEAD05));

// Builds on AssemblyTest, whose models top_, layout_, bracket_, sub_ and bolt_ the cases name; the
// helpers use EXPECT rather than ASSERT, so a refused read fails the test but still answers a
// zeroed struct for the checks that follow.
class Selections : public AssemblyTest {
protected:

    // Value-initialized first, so when the host refuses the read the later comparisons meet zeros
    // and a null owner rather than stack garbage.
    ProAsmcomppath path_of(ProSelection s) {
        ProAsmcomppath p{};
        EXPECT_EQ(entry.ProSelectionAsmcomppathGet(s, &p), PRO_TK_NO_ERROR);
        return p;
    }
    // Copies only the first table_num ids, so the unused tail of the fixed-size table never enters
    // a comparison; a path with no steps gives an empty vector, which is what the pick of TOP
    // expects.
    static std::vector<int> ids(const ProAsmcomppath &p) {
        return std::vector<int>(p.comp_id_table, p.comp_id_table + p.table_num);
    }
    ProModelitem item_of(ProSelection s) {
        ProModelitem i{};
        EXPECT_EQ(entry.ProSelectionModelitemGet(s, &i), PRO_TK_NO_ERROR);
        return i;
    }

    // One ProSelect as the add-in makes it; the list and its count.
    ProError pick(ProSelFunctions *functions, ProSelection **list, int *count) {
        // A single pick under the "prt_or_asm" filter with a maximum of one selection; functions
        // may be null (no filter) or carry a filter such as depth_one_only, and every other
        // optional argument stays null.
        return entry.ProSelect("prt_or_asm", 1, nullptr, functions, nullptr, nullptr, list, count);
    }
};

TEST_F(Selections, a_selection_without_a_path_answers_its_owner_and_no_ids_and_is_counted) {
    // No path is given, so the path read back must take its owner from this item's owner, layout_.
    ProModelitem reference{PRO_CSYS, 2, layout_};
    ProSelection s = nullptr;
    ASSERT_EQ(entry.ProSelectionAlloc(nullptr, &reference, &s), PRO_TK_NO_ERROR);
    // Every selection the add-in allocates is counted against it until freed; a leak in any test
    // shows here as a non-zero count.
    EXPECT_EQ(host_.outstanding_handles(), 1u);
    ProAsmcomppath p = path_of(s);
    EXPECT_EQ(p.owner, layout_);
    EXPECT_EQ(p.table_num, 0);
    // Walks the whole fixed array, not just the first table_num entries: with no path every slot
    // reads -1.
    for (int id : p.comp_id_table) EXPECT_EQ(id, -1);
    ProModelitem item = item_of(s);
    EXPECT_EQ(item.type, PRO_CSYS);
    EXPECT_EQ(item.id, 2);
    EXPECT_EQ(item.owner, layout_);

    // A successful free writes null through the pointer it was given and drops the count back to
    // zero.
    ASSERT_EQ(entry.ProSelectionFree(&s), PRO_TK_NO_ERROR);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(host_.outstanding_handles(), 0u);
    // Freeing the now-null handle is bad input, not an invalid handle: null is told apart from a
    // stale value, and so is a null pointer to a handle.
    EXPECT_EQ(entry.ProSelectionFree(&s), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProSelectionFree(nullptr), PRO_TK_BAD_INPUTS);
}

TEST_F(Selections, a_freed_or_foreign_selection_is_refused_and_outputs_stay_unwritten) {
    ProModelitem model{PRO_MDL_PART, -1, layout_};
    ProSelection s = nullptr;
    ASSERT_EQ(entry.ProSelectionAlloc(nullptr, &model, &s), PRO_TK_NO_ERROR);
    // A copy taken before the free keeps the old value, because the free nulls only s.
    ProSelection stale = s;
    ASSERT_EQ(entry.ProSelectionFree(&s), PRO_TK_NO_ERROR);
    // Both handles answer INVALID_HANDLE; the outputs are preset to 77 and 7 so the checks below
    // prove the host wrote nothing into them.
    for (ProSelection bad : {stale, kNoSelection}) {
        ProAsmcomppath p{nullptr, {}, 77};
        ProModelitem i{7, 7, nullptr};
        EXPECT_EQ(entry.ProSelectionAsmcomppathGet(bad, &p), PRO_TK_INVALID_HANDLE);
        EXPECT_EQ(entry.ProSelectionModelitemGet(bad, &i), PRO_TK_INVALID_HANDLE);
        EXPECT_EQ(p.table_num, 77);
        EXPECT_EQ(i.id, 7);
        // A refused free leaves the caller's variable as it was, unlike a successful free, which
        // nulls it.
        ProSelection again = bad;
        EXPECT_EQ(entry.ProSelectionFree(&again), PRO_TK_INVALID_HANDLE);
        EXPECT_EQ(again, bad);
    }
    // A null handle with null outputs is refused as bad input, before any handle lookup.
    EXPECT_EQ(entry.ProSelectionAsmcomppathGet(nullptr, nullptr), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProSelectionModelitemGet(nullptr, nullptr), PRO_TK_BAD_INPUTS);
}

TEST_F(Selections, a_path_given_must_lead_to_the_items_model) {
    struct Case {
        const char *what;
        ProAsmcomppath path;
        ProModelitem item;
        ProError status;
    };
    // to_layout walks top_ through component 11 to layout_; to_bolt walks top_ through 13 (SUB)
    // and then 14 (BOLT); none is an empty path owned by layout_ itself.
    ProAsmcomppath to_layout{top_, {11}, 1}, to_bolt{top_, {13, 14}, 2}, none{layout_, {}, 0};
    // One level past the host's maximum, refused on the count alone, before the single id is
    // walked.
    ProAsmcomppath too_long{top_, {11}, PRO_MAX_ASSEM_LEVEL + 1};
    const Case cases[] = {
        {"layout csys through its component", to_layout, {PRO_CSYS, 1, layout_}, PRO_TK_NO_ERROR},
        {"bolt through the sub-assembly", to_bolt, {PRO_MDL_PART, -1, bolt_}, PRO_TK_NO_ERROR},
        {"an empty path at the item's model", none, {PRO_CSYS, 2, layout_}, PRO_TK_NO_ERROR},
        {"the path ends elsewhere", to_layout, {PRO_CSYS, 2, bracket_}, PRO_TK_BAD_INPUTS},
        {"an empty path of another model", none, {PRO_CSYS, 1, top_}, PRO_TK_BAD_INPUTS},
        {"a path that does not walk", ProAsmcomppath{top_, {12, 2}, 2}, {PRO_CSYS, 1, layout_},
         PRO_TK_BAD_INPUTS},
        {"a count out of range", too_long, {PRO_CSYS, 1, layout_}, PRO_TK_BAD_INPUTS},
        {"an item that names nothing", none, {PRO_CSYS, 9, layout_}, PRO_TK_BAD_INPUTS},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProAsmcomppath path = c.path;
        ProModelitem item = c.item;
        // Preset so that a refused allocation can be seen to leave the output unwritten.
        ProSelection s = kNoSelection;
        // ASSERT, since a selection made where refusal was expected would otherwise leak past the
        // free below.
        ASSERT_EQ(entry.ProSelectionAlloc(&path, &item, &s), c.status);
        // Refused cases stop here; only made selections are read back and freed.
        if (c.status != PRO_TK_NO_ERROR) {
            EXPECT_EQ(s, kNoSelection);
            continue;
        }
        ProAsmcomppath p = path_of(s);
        EXPECT_EQ(p.owner, c.path.owner);
        // The selection keeps the path it was given, owner and ids both, not the item's owner.
        EXPECT_EQ(ids(p), ids(c.path));
        EXPECT_EQ(entry.ProSelectionFree(&s), PRO_TK_NO_ERROR);
    }
    ProModelitem item{PRO_CSYS, 1, layout_};
    // A null item and a null output pointer are both refused, whatever the path.
    EXPECT_EQ(entry.ProSelectionAlloc(nullptr, nullptr, nullptr), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProSelectionAlloc(nullptr, &item, nullptr), PRO_TK_BAD_INPUTS);
}

TEST_F(Selections, a_select_event_picks_by_model_names_along_the_path) {
    // The highest id a model file may give a component.
    models_.add_feature(top_, host::component_feature(999999999, bracket_, host::identity_frame(), false));
    struct Case {
        const char *event;
        std::vector<int> ids;
        ProModelitem item;
    };
    // Names match without regard to case; a bare BRACKET picks component 12 although 15 and
    // 999999999 also hold BRACKET; leading zeros in an id are read as the same number; and TOP
    // picks the top model with an empty path.
    const Case cases[] = {
        {"select BRACKET", {12}, {PRO_MDL_PART, -1, bracket_}},
        {"select bracket", {12}, {PRO_MDL_PART, -1, bracket_}},
        {"select BRACKET#15", {15}, {PRO_MDL_PART, -1, bracket_}},
        {"select Sub", {13}, {PRO_MDL_ASSEMBLY, -1, sub_}},
        {"select SUB/BOLT", {13, 14}, {PRO_MDL_PART, -1, bolt_}},
        {"select sub#13/bolt#14", {13, 14}, {PRO_MDL_PART, -1, bolt_}},
        {"select BRACKET#000000000015", {15}, {PRO_MDL_PART, -1, bracket_}},
        {"select BRACKET#999999999", {999999999}, {PRO_MDL_PART, -1, bracket_}},
        {"select TOP", {}, {PRO_MDL_ASSEMBLY, -1, top_}},
        {"select top", {}, {PRO_MDL_ASSEMBLY, -1, top_}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        // One event per case; the pick takes it, so the queue is empty again before the next case.
        host_.queue({c.event});
        ProSelection *list = nullptr;
        int count = 0;
        ASSERT_EQ(pick(nullptr, &list, &count), PRO_TK_NO_ERROR);
        ASSERT_EQ(count, 1);
        ProAsmcomppath p = path_of(list[0]);
        EXPECT_EQ(p.owner, top_);
        EXPECT_EQ(ids(p), c.ids);
        ProModelitem item = item_of(list[0]);
        EXPECT_EQ(item.type, c.item.type);
        EXPECT_EQ(item.id, c.item.id);
        EXPECT_EQ(item.owner, c.item.owner);
        // The host's list is not the add-in's to free, nor counted as its.
        EXPECT_EQ(host_.outstanding_handles(), 0u);
    }
    // None of the ten picks left a session error behind.
    EXPECT_FALSE(host_.session_error());
}

// A selection filter that keeps only candidates exactly one component deep; a free function has no
// fixture, so it reaches the host through HostEntries().
ProError depth_one_only(ProSelection s) {
    ProAsmcomppath p{};
    // Any status other than PRO_TK_NO_ERROR counts as failure here, and a candidate whose path
    // cannot be read is refused rather than taken.
    if (HostEntries().ProSelectionAsmcomppathGet(s, &p)) return PRO_TK_CONTINUE;
    return p.table_num == 1 ? PRO_TK_NO_ERROR : PRO_TK_CONTINUE;
}

TEST_F(Selections, a_refused_candidate_is_said_and_the_next_event_is_taken) {
    // SUB/BOLT is two deep and TOP zero deep, so both are refused; BRACKET#15 is one deep and
    // becomes the pick.
    host_.queue({"select SUB/BOLT", "select TOP", "select BRACKET#15"});
    ProSelFunctions functions{nullptr, depth_one_only, nullptr, nullptr};
    ProSelection *list = nullptr;
    int count = 0;
    ASSERT_EQ(pick(&functions, &list, &count), PRO_TK_NO_ERROR);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids(path_of(list[0])), std::vector<int>{15});
    std::vector<std::string> refusals;   // the session output holds other lines too (echoes)
    for (const std::string &line : host_.session().printed())
        if (line.find("refused") != std::string::npos) refusals.push_back(line);
    EXPECT_EQ(refusals, (std::vector<std::string>{"select SUB/BOLT: refused by the selection filter",
                                                  "select TOP: refused by the selection filter"}));
    // Four path reads in all: the filter reads one for each of the three candidates, and path_of
    // above reads the fourth.
    EXPECT_EQ(host_.log().count("ProSelectionAsmcomppathGet"), 4u);
    EXPECT_FALSE(host_.session_error());
}

TEST_F(Selections, the_list_lasts_until_the_next_selection_and_cannot_be_freed) {
    host_.queue({"select BRACKET", "select SUB"});
    ProSelection *list = nullptr;
    int count = 0;
    ASSERT_EQ(pick(nullptr, &list, &count), PRO_TK_NO_ERROR);
    ProSelection first = list[0];
    ProSelection held = first;
    // An entry of the host's list cannot be freed by the add-in: the call answers BAD_CONTEXT and
    // leaves the handle as it was.
    EXPECT_EQ(entry.ProSelectionFree(&held), PRO_TK_BAD_CONTEXT);
    EXPECT_EQ(held, first);
    EXPECT_EQ(ids(path_of(first)), std::vector<int>{12});

    // The second pick replaces the list, so the handle kept from the first is no longer one the
    // host knows.
    ASSERT_EQ(pick(nullptr, &list, &count), PRO_TK_NO_ERROR);
    EXPECT_EQ(ids(path_of(list[0])), std::vector<int>{13});
    ProAsmcomppath p{};
    EXPECT_EQ(entry.ProSelectionAsmcomppathGet(first, &p), PRO_TK_INVALID_HANDLE);
}

TEST_F(Selections, a_selection_that_ends_without_a_pick_writes_nothing) {
    struct Case {
        const char *what;
        std::vector<std::string> events;
        ProError status;
        // The error is compared only after the first ": ", which strips the "events:N" place.
        const char *error;   // the session's error after its place, null for none
    };
    // Feature ids must be whole numbers from 1 to 999999999; zero, no digits, a letter, 1000000000
    // and numbers past any 64-bit integer are all refused with the same words rather than wrapped;
    // a tab in a name is shown as \x09 in the error; an empty step between two slashes names no
    // model.
    const Case cases[] = {
        {"cancel", {"cancel"}, PRO_TK_USER_ABORT, nullptr},
        {"quit", {"quit"}, PRO_TK_USER_ABORT, nullptr},
        {"no events left", {}, PRO_TK_USER_ABORT,
         "the script ends while the add-in waits for a selection"},
        {"a pick does not fit", {"pick QUIT"}, PRO_TK_USER_ABORT,
         "'pick' does not fit while the add-in waits for a selection"},
        {"no such model", {"select NOPE"}, PRO_TK_USER_ABORT,
         "select NOPE: TOP holds no component NOPE"},
        {"a feature of another model", {"select BRACKET#13"}, PRO_TK_USER_ABORT,
         "select BRACKET#13: TOP holds no component BRACKET#13"},
        {"below a part", {"select BRACKET/BOLT"}, PRO_TK_USER_ABORT,
         "select BRACKET/BOLT: BRACKET holds no component BOLT"},
        {"not a number", {"select BRACKET#x1"}, PRO_TK_USER_ABORT,
         "select BRACKET#x1: 'BRACKET#x1': a feature id after '#' is a whole number from 1 to 999999999"},
        {"an id of no digits", {"select BRACKET#"}, PRO_TK_USER_ABORT,
         "select BRACKET#: 'BRACKET#': a feature id after '#' is a whole number from 1 to 999999999"},
        {"an id of zero", {"select BRACKET#000"}, PRO_TK_USER_ABORT,
         "select BRACKET#000: 'BRACKET#000': a feature id after '#' is a whole number from 1 to 999999999"},
        {"an id above what a model file may give", {"select BRACKET#1000000000"}, PRO_TK_USER_ABORT,
         "select BRACKET#1000000000: 'BRACKET#1000000000': a feature id after '#' is a whole number "
         "from 1 to 999999999"},
        {"an id past every 64-bit integer", {"select BRACKET#9223372036854775808"}, PRO_TK_USER_ABORT,
         "select BRACKET#9223372036854775808: 'BRACKET#9223372036854775808': a feature id after '#' "
         "is a whole number from 1 to 999999999"},
        {"twenty nines", {"select BRACKET#99999999999999999999"}, PRO_TK_USER_ABORT,
         "select BRACKET#99999999999999999999: 'BRACKET#99999999999999999999': a feature id after '#' "
         "is a whole number from 1 to 999999999"},
        {"a control character in the path", {"select BR\tX"}, PRO_TK_USER_ABORT,
         "select BR\\x09X: TOP holds no component BR\\x09X"},
        {"an empty step", {"select SUB//BOLT"}, PRO_TK_USER_ABORT,
         "select SUB//BOLT: a step of the path names no model"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host_.session().restart();   // an error stops a session for good
        for (const std::string &e : c.events) host_.queue({e});
        ProSelection untouched = kNoSelection;
        // list and count are preset to a sentinel and -5, so a selection that ends without a pick
        // can be seen to leave both unwritten.
        ProSelection *list = &untouched;
        int count = -5;
        EXPECT_EQ(entry.ProSelect("prt_or_asm", 1, nullptr, nullptr, nullptr, nullptr, &list, &count),
                  c.status);
        EXPECT_EQ(list, &untouched);
        EXPECT_EQ(count, -5);
        if (c.error) {
            ASSERT_TRUE(host_.session_error());
            const std::string &error = *host_.session_error();   // "events:N: what"
            EXPECT_EQ(error.rfind("events:", 0), 0u) << error;
            EXPECT_EQ(error.substr(error.find(": ") + 2), c.error);
        } else {
            EXPECT_FALSE(host_.session_error());
        }
    }
}

// A suppressed component is not there for a user to pick: a step by name
// passes over it, a step by id that names it is refused.
TEST_F(Selections, a_suppressed_component_is_not_picked) {
    struct Case {
        const char *event;
        // Pairs of owning model and component id whose feature is suppressed for the case.
        std::vector<std::pair<ProMdl, int>> suppressed;
        std::vector<int> ids;   // of the pick, when it is made
        const char *error;      // the session's error after its place, null for a pick
    };
    // A step by name passes over suppressed 12 to reach 15; when every BRACKET, or the SUB on the
    // way to BOLT, is suppressed the event ends the session; a step by id naming a suppressed
    // component is refused outright.
    const Case cases[] = {
        {"select BRACKET", {{top_, 12}}, {15}, nullptr},
        {"select bracket#15", {{top_, 12}}, {15}, nullptr},
        {"select SUB/BOLT", {{top_, 12}, {top_, 15}}, {13, 14}, nullptr},
        {"select BRACKET#12", {{top_, 12}}, {},
         "select BRACKET#12: component BRACKET#12 of TOP is suppressed: it cannot be picked"},
        {"select BRACKET", {{top_, 12}, {top_, 15}}, {},
         "select BRACKET: every component BRACKET of TOP is suppressed: none can be picked"},
        {"select SUB/BOLT", {{top_, 13}}, {},
         "select SUB/BOLT: every component SUB of TOP is suppressed: none can be picked"},
        {"select Sub/Bolt#14", {{sub_, 14}}, {},
         "select Sub/Bolt#14: component Bolt#14 of SUB is suppressed: it cannot be picked"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        host_.session().restart();
        // Changes the feature records of the fixture's models directly, before the event is
        // queued.
        for (const auto &[model, id] : c.suppressed) feature(model, id).status = PRO_FEAT_SUPPRESSED;
        host_.queue({c.event});
        ProSelection *list = nullptr;
        int count = 0;
        ProError status = pick(nullptr, &list, &count);
        if (c.error) {
            EXPECT_EQ(status, PRO_TK_USER_ABORT);
            ASSERT_TRUE(host_.session_error());
            const std::string &error = *host_.session_error();
            EXPECT_EQ(error.substr(error.find(": ") + 2), c.error);
        } else {
            ASSERT_EQ(status, PRO_TK_NO_ERROR);
            ASSERT_EQ(count, 1);
            EXPECT_EQ(ids(path_of(list[0])), c.ids);
            EXPECT_FALSE(host_.session_error());
        }
        // Set back to active so that the next case, which shares the same models, starts with
        // nothing suppressed.
        for (const auto &[model, id] : c.suppressed) feature(model, id).status = PRO_FEAT_ACTIVE;
    }
}

TEST_F(Selections, a_stopped_session_or_bad_arguments_take_no_event) {
    ProSelection *list = nullptr;
    int count = 0;
    host_.queue({"select BRACKET"});
    // A null list pointer or a null count is refused as bad input before any event is taken, so
    // "select BRACKET" is still queued when the session is quit.
    EXPECT_EQ(entry.ProSelect("prt_or_asm", 1, nullptr, nullptr, nullptr, nullptr, nullptr, &count),
              PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProSelect("prt_or_asm", 1, nullptr, nullptr, nullptr, nullptr, &list, nullptr),
              PRO_TK_BAD_INPUTS);
    host_.session().quit();
    // Once the session has quit, a selection ends as a user abort and the queued event stays
    // unread.
    EXPECT_EQ(pick(nullptr, &list, &count), PRO_TK_USER_ABORT);
    EXPECT_FALSE(host_.session().events().empty_queue());

    host::Host no_model;
    no_model.queue({"select BRACKET"});
    // Refused with BAD_CONTEXT while the event queued on no_model stays unread.
    EXPECT_EQ(pick(nullptr, &list, &count), PRO_TK_BAD_CONTEXT);
    EXPECT_FALSE(no_model.session().events().empty_queue());
}

}  // namespace
