// Models: the model file, the dump, and the model functions of the add-in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "api.h"
#include "host.h"
#include "host_entries.h"
#include "protk_host.h"
#include "temp_dir.h"
#include "textfiles.h"

namespace {

class ModelFileTest : public ::testing::Test {
protected:
    TempDir dir_{"models"};
    host::ModelStore store_;
};

TEST_F(ModelFileTest, loads_models_in_order_with_the_current_one_and_ignores_unknown_keys) {
    std::string path = dir_.write("m.json", R"({
      "models": [{"name": "TOP", "type": "assembly", "features": []},
                 {"name": "BOLT", "type": "part"}],
      "current": "BOLT", "units": "mm"})");
    std::string error;
    ASSERT_TRUE(store_.load_file(path, &error)) << error;
    EXPECT_EQ(store_.summary(),
              (std::vector<std::string>{"model TOP: assembly", "model BOLT: part (current)"}));
    EXPECT_EQ(store_.current(), store_.find("BOLT"));
}

TEST_F(ModelFileTest, current_may_be_missing_or_null) {
    for (const char *text : {R"({"models": [{"name": "A", "type": "part"}]})",
                             R"({"models": [{"name": "A", "type": "part"}], "current": null})"}) {
        SCOPED_TRACE(text);
        std::string error;
        ASSERT_TRUE(store_.load_file(dir_.write("m.json", text), &error)) << error;
        EXPECT_EQ(store_.current(), nullptr);
        EXPECT_EQ(store_.all().size(), 1u);
    }
}

TEST_F(ModelFileTest, a_bad_file_names_itself_and_the_line_and_changes_nothing) {
    struct Case {
        const char *text;   // null: no such file
        std::string error;  // after "PATH"
    };
    const Case cases[] = {
        {nullptr, ": cannot read the model file"},
        {"{\n  \"models\": [\n    {\"name\": \"A\",, }\n  ]\n}", ":3: bad JSON: "},
        {"{\"models\": []", ":1: bad JSON: "},
        {"[1, 2]", ": the model file is not a JSON object"},
        {"{\"current\": \"A\"}", ": \"models\" must be a list"},
        {R"({"models": [{"name": "A", "type": "drawing"}]})",
         ": models[0]: \"type\" must be \"assembly\" or \"part\""},
        {R"({"models": [{"type": "part"}]})", ": models[0]: \"name\" must be a non-empty string"},
        {R"({"models": [{"name": "A", "type": "part"}, {"name": "A", "type": "part"}]})",
         ": models[1]: model 'A' is already there"},
        {R"({"models": [{"name": "A", "type": "part"}], "current": "B"})",
         ": \"current\" names no model: 'B'"},
    };
    store_.load_default();
    const std::vector<std::string> before = store_.summary();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        std::string path = c.text ? dir_.write("bad.json", c.text) : dir_.path("missing.json");
        std::string error;
        EXPECT_FALSE(store_.load_file(path, &error));
        EXPECT_EQ(error.substr(0, path.size() + c.error.size()), path + c.error) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(store_.summary(), before);
    }
}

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
    EXPECT_NE(none.to_json().find("\"current\": null"), std::string::npos) << none.to_json();
}

TEST(ModelFunctions, current_model_answers_bad_context_without_one_and_leaves_the_output) {
    host::Host h;
    auto current_get = host_entry<ProHostProMdlCurrentGetFn>("ProMdlCurrentGet");
    ProMdl model = reinterpret_cast<ProMdl>(std::uintptr_t(0x5a5a));
    EXPECT_EQ(current_get(&model), PRO_TK_BAD_CONTEXT);
    EXPECT_EQ(model, reinterpret_cast<ProMdl>(std::uintptr_t(0x5a5a)));
    EXPECT_EQ(current_get(nullptr), PRO_TK_BAD_INPUTS);

    h.models().load_default();
    ASSERT_EQ(current_get(&model), PRO_TK_NO_ERROR);
    EXPECT_EQ(model, h.models().find("TOP"));
}

TEST(ModelFunctions, type_of_a_known_model_and_bad_inputs_for_anything_else) {
    host::Host h;
    ProMdl part = h.models().add("BOLT", PRO_MDL_PART);
    ProMdl top = h.models().add("TOP", PRO_MDL_ASSEMBLY);
    auto type_get = host_entry<ProHostProMdlTypeGetFn>("ProMdlTypeGet");
    ProMdlType type = -1;
    ASSERT_EQ(type_get(part, &type), PRO_TK_NO_ERROR);
    EXPECT_EQ(type, PRO_MDL_PART);
    ASSERT_EQ(type_get(top, &type), PRO_TK_NO_ERROR);
    EXPECT_EQ(type, PRO_MDL_ASSEMBLY);

    // A handle of a model that is gone and one the host never gave.
    h.models().clear();
    const ProMdl unknown[] = {nullptr, part, reinterpret_cast<ProMdl>(&type)};
    for (ProMdl m : unknown) {
        type = -1;
        EXPECT_EQ(type_get(m, &type), PRO_TK_BAD_INPUTS);
        EXPECT_EQ(type, -1);
    }
    ProMdl again = h.models().add("A", PRO_MDL_PART);
    EXPECT_EQ(type_get(again, nullptr), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(h.log().calls("ProMdlTypeGet").back(), std::vector<std::string>{"A"});
}

}  // namespace
