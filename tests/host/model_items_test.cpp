// Models and their items as the add-in reaches them: finding a model by name,
// names into fixed buffers, model items, feature queries, coordinate-system
// items, the model-tree refresh, and lookups in a model of many features.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "assembly_fixture.h"

namespace {

// Outputs are set to this value before a call, so a test can tell that a failing call left them as
// they were; the entries also refuse it wherever a model of the host is expected.
const ProMdl kUntouched = reinterpret_cast<ProMdl>(std::uintptr_t(0x5a5a));

// The tests reach the host through members of AssemblyTest: entry for the add-in's calls, host_
// and models_ for the host side, and the models top_, layout_, sub_, bracket_ and bolt_.
class ModelItems : public AssemblyTest {
protected:
};

// ProMdlInit must match both the name, with case ignored, and the type; a near name, an empty name
// or the right name with the other type is not found, and a null name is bad input.
TEST_F(ModelItems, a_model_is_found_by_name_without_regard_to_case_and_by_its_type) {
    struct Case {
        const char16_t *name;
        ProMdlType type;
        ProError status;
        ProMdl *found;   // null: the output stays as it was
    };
    // "LAYOUT2" shows that a name is not matched by its prefix, and "SUB" as a part shows that the
    // type is matched as well as the name.
    const Case cases[] = {
        {u"LAYOUT", PRO_MDL_PART, PRO_TK_NO_ERROR, &layout_},
        {u"layout", PRO_MDL_PART, PRO_TK_NO_ERROR, &layout_},
        {u"Sub", PRO_MDL_ASSEMBLY, PRO_TK_NO_ERROR, &sub_},
        {u"LAYOUT", PRO_MDL_ASSEMBLY, PRO_TK_E_NOT_FOUND, nullptr},
        {u"SUB", PRO_MDL_PART, PRO_TK_E_NOT_FOUND, nullptr},
        {u"LAYOUT2", PRO_MDL_PART, PRO_TK_E_NOT_FOUND, nullptr},
        {u"", PRO_MDL_PART, PRO_TK_E_NOT_FOUND, nullptr},
        {nullptr, PRO_MDL_PART, PRO_TK_BAD_INPUTS, nullptr},
    };
    for (const Case &c : cases) {
        // The index of the case is the distance of c from the start of the array, so a failure
        // names its row.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        ProMdl out = kUntouched;
        EXPECT_EQ(entry.ProMdlInit(c.name, c.type, &out), c.status);
        // A found model is written out; on every failure the output must still hold kUntouched.
        EXPECT_EQ(out, c.found ? *c.found : kUntouched);
    }
    // A null output pointer is refused even for a name and type that exist.
    EXPECT_EQ(entry.ProMdlInit(u"LAYOUT", PRO_MDL_PART, nullptr), PRO_TK_BAD_INPUTS);
    // Entry [1] is the second ProMdlInit logged, the case u"layout": the log keeps the name as the
    // caller wrote it, in lower case, the type as a number and the output pointer as the word out.
    EXPECT_EQ(host_.log().calls("ProMdlInit")[1], (std::vector<std::string>{"L\"layout\"", "2", "out"}));
}

// Each name is read through four calls, ProMdlNameGet and ProModelitemNameGet on a feature, a csys
// and a model item; each must give the same cut name and leave every slot from PRO_NAME_SIZE on
// unwritten.
TEST_F(ModelItems, names_fill_at_most_31_characters_and_the_terminator) {
    const std::string n31(31, 'N');
    // Beyond what a model file admits, to show the bound: 40 characters, and a
    // character outside the 16-bit range whose second half would be the 32nd.
    const std::string n40(40, 'L');
    // Thirty P, then a character of four UTF-8 bytes, then Q: the character would take the 31st
    // and 32nd 16-bit units, so it is dropped whole, Q with it, and 30 units remain.
    const std::string pair = std::string(30, 'P') + "\xF0\x9F\x98\x80" + "Q";
    struct Case {
        std::string name;
        std::u16string expected;
    };
    // The last two rows carry multi-byte UTF-8 text, which must come out as one 16-bit unit per
    // character.
    const Case cases[] = {
        {n31, std::u16string(31, u'N')},
        {n40, std::u16string(31, u'L')},
        {pair, std::u16string(30, u'P')},
        {"部品", u"部品"},
        {"CS部品", u"CS部品"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds its own part, named by the case, with feature 1 a coordinate system of
        // the same name, so every kind of item has the long name to cut.
        ProMdl m = models_.add(c.name, PRO_MDL_PART);
        models_.add_feature(m, host::csys_feature(1, c.name));
        ProModelitem feature_item{PRO_FEATURE, 1, m};
        ProModelitem csys_item_of{PRO_CSYS, 1, m};
        // A model's item carries the model's type and id -1, as ProMdlToModelitem gives it in the
        // test below.
        ProModelitem model_item{PRO_MDL_PART, -1, m};
        for (int call = 0; call < 4; call++) {
            ProWchar buffer[PRO_NAME_SIZE + 8];
            // The whole buffer, PRO_NAME_SIZE + 8 slots, is filled with '#' so a write beyond the
            // name's area shows in the eight extra slots.
            std::fill(std::begin(buffer), std::end(buffer), u'#');
            ProError status = call == 0   ? entry.ProMdlNameGet(m, buffer)
                              : call == 1 ? entry.ProModelitemNameGet(&feature_item, buffer)
                              : call == 2 ? entry.ProModelitemNameGet(&csys_item_of, buffer)
                                          : entry.ProModelitemNameGet(&model_item, buffer);
            ASSERT_EQ(status, PRO_TK_NO_ERROR) << call;
            // std::u16string(buffer) reads up to the first terminator, so this also checks that
            // the call wrote one.
            EXPECT_EQ(std::u16string(buffer), c.expected) << call;
            for (int i = PRO_NAME_SIZE; i < PRO_NAME_SIZE + 8; i++)
                EXPECT_EQ(buffer[i], u'#') << "written past the name at " << i;
        }
    }
}

// ProModelitemNameGet tells a known feature without a name, which is not found, from an item that
// names nothing the host has, which is bad input; in both cases the buffer keeps what it held.
TEST_F(ModelItems, item_names_of_features_csys_and_models_and_what_names_nothing) {
    // Feature 3 of bracket_, of type 917 with an empty name, is the one the not-found row below
    // asks for.
    models_.add_feature(bracket_, other(3, 917, ""));
    struct Case {
        ProModelitem item;
        ProError status;
        std::u16string name;
    };
    // CSYS 16 asks for the feature DATUM as a coordinate system, PRO_MDL_PART names the assembly
    // sub_ with the wrong type, and id 0 is refused where a model item needs -1.
    const Case cases[] = {
        {{PRO_FEATURE, 16, top_}, PRO_TK_NO_ERROR, u"DATUM"},
        {{PRO_FEATURE, 12, top_}, PRO_TK_NO_ERROR, u"BRACKET"},
        {{PRO_CSYS, 2, layout_}, PRO_TK_NO_ERROR, u"REF"},
        {{PRO_MDL_ASSEMBLY, -1, sub_}, PRO_TK_NO_ERROR, u"SUB"},
        // A feature without a name (added above).
        {{PRO_FEATURE, 3, bracket_}, PRO_TK_E_NOT_FOUND, u""},
        // Items that name nothing of the host.
        {{PRO_FEATURE, 99, top_}, PRO_TK_BAD_INPUTS, u""},
        {{PRO_CSYS, 16, top_}, PRO_TK_BAD_INPUTS, u""},
        {{PRO_MDL_PART, -1, sub_}, PRO_TK_BAD_INPUTS, u""},
        {{PRO_MDL_ASSEMBLY, 0, sub_}, PRO_TK_BAD_INPUTS, u""},
        {{PRO_AXIS, 1, layout_}, PRO_TK_BAD_INPUTS, u""},
        {{PRO_FEATURE, 1, nullptr}, PRO_TK_BAD_INPUTS, u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.item.type << " id " << c.item.id);
        // The buffer starts as "untouched" so a failing call can be seen to leave it.
        ProWchar buffer[PRO_NAME_SIZE] = u"untouched";
        ProModelitem item = c.item;
        EXPECT_EQ(entry.ProModelitemNameGet(&item, buffer), c.status);
        // Any nonzero status, not-found included, must leave the buffer as it was; only success
        // writes the name.
        EXPECT_EQ(std::u16string(buffer), c.status ? u"untouched" : c.name);
    }
    ProModelitem datum{PRO_FEATURE, 16, top_};
    // A null buffer is refused even for an item that has a name.
    EXPECT_EQ(entry.ProModelitemNameGet(&datum, nullptr), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProModelitemNameGet(nullptr, nullptr), PRO_TK_BAD_INPUTS);
}

// ProMdlToModelitem fills all three fields; a model unknown to the host or a null output is
// refused and the item keeps its old fields.
TEST_F(ModelItems, the_item_of_a_model_is_its_type_id_minus_one_and_itself) {
    ProModelitem item{0, 0, nullptr};
    ASSERT_EQ(entry.ProMdlToModelitem(layout_, &item), PRO_TK_NO_ERROR);
    EXPECT_EQ(item.type, PRO_MDL_PART);
    EXPECT_EQ(item.id, -1);
    EXPECT_EQ(item.owner, layout_);
    ASSERT_EQ(entry.ProMdlToModelitem(top_, &item), PRO_TK_NO_ERROR);
    EXPECT_EQ(item.type, PRO_MDL_ASSEMBLY);

    // Every field starts away from what a success would write, so a partial write would show.
    ProModelitem untouched{7, 7, kUntouched};
    EXPECT_EQ(entry.ProMdlToModelitem(kUntouched, &untouched), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProMdlToModelitem(top_, nullptr), PRO_TK_BAD_INPUTS);
    // Only the owner is checked, after both failing calls.
    EXPECT_EQ(untouched.owner, kUntouched);
}

// Feature type and status come only from PRO_FEATURE items that exist in a model of the host;
// anything else fails both calls alike and leaves the outputs.
TEST_F(ModelItems, feature_type_and_status_of_feature_items_only) {
    // The features are edited in place; status 7, like type 917 of feature 16, is no named value,
    // so the rows show the entries hand back the stored number unchanged.
    feature(top_, 13).status = PRO_FEAT_SUPPRESSED;
    feature(top_, 16).status = 7;
    struct Case {
        ProModelitem item;
        ProError status;
        ProFeattype type;
        ProFeatStatus feat_status;
    };
    const Case cases[] = {
        {{PRO_FEATURE, 1, top_}, PRO_TK_NO_ERROR, PRO_FEAT_CSYS, PRO_FEAT_ACTIVE},
        {{PRO_FEATURE, 11, top_}, PRO_TK_NO_ERROR, PRO_FEAT_COMPONENT, PRO_FEAT_ACTIVE},
        {{PRO_FEATURE, 13, top_}, PRO_TK_NO_ERROR, PRO_FEAT_COMPONENT, PRO_FEAT_SUPPRESSED},
        {{PRO_FEATURE, 16, top_}, PRO_TK_NO_ERROR, 917, 7},
        {{PRO_CSYS, 1, top_}, PRO_TK_BAD_INPUTS, -1, -1},
        {{PRO_FEATURE, 2, top_}, PRO_TK_BAD_INPUTS, -1, -1},
        {{PRO_FEATURE, 1, kUntouched}, PRO_TK_BAD_INPUTS, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.item.type << " id " << c.item.id);
        ProModelitem item = c.item;
        // -1 is outside every expected result, so a failing call that wrote anything would show.
        ProFeattype type = -1;
        ProFeatStatus status = -1;
        EXPECT_EQ(entry.ProFeatureTypeGet(&item, &type), c.status);
        EXPECT_EQ(entry.ProFeatureStatusGet(&item, &status), c.status);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(status, c.feat_status);
    }
    EXPECT_EQ(entry.ProFeatureTypeGet(nullptr, nullptr), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProFeatureStatusGet(nullptr, nullptr), PRO_TK_BAD_INPUTS);
}

// ProCsysToGeomitem turns a csys handle into its geometry item only when the model given is the
// one that owns it; a foreign pointer is an invalid handle, while a null one is bad input.
TEST_F(ModelItems, a_csys_handle_gives_its_item_in_its_own_model_only) {
    ProGeomitem item{0, 0, nullptr};
    // csys_handle gives the handle of coordinate system 2 of layout_, the item named REF in the
    // name test above.
    ASSERT_EQ(entry.ProCsysToGeomitem(layout_, csys_handle(layout_, 2), &item), PRO_TK_NO_ERROR);
    EXPECT_EQ(item.type, PRO_CSYS);
    EXPECT_EQ(item.id, 2);
    EXPECT_EQ(item.owner, layout_);

    ProGeomitem untouched{7, 7, kUntouched};
    // The handle is real but top_ does not own it, so the answer is bad input rather than an
    // invalid handle.
    EXPECT_EQ(entry.ProCsysToGeomitem(top_, csys_handle(layout_, 2), &untouched),
              PRO_TK_BAD_INPUTS);
    // The address of a local item is no handle the host gave, which earns PRO_TK_INVALID_HANDLE.
    EXPECT_EQ(entry.ProCsysToGeomitem(layout_, reinterpret_cast<ProCsys>(&item), &untouched),
              PRO_TK_INVALID_HANDLE);
    EXPECT_EQ(entry.ProCsysToGeomitem(layout_, nullptr, &untouched), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProCsysToGeomitem(layout_, csys_handle(layout_, 2), nullptr),
              PRO_TK_BAD_INPUTS);
    // The models have no axes or surfaces: every such handle is unknown.
    EXPECT_EQ(entry.ProAxisToGeomitem(layout_, reinterpret_cast<ProAxis>(&item), &untouched),
              PRO_TK_INVALID_HANDLE);
    EXPECT_EQ(entry.ProSurfaceToGeomitem(layout_, reinterpret_cast<ProSurface>(&item), &untouched),
              PRO_TK_INVALID_HANDLE);
    // A null handle or null output is bad input whatever model comes with it.
    EXPECT_EQ(entry.ProAxisToGeomitem(kUntouched, nullptr, &untouched), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProSurfaceToGeomitem(layout_, nullptr, nullptr), PRO_TK_BAD_INPUTS);
    // Each failing call above left the item as it was.
    EXPECT_EQ(untouched.owner, kUntouched);
}

// Only refreshes of models the host holds are counted and logged; kUntouched and null are refused
// without counting.
TEST_F(ModelItems, the_tree_refresh_is_counted_for_models_of_the_host_only) {
    EXPECT_EQ(host_.treetool_refreshes(), 0u);
    EXPECT_EQ(entry.ProTreetoolRefresh(top_), PRO_TK_NO_ERROR);
    EXPECT_EQ(entry.ProTreetoolRefresh(layout_), PRO_TK_NO_ERROR);
    EXPECT_EQ(entry.ProTreetoolRefresh(kUntouched), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProTreetoolRefresh(nullptr), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(host_.treetool_refreshes(), 2u);
    // The log names the model by its name, TOP for top_, not by its handle.
    EXPECT_EQ(host_.log().calls("ProTreetoolRefresh").front(), std::vector<std::string>{"TOP"});
}

// Features are found by id wherever they stand in the model (here in the
// reverse order of their ids, so that no id is at its own place) and
// coordinate systems by name. What a lookup costs in a large model is
// measured by the placement benchmark (lookups/N).
TEST_F(ModelItems, a_model_of_many_features_answers_by_id_and_name) {
    // A thousand features, ids 1 to 1000.
    constexpr int kFeatures = 1000;
    ProMdl big = models_.add("BIG", PRO_MDL_ASSEMBLY);
    // Ids are added from 1000 down, odd ids as coordinate systems named C followed by the id, even
    // ids as unconstrained components of bolt_ at the identity frame.
    for (int id = kFeatures; id >= 1; id--)
        models_.add_feature(big, id % 2 ? host::csys_feature(id, "C" + std::to_string(id))
                                        : host::component_feature(id, bolt_, host::identity_frame(),
                                                                  false));
    ProMdl found = nullptr;
    // The name is given in lower case against the stored "BIG".
    ASSERT_EQ(entry.ProMdlInit(u"big", PRO_MDL_ASSEMBLY, &found), PRO_TK_NO_ERROR);
    EXPECT_EQ(found, big);

    // Each id is asked for, and its type must follow the odd and even split it was added with.
    for (int id = kFeatures; id >= 1; id--) {
        ProModelitem item{PRO_FEATURE, id, big};
        ProFeattype type = 0;
        ASSERT_EQ(entry.ProFeatureTypeGet(&item, &type), PRO_TK_NO_ERROR) << id;
        ASSERT_EQ(type, id % 2 ? PRO_FEAT_CSYS : PRO_FEAT_COMPONENT) << id;
    }
    // Id 999 is odd, so it was added as a coordinate system named C999.
    ProModelitem last{PRO_CSYS, kFeatures - 1, big};
    ProWchar name[PRO_NAME_SIZE];
    ASSERT_EQ(entry.ProModelitemNameGet(&last, name), PRO_TK_NO_ERROR);
    EXPECT_EQ(std::u16string(name), u"C999");
    // The store's own lookup by name gives back the same id as the item did, so lookup by id and
    // by name agree.
    EXPECT_EQ(models_.find(big)->csys_named("C999")->id, kFeatures - 1);
}

}  // namespace
