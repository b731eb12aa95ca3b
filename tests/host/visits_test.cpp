// Visits of features, coordinate systems and geometry items: the model's
// order, the filter's and the action's answers, and what a visit answers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "assembly_fixture.h"

namespace {

// Scripted callbacks: answers by item id (0 when not listed), and the ids met.
struct Script {
    // Each callback looks up the current item's id here; an id that is not listed gets
    // PRO_TK_NO_ERROR.
    std::map<int, ProError> filter_answers;
    std::map<int, ProError> action_answers;
    // These lists record, in call order, the ids passed to the filter and to the action, and the
    // owner of each item the action sees.
    std::vector<int> filtered;
    std::vector<int> acted;
    std::vector<ProMdl> owners;
};

ProError feature_filter(ProFeature *f, ProAppData data) {
    auto *s = static_cast<Script *>(data);
    s->filtered.push_back(f->id);
    auto it = s->filter_answers.find(f->id);
    return it == s->filter_answers.end() ? PRO_TK_NO_ERROR : it->second;
}

// The action also checks that each visited item has the feature type.
ProError feature_action(ProFeature *f, ProError, ProAppData data) {
    auto *s = static_cast<Script *>(data);
    s->acted.push_back(f->id);
    s->owners.push_back(f->owner);
    EXPECT_EQ(f->type, PRO_FEATURE);
    auto it = s->action_answers.find(f->id);
    return it == s->action_answers.end() ? PRO_TK_NO_ERROR : it->second;
}

// The csys callbacks learn the id through the host's own conversion.
ProMdl csys_owner = nullptr;
int csys_id(ProCsys csys) {
    ProGeomitem item{};
    // This converts through the host's ProCsysToGeomitem, so the ids recorded also check that
    // conversion.
    EXPECT_EQ(HostEntries().ProCsysToGeomitem(csys_owner, csys, &item), PRO_TK_NO_ERROR);
    return item.id;
}

ProError csys_filter(ProCsys csys, ProAppData data) {
    // The coordinate system is wrapped as a feature item so that the feature callbacks' scripting
    // and recording serve both visits.
    ProFeature f{PRO_FEATURE, csys_id(csys), csys_owner};
    return feature_filter(&f, data);
}

ProError csys_action(ProCsys csys, ProError status, ProAppData data) {
    ProFeature f{PRO_FEATURE, csys_id(csys), csys_owner};
    return feature_action(&f, status, data);
}

ProError geom_filter(ProGeomitem *item, ProAppData data) {
    EXPECT_EQ(item->type, PRO_CSYS);
    // The geometry item is handed to the feature filter as it is, so both share its scripted
    // answers.
    return feature_filter(item, data);
}

ProError geom_action(ProGeomitem *item, ProError, ProAppData data) {
    auto *s = static_cast<Script *>(data);
    s->acted.push_back(item->id);
    s->owners.push_back(item->owner);
    EXPECT_EQ(item->type, PRO_CSYS);
    auto it = s->action_answers.find(item->id);
    return it == s->action_answers.end() ? PRO_TK_NO_ERROR : it->second;
}

// Every model, the entry table and the feature() lookup used below come from AssemblyTest.
class Visits : public AssemblyTest {
protected:
};

// result is what the visit must return, and acted is the ids the action must see, in order.
struct VisitCase {
    const char *what;
    std::map<int, ProError> filter_answers;
    std::map<int, ProError> action_answers;
    ProError result;
    std::vector<int> acted;
};

// TOP's features in model order: 11, 12, 13, 15, 16, then 1.
TEST_F(Visits, features_come_in_model_order_and_answers_skip_or_stop_the_visit) {
    // A filter answer of PRO_TK_CONTINUE skips the item, and any other non-zero filter answer ends
    // the visit with that answer; any non-zero action answer, even PRO_TK_CONTINUE, ends it too. A
    // feature visit that skips everything still returns PRO_TK_NO_ERROR.
    const VisitCase cases[] = {
        {"every feature", {}, {}, PRO_TK_NO_ERROR, {11, 12, 13, 15, 16, 1}},
        {"filter skips two", {{12, PRO_TK_CONTINUE}, {15, PRO_TK_CONTINUE}}, {},
         PRO_TK_NO_ERROR, {11, 13, 16, 1}},
        {"filter skips all",
         {{11, PRO_TK_CONTINUE}, {12, PRO_TK_CONTINUE}, {13, PRO_TK_CONTINUE},
          {15, PRO_TK_CONTINUE}, {16, PRO_TK_CONTINUE}, {1, PRO_TK_CONTINUE}},
         {}, PRO_TK_NO_ERROR, {}},
        {"action stops with its answer", {}, {{15, PRO_TK_E_FOUND}}, PRO_TK_E_FOUND, {11, 12, 13, 15}},
        {"action stops with any non-zero answer", {}, {{11, PRO_TK_CONTINUE}}, PRO_TK_CONTINUE, {11}},
        {"another filter answer stops", {{13, PRO_TK_GENERAL_ERROR}}, {}, PRO_TK_GENERAL_ERROR, {11, 12}},
    };
    for (const VisitCase &c : cases) {
        SCOPED_TRACE(c.what);
        Script s{c.filter_answers, c.action_answers, {}, {}, {}};
        EXPECT_EQ(entry.ProSolidFeatVisit(top_, feature_action, feature_filter, &s), c.result);
        EXPECT_EQ(s.acted, c.acted);
        // Each visited feature must name the model being visited as its owner.
        EXPECT_EQ(s.owners, std::vector<ProMdl>(c.acted.size(), top_));
    }
    Script all;
    // With no filter, every feature is passed straight to the action.
    EXPECT_EQ(entry.ProSolidFeatVisit(top_, feature_action, nullptr, &all), PRO_TK_NO_ERROR);
    EXPECT_EQ(all.acted, (std::vector<int>{11, 12, 13, 15, 16, 1}));
    EXPECT_TRUE(all.filtered.empty());
}

TEST_F(Visits, feature_visit_of_an_empty_model_answers_no_error_and_bad_inputs_are_refused) {
    ProMdl empty = models_.add("EMPTY", PRO_MDL_PART);
    Script s;
    // A model with no features is visited without error and calls nothing.
    EXPECT_EQ(entry.ProSolidFeatVisit(empty, feature_action, feature_filter, &s), PRO_TK_NO_ERROR);
    EXPECT_EQ(entry.ProSolidFeatVisit(nullptr, feature_action, nullptr, &s), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProSolidFeatVisit(top_, nullptr, feature_filter, &s), PRO_TK_BAD_INPUTS);
    // A null model or a null action is refused before any callback runs.
    EXPECT_TRUE(s.filtered.empty());
}

// An action that adds features while the visit runs: the visit goes on over
// the features it started with (the features' storage may move meanwhile).
TEST_F(Visits, features_added_by_an_action_are_not_visited_and_do_not_break_the_visit) {
    struct Adding {
        host::ModelStore *models;
        ProMdl model;
        std::vector<int> seen;
        int next_id = 100;
    } adding{&models_, layout_, {}};
    // Each call adds 50 coordinate-system features with fresh ids from 100, so the model grows
    // while the visit walks it.
    auto action = [](ProFeature *f, ProError, ProAppData data) -> ProError {
        auto *a = static_cast<Adding *>(data);
        a->seen.push_back(f->id);
        for (int i = 0; i < 50; i++)
            a->models->add_feature(a->model, host::csys_feature(a->next_id++, ""));
        return PRO_TK_NO_ERROR;
    };
    EXPECT_EQ(entry.ProSolidFeatVisit(layout_, action, nullptr, &adding), PRO_TK_NO_ERROR);
    // Only layout_'s two starting features, 1 and 2, are visited.
    EXPECT_EQ(adding.seen, (std::vector<int>{1, 2}));
}

TEST_F(Visits, coordinate_systems_of_active_features_in_model_order) {
    csys_owner = layout_;
    // Feature 3 is not a coordinate system and feature 4 is suppressed, so of the added ones only
    // 5 is visited, after 1 and 2.
    models_.add_feature(layout_, other(3, 917, "CS0"));
    models_.add_feature(layout_, host::csys_feature(4, "OFF")).status = PRO_FEAT_SUPPRESSED;
    models_.add_feature(layout_, host::csys_feature(5, "LAST"));
    // Unlike the feature visit, skipping every coordinate system gives PRO_TK_E_NOT_FOUND.
    const VisitCase cases[] = {
        {"every active csys", {}, {}, PRO_TK_NO_ERROR, {1, 2, 5}},
        {"one skipped", {{2, PRO_TK_CONTINUE}}, {}, PRO_TK_NO_ERROR, {1, 5}},
        {"every one skipped: not found",
         {{1, PRO_TK_CONTINUE}, {2, PRO_TK_CONTINUE}, {5, PRO_TK_CONTINUE}}, {},
         PRO_TK_E_NOT_FOUND, {}},
        {"action stops", {}, {{2, PRO_TK_USER_ABORT}}, PRO_TK_USER_ABORT, {1, 2}},
        {"another filter answer stops", {{2, PRO_TK_E_FOUND}}, {}, PRO_TK_E_FOUND, {1}},
    };
    for (const VisitCase &c : cases) {
        SCOPED_TRACE(c.what);
        Script s{c.filter_answers, c.action_answers, {}, {}, {}};
        EXPECT_EQ(entry.ProSolidCsysVisit(layout_, csys_action, csys_filter, &s), c.result);
        EXPECT_EQ(s.acted, c.acted);
    }
    // A model without coordinate systems.
    ProMdl empty = models_.add("EMPTY", PRO_MDL_PART);
    Script s;
    // A model with no coordinate systems also answers PRO_TK_E_NOT_FOUND.
    EXPECT_EQ(entry.ProSolidCsysVisit(empty, csys_action, nullptr, &s), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(entry.ProSolidCsysVisit(layout_, nullptr, nullptr, &s), PRO_TK_BAD_INPUTS);
    EXPECT_TRUE(s.acted.empty());
}

TEST_F(Visits, a_csys_feature_has_one_geometry_item_and_other_features_none) {
    struct Case {
        const char *what;
        ProFeature feature;
        ProType type;
        std::map<int, ProError> filter_answers;
        std::map<int, ProError> action_answers;
        ProError result;
        std::vector<int> acted;
    };
    // Only a coordinate-system feature with PRO_CSYS asked has an item, with the feature's id;
    // other types or features give nothing and no error, while an unknown id or an item that is
    // not a feature is refused.
    const Case cases[] = {
        {"csys", {PRO_FEATURE, 2, layout_}, PRO_CSYS, {}, {}, PRO_TK_NO_ERROR, {2}},
        {"action answer", {PRO_FEATURE, 2, layout_}, PRO_CSYS, {}, {{2, PRO_TK_E_FOUND}},
         PRO_TK_E_FOUND, {2}},
        {"filter skips", {PRO_FEATURE, 2, layout_}, PRO_CSYS, {{2, PRO_TK_CONTINUE}}, {},
         PRO_TK_NO_ERROR, {}},
        {"filter stops", {PRO_FEATURE, 2, layout_}, PRO_CSYS, {{2, PRO_TK_GENERAL_ERROR}}, {},
         PRO_TK_GENERAL_ERROR, {}},
        {"axes of a csys", {PRO_FEATURE, 2, layout_}, PRO_AXIS, {}, {}, PRO_TK_NO_ERROR, {}},
        {"component", {PRO_FEATURE, 11, top_}, PRO_CSYS, {}, {}, PRO_TK_NO_ERROR, {}},
        {"unknown feature", {PRO_FEATURE, 99, top_}, PRO_CSYS, {}, {}, PRO_TK_BAD_INPUTS, {}},
        {"not a feature item", {PRO_CSYS, 2, layout_}, PRO_CSYS, {}, {}, PRO_TK_BAD_INPUTS, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Script s{c.filter_answers, c.action_answers, {}, {}, {}};
        ProFeature f = c.feature;
        EXPECT_EQ(entry.ProFeatureGeomitemVisit(&f, c.type, geom_action, geom_filter, &s),
                  c.result);
        EXPECT_EQ(s.acted, c.acted);
        // Each geometry item must name layout_ as its owner.
        EXPECT_EQ(s.owners, std::vector<ProMdl>(c.acted.size(), layout_));
    }
    // A suppressed coordinate-system feature has no geometry.
    feature(layout_, 2).status = PRO_FEAT_SUPPRESSED;
    Script s;
    ProFeature f{PRO_FEATURE, 2, layout_};
    EXPECT_EQ(entry.ProFeatureGeomitemVisit(&f, PRO_CSYS, geom_action, nullptr, &s),
              PRO_TK_NO_ERROR);
    // A null action or a null feature is refused, and neither call reaches the action.
    EXPECT_EQ(entry.ProFeatureGeomitemVisit(&f, PRO_CSYS, nullptr, nullptr, &s), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProFeatureGeomitemVisit(nullptr, PRO_CSYS, geom_action, nullptr, &s),
              PRO_TK_BAD_INPUTS);
    EXPECT_TRUE(s.acted.empty());
}

}  // namespace
