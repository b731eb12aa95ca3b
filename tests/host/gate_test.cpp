// The function table and the gate: every host function the add-in reaches is
// offered by name, passes the gate (call log, fault plan) and survives bad
// arguments.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "api.h"
#include "api_text.h"
#include "host.h"
#include "host_entries.h"
#include "protk_host.h"

namespace {

// Every function the toolkit forwards as it is, from the contract itself.
const char *const kForwardedCalls[] = {
#define PROTK_CALL(name, params, args) #name,
#include "protk_calls.def"
#undef PROTK_CALL
};

// The host entries of their own shape, and the start-up call.
const char *const kOwnShapeCalls[] = {
    "ProMenubarMenuAdd", "ProMenubarmenuPushbuttonAdd", "ProMenuFileRegister",
    "ProMenubuttonActionSet", "ProMessageDisplay", "ProToolkitVersionSet",
};

// Matches only at the start of the name, since rfind with position 0 can find the prefix nowhere
// else: "ProElementAlloc" gives true, "ProMdlCurrentGet" false.
bool element_tree_call(const std::string &name) {
    for (const char *prefix : {"ProElement", "ProElemtree", "ProElempath", "ProValue"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// A multiset counts duplicates, so an entry offered by two of the four groups shows up as a count
// of 2 rather than passing silently.
TEST(FunctionTable, offers_every_call_of_the_contract_once_outside_the_element_group) {
    host::Host h;
    std::multiset<std::string> core;
    for (const auto &group :
         {host::core_api(), host::model_api(), host::selection_api(), host::feature_api()})
        for (const host::ApiEntry &e : group) core.insert(e.name);
    std::vector<std::string> expected(std::begin(kOwnShapeCalls), std::end(kOwnShapeCalls));
    // Element-tree calls are left out of the expected list because they are not counted in these
    // four groups.
    for (const char *name : kForwardedCalls)
        if (!element_tree_call(name)) expected.push_back(name);
    for (const std::string &name : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(core.count(name), 1u);
        EXPECT_NE(host::resolve(name.c_str()), nullptr);
    }
    // Each expected name was found exactly once, so equal sizes mean the groups offer nothing
    // beyond the expected list.
    EXPECT_EQ(core.size(), expected.size());
    // An unknown name and a null name both resolve to null instead of crashing.
    EXPECT_EQ(host::resolve("ProNoSuchFunction"), nullptr);
    EXPECT_EQ(host::resolve(nullptr), nullptr);
}

TEST(FaultPlan, a_withheld_function_is_not_offered_while_others_still_are) {
    host::Host h;
    h.faults().withhold("ProMenuCreate");
    // Withholding one name must not affect the lookup of any other.
    EXPECT_EQ(host::resolve("ProMenuCreate"), nullptr);
    EXPECT_NE(host::resolve("ProMenuProcess"), nullptr);
}

// Callbacks handed to ProCmdActionAdd: the command is always available and its action does
// nothing.
uiCmdAccessState available(uiCmdAccessMode) { return ACCESS_AVAILABLE; }
int no_action(uiCmdCmdId, uiCmdValue *, void *) { return 0; }

TEST(FaultPlan, the_nth_call_answers_the_fault_without_doing_its_work) {
    host::Host h;
    // Only the second call to ProCmdActionAdd faults; the first and third do their normal work.
    h.faults().fail("ProCmdActionAdd", 2, PRO_TK_GENERAL_ERROR);
    const HostEntries entry;
    // -7 is a marker, so the test can see whether the call wrote its out-parameter.
    uiCmdCmdId id = -7;
    EXPECT_EQ(entry.ProCmdActionAdd("one", no_action, 1, available, 0, 0, &id), PRO_TK_NO_ERROR);
    EXPECT_EQ(id, 1);
    id = -7;
    EXPECT_EQ(entry.ProCmdActionAdd("two", no_action, 1, available, 0, 0, &id),
              PRO_TK_GENERAL_ERROR);
    // The faulted call left the id untouched and registered no command.
    EXPECT_EQ(id, -7);
    EXPECT_EQ(h.menubar().command("two"), nullptr);
    EXPECT_EQ(entry.ProCmdActionAdd("three", no_action, 1, available, 0, 0, &id), PRO_TK_NO_ERROR);
    // The third call gets id 2, not 3, so the faulted call used up no id.
    EXPECT_EQ(id, 2);

    // Every call is logged, the faulted one with the status it answered.
    const auto &records = h.log().records();
    ASSERT_EQ(records.size(), 3u);
    // String arguments are logged in quotes.
    EXPECT_EQ(records[1].args[0], "\"two\"");
    EXPECT_EQ(records[1].faulted, PRO_TK_GENERAL_ERROR);
    // A record with no fault has a faulted value that reads as false.
    EXPECT_FALSE(records[2].faulted);
}

TEST(FaultPlan, a_fault_from_then_on_fails_every_later_call) {
    host::Host h;
    h.models().load_default();
    // The trailing true keeps the fault in place from the second call onward instead of firing
    // once.
    h.faults().fail("ProMdlCurrentGet", 2, PRO_TK_BAD_CONTEXT, true);
    const HostEntries entry;
    ProMdl model = nullptr;
    EXPECT_EQ(entry.ProMdlCurrentGet(&model), PRO_TK_NO_ERROR);
    for (int i = 0; i < 3; i++) {
        model = nullptr;
        EXPECT_EQ(entry.ProMdlCurrentGet(&model), PRO_TK_BAD_CONTEXT);
        EXPECT_EQ(model, nullptr);
    }
    // One good call plus three faulted ones gives 4, so faulted calls are still counted.
    EXPECT_EQ(h.faults().calls("ProMdlCurrentGet"), 4);
}

TEST(Gate, a_call_with_no_host_answers_bad_context) {
    const HostEntries entry;
    // No Host object is alive in this test, so the entries have nowhere to send the call.
    ASSERT_EQ(host::Host::current(), nullptr);
    ProMdl model = nullptr;
    EXPECT_EQ(entry.ProMenuDelete(), PRO_TK_BAD_CONTEXT);
    EXPECT_EQ(entry.ProMdlCurrentGet(&model), PRO_TK_BAD_CONTEXT);
}

TEST(Gate, arguments_are_logged_as_utf8_text) {
    host::Host h;
    const HostEntries entry;
    // The second argument is not UTF-8, and the log must hold it converted to UTF-8.
    entry.ProMenubuttonActivate("demo", "\xB9\xB4\xC2\xAB\xC7\xDB\xC3\xD6.");   // 拘束配置. in EUC-JP
    // Null strings are logged as the word null, not as quoted text.
    entry.ProMenubuttonActivate(nullptr, nullptr);
    EXPECT_EQ(h.log().calls("ProMenubuttonActivate"),
              (std::vector<std::vector<std::string>>{{"\"demo\"", "\"拘束配置.\""}, {"null", "null"}}));
}

// The text forms that the expected logs are written in: they must not depend
// on addresses, the build directory or the order of earlier sessions.
int first_action(ProAppData, int) { return 1; }
int second_action(ProAppData, int) { return 2; }

TEST(Gate, arguments_are_written_in_forms_that_read_the_same_in_every_run) {
    host::Host h;
    // Any logged path that starts with this directory is written with ADDIN in its place, so the
    // log does not depend on the build location.
    h.log().name_dir("/some/build/addin", "ADDIN");
    const HostEntries entry;
    const auto set_action = entry.ProMenubuttonActionSet;
    const auto file_register = entry.ProMenuFileRegister;
    int data = 0, id = 0;
    // Callbacks are numbered in the order the log first meets them. second_action is met first and
    // becomes fn#1, first_action becomes fn#2, and second_action keeps fn#1 when it appears again.
    set_action("m", "a", second_action, nullptr, 1);
    set_action("m", "b", first_action, &data, 2);
    set_action("m", "c", second_action, nullptr, 3);
    set_action("m", "d", nullptr, nullptr, 4);
    // The first path begins with the named directory and is shortened. The third does not and
    // stays as it is. The non-null &id is logged as out.
    file_register("/some/build/addin/text/menus", "say \"x\"\n", "/elsewhere/m.mnu", &id);
    file_register(nullptr, "m", "m.mnu", nullptr);
    EXPECT_EQ(h.log().calls("ProMenubuttonActionSet"),
              (std::vector<std::vector<std::string>>{
                  // callbacks numbered in the order the log meets them, app data
                  // as set or null
                  {"\"m\"", "\"a\"", "fn#1", "null", "1"},
                  {"\"m\"", "\"b\"", "fn#2", "set", "2"},
                  {"\"m\"", "\"c\"", "fn#1", "null", "3"},
                  {"\"m\"", "\"d\"", "null", "null", "4"}}));
    EXPECT_EQ(h.log().calls("ProMenuFileRegister"),
              (std::vector<std::vector<std::string>>{
                  // the add-in's directory named, quotes and line ends escaped,
                  // an out-pointer as out or null
                  {"\"ADDIN/text/menus\"", "\"say \\\"x\\\"\\n\"", "\"/elsewhere/m.mnu\"", "out"},
                  {"null", "\"m\"", "\"m.mnu\"", "null"}}));

    // A cleared log numbers its callbacks afresh.
    h.log().clear();
    // Before the clear, first_action was fn#2; after it, numbering starts over and it is fn#1.
    set_action("m", "b", first_action, nullptr, 0);
    EXPECT_EQ(h.log().calls("ProMenubuttonActionSet")[0][2], "fn#1");
}

TEST(Gate, a_double_is_written_in_its_shortest_form_that_reads_back_the_same) {
    host::Host h;
    const struct {
        double d;
        const char *text;
    } cases[] = {{120.0, "120"}, {-45.0, "-45"}, {0.1, "0.1"}, {0.1 + 0.2, "0.30000000000000004"},
                 {-0.0, "-0"}, {1e-300, "1e-300"}, {9.999999999967523, "9.999999999967523"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(host::logtext::real(c.d), c.text);
    }
}

TEST(Gate, a_log_not_kept_writes_out_no_arguments_while_faults_still_count_and_fire) {
    host::Host h;
    h.log().keep(false);
    h.faults().fail("ProMdlCurrentGet", 2, PRO_TK_BAD_CONTEXT);
    bool described = false;
    // The argument list is built only on request. The described flag shows whether the gate asked
    // for it.
    auto args = [&] {
        described = true;
        return host::CallArgs{"TOP"};
    };
    // The first call is not faulted, so enter answers a status that reads as false. The second
    // call answers the planned fault.
    EXPECT_FALSE(h.gate().enter("ProMdlCurrentGet", args));
    EXPECT_EQ(h.gate().enter("ProMdlCurrentGet", args), PRO_TK_BAD_CONTEXT);
    // With the log not kept, the gate never builds the arguments.
    EXPECT_FALSE(described);
    EXPECT_TRUE(h.log().records().empty());
    // Both calls were counted, so the fault plan works whether or not the log is kept.
    EXPECT_EQ(h.faults().calls("ProMdlCurrentGet"), 2);

    // Kept again, the log takes the calls from then on.
    h.log().keep(true);
    // This third call is past the one-time fault on call 2, so it goes through and is logged.
    EXPECT_FALSE(h.gate().enter("ProMdlCurrentGet", args));
    EXPECT_TRUE(described);
    EXPECT_EQ(h.log().calls("ProMdlCurrentGet"), (std::vector<std::vector<std::string>>{{"TOP"}}));
    // Switching it off empties it.
    h.log().keep(false);
    // Turning keep off again throws away the record taken above.
    EXPECT_TRUE(h.log().records().empty());
}

// Calls of every kind with null pointers and handles the host never gave:
// each answers a status, none crashes.
TEST(BadArguments, are_refused_with_a_status) {
    host::Host h;
    h.models().load_default();
    // The handle value was never given out by the host, so every call that receives it must refuse
    // it.
    const ProMdl foreign = reinterpret_cast<ProMdl>(std::uintptr_t(0xdead0000));
    ProWchar name[PRO_NAME_SIZE];
    int id = 0;
    const HostEntries entry;
    // Each case pairs a label for the failure trace with a call and the status that call must
    // answer.
    struct Case {
        const char *what;
        std::function<ProError()> call;
        ProError status;
    };
    const Case cases[] = {
        {"menu add without name", [&] {
             return entry.ProMenubarMenuAdd("/tmp", nullptr, nullptr, "Help", 0, nullptr);
         }, PRO_TK_BAD_INPUTS},
        {"menu add without text dir", [&] {
             return entry.ProMenubarMenuAdd(nullptr, "m", "k", "Help", 0, u"x.txt");
         }, PRO_TK_BAD_INPUTS},
        {"push button without names", [&] {
             return entry.ProMenubarmenuPushbuttonAdd(
                 "/tmp", nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, nullptr);
         }, PRO_TK_BAD_INPUTS},
        {"register without menu", [&] {
             return entry.ProMenuFileRegister("/tmp", nullptr, "a.mnu", &id);
         }, PRO_TK_BAD_INPUTS},
        {"register without id", [&] {
             return entry.ProMenuFileRegister("/tmp", "m", "m.mnu", nullptr);
         }, PRO_TK_BAD_INPUTS},
        {"create unknown menu", [&] {
             // The menu name is unknown, but the id pointer is valid, so the answer is not found.
             return entry.ProMenuCreate(0, "nothing", &id);
         }, PRO_TK_E_NOT_FOUND},
        {"create without id", [&] {
             // The menu is just as unknown here, yet the null id is answered as bad inputs rather
             // than not found.
             return entry.ProMenuCreate(0, "nothing", nullptr);
         }, PRO_TK_BAD_INPUTS},
        {"process without name", [&] {
             return entry.ProMenuProcess(nullptr, &id);
         }, PRO_TK_BAD_INPUTS},
        {"deactivate unknown menu", [&] {
             return entry.ProMenubuttonDeactivate("nothing", "b");
         }, PRO_TK_E_NOT_FOUND},
        {"display without text dir", [&] {
             return entry.ProMessageDisplay(nullptr, u"m.txt", "str", nullptr);
         }, PRO_TK_BAD_INPUTS},
        {"type of a foreign handle", [&] {
             // type is left uninitialised because the call must refuse the foreign handle before
             // writing to it.
             ProMdlType type;
             return entry.ProMdlTypeGet(foreign, &type);
         }, PRO_TK_BAD_INPUTS},
        {"name of a foreign handle", [&] {
             return entry.ProMdlNameGet(foreign, name);
         }, PRO_TK_BAD_INPUTS},
        {"select with nulls", [&] {
             return entry.ProSelect(nullptr, 1, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr);
         }, PRO_TK_BAD_INPUTS},
        {"item name of null item", [&] {
             return entry.ProModelitemNameGet(nullptr, nullptr);
         }, PRO_TK_BAD_INPUTS},
        {"feature visit of foreign model", [&] {
             return entry.ProSolidFeatVisit(foreign, nullptr, nullptr, nullptr);
         }, PRO_TK_BAD_INPUTS},
    };
    // SCOPED_TRACE names the failing case, since all cases share one EXPECT line.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.status);
    }
    // A handle the host does not know is logged as unknown model with its hex value, not as a
    // name.
    EXPECT_EQ(h.log().calls("ProSolidFeatVisit").back(),
              (std::vector<std::string>{"unknown model 0xdead0000", "null", "null", "null"}));
}

TEST(Startup, toolkit_version_is_kept_and_answered_as_the_host_is_set) {
    host::Host h;
    const HostEntries entry;
    // The version the add-in asks for is stored on the host and answered with no error by default.
    EXPECT_EQ(entry.ProToolkitVersionSet(30, 120), PRO_TK_NO_ERROR);
    EXPECT_EQ(h.toolkit_version, std::make_pair(30, 120));
    // Once the answer setting changes, the next call returns that status whatever version is asked
    // for.
    h.settings().toolkit_version_answer = PRO_TK_INCOMPATIBLE;
    EXPECT_EQ(entry.ProToolkitVersionSet(31, 1), PRO_TK_INCOMPATIBLE);
}

}  // namespace
