// Building element trees from templates, fetching one element by its path and
// replacing an element's value, against the stand-in host's element trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin_host.h"
#include "elements.h"
#include "elemtree.h"

namespace {

using host::ElementNode;

// Rows with an int value (the element id again, to tell them apart) or none.
ElemTemplateRow row(int level, ProElemId id, int value_type = PRO_VALUE_TYPE_NONE) {
    // Zero-initialising the row leaves its value fields empty, so a row whose value type is none
    // carries nothing stray; int rows store the id itself and double rows the id plus 0.25 (id 4
    // gives 4.25), so any element's value can be traced to its row and compared exactly.
    ElemTemplateRow r{};
    r.level = level;
    r.elem_id = id;
    r.value_data.type = value_type;
    if (value_type == PRO_VALUE_TYPE_INT) r.value_data.v.i = id;
    if (value_type == PRO_VALUE_TYPE_DOUBLE) r.value_data.v.d = id + 0.25;
    return r;
}

// Lists the ids of a snapshot node's direct children in tree order, so a test can check the shape
// one level at a time against an expected vector.
std::vector<ProElemId> child_ids(const ElementNode &node) {
    std::vector<ProElemId> ids;
    for (const ElementNode &c : node.children) ids.push_back(c.id);
    return ids;
}

// Tests read the fixture's call log, fault table, element snapshots and count of outstanding host
// handles.
class ElemtreeBuild : public AddinHostTest {};

TEST_F(ElemtreeBuild, one_row_gives_one_element_without_value) {
    ElemTemplateRow rows[] = {row(0, 386)};
    ProElement tree = nullptr;
    // With one row and no root given, the level-0 row becomes the whole tree and the out variable
    // receives it.
    ASSERT_EQ(elemtree_build_from_template(rows, 1, nullptr, &tree), PRO_TK_NO_ERROR);
    auto snapshot = elements().snapshot(tree);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->id, 386);
    EXPECT_FALSE(snapshot->value);
    EXPECT_TRUE(snapshot->children.empty());
    // The caller owns the built tree; freeing it from its root takes back every element under it.
    ProElementFree(&tree);
}

TEST_F(ElemtreeBuild, no_rows_make_no_host_call_and_give_the_root_given) {
    ElemTemplateRow rows[] = {row(0, 386)};
    ProElement tree = reinterpret_cast<ProElement>(0x1);
    // A count of zero makes no element and answers the root passed in, here null, overwriting the
    // 0x1 the variable held.
    ASSERT_EQ(elemtree_build_from_template(rows, 0, nullptr, &tree), PRO_TK_NO_ERROR);
    EXPECT_EQ(tree, nullptr);

    ProElement root = nullptr;
    ASSERT_EQ(ProElementAlloc(100, &root), PRO_TK_NO_ERROR);
    // Clearing the log first lets the empty log below prove that a negative count, like zero,
    // makes no host call at all.
    log().clear();
    ASSERT_EQ(elemtree_build_from_template(rows, -3, root, &tree), PRO_TK_NO_ERROR);
    EXPECT_EQ(tree, root);
    EXPECT_TRUE(log().records().empty());
    ProElementFree(&root);
}

TEST_F(ElemtreeBuild, rows_from_level_one_hang_under_the_root_given) {
    // Level-1 rows become children of the given root, and row 11 at level 2 hangs under row 10,
    // the latest level-1 row before it.
    ElemTemplateRow rows[] = {row(1, 10, PRO_VALUE_TYPE_INT), row(2, 11), row(1, 12)};
    ProElement root = nullptr, tree = nullptr;
    ASSERT_EQ(ProElementAlloc(100, &root), PRO_TK_NO_ERROR);
    ASSERT_EQ(elemtree_build_from_template(rows, 3, root, &tree), PRO_TK_NO_ERROR);
    // The out variable receives the caller's root, not a new element.
    EXPECT_EQ(tree, root);
    auto snapshot = elements().snapshot(root);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(child_ids(*snapshot), (std::vector<ProElemId>{10, 12}));
    EXPECT_EQ(child_ids(snapshot->children[0]), (std::vector<ProElemId>{11}));
    ProElementFree(&root);
}

TEST_F(ElemtreeBuild, a_row_attaches_to_the_latest_row_one_level_up) {
    // Levels 0, 1, 2, 2, 1, 2: rows 3 and 4 under row 2, row 6 under row 5.
    ElemTemplateRow rows[] = {row(0, 1), row(1, 2), row(2, 3, PRO_VALUE_TYPE_INT),
                              row(2, 4, PRO_VALUE_TYPE_DOUBLE), row(1, 5),
                              row(2, 6, PRO_VALUE_TYPE_INT)};
    ProElement tree = nullptr;
    ASSERT_EQ(elemtree_build_from_template(rows, 6, nullptr, &tree), PRO_TK_NO_ERROR);
    auto t = elements().snapshot(tree);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->id, 1);
    EXPECT_EQ(child_ids(*t), (std::vector<ProElemId>{2, 5}));
    EXPECT_EQ(child_ids(t->children[0]), (std::vector<ProElemId>{3, 4}));
    EXPECT_EQ(child_ids(t->children[1]), (std::vector<ProElemId>{6}));
    // Row 4's element is the second child of row 2, the first child of the root.
    const ElementNode &four = t->children[0].children[1];
    ASSERT_TRUE(four.value);
    EXPECT_EQ(four.value->type, PRO_VALUE_TYPE_DOUBLE);
    // 4 plus 0.25 is exact in binary, so exact equality holds.
    EXPECT_EQ(four.value->v.d, 4.25);
    ProElementFree(&tree);
}

TEST_F(ElemtreeBuild, a_row_without_value_type_ignores_its_value_field) {
    ElemTemplateRow rows[] = {row(0, 1), row(1, 2)};
    // A value is written although the row's type is none; the build must not read it.
    rows[1].value_data.v.i = 12345;
    ProElement tree = nullptr;
    ASSERT_EQ(elemtree_build_from_template(rows, 2, nullptr, &tree), PRO_TK_NO_ERROR);
    auto t = elements().snapshot(tree);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->children.size(), 1u);
    EXPECT_FALSE(t->children[0].value);
    // No value is even allocated for a row whose type is none.
    EXPECT_EQ(log().count("ProValueAlloc"), 0u);
    ProElementFree(&tree);
}

TEST_F(ElemtreeBuild, hands_the_host_the_record_held_in_the_row) {
    // The last row holds the translation 5, 6, 7; the transform row receives a copy of this
    // matrix.
    ProMatrix m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}};
    ElemTemplateRow rows[] = {row(0, 1), row(1, 611, PRO_VALUE_TYPE_TRANSFORM),
                              row(1, 612, PRO_VALUE_TYPE_POINTER)};
    rows[1].value_data.v.t = m;
    rows[2].value_data.v.p = &m;
    ProElement tree = nullptr;
    ASSERT_EQ(elemtree_build_from_template(rows, 3, nullptr, &tree), PRO_TK_NO_ERROR);
    auto t = elements().snapshot(tree);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->children.size(), 2u);
    // The pointer row hands the host the address held in the row, so the same address comes back,
    // not a copy of what it points to.
    EXPECT_EQ(t->children[1].value->v.p, static_cast<void *>(&m));
    EXPECT_EQ(t->children[0].value->type, PRO_VALUE_TYPE_TRANSFORM);
    ProElementFree(&tree);
}

// The fault counts ProValueDataSet calls, which only rows with a value make: rows 2, 3 and 4 call
// it, so the third call is row 4's.
TEST_F(ElemtreeBuild, a_failure_on_the_fourth_row_returns_at_once_and_leaves_nothing) {
    ElemTemplateRow rows[] = {row(0, 1), row(1, 2, PRO_VALUE_TYPE_INT),
                              row(1, 3, PRO_VALUE_TYPE_INT), row(1, 4, PRO_VALUE_TYPE_INT),
                              row(1, 5, PRO_VALUE_TYPE_INT)};
    // The fourth row is the third that has a value.
    faults().fail("ProValueDataSet", 3, PRO_TK_BAD_CONTEXT);
    ProElement sentinel = reinterpret_cast<ProElement>(0x5a5a);
    // The build writes the out variable only on success, so this value must survive the failure.
    ProElement tree = sentinel;
    EXPECT_EQ(elemtree_build_from_template(rows, 5, nullptr, &tree), PRO_TK_BAD_CONTEXT);
    EXPECT_EQ(tree, sentinel);
    EXPECT_EQ(log().count("ProElementAlloc"), 4u);   // the fifth row is never started
    // Rows 2 and 3 were added before row 4 failed; row 4's element never reached the tree.
    EXPECT_EQ(log().count("ProElemtreeElementAdd"), 2u);
    // Zero outstanding handles shows the elements of rows 1 to 3, and row 4's element and value,
    // were all freed.
    EXPECT_EQ(host_.outstanding_handles(), 0u);
}

// A child that the host will not add is no success: the build answers the
// host's status, keeps the caller's variable and takes back what it made.
TEST_F(ElemtreeBuild, a_failing_add_answers_its_status_and_leaves_nothing) {
    // Levels 0, 1, 1, 2, 1 make the adds go row 2, row 3, row 4, so the third add is row 4 under
    // row 3.
    ElemTemplateRow rows[] = {row(0, 1), row(1, 2, PRO_VALUE_TYPE_INT), row(1, 3),
                              row(2, 4, PRO_VALUE_TYPE_DOUBLE), row(1, 5, PRO_VALUE_TYPE_INT)};
    faults().fail("ProElemtreeElementAdd", 3, PRO_TK_BAD_CONTEXT);   // row 4 under row 3
    ProElement sentinel = reinterpret_cast<ProElement>(0x5a5a);
    ProElement tree = sentinel;
    EXPECT_EQ(elemtree_build_from_template(rows, 5, nullptr, &tree), PRO_TK_BAD_CONTEXT);
    EXPECT_EQ(tree, sentinel);
    EXPECT_EQ(log().count("ProElementAlloc"), 4u);   // the fifth row is never started
    EXPECT_EQ(host_.outstanding_handles(), 0u);

    // Under a root the caller gave, the failing row's element is taken back and
    // the rows added before it stay with that root.
    ProElement root = nullptr;
    ASSERT_EQ(ProElementAlloc(100, &root), PRO_TK_NO_ERROR);
    ElemTemplateRow children[] = {row(1, 10), row(1, 11, PRO_VALUE_TYPE_INT)};
    faults().clear();
    // The second add is row 11's, after row 10 has already joined the caller's root.
    faults().fail("ProElemtreeElementAdd", 2, PRO_TK_GENERAL_ERROR);
    tree = nullptr;
    EXPECT_EQ(elemtree_build_from_template(children, 2, root, &tree), PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(tree, nullptr);
    auto snapshot = elements().snapshot(root);
    ASSERT_TRUE(snapshot);
    // Only row 10 stays under the root; row 11's element and value are taken back.
    EXPECT_EQ(child_ids(*snapshot), (std::vector<ProElemId>{10}));
    ProElementFree(&root);
    // Freeing the root takes row 10 with it, leaving nothing outstanding.
    EXPECT_EQ(host_.outstanding_handles(), 0u);
}

// Every host call of a build failing in turn: the status comes back, the
// caller's variable keeps its value and nothing of the unfinished tree is
// left behind.
TEST_F(ElemtreeBuild, any_failing_call_leaves_no_element_or_value_behind) {
    // Seven rows over four levels, three with int values and one with a double, so each listed
    // function is called several times per build.
    ElemTemplateRow rows[] = {row(0, 386), row(1, 387, PRO_VALUE_TYPE_INT), row(1, 605),
                              row(2, 606), row(3, 607, PRO_VALUE_TYPE_INT),
                              row(3, 608, PRO_VALUE_TYPE_DOUBLE), row(1, 611, PRO_VALUE_TYPE_INT)};
    const char *functions[] = {"ProElementAlloc", "ProValueAlloc", "ProValueDataSet",
                               "ProElementValueSet", "ProElemtreeElementAdd"};
    for (const char *function : functions) {
        // The failing call moves one further each round until a build succeeds, which means the
        // function is called fewer than nth times and every earlier call has been failed once.
        for (int nth = 1;; nth++) {
            SCOPED_TRACE(std::string(function) + " call " + std::to_string(nth));
            faults().clear();
            faults().fail(function, nth, PRO_TK_GENERAL_ERROR);
            ProElement tree = nullptr;
            ProError status = elemtree_build_from_template(rows, 7, nullptr, &tree);
            if (status == PRO_TK_NO_ERROR) {          // no call left to fail
                // Success is only accepted when the fault never fired.
                EXPECT_LT(faults().calls(function), nth);
                // The finished tree is freed before the handle count is checked.
                ProElementFree(&tree);
                EXPECT_EQ(host_.outstanding_handles(), 0u);
                break;
            }
            EXPECT_EQ(status, PRO_TK_GENERAL_ERROR);
            EXPECT_EQ(tree, nullptr);
            EXPECT_EQ(host_.outstanding_handles(), 0u);
        }
    }
}

TEST_F(ElemtreeBuild, a_row_without_a_parent_is_refused_and_nothing_is_left) {
    struct Case {
        const char *what;
        std::vector<ElemTemplateRow> rows;
    };
    const Case cases[] = {
        {"level 1 with no root", {row(1, 2)}},
        {"level jumps from 0 to 2", {row(0, 1), row(2, 3, PRO_VALUE_TYPE_INT)}},
        {"level 10", {row(0, 1), row(10, 3)}},
        {"negative level", {row(0, 1), row(-1, 3)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProElement tree = nullptr;
        // Each row needs a parent one level up among the rows before it or the given root; without
        // one the build answers bad inputs and makes nothing.
        EXPECT_EQ(elemtree_build_from_template(c.rows.data(), int(c.rows.size()), nullptr, &tree),
                  PRO_TK_BAD_INPUTS);
        EXPECT_EQ(tree, nullptr);
        EXPECT_EQ(host_.outstanding_handles(), 0u);
    }
}

// Ten levels is as deep as a template goes: a chain from level 0 to 9 builds
// whole, and a row at level 10 under it, whose parent is there, is refused
// before anything is made for it, taking the whole chain back.
TEST_F(ElemtreeBuild, a_row_below_the_tenth_level_is_refused_under_a_full_chain) {
    std::vector<ElemTemplateRow> rows;
    // Builds a chain whose row at level n sits under the row at level n-1, ids 100 to 109.
    for (int level = 0; level < 10; level++)
        rows.push_back(row(level, 100 + level, PRO_VALUE_TYPE_INT));
    ProElement tree = nullptr;
    ASSERT_EQ(elemtree_build_from_template(rows.data(), int(rows.size()), nullptr, &tree),
              PRO_TK_NO_ERROR);
    auto t = elements().snapshot(tree);
    ASSERT_TRUE(t);
    const ElementNode *node = &*t;
    // Walks nine levels down, checking each node has exactly one child, the next id.
    for (int level = 0; level < 9; level++) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(node->id, 100 + level);
        ASSERT_EQ(child_ids(*node), (std::vector<ProElemId>{101 + level}));
        node = &node->children[0];
    }
    // The level-9 node closes the chain as a leaf.
    EXPECT_TRUE(node->children.empty());
    ProElementFree(&tree);

    // Its parent at level 9 exists, so only the depth limit refuses this row.
    rows.push_back(row(10, 110, PRO_VALUE_TYPE_INT));
    log().clear();
    ProElement sentinel = reinterpret_cast<ProElement>(0x5a5a);
    tree = sentinel;
    EXPECT_EQ(elemtree_build_from_template(rows.data(), int(rows.size()), nullptr, &tree),
              PRO_TK_BAD_INPUTS);
    EXPECT_EQ(tree, sentinel);
    // Ten allocations: the chain's rows only.
    EXPECT_EQ(log().count("ProElementAlloc"), 10u);   // nothing for the row at level 10
    // One free from the chain's root takes back all ten elements.
    EXPECT_EQ(log().count("ProElementFree"), 1u);     // the chain, from its root
    EXPECT_EQ(host_.outstanding_handles(), 0u);
}

class ElemtreeFetch : public AddinHostTest {
protected:
    // Before each test a tree is built with root 386, child 387 holding int value 387, and child
    // 611 with no value; TearDown frees it.
    void SetUp() override {
        AddinHostTest::SetUp();
        ElemTemplateRow rows[] = {row(0, 386), row(1, 387, PRO_VALUE_TYPE_INT), row(1, 611)};
        ASSERT_EQ(elemtree_build_from_template(rows, 3, nullptr, &tree_), PRO_TK_NO_ERROR);
    }
    void TearDown() override {
        ProElementFree(&tree_);
        AddinHostTest::TearDown();
    }
    ProElement tree_ = nullptr;
};

TEST_F(ElemtreeFetch, finds_the_element_at_the_path_and_frees_the_path) {
    // A one-item path that selects the root's child by element id.
    ProElempathItem path[] = {{PRO_ELEM_PATH_ITEM_TYPE_ID, 611}};
    ProElement element = nullptr;
    ASSERT_EQ(elemtree_element_get(tree_, path, 1, &element), PRO_TK_NO_ERROR);
    EXPECT_EQ(element, elements().find(tree_, {611}));
    // The path made for the fetch is freed exactly once, so none is left.
    EXPECT_EQ(log().count("ProElempathFree"), 1u);
    EXPECT_EQ(elements().counts().paths, 0u);
}

TEST_F(ElemtreeFetch, a_path_the_tree_lacks_gives_the_host_status_and_frees_the_path) {
    ProElempathItem path[] = {{PRO_ELEM_PATH_ITEM_TYPE_ID, 605}};
    ProElement element = nullptr;
    // The host's not-found status passes through and the element variable stays null.
    EXPECT_EQ(elemtree_element_get(tree_, path, 1, &element), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(element, nullptr);
    EXPECT_EQ(log().count("ProElempathFree"), 1u);
    EXPECT_EQ(elements().counts().paths, 0u);
}

TEST_F(ElemtreeFetch, a_failing_fetch_passes_its_status_on) {
    faults().fail("ProElemtreeElementGet", 1, PRO_TK_GENERAL_ERROR);
    ProElempathItem path[] = {{PRO_ELEM_PATH_ITEM_TYPE_ID, 611}};
    ProElement element = nullptr;
    EXPECT_EQ(elemtree_element_get(tree_, path, 1, &element), PRO_TK_GENERAL_ERROR);
    // Even when the fetch fails, the path is freed.
    EXPECT_EQ(elements().counts().paths, 0u);
}

// Without its items a path would lead the host elsewhere (to the root): a
// path that cannot be made or filled is a failed fetch.
TEST_F(ElemtreeFetch, a_path_that_cannot_be_made_or_filled_fetches_nothing) {
    // Each round fails one of the two steps that make the path.
    for (const char *function : {"ProElempathAlloc", "ProElempathDataSet"}) {
        SCOPED_TRACE(function);
        faults().clear();
        log().clear();
        faults().fail(function, 1, PRO_TK_BAD_CONTEXT);
        ProElempathItem path[] = {{PRO_ELEM_PATH_ITEM_TYPE_ID, 605}};
        ProElement element = nullptr;
        EXPECT_EQ(elemtree_element_get(tree_, path, 1, &element), PRO_TK_BAD_CONTEXT);
        EXPECT_EQ(element, nullptr);
        // With the path unmade or unfilled, no fetch is tried at all.
        EXPECT_EQ(log().count("ProElemtreeElementGet"), 0u);
        EXPECT_EQ(elements().counts().paths, 0u);
    }
}

TEST_F(ElemtreeFetch, value_replacement_frees_the_old_value_and_sets_the_new) {
    // Element 387 holds an int value, which the replacement must free.
    ProElement element = elements().find(tree_, {387});
    ProValueData data{};
    data.type = PRO_VALUE_TYPE_DOUBLE;
    data.v.d = 2.5;
    EXPECT_EQ(element_value_replace(element, &data), PRO_TK_NO_ERROR);
    auto t = elements().snapshot(tree_);
    ASSERT_TRUE(t && t->child(387) && t->child(387)->value);
    EXPECT_EQ(t->child(387)->value->type, PRO_VALUE_TYPE_DOUBLE);
    EXPECT_EQ(t->child(387)->value->v.d, 2.5);
    EXPECT_EQ(log().count("ProValueFree"), 1u);
    // After the swap the tree holds one value, the new one on 387, as 611 has none.
    EXPECT_EQ(elements().counts().values, 1u);
}

TEST_F(ElemtreeFetch, value_replacement_frees_nothing_when_the_old_value_cannot_be_taken) {
    // Element 611 has no value to take, so no free is expected.
    ProElement element = elements().find(tree_, {611});   // has no value
    ProValueData data{};
    data.type = PRO_VALUE_TYPE_INT;
    data.v.i = 7;
    EXPECT_EQ(element_value_replace(element, &data), PRO_TK_NO_ERROR);
    EXPECT_EQ(log().count("ProValueFree"), 0u);
    auto t = elements().snapshot(tree_);
    ASSERT_TRUE(t && t->child(611) && t->child(611)->value);
    EXPECT_EQ(t->child(611)->value->v.i, 7);
}

TEST_F(ElemtreeFetch, value_replacement_answers_no_error_whatever_the_host_answers) {
    // Both host steps of the replacement fail, yet the replacement answers no error.
    faults().fail("ProValueDataSet", 1, PRO_TK_GENERAL_ERROR);
    faults().fail("ProElementValueSet", 1, PRO_TK_GENERAL_ERROR);
    ProValueData data{};
    data.type = PRO_VALUE_TYPE_INT;
    // Only element 387's value stays counted.
    EXPECT_EQ(element_value_replace(elements().find(tree_, {611}), &data), PRO_TK_NO_ERROR);
    // The value no element took is not left behind.
    EXPECT_EQ(elements().counts().values, 1u);
}

}  // namespace
