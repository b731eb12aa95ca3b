// Models: the model file, the dump, and the model functions of the add-in.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "api.h"
#include "host.h"
#include "host_entries.h"
#include "protk_host.h"
#include "report.h"
#include "temp_dir.h"
#include "textfiles.h"

namespace {

// Each test gets its own temporary directory and an empty model store, filled by load_file,
// load_text, load_default or add.
class ModelFileTest : public ::testing::Test {
protected:
    TempDir dir_{"models"};
    host::ModelStore store_;
};

// Models keep the file's order, the "current" name picks the current model, and the unknown key
// "units" is passed over; BOLT has no "features" key and still loads.
TEST_F(ModelFileTest, loads_models_in_order_with_the_current_one_and_ignores_unknown_keys) {
    std::string path = dir_.write("m.json", R"({
      "models": [{"name": "TOP", "type": "assembly", "features": []},
                 {"name": "BOLT", "type": "part"}],
      "current": "BOLT", "units": "mm"})");
    std::string error;
    ASSERT_TRUE(store_.load_file(path, &error)) << error;
    // summary gives one line per model, "model NAME: type", with " (current)" after the current
    // one.
    EXPECT_EQ(store_.summary(),
              (std::vector<std::string>{"model TOP: assembly", "model BOLT: part (current)"}));
    // current() and find(name) both give the model's handle, so the two compare equal.
    EXPECT_EQ(store_.current(), store_.find("BOLT"));
}

TEST_F(ModelFileTest, current_may_be_missing_or_null) {
    // Both texts go into the same store_; a size of 1 after the second load shows that a load
    // replaces the models rather than adding to them.
    for (const char *text : {R"({"models": [{"name": "A", "type": "part"}]})",
                             R"({"models": [{"name": "A", "type": "part"}], "current": null})"}) {
        SCOPED_TRACE(text);
        std::string error;
        ASSERT_TRUE(store_.load_file(dir_.write("m.json", text), &error)) << error;
        EXPECT_EQ(store_.current(), nullptr);
        EXPECT_EQ(store_.all().size(), 1u);
    }
}

// A dump written by dump_file and read by a fresh store gives the same summary, the current model
// and the multi-byte name included.
TEST_F(ModelFileTest, the_dump_reads_back_as_the_same_models) {
    store_.add("TOP", PRO_MDL_ASSEMBLY);
    store_.add("部品", PRO_MDL_PART);
    store_.set_current("部品");
    std::string path = dir_.path("dump.json");
    std::string error;
    ASSERT_TRUE(store_.dump_file(path, &error)) << error;
    host::ModelStore again;
    ASSERT_TRUE(again.load_file(path, &error)) << error;
    EXPECT_EQ(again.summary(), store_.summary());

    host::ModelStore none;
    none.add("A", PRO_MDL_PART);
    // With no current model, to_json writes "current" as null, in exactly this spacing.
    EXPECT_NE(none.to_json().find("\"current\": null"), std::string::npos) << none.to_json();
}

// The last guard of a dump: a number that the reader would refuse (nan and
// inf, which the JSON text can only write as null) is never written. The
// dump is refused with one line naming the file, the feature and what it
// holds, and the file keeps what it held, with nothing left beside it. A
// number that the dump does not write (a component's frame) is no matter.
TEST_F(ModelFileTest, a_dump_that_would_hold_a_number_that_is_not_finite_is_not_written) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *what;
        // A captureless lambda converts to this function pointer; each case gets both features so
        // it can spoil either one.
        void (*spoil)(host::Feature &csys, host::Feature &component, double value);
        double value;
        const char *error;   // after "PATH: cannot write the model file: "; null: written
    };
    // The error names the model, the feature id and the key, and prints the value as inf, -inf or
    // nan.
    const Case cases[] = {
        {"a frame's translation", [](host::Feature &c, host::Feature &, double v) { c.frame[3][1] = v; },
         inf, "model '部品', feature 1: \"frame\" holds inf, not a finite number"},
        {"a frame's rotation", [](host::Feature &c, host::Feature &, double v) { c.frame[0][0] = v; },
         nan, "model '部品', feature 1: \"frame\" holds nan, not a finite number"},
        {"an offset", [](host::Feature &c, host::Feature &, double v) { (*c.offsets)[5] = v; }, -inf,
         "model '部品', feature 1: \"offsets\" holds -inf, not a finite number"},
        {"a placement", [](host::Feature &, host::Feature &p, double v) { p.placement[3][0] = v; },
         nan, "model 'TOP', feature 11: \"placement\" holds nan, not a finite number"},
        {"a placement's last entry", [](host::Feature &, host::Feature &p, double v) { p.placement[3][3] = v; },
         -inf, "model 'TOP', feature 11: \"placement\" holds -inf, not a finite number"},
        {"a component's frame, which is not written",
         [](host::Feature &, host::Feature &p, double v) { p.frame[3][0] = v; }, nan, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host::ModelStore store;
        ProMdl top = store.add("TOP", PRO_MDL_ASSEMBLY);
        ProMdl part = store.add("部品", PRO_MDL_PART);
        // frame_from_offsets takes three rotations then three translations, so this csys sits at
        // (1, 2, 3) without a turn; its offsets repeat the same six numbers, and offsets[5] is the
        // third translation.
        host::Feature cs = host::csys_feature(1, "CS0", host::frame_from_offsets(0, 0, 0, 1, 2, 3));
        cs.offsets = std::array<double, 6>{0, 0, 0, 1, 2, 3};
        // add_feature returns a reference that spoil writes through, so the store's feature is
        // changed, not cs.
        host::Feature &csys = store.add_feature(part, cs);
        host::Feature &component =
            store.add_feature(top, host::component_feature(11, part, host::identity_frame(), false));
        c.spoil(csys, component, c.value);

        // Each case starts from a file whose text a refused dump must leave in place.
        const std::string path = dir_.write("m.json", "the model as it was\n");
        std::string error = "untouched";
        // A case without an error spoils a number the dump does not write: the dump must succeed
        // and read back.
        if (!c.error) {
            ASSERT_TRUE(store.dump_file(path, &error)) << error;
            host::ModelStore again;
            // The reread shows the written file holds no unreadable number.
            EXPECT_TRUE(again.load_file(path, &error)) << error;
            continue;
        }
        EXPECT_FALSE(store.dump_file(path, &error));
        // The error is the path, then the fixed text, then the case's words.
        EXPECT_EQ(error, path + ": cannot write the model file: " + c.error);
        EXPECT_EQ(host::read_file(path), std::optional<std::string>("the model as it was\n"));
        // The directory still holds only m.json, so the refused dump leaves no second file beside
        // it.
        EXPECT_EQ(dir_.names(), std::vector<std::string>{"m.json"});
        // Nor is a new file made.
        EXPECT_FALSE(store.dump_file(dir_.path("new.json"), nullptr));
        EXPECT_EQ(dir_.names(), std::vector<std::string>{"m.json"});
    }
}

// Thirty-one characters, the longest name a model or feature may have; with X added it is the
// 32-character name the wrong-file cases refuse.
const std::string kName31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";   // 31 characters

// Compares the bytes of the whole matrix, so -0.0 and 0.0 count as different, which == on doubles
// would call equal.
bool same_bits(const host::Matrix &a, const host::Matrix &b) {
    return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

// to_json of the read-back store must equal the first dump byte for byte, and each number read
// must carry the exact bits written, signed zeros and subnormals included.
TEST_F(ModelFileTest, a_dump_of_features_reads_back_bit_for_bit_and_dumps_the_same) {
    // The smallest positive subnormal double.
    const double tiny = std::numeric_limits<double>::denorm_min();
    ProMdl top = store_.add("TOP", PRO_MDL_ASSEMBLY);
    ProMdl part = store_.add("部品", PRO_MDL_PART);
    // Entries a careless writer loses: the sign of a zero, values near the
    // ends of the double range, and a value with all 17 digits.
    host::Matrix frame = host::frame_from_offsets(10, 20, 30, 0.1, 1e308, -2.2250738585072014e-308);
    // Column 3 of the first three rows gets -0.0, 1e-300 and the smallest subnormal, each far
    // below the 1e-9 of the rigid check that a read's error names.
    frame[0][3] = -0.0;
    frame[1][3] = 1e-300;
    frame[2][3] = tiny;
    host::Feature cs = host::csys_feature(1, "CS0", frame);
    // The offsets are checked apart from the frame, so they carry their own edge values rather
    // than the frame's six numbers.
    cs.offsets = std::array<double, 6>{-0.0, 1e-300, tiny, 0.30000000000000004, -1e308, 42};
    store_.add_feature(part, cs);
    // A feature built by hand, its type and status plain numbers that the dump must keep as they
    // are, as the reads of 917 and 5 below check.
    host::Feature odd;
    odd.id = 7;
    odd.type = 917;
    odd.name = "DATUM";
    odd.status = 5;
    store_.add_feature(part, odd);
    store_.add_feature(top, host::component_feature(
                                11, part, host::frame_from_offsets(-170, 45, -100, 1, 2, 3), false));
    // The last argument of component_feature sets constrained, as c11 and c12 show once read back.
    host::Feature constrained = host::component_feature(12, part, host::identity_frame(), true);
    constrained.status = PRO_FEAT_SUPPRESSED;
    // The constraint ties this component's CS0 to CS0 of the model reached from top through
    // component path {11}, in the order csys, owner, path, target.
    constrained.constraint = host::CsysConstraint{"CS0", top, {11}, "CS0"};
    store_.add_feature(top, constrained);
    // set_current also takes a handle.
    store_.set_current(top);

    std::string first = store_.to_json();
    host::ModelStore again;
    std::string error;
    ASSERT_TRUE(again.load_text(first, "dump", &error)) << error;
    // Dumping what was read gives the first text again, so the dump is stable under a read.
    EXPECT_EQ(again.to_json(), first);

    // find(name) gives a handle and find(handle) the Model, hence the nested calls.
    const host::Model &read_part = *again.find(again.find("部品"));
    ASSERT_EQ(read_part.features().size(), 2u);
    const host::Feature &read_cs = read_part.features()[0];
    EXPECT_TRUE(same_bits(read_cs.frame, frame));
    EXPECT_TRUE(std::signbit(read_cs.frame[0][3]));
    ASSERT_TRUE(read_cs.offsets);
    // Offsets are compared as raw bytes too, all six doubles.
    EXPECT_EQ(std::memcmp(read_cs.offsets->data(), cs.offsets->data(), sizeof(double) * 6), 0);
    EXPECT_EQ(read_part.features()[1].type, 917);
    EXPECT_EQ(read_part.features()[1].status, 5);

    const host::Model &read_top = *again.find(again.find("TOP"));
    const host::Feature &c11 = *read_top.feature(11);
    // The component's model is a handle of the new store, resolved again on reading, not the one
    // the first store gave.
    EXPECT_EQ(c11.model, again.find("部品"));
    EXPECT_FALSE(c11.constrained);
    EXPECT_TRUE(same_bits(c11.placement, host::frame_from_offsets(-170, 45, -100, 1, 2, 3)));
    const host::Feature &c12 = *read_top.feature(12);
    EXPECT_TRUE(c12.constrained);
    EXPECT_EQ(c12.status, PRO_FEAT_SUPPRESSED);
    ASSERT_TRUE(c12.constraint);
    // The target owner is likewise resolved to the new store's TOP.
    EXPECT_EQ(c12.constraint->target_owner, again.find("TOP"));
    EXPECT_EQ(c12.constraint->target_path, std::vector<int>{11});
    EXPECT_EQ(again.current(), again.find("TOP"));
}

// A placement may be given as rotate and translate or as a full matrix, a component may name a
// model that comes later in the file, and types and statuses may be plain numbers.
TEST_F(ModelFileTest, reads_frames_by_rotation_and_translation_and_components_of_later_models) {
    std::string error;
    ASSERT_TRUE(store_.load_text(R"({"current": "A", "models": [
        {"name": "A", "type": "assembly", "features": [
          {"id": 5, "type": "component", "model": "P",
           "placement": {"rotate": [10, 20, 30], "translate": [120, -45, 60]}},
          {"id": 6, "type": 1000, "model": "P", "status": 1,
           "placement": {"matrix": [[0, 1, 0, 0], [-1, 0, 0, 0], [0, 0, 1, 0], [4, 5, 6, 1]]}}]},
        {"name": "P", "type": "part", "features": [
          {"id": 1, "type": "csys", "name": "CS0", "frame": {"translate": [1, 2, 3]}},
          {"id": 2, "type": 979, "name": "CS9", "status": "suppressed"}]}]})",
                                 "m", &error))
        << error;
    const host::Model &a = *store_.find(store_.find("A"));
    // rotate [10, 20, 30] and translate [120, -45, 60] give the same bits as frame_from_offsets
    // with those six numbers in that order.
    EXPECT_TRUE(same_bits(a.feature(5)->placement, host::frame_from_offsets(10, 20, 30, 120, -45, 60)));
    EXPECT_EQ(a.feature(6)->status, PRO_FEAT_SUPPRESSED);
    // The matrix's last row [4, 5, 6, 1] is row 3, so entry [3][2] is its 6: rows are stored as
    // the file writes them.
    EXPECT_EQ(a.feature(6)->placement[3][2], 6.0);
    const host::Model &p = *store_.find(store_.find("P"));
    // A frame given only a translation reads as no turn at all.
    EXPECT_TRUE(same_bits(p.feature(1)->frame, host::frame_from_offsets(0, 0, 0, 1, 2, 3)));
    // Feature 2 was given a numeric type and a name, and counts as a coordinate system: it gets a
    // handle and is found by its name.
    EXPECT_TRUE(p.feature(2)->is_csys());
    EXPECT_NE(p.feature(2)->csys, nullptr);
    EXPECT_EQ(p.csys_named("CS9"), p.feature(2));
}

// A turn of any finite size is a turn within a full circle: its frame is
// finite and rigid, and one whole turn more or less changes it by rounding
// only, however many turns it is.
TEST_F(ModelFileTest, a_turn_of_any_size_reads_as_a_rigid_frame) {
    // within is the same turn reduced into a full circle, from which the frame may differ by
    // rounding only.
    struct Case {
        const char *rotate;
        std::array<double, 3> within;   // the same turn within a full circle
    };
    // 390 = 360 + 30, -330 = -360 + 30 and 750 = 720 + 30, all 30; the second row is 10000 turns
    // up and down from 30; the last uses std::fmod, whose remainder keeps the dividend's sign, so
    // -1e308 gives a negative angle.
    const Case cases[] = {
        {"[390, -330, 750]", {30, 30, 30}},
        {"[3600030, 0, -3599970]", {30, 0, 30}},
        {"[1e308, -1e308, 1.7976931348623157e308]", {std::fmod(1e308, 360.0),
                                                       std::fmod(-1e308, 360.0),
                                                       std::fmod(1.7976931348623157e308, 360.0)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotate);
        // The angles are pasted into the text as written, so the reader parses the huge values
        // itself.
        const std::string text = std::string(R"({"models": [{"name": "P", "type": "part", "features": [
            {"id": 1, "type": "csys", "name": "CS0", "frame": {"rotate": )") + c.rotate + "}}]}]}";
        std::string error;
        ASSERT_TRUE(store_.load_text(text, "m", &error)) << error;
        const host::Matrix &frame = store_.find(store_.find("P"))->feature(1)->frame;
        // is_rigid must hold even for the largest finite turns.
        EXPECT_TRUE(host::is_rigid(frame));
        const host::Matrix within =
            host::frame_from_offsets(c.within[0], c.within[1], c.within[2], 0, 0, 0);
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) EXPECT_NEAR(frame[i][j], within[i][j], 1e-12) << i << j;
    }
}

// The bound counts characters, not bytes: the Japanese name is 31 characters of three UTF-8 bytes
// each, 93 bytes, and still loads.
TEST_F(ModelFileTest, names_of_31_characters_are_kept) {
    const std::string japanese31 = "座標系座標系座標系座標系座標系座標系座標系座標系座標系座標系座";
    std::string error;
    ASSERT_TRUE(store_.load_text(R"({"models": [{"name": ")" + kName31 + R"(", "type": "part",
        "features": [{"id": 1, "type": "csys", "name": ")" + japanese31 + R"("}]}]})",
                                 "m", &error))
        << error;
    ASSERT_NE(store_.find(kName31), nullptr);
    EXPECT_NE(store_.find(store_.find(kName31))->csys_named(japanese31), nullptr);
}

// 999999999 is the highest id a file may give, and next_feature_id is one above it, 1000000000,
// still well within int.
TEST_F(ModelFileTest, the_highest_id_a_file_may_give_leaves_the_host_room_for_its_own) {
    std::string error;
    ASSERT_TRUE(store_.load_text(R"({"models": [{"name": "TOP", "type": "assembly", "features": [
        {"id": 999999999, "type": "component", "model": "P"}]}, {"name": "P", "type": "part"}]})",
                                 "m", &error))
        << error;
    const host::Model &top = *store_.find(store_.find("TOP"));
    ASSERT_NE(top.feature(999999999), nullptr);
    EXPECT_EQ(top.next_feature_id(), 1000000000);
}

// add_feature takes ids outside the file's bound; with INT_MAX as the highest id, one more would
// overflow, and next_feature_id answers 0.
TEST_F(ModelFileTest, a_model_given_the_largest_int_as_an_id_has_no_next_id) {
    ProMdl part = store_.add("P", PRO_MDL_PART);
    store_.add_feature(part, host::csys_feature(INT_MAX, "CS0"));
    EXPECT_EQ(store_.find(part)->next_feature_id(), 0);
}

// A chain of assemblies, each holding the next: a file of many models, each
// deep below the one before, which no step of the load may take in a
// recursion or a look through all the models read so far.
TEST_F(ModelFileTest, a_long_chain_of_assemblies_loads) {
    const int n = 5000;
    std::string text = R"({"current": "A0", "models": [)";
    // Model Ai holds one component, id 1, of model Ai+1; the last model, A4999, holds none, so the
    // chain is 4999 steps long.
    for (int i = 0; i < n; i++) {
        text += (i ? ", " : "") + std::string(R"({"name": "A)") + std::to_string(i) +
                R"(", "type": "assembly", "features": [)";
        if (i + 1 < n)
            text += R"({"id": 1, "type": "component", "model": "A)" + std::to_string(i + 1) + "\"}";
        text += "]}";
    }
    text += "]}";
    std::string error;
    // The load must get through 5000 nested references without failing.
    ASSERT_TRUE(store_.load_text(text, "chain", &error)) << error;
    ASSERT_EQ(store_.all().size(), std::size_t(n));
    int depth = 0;
    // The walk follows the first feature's model from the current model A0 until it reaches a
    // model without features.
    for (const host::Model *at = store_.find(store_.current()); !at->features().empty(); depth++)
        at = store_.find(at->features()[0].model);
    EXPECT_EQ(depth, n - 1);
}

// References spelled in another case, "top", "lay", "bracket" and "TOP", all resolve to the models
// named Top, LAY and Bracket.
TEST_F(ModelFileTest, every_name_of_a_model_finds_it_without_regard_to_case) {
    std::string error;
    ASSERT_TRUE(store_.load_text(R"({"current": "top", "models": [
        {"name": "Top", "type": "assembly", "features": [
          {"id": 11, "type": "component", "model": "lay", "constrained": true},
          {"id": 12, "type": "component", "model": "bracket", "constrained": true,
           "constraint": {"csys": "CS0", "assembly": "TOP", "path": [11], "target": "CS1"}}]},
        {"name": "LAY", "type": "part", "features": [{"id": 1, "type": "csys", "name": "CS1"}]},
        {"name": "Bracket", "type": "part", "features": [{"id": 2, "type": "csys", "name": "CS0"}]}]})",
                                 "m", &error))
        << error;
    EXPECT_EQ(store_.current(), store_.find("Top"));
    const host::Model &top = *store_.find(store_.find("Top"));
    EXPECT_EQ(top.features()[0].model, store_.find("LAY"));
    EXPECT_EQ(top.features()[1].model, store_.find("Bracket"));
    ASSERT_TRUE(top.features()[1].constraint);
    EXPECT_EQ(top.features()[1].constraint->target_owner, store_.find("Top"));
    // The dump spells each model as the model itself does.
    const std::string dump = store_.to_json();
    EXPECT_NE(dump.find(R"("current": "Top")"), std::string::npos) << dump;
    EXPECT_NE(dump.find(R"("model":"LAY")"), std::string::npos) << dump;
    EXPECT_NE(dump.find(R"("model":"Bracket")"), std::string::npos) << dump;
    EXPECT_NE(dump.find(R"("assembly":"Top")"), std::string::npos) << dump;
    // Not even the reference's own spelling, "bracket", is left in the dump.
    EXPECT_EQ(dump.find("bracket"), std::string::npos) << dump;
}

// The store has one lookup by name, the host's: without regard to case.
TEST_F(ModelFileTest, the_store_finds_and_makes_current_a_model_by_its_name_in_any_case) {
    // load_default gives TOP, LAYOUT, BRACKET, SUB and BOLT, with TOP current.
    store_.load_default();
    const ProMdl bolt = store_.find("BOLT");
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(store_.find(bolt)->name, "BOLT");
    for (const char *name : {"bolt", "Bolt", "bOlT"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(store_.find(name), bolt);
        // TOP is made current first, so each set_current(name) must move the current model back to
        // BOLT.
        store_.set_current("top");
        store_.set_current(name);
        EXPECT_EQ(store_.current(), bolt);
    }
    // A longer or shorter name, an empty one and one with a zero for the O are near misses that
    // find nothing.
    for (const char *name : {"BOLTS", "BOL", "", "B0LT"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(store_.find(name), nullptr);
        // set_current throws std::invalid_argument for a name that finds nothing, and the current
        // model stays BOLT.
        EXPECT_THROW(store_.set_current(std::string(name)), std::invalid_argument);
        EXPECT_EQ(store_.current(), bolt);
    }
}

// What no select can reach is a model's name only: a feature is named by
// what is typed at a prompt, as it is. Next to what is refused, what is not:
// a blank inside a name, U+00A0 (the first character after the C1 controls).
TEST_F(ModelFileTest, names_next_to_the_refused_ones_load) {
    // Model names with an inner blank, U+00A0 or other non-ASCII characters load; feature names
    // may even hold '/', '#' and outer blanks, which a model's name may not.
    const struct {
        const char *model;
        const char *feature;
    } cases[] = {
        {"SUB X", "CS/1"},
        {"A\u00A0B", "CS#1"},
        {"\u00BFSUB", " CS1 "},
        {"\u7F6E", "CS\u00A0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        // The model is named both as "current" and as the only model, so store_.current() finds
        // it.
        const std::string text = std::string(R"({"current": ")") + c.model +
                                 R"(", "models": [{"name": ")" + c.model +
                                 R"(", "type": "part", "features": [{"id": 1, "type": "csys", "name": ")" +
                                 c.feature + R"("}]}]})";
        std::string error;
        ASSERT_TRUE(store_.load_text(text, "m", &error)) << error;
        const host::Model &m = *store_.find(store_.current());
        // Names are kept byte for byte as the file gives them.
        EXPECT_EQ(m.name, c.model);
        EXPECT_EQ(m.features()[0].name, c.feature);
    }
}

// Objects under "notes" and under a feature's "extra" key look like features but are not read as
// such: the model keeps feature 3 only.
TEST_F(ModelFileTest, only_the_features_list_of_a_model_holds_its_features) {
    // Objects under other keys are no features.
    std::string error;
    ASSERT_TRUE(store_.load_text(R"({"models": [
        {"name": "P", "type": "part",
         "notes": [{"id": 2, "type": "csys", "name": "NOTE"}],
         "features": [{"id": 3, "type": "csys", "name": "CS0", "extra": [{"id": 4}]}]}]})",
                                 "m", &error))
        << error;
    EXPECT_EQ(store_.summary(), std::vector<std::string>{"model P: part"});
    const host::Model &p = *store_.find(store_.find("P"));
    ASSERT_EQ(p.features().size(), 1u);
    EXPECT_EQ(p.features()[0].id, 3);
    EXPECT_EQ(p.features()[0].name, "CS0");
}

// The default store is the assembly a placement works on: TOP places LAYOUT, BRACKET and SUB, SUB
// places BOLT, and LAYOUT, BRACKET, SUB and BOLT each have a CS0 at the identity frame.
TEST_F(ModelFileTest, the_default_model_holds_the_road_of_a_placement) {
    store_.load_default();
    EXPECT_EQ(store_.summary(),
              (std::vector<std::string>{"model TOP: assembly (current)", "model LAYOUT: part",
                                        "model BRACKET: part", "model SUB: assembly",
                                        "model BOLT: part"}));
    const host::Model &top = *store_.find(store_.find("TOP"));
    struct Placed {
        int id;
        const char *model;
        bool constrained;
        host::Matrix placement;
    };
    // BRACKET is the one unconstrained component and the one placed off the identity, turned by
    // 10, 20, 30 and moved to (120, -45, 60); SUB is moved 200 along x.
    const Placed placed[] = {
        {11, "LAYOUT", true, host::identity_frame()},
        {12, "BRACKET", false, host::frame_from_offsets(10, 20, 30, 120, -45, 60)},
        {13, "SUB", true, host::frame_from_offsets(0, 0, 0, 200, 0, 0)},
    };
    ASSERT_EQ(top.features().size(), 3u);
    for (std::size_t i = 0; i < 3; i++) {
        SCOPED_TRACE(placed[i].model);
        const host::Feature &f = top.features()[i];
        EXPECT_EQ(f.id, placed[i].id);
        EXPECT_TRUE(f.is_component());
        EXPECT_EQ(f.status, PRO_FEAT_ACTIVE);
        EXPECT_EQ(f.model, store_.find(placed[i].model));
        EXPECT_EQ(f.constrained, placed[i].constrained);
        EXPECT_TRUE(same_bits(f.placement, placed[i].placement));
    }
    // BOLT is placed by SUB's last feature, and is constrained.
    const host::Feature &bolt = store_.find(store_.find("SUB"))->features().back();
    EXPECT_EQ(bolt.model, store_.find("BOLT"));
    EXPECT_TRUE(bolt.constrained);
    for (const char *name : {"LAYOUT", "BRACKET", "SUB", "BOLT"}) {
        SCOPED_TRACE(name);
        const host::Feature *cs0 = store_.find(store_.find(name))->csys_named("CS0");
        ASSERT_NE(cs0, nullptr);
        EXPECT_TRUE(same_bits(cs0->frame, host::identity_frame()));
        EXPECT_EQ(cs0->status, PRO_FEAT_ACTIVE);
    }
}

// Every wrong model file: one line naming the file and the place, and the
// models as they were.
//
// Of a file that is no JSON, the line names the file and the line where the
// parser stopped, "PATH:LINE: bad JSON: ", and then the parser's own words,
// which are its own and not pinned here: only that they are there, shown as
// every input of an error line is (escaped, and cut).
enum class Words { ours, parsers };
// What the path names: the file of the text, no file, or a directory.
enum class Path { file, missing, directory };

// One wrong file: its name for the test, its text, the expected error after the path, whether the
// error ends in the parser's words, and what the path names.
struct WrongFile {
    const char *name;
    std::string text;
    std::string error;   // after "PATH"; of the parser's words, only what comes before them
    Words words = Words::ours;
    Path path = Path::file;
};

// gtest prints a parameter through PrintTo when one exists for its type, so a failing case shows
// its name instead of its text, which can be a megabyte long.
void PrintTo(const WrongFile &c, std::ostream *os) { *os << c.name; }

// TOP gets the given features and is followed by a part P with CS0; more, which must begin with a
// comma, adds models after P, so the first of them is models[2].
std::string model_with(const std::string &features, const std::string &more = "") {
    return R"({"models": [{"name": "TOP", "type": "assembly", "features": [)" + features +
           "]}, " + R"({"name": "P", "type": "part", "features": [{"id": 1, "type": "csys", "name": "CS0"}]})" +
           more + "]}";
}

// The characters of UTF-8 text.
std::size_t characters(const std::string &text) {
    // UTF-8 continuation bytes have the form 10xxxxxx; every other byte starts a character, so a
    // three-byte character counts once.
    std::size_t n = 0;
    for (unsigned char b : text) n += (b & 0xC0) != 0x80;
    return n;
}

// Each case runs with a fresh temporary directory and store.
class WrongModelFile : public ModelFileTest, public ::testing::WithParamInterface<WrongFile> {};

TEST_P(WrongModelFile, gives_one_error_line_with_the_place_and_changes_nothing) {
    const WrongFile &c = GetParam();
    // The store is filled first, so a failed load must leave these models, not an empty store.
    store_.load_default();
    const std::string before = store_.to_json();
    // Path::missing names a file never written, and Path::directory the temporary directory
    // itself.
    const std::string path = c.path == Path::file      ? dir_.write("bad.json", c.text)
                             : c.path == Path::missing ? dir_.path("missing.json")
                                                       : dir_.path();
    std::string error;
    EXPECT_FALSE(store_.load_file(path, &error));
    if (c.words == Words::ours) {
        // Our own words are pinned exactly.
        EXPECT_EQ(error, path + c.error);
    } else {
        // Up to the end of the fixed prefix the error is pinned; the rest is the parser's words.
        ASSERT_EQ(error.substr(0, path.size() + c.error.size()), path + c.error) << error;
        const std::string said = error.substr(path.size() + c.error.size());
        EXPECT_NE(said, "");
        EXPECT_EQ(host::escape_bytes(said), said);   // no raw byte of the file left in it
        // The parser's words are cut like any input shown, at most kShownInputMax characters plus
        // three, room for the "..." that ends a cut input, as in the long-name cases.
        EXPECT_LE(characters(said), host::kShownInputMax + 3) << said.substr(0, 2000);
    }
    // The error is one line, even for a name holding a line break, which shows escaped.
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // The whole store, current model included, must dump as it did before the load.
    EXPECT_EQ(store_.to_json(), before);
}

// Files that are truncated, oversized or no text at all.
const std::string kDeepNesting = std::string(100000, '[') + std::string(100000, ']');
const std::string kDeepUnclosed = std::string(100000, '[');
// A well-formed file whose one name is a million characters: refused by length, shown cut to 200.
const std::string kMegabyteName =
    R"({"models": [{"name": ")" + std::string(1000000, 'N') + R"(", "type": "part"}]})";
// What a feature id outside 1 to 999999999 is told, on the first feature of TOP.
const std::string kIdOutOfRange =
    ": model 'TOP', features[0]: \"id\" must be a whole number from 1 to 999999999";
// The literal holds NUL bytes, so it is passed with its length, sizeof less the literal's own
// terminator, rather than read up to the first NUL.
const char kUtf16[] = "\xFF\xFE{\0\"\0";

// Each case's name becomes its test's name, so names must stay distinct identifiers. Where a file
// has several faults, the line expected is the first met: bad JSON, a key given twice included,
// before every model check; a model's own fields before its features; earlier models before later
// ones. A model whose "name" comes after its features is still named by its index, models[0]. Ids
// are bounded by 999999999 rather than the int range, so INT_MAX is refused too.
INSTANTIATE_TEST_SUITE_P(
    Files, WrongModelFile,
    ::testing::Values(
        WrongFile{"unknown_model",
                  model_with(R"({"id": 11, "type": "component", "model": "NOPE"})"),
                  ": model 'TOP', feature 11: component of model 'NOPE', which the file does not hold"},
        WrongFile{"duplicate_feature_ids",
                  model_with(R"({"id": 11, "type": "component", "model": "P"},
                                {"id": 11, "type": "csys", "name": "CS0"})"),
                  ": model 'TOP', feature 11: the model already has a feature of this id"},
        WrongFile{"duplicate_model_names_without_regard_to_case",
                  model_with("", R"(, {"name": "top", "type": "part"})"),
                  ": models[2]: model 'top' is already there as 'TOP'"},
        WrongFile{"a_model_placing_itself",
                  model_with(R"({"id": 11, "type": "component", "model": "TOP"})"),
                  ": model 'TOP', feature 11: component cycle: TOP -> TOP"},
        WrongFile{"a_cycle_through_other_assemblies",
                  R"({"models": [
                      {"name": "A", "type": "assembly", "features": [{"id": 1, "type": "component", "model": "B"}]},
                      {"name": "B", "type": "assembly", "features": [{"id": 2, "type": "component", "model": "C"}]},
                      {"name": "C", "type": "assembly", "features": [{"id": 3, "type": "component", "model": "A"}]}]})",
                  ": model 'C', feature 3: component cycle: A -> B -> C -> A"},
        WrongFile{"a_part_holding_a_component",
                  R"({"models": [{"name": "P", "type": "part", "features": [
                      {"id": 1, "type": "component", "model": "Q"}]}, {"name": "Q", "type": "part"}]})",
                  ": model 'P', feature 1: a part holds no components (only an assembly does)"},
        WrongFile{"a_matrix_that_is_not_rigid",
                  model_with(R"({"id": 11, "type": "component", "model": "P", "placement":
                      {"matrix": [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1.000001, 0], [0, 0, 0, 1]]}})"),
                  ": model 'TOP', feature 11: \"placement\" matrix is not a rigid transform (within 1e-9)"},
        WrongFile{"a_mirroring_matrix",
                  model_with("", R"(, {"name": "Q", "type": "part", "features": [{"id": 1, "type": "csys",
                      "name": "CS0", "frame": {"matrix": [[-1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]}}]})"),
                  ": model 'Q', feature 1: \"frame\" matrix is not a rigid transform (within 1e-9)"},
        WrongFile{"a_name_of_32_characters",
                  model_with("", R"(, {"name": ")" + kName31 + R"(X", "type": "part"})"),
                  ": models[2]: \"name\" '" + kName31 + "X' is longer than 31 characters"},
        WrongFile{"a_long_name_shown_cut_to_200_characters",
                  model_with("", R"(, {"name": ")" + std::string(250, 'N') + R"(", "type": "part"})"),
                  ": models[2]: \"name\" '" + std::string(200, 'N') + "...' is longer than 31 characters"},
        WrongFile{"a_feature_name_of_32_japanese_characters",
                  model_with(R"({"id": 11, "type": "csys", "name": "座標系座標系座標系座標系座標系座標系座標系座標系座標系座標系座標"})"),
                  ": model 'TOP', feature 11: \"name\" '座標系座標系座標系座標系座標系座標系座標系座標系座標系座標系座標' is longer than 31 characters"},
        WrongFile{"a_nul_in_a_name",
                  model_with(R"({"id": 11, "type": "csys", "name": "CS\u00000"})"),
                  ": model 'TOP', feature 11: \"name\" 'CS\\x000' holds a control character"},
        // A line break in a name would split the lines that show it.
        WrongFile{"a_line_break_in_a_model_name",
                  model_with("", R"(, {"name": "A\nB", "type": "part"})"),
                  ": models[2]: \"name\" 'A\\x0AB' holds a control character"},
        WrongFile{"a_tab_in_a_feature_name",
                  model_with(R"({"id": 11, "type": "csys", "name": "CS\t1"})"),
                  ": model 'TOP', feature 11: \"name\" 'CS\\x091' holds a control character"},
        WrongFile{"a_delete_in_a_model_name",
                  model_with("", R"(, {"name": "A\u007F", "type": "part"})"),
                  ": models[2]: \"name\" 'A\\x7F' holds a control character"},
        // A C1 control is one as well: a terminal acts on U+009B as on ESC [.
        WrongFile{"a_c1_control_in_a_model_name",
                  model_with("", R"(, {"name": "A\u009B31m", "type": "part"})"),
                  ": models[2]: \"name\" 'A\\xC2\\x9B31m' holds a control character"},
        WrongFile{"the_first_c1_control_in_a_feature_name",
                  model_with(R"({"id": 11, "type": "csys", "name": "CS\u0080"})"),
                  ": model 'TOP', feature 11: \"name\" 'CS\\xC2\\x80' holds a control character"},
        WrongFile{"the_last_c1_control_in_a_feature_name",
                  model_with(R"({"id": 11, "type": "csys", "name": "CS\u009F"})"),
                  ": model 'TOP', feature 11: \"name\" 'CS\\xC2\\x9F' holds a control character"},
        // A select names a model by a step of a component path: "/" parts the
        // steps, "#" starts a component's id, and the line's blanks are lost.
        WrongFile{"a_slash_in_a_model_name",
                  model_with("", R"(, {"name": "SUB/X", "type": "part"})"),
                  ": models[2]: \"name\" 'SUB/X' holds '/', which parts the steps of a "
                  "component path: no select could name the model"},
        WrongFile{"a_hash_in_a_model_name",
                  model_with("", R"(, {"name": "SUB#1", "type": "assembly"})"),
                  ": models[2]: \"name\" 'SUB#1' holds '#', which comes before a component's id "
                  "in a component path: no select could name the model"},
        WrongFile{"a_blank_before_a_model_name",
                  model_with("", R"(, {"name": " SUB", "type": "part"})"),
                  ": models[2]: \"name\" ' SUB' starts or ends with a blank, which a select "
                  "drops: no select could name the model"},
        WrongFile{"a_blank_after_a_model_name",
                  R"({"models": [{"name": "SUB ", "type": "part"}]})",
                  ": models[0]: \"name\" 'SUB ' starts or ends with a blank, which a select "
                  "drops: no select could name the model"},
        WrongFile{"a_model_name_of_one_blank",
                  R"({"models": [{"name": " ", "type": "part"}]})",
                  ": models[0]: \"name\" ' ' starts or ends with a blank, which a select "
                  "drops: no select could name the model"},
        WrongFile{"a_number_beyond_the_double_range",
                  "{\"models\": [\n  {\"name\": \"P\", \"type\": \"part\", \"features\": [\n"
                  "    {\"id\": 1, \"type\": \"csys\", \"name\": \"CS0\", \"frame\": {\"translate\": [1e400, 0, 0]}}]}]}",
                  ":3: bad JSON: ", Words::parsers},
        // The parser would stop at a NUL byte and leave the rest of the file unread.
        WrongFile{"a_nul_byte_after_the_document",
                  std::string(R"({"models": [{"name": "A", "type": "part"}]})") + '\0' +
                      " and then anything {{",
                  ":1: bad JSON: a NUL byte at column 44"},
        WrongFile{"a_nul_byte_on_a_later_line",
                  std::string("{\"models\": [\n  {\"name\": \"A\", \"type\": \"part\"}") + '\0' +
                      "\n]}",
                  ":2: bad JSON: a NUL byte at column 32"},
        WrongFile{"an_id_beyond_the_int_range",
                  model_with(R"({"id": 4294967297, "type": "csys", "name": "CS0"})"),
                  kIdOutOfRange},
        // The host's own ids go on from one above a model's highest.
        WrongFile{"an_id_of_the_largest_int",
                  model_with(R"({"id": 2147483647, "type": "csys", "name": "CS0"})"),
                  kIdOutOfRange},
        WrongFile{"an_id_one_above_the_bound",
                  model_with(R"({"id": 1000000000, "type": "component", "model": "P"})"),
                  kIdOutOfRange},
        WrongFile{"an_id_beyond_every_integer",
                  model_with(R"({"id": 18446744073709551616, "type": "csys", "name": "CS0"})"),
                  kIdOutOfRange},
        WrongFile{"a_negative_id",
                  model_with(R"({"id": -5, "type": "csys", "name": "CS0"})"),
                  kIdOutOfRange},
        WrongFile{"a_fractional_id",
                  model_with(R"({"id": 1.5, "type": "csys", "name": "CS0"})"),
                  kIdOutOfRange},
        WrongFile{"an_id_below_one",
                  model_with(R"({"id": 0, "type": "csys", "name": "CS0"})"),
                  kIdOutOfRange},
        WrongFile{"an_id_of_text",
                  model_with(R"({"id": "11", "type": "csys", "name": "CS0"})"),
                  kIdOutOfRange},
        WrongFile{"a_model_that_is_a_number",
                  R"({"models": [{"name": "P", "type": "part"}, 7]})",
                  ": models[1]: a model must be an object"},
        WrongFile{"a_model_that_is_a_list_before_a_model_error",
                  R"({"models": [[{"name": "P", "type": "part"}], {"name": "Q"}]})",
                  ": models[0]: a model must be an object"},
        WrongFile{"a_model_error_after_a_list_of_good_models",
                  R"({"models": [{"name": "P", "type": "part"}, {"name": "Q", "type": "part"},
                                 {"name": "p", "type": "assembly", "features": [{"id": 1, "type": "csys", "name": "CS0"}]}]})",
                  ": models[2]: model 'p' is already there as 'P'"},
        // The parser would keep the last value of a key given twice without a word.
        WrongFile{"two_models_lists",
                  "{\"models\": [{\"name\": \"P\", \"type\": \"part\"}],\n \"models\": []}",
                  ":2: bad JSON: the key 'models' is given twice in one object"},
        WrongFile{"a_model_name_given_twice",
                  "{\"models\": [\n  {\"name\": \"P\", \"type\": \"part\",\n   \"name\": \"Q\"}]}",
                  ":3: bad JSON: the key 'name' is given twice in one object"},
        WrongFile{"a_feature_id_given_twice",
                  "{\"models\": [{\"name\": \"P\", \"type\": \"part\", \"features\": [\n"
                  "  {\"id\": 1, \"type\": \"csys\", \"name\": \"CS0\"},\n"
                  "  {\"id\": 2, \"type\": \"csys\", \"name\": \"CS1\",\n"
                  "   \"id\": 3}]}]}",
                  ":4: bad JSON: the key 'id' is given twice in one object"},
        WrongFile{"a_rotation_given_twice_inside_a_placement",
                  model_with(R"({"id": 11, "type": "component", "model": "P",
                      "placement": {"rotate": [1, 2, 3], "translate": [0, 0, 0], "rotate": [0, 0, 0]}})"),
                  ":2: bad JSON: the key 'rotate' is given twice in one object"},
        WrongFile{"a_key_given_twice_after_an_error_of_an_earlier_model",
                  "{\"models\": [{\"name\": \"P\", \"type\": \"drawing\"},\n"
                  "  {\"name\": \"Q\", \"type\": \"part\", \"type\": \"part\"}]}",
                  ":2: bad JSON: the key 'type' is given twice in one object"},
        WrongFile{"features_not_a_list",
                  R"({"models": [{"name": "P", "type": "part", "features": {"id": 1}}]})",
                  ": model 'P': \"features\" must be a list"},
        WrongFile{"a_feature_that_is_a_list",
                  model_with(R"([{"id": 11, "type": "csys", "name": "CS0"}])"),
                  ": model 'TOP', features[0]: a feature must be an object"},
        WrongFile{"a_feature_error_in_a_model_named_after_its_features",
                  R"({"models": [{"type": "part", "features": [{"id": 1, "type": "csys", "name": "CS0"},
                      {"id": "x"}], "name": "P"}]})",
                  ": models[0], features[1]: \"id\" must be a whole number from 1 to 999999999"},
        WrongFile{"a_model_error_before_a_feature_error_of_the_same_model",
                  R"({"models": [{"name": "P", "type": "drawing", "features": [{"id": "x"}]}]})",
                  ": models[0]: \"type\" must be \"assembly\" or \"part\""},
        WrongFile{"an_earlier_model_error_before_a_later_feature_error",
                  R"({"models": [{"name": "P", "type": "part", "features": [{"id": 1, "type": "x"}]},
                      {"name": "Q", "type": "part", "features": [{"id": "x"}]}]})",
                  ": model 'P', feature 1: \"type\" must be \"csys\", \"component\" or a whole number"},
        WrongFile{"a_feature_not_an_object",
                  model_with("[1, 2]"), ": model 'TOP', features[0]: a feature must be an object"},
        WrongFile{"an_unknown_feature_type",
                  model_with(R"({"id": 11, "type": "hole"})"),
                  ": model 'TOP', feature 11: \"type\" must be \"csys\", \"component\" or a whole number"},
        WrongFile{"a_status_of_another_type",
                  model_with(R"({"id": 11, "type": "csys", "name": "CS0", "status": true})"),
                  ": model 'TOP', feature 11: \"status\" must be \"active\", \"suppressed\" or a whole number"},
        WrongFile{"a_placement_not_an_object",
                  model_with(R"({"id": 11, "type": "component", "model": "P", "placement": [1, 2]})"),
                  ": model 'TOP', feature 11: \"placement\" must be an object"},
        WrongFile{"a_rotation_of_two_numbers",
                  model_with(R"({"id": 11, "type": "component", "model": "P", "placement": {"rotate": [1, 2]}})"),
                  ": model 'TOP', feature 11: \"placement\" rotate must be a list of 3 numbers"},
        WrongFile{"a_matrix_row_of_text",
                  model_with(R"({"id": 11, "type": "component", "model": "P", "placement":
                      {"matrix": [[1, 0, 0, 0], [0, 1, 0, "0"], [0, 0, 1, 0], [0, 0, 0, 1]]}})"),
                  ": model 'TOP', feature 11: \"placement\" matrix row 1 must be a list of 4 numbers"},
        WrongFile{"constrained_not_a_flag",
                  model_with(R"({"id": 11, "type": "component", "model": "P", "constrained": "yes"})"),
                  ": model 'TOP', feature 11: \"constrained\" must be true or false"},
        WrongFile{"a_frame_on_a_component",
                  model_with(R"({"id": 11, "type": "component", "model": "P", "frame": {}})"),
                  ": model 'TOP', feature 11: \"frame\" belongs to a coordinate system"},
        WrongFile{"a_csys_without_a_name",
                  model_with(R"({"id": 11, "type": "csys"})"),
                  ": model 'TOP', feature 11: a coordinate system needs a \"name\""},
        WrongFile{"a_constraint_to_a_missing_csys",
                  model_with(R"({"id": 11, "type": "component", "model": "P", "constrained": true,
                      "constraint": {"csys": "CS0", "assembly": "TOP", "path": [12], "target": "CS5"}},
                      {"id": 12, "type": "component", "model": "P"})"),
                  ": model 'TOP', feature 11: constraint: model 'P' has no coordinate system 'CS5'"},
        WrongFile{"a_constraint_through_a_missing_component",
                  model_with(R"({"id": 11, "type": "component", "model": "P", "constrained": true,
                      "constraint": {"csys": "CS0", "assembly": "TOP", "path": [13], "target": "CS0"}})"),
                  ": model 'TOP', feature 11: constraint: model 'TOP' has no component 13"},
        WrongFile{"a_model_name_of_another_type",
                  R"({"models": [{"name": 5, "type": "part"}]})",
                  ": models[0]: \"name\" must be a non-empty string"},
        WrongFile{"current_of_another_type",
                  R"({"models": [], "current": 1})", ": \"current\" must be a model name or null"},
        WrongFile{"truncated_json",
                  "{\"models\": [\n  {\"name\": \"P\", \"type\": \"pa",
                  ":2: bad JSON: ", Words::parsers},
        WrongFile{"bytes_that_are_not_utf8",
                  "{\"models\": [{\"name\": \"P\xff\xfe\", \"type\": \"part\"}]}",
                  ":1: bad JSON: ", Words::parsers},
        WrongFile{"no_such_file", "", ": cannot read the model file: no such file or directory",
                  Words::ours, Path::missing},
        WrongFile{"a_directory", "", ": is a directory, not a model file", Words::ours,
                  Path::directory},
        WrongFile{"a_syntax_error_on_the_third_line",
                  "{\n  \"models\": [\n    {\"name\": \"A\",, }\n  ]\n}", ":3: bad JSON: ",
                  Words::parsers},
        WrongFile{"a_word_that_is_no_value_on_the_third_line", "{\n  \"models\": [\n    oops\n  ]\n}",
                  ":3: bad JSON: ", Words::parsers},
        WrongFile{"an_unclosed_object", "{\"models\": []", ":1: bad JSON: ", Words::parsers},
        WrongFile{"a_list_for_the_file", "[1, 2]", ": the model file is not a JSON object"},
        WrongFile{"no_models", "{\"current\": \"A\"}", ": \"models\" must be a list"},
        WrongFile{"a_model_type_that_is_neither",
                  R"({"models": [{"name": "A", "type": "drawing"}]})",
                  ": models[0]: \"type\" must be \"assembly\" or \"part\""},
        WrongFile{"a_model_without_a_name", R"({"models": [{"type": "part"}]})",
                  ": models[0]: \"name\" must be a non-empty string"},
        WrongFile{"duplicate_model_names",
                  R"({"models": [{"name": "A", "type": "part"}, {"name": "A", "type": "part"}]})",
                  ": models[1]: model 'A' is already there"},
        WrongFile{"current_naming_no_model",
                  R"({"models": [{"name": "A", "type": "part"}], "current": "B"})",
                  ": \"current\" names no model: 'B'"},
        WrongFile{"a_cycle_of_two_assemblies",
                  R"({"models": [{"name": "A", "type": "assembly", "features": [
                      {"id": 1, "type": "component", "model": "B"}]},
                      {"name": "B", "type": "assembly", "features": [
                      {"id": 2, "type": "component", "model": "A"}]}]})",
                  ": model 'B', feature 2: component cycle: A -> B -> A"},
        WrongFile{"a_component_model_of_another_type",
                  R"({"models": [{"name": "A", "type": "assembly", "features": [{"id": 1,
                      "type": "component", "model": ["B"]}]}]})",
                  ": model 'A', feature 1: \"model\" must be a string"},
        WrongFile{"an_empty_file", "", ":1: bad JSON: ", Words::parsers},
        WrongFile{"a_file_cut_inside_a_string", R"({"models": [{"name": "TO)", ":1: bad JSON: ",
                  Words::parsers},
        WrongFile{"a_file_cut_after_a_key", "{\n  \"models\"", ":2: bad JSON: ", Words::parsers},
        WrongFile{"a_file_cut_inside_a_character", "{\"models\": [{\"name\": \"\xE9\x83",
                  ":1: bad JSON: ", Words::parsers},
        WrongFile{"a_file_of_binary_bytes", "\x89PNG\r\n\x1A\n", ":1: bad JSON: ", Words::parsers},
        WrongFile{"a_file_in_utf16", std::string(kUtf16, sizeof kUtf16 - 1),
                  ":1: bad JSON: a NUL byte at column 4"},
        WrongFile{"a_file_nested_100000_deep", kDeepNesting, ": the model file is not a JSON object"},
        WrongFile{"a_file_nested_100000_deep_and_cut", kDeepUnclosed, ":1: bad JSON: ",
                  Words::parsers},
        WrongFile{"a_model_name_of_a_million_characters", kMegabyteName,
                  ": models[0]: \"name\" '" + std::string(200, 'N') +
                      "...' is longer than 31 characters"}),
    [](const ::testing::TestParamInfo<WrongFile> &info) { return info.param.name; });

// Builds a feature with only id, type and name set; every other field keeps its default.
host::Feature named_feature(int id, ProFeattype type, const std::string &name) {
    host::Feature f;
    f.id = id;
    f.type = type;
    f.name = name;
    return f;
}

TEST(ModelStore, the_last_feature_taken_off_frees_its_id_its_name_and_its_handle) {
    host::ModelStore store;
    ProMdl layout = store.add("LAYOUT", PRO_MDL_PART);
    host::Model &m = *store.find(layout);
    store.add_feature(layout, named_feature(1, PRO_FEAT_CSYS, "CS0"));
    store.add_feature(layout, named_feature(2, PRO_FEAT_CSYS, "CS1"));
    store.add_feature(layout, named_feature(3, 917, "cs3"));
    // next_csys_name gives CS and the lowest number no feature's name holds, case ignored and
    // whatever the feature's type: CS0 and CS1 are taken and "cs3" holds CS3, so CS2.
    ASSERT_EQ(m.next_csys_name(), "CS2");
    // The handle is kept to check below that removal frees it too.
    const ProCsys cs2 = store.add_feature(layout, named_feature(4, PRO_FEAT_CSYS, "CS2")).csys;
    store.add_feature(layout, named_feature(5, PRO_FEAT_CSYS, "CS3"));
    // With CS2 and CS3 added, every number up to 3 is held, so CS4.
    EXPECT_EQ(m.next_csys_name(), "CS4");

    // CS3 goes, but "cs3" still bears the name.
    ASSERT_TRUE(store.remove_last_feature(layout));
    EXPECT_EQ(m.next_csys_name(), "CS4");
    EXPECT_EQ(m.feature(5), nullptr);
    EXPECT_EQ(m.csys_named("CS3"), nullptr);

    // Removing feature 4 frees CS2 again, its handle no longer finds a feature, and CS1 keeps its
    // id.
    ASSERT_TRUE(store.remove_last_feature(layout));
    EXPECT_EQ(m.features().size(), 3u);
    EXPECT_EQ(m.feature(4), nullptr);
    EXPECT_EQ(m.csys_named("CS2"), nullptr);
    EXPECT_EQ(store.find_csys(cs2), nullptr);
    EXPECT_EQ(m.next_csys_name(), "CS2");
    EXPECT_EQ(m.csys_named("CS1")->id, 2);

    // The id and the name may join again; ids handed out stay above both.
    store.add_feature(layout, named_feature(4, PRO_FEAT_CSYS, "CS2"));
    EXPECT_EQ(m.csys_named("CS2")->id, 4);
    // With CS2 back and "cs3" still holding CS3, the next is CS4 again.
    EXPECT_EQ(m.next_csys_name(), "CS4");
    // The highest id this model held is 5, so the next is 6, though feature 5 is gone.
    EXPECT_EQ(m.next_feature_id(), 6);

    // Of two components of one model, the first stays the first.
    ProMdl top = store.add("TOP", PRO_MDL_ASSEMBLY);
    // Two components of LAYOUT, ids 7 and 8, in that order.
    for (int id : {7, 8}) {
        host::Feature c = named_feature(id, PRO_FEAT_COMPONENT, "LAYOUT");
        c.model = layout;
        store.add_feature(top, c);
    }
    ASSERT_TRUE(store.remove_last_feature(top));
    // first_component_of answers 7 once 8 is gone, and null once neither is left.
    EXPECT_EQ(store.find(top)->first_component_of(layout)->id, 7);
    ASSERT_TRUE(store.remove_last_feature(top));
    EXPECT_EQ(store.find(top)->first_component_of(layout), nullptr);

    // Nothing is left in top, and a null model holds nothing, so both removals fail.
    EXPECT_FALSE(store.remove_last_feature(top));
    EXPECT_FALSE(store.remove_last_feature(nullptr));
}

// With no model loaded there is no current model: the call answers bad context and leaves the
// output, while a null output is answered as bad input, not bad context.
TEST(ModelFunctions, current_model_answers_bad_context_without_one_and_leaves_the_output) {
    // entry answers from the models of h, as the load below shows.
    host::Host h;
    const HostEntries entry;
    ProMdl model = reinterpret_cast<ProMdl>(std::uintptr_t(0x5a5a));
    EXPECT_EQ(entry.ProMdlCurrentGet(&model), PRO_TK_BAD_CONTEXT);
    EXPECT_EQ(model, reinterpret_cast<ProMdl>(std::uintptr_t(0x5a5a)));
    EXPECT_EQ(entry.ProMdlCurrentGet(nullptr), PRO_TK_BAD_INPUTS);

    // load_default makes TOP current.
    h.models().load_default();
    ASSERT_EQ(entry.ProMdlCurrentGet(&model), PRO_TK_NO_ERROR);
    EXPECT_EQ(model, h.models().find("TOP"));
}

TEST(ModelFunctions, type_of_a_known_model_and_bad_inputs_for_anything_else) {
    host::Host h;
    ProMdl part = h.models().add("BOLT", PRO_MDL_PART);
    ProMdl top = h.models().add("TOP", PRO_MDL_ASSEMBLY);
    const HostEntries entry;
    ProMdlType type = -1;
    ASSERT_EQ(entry.ProMdlTypeGet(part, &type), PRO_TK_NO_ERROR);
    EXPECT_EQ(type, PRO_MDL_PART);
    ASSERT_EQ(entry.ProMdlTypeGet(top, &type), PRO_TK_NO_ERROR);
    EXPECT_EQ(type, PRO_MDL_ASSEMBLY);

    // A handle of a model that is gone and one the host never gave.
    h.models().clear();
    // Null, the handle of the cleared BOLT and the address of a local: none is a model the host
    // holds, so each is refused and type stays -1.
    const ProMdl unknown[] = {nullptr, part, reinterpret_cast<ProMdl>(&type)};
    for (ProMdl m : unknown) {
        type = -1;
        EXPECT_EQ(entry.ProMdlTypeGet(m, &type), PRO_TK_BAD_INPUTS);
        EXPECT_EQ(type, -1);
    }
    // A model added after clear is known again; only the null output fails here.
    ProMdl again = h.models().add("A", PRO_MDL_PART);
    EXPECT_EQ(entry.ProMdlTypeGet(again, nullptr), PRO_TK_BAD_INPUTS);
    // The log names the model by its name, A, and the null output as null.
    EXPECT_EQ(h.log().calls("ProMdlTypeGet").back(), (std::vector<std::string>{"A", "null"}));
}

}  // namespace
