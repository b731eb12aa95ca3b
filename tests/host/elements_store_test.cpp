// The element store as the rest of the host uses it: trees built from plain
// data, read back, searched by path, and the handles counted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "elements.h"
#include "host.h"

namespace {

// Fixture: each test gets a fresh Host, and TearDown checks that every element, value and path
// handle taken during the test has been given back, so a test that leaks fails there even when its
// own checks pass.
class ElementStoreFace : public ::testing::Test {
protected:
    host::Host host;
    // Binds to host, which is declared above and so constructed first; declaring host after this
    // member would bind the reference to an object not yet built.
    host::ElementStore &store = host.elements();

    void TearDown() override { EXPECT_EQ(host.outstanding_handles(), 0u); }

    // The tree is taken by value, so the caller's handle is not cleared. ASSERT_EQ in a void
    // helper ends only this helper, not the calling test.
    void free_tree(ProElement tree) { ASSERT_EQ(store.element_free(&tree), PRO_TK_NO_ERROR); }
};

TEST_F(ElementStoreFace, built_tree_reads_back_as_given) {
    int anything = 0;
    // A made-up handle value that the test only stores and compares, never dereferences.
    ProSelection pick = reinterpret_cast<ProSelection>(std::uintptr_t{0x5E1});
    // Seven elements (386, 387, 612, 605 and its three children) and five values: the root and 605
    // carry none. The counts checked below come from this.
    const host::ElementNode given{386, std::nullopt, {
        {387, host::int_value(1000), {}},
        {612, host::selection_value(pick), {}},
        {605, std::nullopt, {
            {1, host::double_value(-0.5), {}},
            {2, host::pointer_value(&anything), {}},
            {3, ProValueData{}, {}},                 // a value without data
        }},
    }};

    ProElement tree = store.build(given);
    // snapshot copies the handle tree back into plain nodes; for a freed handle it gives an empty
    // result, as the path test shows.
    auto got = store.snapshot(tree);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->children.size(), 3u);
    EXPECT_EQ(got->id, 386);
    EXPECT_FALSE(got->value);
    EXPECT_EQ(got->children[0].value->v.i, 1000);
    EXPECT_EQ(got->children[1].value->v.r, pick);
    const host::ElementNode &constraints = got->children[2];
    ASSERT_EQ(constraints.children.size(), 3u);
    EXPECT_EQ(constraints.children[0].value->type, PRO_VALUE_TYPE_DOUBLE);
    EXPECT_EQ(constraints.children[0].value->v.d, -0.5);
    EXPECT_EQ(constraints.children[1].value->v.p, &anything);
    // A zero-initialised ProValueData keeps its type 0 through build and read-back, while type 8
    // is refused outright in the test below.
    EXPECT_EQ(constraints.children[2].value->type, 0);

    // A value without data is a value all the same, as the add-in sees it.
    ProElement empty = store.find(tree, {605, 3});
    ProValue v = nullptr;
    ASSERT_EQ(store.element_value_get(empty, &v), PRO_TK_NO_ERROR);
    ProValueData data{};
    // The element has a value handle, but asking that value for its data reports not found rather
    // than handing back type 0.
    EXPECT_EQ(store.value_data_get(v, &data), PRO_TK_E_NOT_FOUND);

    EXPECT_EQ(store.counts().elements, 7u);
    EXPECT_EQ(store.counts().values, 5u);
    // Freeing the root alone must free all seven elements and five values, or TearDown finds them
    // outstanding.
    free_tree(tree);
}

TEST_F(ElementStoreFace, built_values_keep_their_own_copy_of_strings_and_transforms) {
    char text[] = "CS0";
    ProWchar wide[] = u"\u5EA7\u6A19";  // two CJK characters
    ProMatrix m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 20, 30, 1}};
    ProElement tree = store.build({386, std::nullopt, {
        {1, host::string_value(text), {}},
        {2, host::wstring_value(wide), {}},
        {611, host::transform_value(m), {}},
        {4, host::wstring_value(nullptr), {}},
    }});
    // The caller's data changes or goes; the tree does not.
    std::strcpy(text, "XX");
    wide[0] = u'x';
    m[3][0] = -1;

    auto got = store.snapshot(tree);
    ASSERT_TRUE(got);
    EXPECT_STREQ(got->child(1)->value->v.s, "CS0");
    // A different address shows the store holds its own copy rather than the caller's array.
    EXPECT_NE(got->child(1)->value->v.s, text);
    EXPECT_EQ(std::u16string(got->child(2)->value->v.w), u"\u5EA7\u6A19");
    // v.t points at rows of four doubles. It differs from m, and its row 3 still holds 10 and 30
    // after m[3][0] was overwritten with -1.
    double (*t)[4] = got->child(611)->value->v.t;
    EXPECT_NE(t, m);
    EXPECT_EQ(t[3][0], 10);
    EXPECT_EQ(t[3][2], 30);
    // A null wide string stays null in the tree; it is not turned into an empty string.
    EXPECT_EQ(got->child(4)->value->v.w, nullptr);
    free_tree(tree);
}

// The bad value sits two levels down, below elements build could already have made; zero
// outstanding means the failed build leaves none of them behind.
TEST_F(ElementStoreFace, build_refuses_an_unknown_value_type_and_makes_nothing) {
    ProValueData odd = host::int_value(1);
    odd.type = 8;
    const host::ElementNode given{386, host::int_value(1), {{1, std::nullopt, {{2, odd, {}}}}}};
    EXPECT_THROW(store.build(given), std::invalid_argument);
    EXPECT_EQ(store.outstanding(), 0u);
}

// At each step find takes the first child with that id and never tries a later sibling, so {605,
// 7} misses even though the second 605 has a 7.
TEST_F(ElementStoreFace, find_walks_first_children_by_id) {
    ProElement tree = store.build({386, std::nullopt, {
        {605, host::int_value(1), {}},
        {605, host::int_value(2), {{7, std::nullopt, {}}}},
    }});
    ProElement first = store.find(tree, {605});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(store.snapshot(first)->value->v.i, 1);
    // An empty path gives back the starting element itself.
    EXPECT_EQ(store.find(tree, {}), tree);
    EXPECT_EQ(store.find(tree, {605, 7}), nullptr);  // only under the second 605
    EXPECT_EQ(store.find(tree, {611}), nullptr);

    // The snapshot answers the same way.
    auto node = store.snapshot(tree);
    EXPECT_EQ(node->find({605})->value->v.i, 1);
    EXPECT_EQ(node->find({605, 7}), nullptr);
    EXPECT_EQ(node->find({}), &*node);

    // A copy is kept because the freed handle is then passed to find and snapshot, which must
    // answer null and empty rather than reading freed memory.
    ProElement stale = tree;
    free_tree(tree);
    EXPECT_EQ(store.find(stale, {}), nullptr);
    EXPECT_FALSE(store.snapshot(stale));
}

// Values are counted as values whether or not an element holds them.
TEST_F(ElementStoreFace, counts_live_handles_by_kind) {
    ProElement e = nullptr;
    ProValue v = nullptr, w = nullptr;
    ProElempath p = nullptr;
    ASSERT_EQ(store.element_alloc(1, &e), PRO_TK_NO_ERROR);
    ASSERT_EQ(store.value_alloc(&v), PRO_TK_NO_ERROR);
    ASSERT_EQ(store.value_alloc(&w), PRO_TK_NO_ERROR);
    ASSERT_EQ(store.elempath_alloc(&p), PRO_TK_NO_ERROR);
    ASSERT_EQ(store.element_value_set(e, v), PRO_TK_NO_ERROR);

    // Four live handles: 1 element + 2 values + 1 path, which is the sum that outstanding_handles
    // reports.
    host::HandleCounts c = store.counts();
    EXPECT_EQ(c.elements, 1u);
    EXPECT_EQ(c.values, 2u);
    EXPECT_EQ(c.paths, 1u);
    EXPECT_EQ(host.outstanding_handles(), 4u);

    // Only w is freed by hand: v is attached to e and goes with it when e is freed, or TearDown
    // would count it.
    store.value_free(w);
    store.elempath_free(&p);
    free_tree(e);
}

// describe numbers handles per kind from 1 and marks freed ones as stale. Null gives "null", and
// an address the store never gave out is printed in hex.
TEST_F(ElementStoreFace, describes_handles_for_the_call_log) {
    ProElement e = nullptr;
    ProValue v = nullptr;
    store.element_alloc(1, &e);
    store.value_alloc(&v);
    store.value_free(v);

    EXPECT_EQ(store.describe(e), "elem#1");
    EXPECT_EQ(store.describe(v), "value#1 (stale)");
    EXPECT_EQ(store.describe(nullptr), "null");
    EXPECT_EQ(store.describe(reinterpret_cast<void *>(std::uintptr_t{0x1234})), "0x1234");
    free_tree(e);
}

}  // namespace
