// Finding a coordinate system of a solid by its name, case aside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csys_lookup.h"
#include "placement_fixture.h"

namespace {

class CsysLookup : public PlacementTest {
protected:
    // A part with coordinate systems of these names, ids 1, 2, ... in order.
    ProMdl part(const std::vector<std::string> &names) {
        return model_with_csys("PLATE", PRO_MDL_PART, names);
    }
    ProModelitem prefilled() {
        ProModelitem item;
        item.type = 77;
        item.id = 88;
        item.owner = nullptr;
        return item;
    }
};

TEST_F(CsysLookup, finds_a_name_that_differs_only_in_case) {
    const struct {
        const char *what;
        std::vector<std::string> names;
        const char16_t *wanted;
        int id;
    } cases[] = {
        {"lower case finds CS0", {"ORIGIN", "CS0"}, u"cs0", 2},
        {"exact", {"CS0", "CS1"}, u"CS1", 2},
        {"two that differ in case: the first visited", {"X", "cs0", "CS0"}, u"Cs0", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start_case();
        ProMdl solid = part(c.names);
        ProModelitem item = prefilled();
        ASSERT_EQ(find_csys_by_name(solid, c.wanted, &item), PRO_TK_NO_ERROR);
        EXPECT_EQ(item.type, PRO_CSYS);
        EXPECT_EQ(item.id, c.id);
        EXPECT_EQ(item.owner, solid);
        // The filter converts each visited one, the action the match once more,
        // and the visit stops there.
        EXPECT_EQ(log().count("ProCsysToGeomitem"), std::size_t(c.id + 1));
        EXPECT_EQ(log().count("ProModelitemNameGet"), std::size_t(c.id));
    }
}

// No match answers PRO_TK_E_NOT_FOUND, also from a host whose visit answers 0
// when it has run to its end (the stand-in's answers PRO_TK_E_NOT_FOUND
// itself when the action ran for none; a visit answering 0 stands in for the
// other host), and the item keeps what it held.
TEST_F(CsysLookup, a_name_no_csys_bears_leaves_the_item_untouched) {
    const struct {
        const char *what;
        std::vector<std::string> names;
        const char16_t *wanted;
        bool visit_answers_0;
    } cases[] = {
        {"other names", {"CS1", "CS01"}, u"CS0", false},
        {"a longer name", {"CS0"}, u"CS0X", false},
        {"no csys at all", {}, u"CS0", false},
        {"a visit that answers 0 at its end", {"CS0"}, u"CS0", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start_case();
        ProMdl solid = part(c.names);
        if (c.visit_answers_0) faults().fail("ProSolidCsysVisit", 1, PRO_TK_NO_ERROR);
        ProModelitem item = prefilled();
        EXPECT_EQ(find_csys_by_name(solid, c.wanted, &item), PRO_TK_E_NOT_FOUND);
        EXPECT_EQ(item.type, 77);
        EXPECT_EQ(item.id, 88);
        EXPECT_EQ(item.owner, nullptr);
    }
}

TEST_F(CsysLookup, a_name_the_host_cannot_find_passes_the_csys_over) {
    ProMdl solid = part({"CS0", "cs0"});
    faults().fail("ProModelitemNameGet", 1, PRO_TK_E_NOT_FOUND);
    ProModelitem item = prefilled();
    ASSERT_EQ(find_csys_by_name(solid, u"CS0", &item), PRO_TK_NO_ERROR);
    EXPECT_EQ(item.id, 2);
}

// Any other failure is no match, and its status is what the search answers:
// the visit's own; a failed name fetch or conversion in the filter, which the
// filter answers unchanged and the visit ends with; a failed conversion in the
// action, which the action answers and the visit ends with (a not-found there
// too: only the filter passes a coordinate system over).
TEST_F(CsysLookup, another_host_failure_finds_nothing_and_answers_its_status) {
    const struct {
        const char *function;
        int nth;
        ProError status;
    } cases[] = {
        // function              call  status (also the search's answer)
        {"ProModelitemNameGet",  1,    PRO_TK_GENERAL_ERROR},
        {"ProModelitemNameGet",  1,    PRO_TK_BAD_CONTEXT},
        {"ProCsysToGeomitem",    1,    PRO_TK_GENERAL_ERROR},    // in the filter
        {"ProCsysToGeomitem",    1,    PRO_TK_INVALID_HANDLE},
        {"ProCsysToGeomitem",    2,    PRO_TK_GENERAL_ERROR},    // in the action
        {"ProCsysToGeomitem",    2,    PRO_TK_BAD_INPUTS},
        {"ProCsysToGeomitem",    2,    PRO_TK_E_NOT_FOUND},
        {"ProSolidCsysVisit",    1,    PRO_TK_GENERAL_ERROR},
        {"ProSolidCsysVisit",    1,    PRO_TK_BAD_CONTEXT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.function) + " call " + std::to_string(c.nth) + " status " +
                     std::to_string(c.status));
        start_case();
        ProMdl solid = part({"CS0"});
        faults().fail(c.function, c.nth, c.status);
        ProModelitem item = prefilled();
        EXPECT_EQ(find_csys_by_name(solid, u"CS0", &item), c.status);
        EXPECT_EQ(item.type, 77);
        EXPECT_EQ(item.id, 88);
    }
}

// What the filter and the action answer for a conversion that fails, whatever
// the visit makes of it: the filter passes over a coordinate system that is
// not found and answers any other status unchanged; the action answers every
// status unchanged.
TEST_F(CsysLookup, the_filter_and_the_action_answer_a_failed_conversion) {
    const struct {
        ProError conversion;
        ProError filter, action;
    } cases[] = {
        // conversion             filter                 action
        {PRO_TK_E_NOT_FOUND,      PRO_TK_CONTINUE,       PRO_TK_E_NOT_FOUND},
        {PRO_TK_GENERAL_ERROR,    PRO_TK_GENERAL_ERROR,  PRO_TK_GENERAL_ERROR},
        {PRO_TK_BAD_INPUTS,       PRO_TK_BAD_INPUTS,     PRO_TK_BAD_INPUTS},
        {PRO_TK_USER_ABORT,       PRO_TK_USER_ABORT,     PRO_TK_USER_ABORT},
    };
    ProMdl solid = part({"CS0"});
    const ProCsys handle = reinterpret_cast<ProCsys>(0x4321);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.conversion);
        ProModelitem search{PRO_CSYS, 0, solid};
        CsysSearchRecord record{&search, u"CS0", 0};
        faults().clear();
        faults().fail("ProCsysToGeomitem", 1, c.conversion, true);
        EXPECT_EQ(csys_name_filter(handle, &record), c.filter);
        EXPECT_EQ(csys_found_action(handle, PRO_TK_NO_ERROR, &record), c.action);
        EXPECT_EQ(record.found, 0);
        EXPECT_EQ(search.id, 0);
    }
}

// The filter converts a handle by the search item's type: a csys, an axis or
// a surface; any other type is answered without a host call.
TEST_F(CsysLookup, the_filter_converts_by_the_search_items_type) {
    ProMdl solid = part({"CS0"});
    const struct {
        ProType type;
        const char *conversion;
    } cases[] = {{PRO_CSYS, "ProCsysToGeomitem"},
                 {PRO_AXIS, "ProAxisToGeomitem"},
                 {PRO_SURFACE, "ProSurfaceToGeomitem"},
                 {PRO_FEATURE, nullptr}};
    const ProCsys handle = reinterpret_cast<ProCsys>(0x4321);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        log().clear();
        ProModelitem search{c.type, 0, solid};
        CsysSearchRecord record{&search, u"CS0", 0};
        ProError status = csys_name_filter(handle, &record);
        if (!c.conversion) {
            EXPECT_EQ(status, PRO_TK_GENERAL_ERROR);
            EXPECT_TRUE(log().records().empty());
        } else {
            EXPECT_EQ(log().count(c.conversion), 1u);
        }
        EXPECT_EQ(search.id, 0);   // the filter never writes the record
    }
}

// A host call that fails with the status by which the action stops the visit
// (the visit's own, or a name fetch or conversion that the filter passes on)
// stores no match: the item stays untouched and the search fails.
TEST_F(CsysLookup, a_failure_answered_as_the_actions_stop_finds_nothing) {
    for (const char *function : {"ProSolidCsysVisit", "ProCsysToGeomitem", "ProModelitemNameGet"}) {
        SCOPED_TRACE(function);
        start_case();
        ProMdl solid = part({"CS0"});
        ProModelitem item = prefilled();
        faults().fail(function, 1, PRO_TK_USER_ABORT);
        EXPECT_EQ(find_csys_by_name(solid, u"CS0", &item), PRO_TK_USER_ABORT);
        EXPECT_EQ(item.type, 77);
        EXPECT_EQ(item.id, 88);
    }
}

TEST_F(CsysLookup, copying_the_item_stops_the_visit) {
    ProModelitem search{PRO_CSYS, 0, nullptr};
    CsysSearchRecord record{&search, u"CS0", 0};
    ProMdl solid = part({"CS0"});
    ProGeomitem found{PRO_CSYS, 5, solid};
    EXPECT_EQ(geomitem_copy_stop(&found, PRO_TK_NO_ERROR, &record), PRO_TK_USER_ABORT);
    EXPECT_EQ(record.found, 1);
    EXPECT_EQ(search.type, PRO_CSYS);
    EXPECT_EQ(search.id, 5);
    EXPECT_EQ(search.owner, solid);
}

}  // namespace
