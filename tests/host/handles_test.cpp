// The stand-in host's handle tables: handles that fit 32 bits at every word
// size, are never null, never reused, and unknown to a table of another kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "handles.h"

namespace {

struct Thing {
    int value = 0;
};
using ThingHandle = struct thing_handle *;

TEST(HandleTable, handles_fit_32_bits_and_are_never_null) {
    host::HandleTable<Thing> table(0x4D444C);  // "MDL"
    for (int i = 0; i < 1000; i++) {
        auto handle = table.add<ThingHandle>(std::make_unique<Thing>());
        const auto key = reinterpret_cast<std::uintptr_t>(handle);
        ASSERT_NE(key, 0u);
        ASSERT_LE(key, std::uintptr_t(0xFFFFFFFFu));
        ASSERT_EQ(key >> 24, 0x4Du) << "the tag's letter marks the handle";
    }
    EXPECT_EQ(table.live(), 1000u);
}

TEST(HandleTable, a_handle_of_another_kind_is_unknown_even_with_the_same_serial) {
    host::HandleTable<Thing> models(0x4D444C);  // "MDL"
    host::HandleTable<Thing> values(0x56414C);  // "VAL"
    auto model = models.add<ThingHandle>(std::make_unique<Thing>());
    auto value = values.add<ThingHandle>(std::make_unique<Thing>());
    EXPECT_EQ(models.serial(model), values.serial(value));
    EXPECT_NE(model, value);
    EXPECT_EQ(models.find(value), nullptr);
    EXPECT_EQ(values.find(model), nullptr);
    EXPECT_FALSE(models.remove(value));
    EXPECT_TRUE(models.marks(model));
    EXPECT_FALSE(models.marks(value));
    EXPECT_FALSE(models.marks(static_cast<ThingHandle>(nullptr)));
}

TEST(HandleTable, a_freed_handle_stays_stale_and_is_not_given_out_again) {
    host::HandleTable<Thing> table(0x435359);  // "CSY"
    auto first = table.add<ThingHandle>(std::make_unique<Thing>(Thing{1}));
    ASSERT_TRUE(table.remove(first));
    auto second = table.add<ThingHandle>(std::make_unique<Thing>(Thing{2}));
    EXPECT_NE(first, second);
    EXPECT_EQ(table.find(first), nullptr);
    EXPECT_TRUE(table.marks(first)) << "still of its kind, though stale";
    ASSERT_NE(table.find(second), nullptr);
    EXPECT_EQ(table.find(second)->value, 2);
}

// A copy holds its own copy of each live object under the same handle; a
// stale handle stays stale in it, and it goes on giving out fresh serials.
TEST(HandleTable, a_copy_knows_the_same_handles_and_owns_its_objects) {
    host::HandleTable<Thing> table(0x4D444C);  // "MDL"
    auto stale = table.add<ThingHandle>(std::make_unique<Thing>(Thing{1}));
    auto kept = table.add<ThingHandle>(std::make_unique<Thing>(Thing{2}));
    ASSERT_TRUE(table.remove(stale));

    host::HandleTable<Thing> copy = table;
    ASSERT_NE(copy.find(kept), nullptr);
    EXPECT_EQ(copy.find(kept)->value, 2);
    EXPECT_NE(copy.find(kept), table.find(kept));
    EXPECT_EQ(copy.find(stale), nullptr);
    EXPECT_EQ(copy.live(), 1u);
    copy.find(kept)->value = 3;
    EXPECT_EQ(table.find(kept)->value, 2);

    auto next = copy.add<ThingHandle>(std::make_unique<Thing>(Thing{4}));
    EXPECT_NE(next, stale);
    EXPECT_NE(next, kept);
    EXPECT_EQ(table.find(next), nullptr);

    table = copy;
    ASSERT_NE(table.find(next), nullptr);
    EXPECT_EQ(table.find(next)->value, 4);
    EXPECT_EQ(table.find(kept)->value, 3);
}

}  // namespace
