// The toolkit's start-up and shut-down, the binding of the host's function
// table, the forwarders and the text directories, against a small fake host:
// a resolver over a map of name -> entry that records every call it serves.
// The add-in's own user_initialize is linked in; that it ran shows in the
// calls it makes (ProMenubarMenuAdd and the rest).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "toolkit_internal.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// ---- the plain calls of protk_calls.def, by index ----

enum PlainCall {
// Each PROTK_CALL line of protk_calls.def becomes an enumerator plain_NAME, numbered 0, 1, 2 and
// on in the file's order; that number indexes plain_names, plain_cases and the fake host's
// Recorder entries.
#define PROTK_CALL(name, params, args) plain_##name,
#include "protk_calls.def"
#undef PROTK_CALL
};

// Expanded from the same file with the same macro shape, so plain_names[plain_X] is the string "X"
// and the tables stay in step.
const char *const plain_names[] = {
#define PROTK_CALL(name, params, args) #name,
#include "protk_calls.def"
#undef PROTK_CALL
};

// What the fake host's entry of a plain call answers: a status of its own, so
// a test sees which entry a forwarder reached.
ProError plain_answer(int index) { return 1000 + index; }

// Maps a name back to its index with a linear strcmp search and answers 1000 + index, so the third
// call of protk_calls.def answers 1002; a name outside the file answers PRO_TK_GENERAL_ERROR.
ProError plain_answer(const char *name) {
    const auto *end = std::end(plain_names);
    const auto *it = std::find_if(std::begin(plain_names), end,
                                  [&](const char *n) { return std::strcmp(n, name) == 0; });
    return it == end ? PRO_TK_GENERAL_ERROR : plain_answer(static_cast<int>(it - plain_names));
}

// Keeps the low byte of each UTF-16 unit, which is enough for the ASCII file names the tests pass;
// a null text gives an empty string.
std::string ascii(const ProWchar *text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) out += static_cast<char>(*text);
    return out;
}

// ---- the fake host ----

struct Call {
    std::string name;
    std::vector<std::string> args;  // the arguments a test looks at, as text
};

// Stands in for the host: entries_ maps names to function addresses, resolve() hands them to the
// toolkit, and each entry appends a Call to calls. The static entries find their host through
// current_, set by the newest constructor and cleared by any destructor, so one host at a time
// serves the calls.
class FakeHost {
public:
    FakeHost();
    ~FakeHost() { current_ = nullptr; }
    FakeHost(const FakeHost &) = delete;
    FakeHost &operator=(const FakeHost &) = delete;

    // Every static entry and resolve() reach the live host through this, so a FakeHost must exist
    // before the toolkit resolves or calls anything.
    static FakeHost &current() { return *current_; }
    static void *resolve(const char *name);

    // Removes the name from the map, so resolve() answers null for it from then on and a later
    // start-up binds the toolkit without that call.
    void withhold(const char *name) { entries_.erase(name); }

    std::vector<std::string> call_names() const {
        std::vector<std::string> names;
        for (const Call &c : calls) names.push_back(c.name);
        return names;
    }
    const Call *find(const std::string &name) const {
        for (const Call &c : calls)
            if (c.name == name) return &c;
        return nullptr;
    }

    // Every call an entry served, in order; tests clear it to forget earlier calls such as those
    // made during start-up.
    std::vector<Call> calls;
    int resolved = 0;                     // how often the resolver was asked
    // What the ProToolkitVersionSet entry answers, so a case can make the host refuse the version.
    ProError version_answer = PRO_TK_NO_ERROR;
    // The last action, app data and int passed to ProMenubuttonActionSet, kept so a test can
    // compare the action or invoke it.
    ProMenubuttonAction bound_action = nullptr;
    ProAppData bound_app_data = nullptr;
    int bound_app_int = 0;

private:
    // Recorder is defined only for a function pointer type returning ProError; the partial
    // specialisation recovers the parameter list, so entry() has exactly the host's signature for
    // that call, ignores its arguments, records plain_names[Index] and answers 1000 + Index.
    template <int Index, typename Fn>
    struct Recorder;
    template <int Index, typename... Args>
    struct Recorder<Index, ProError (*)(Args...)> {
        static ProError entry(Args...) {
            current().calls.push_back({plain_names[Index], {}});
            return plain_answer(Index);
        }
    };

    // The entries with shapes of their own record the arguments a test checks, the text directory
    // first and the wide file name as ASCII.
    static ProError menubar_menu_add(const char *text_dir, const char *menu_name,
                                     const char *, const char *, int, const ProWchar *file) {
        current().calls.push_back({"ProMenubarMenuAdd", {text_dir, menu_name, ascii(file)}});
        return PRO_TK_NO_ERROR;
    }
    static ProError menubar_pushbutton_add(const char *text_dir, const char *parent,
                                           const char *name, const char *, const char *,
                                           const char *, int, uiCmdCmdId,
                                           const ProWchar *file) {
        current().calls.push_back(
            {"ProMenubarmenuPushbuttonAdd", {text_dir, parent, name, ascii(file)}});
        return PRO_TK_NO_ERROR;
    }
    static ProError menu_file_register(const char *menus_dir, const char *menu_name,
                                       const char *file_name, int *menu_id) {
        current().calls.push_back({"ProMenuFileRegister", {menus_dir, menu_name, file_name}});
        // A fixed id of 7 comes back, so a test can see that the toolkit passes the host's out
        // parameter through to its caller.
        if (menu_id != nullptr) *menu_id = 7;
        return PRO_TK_NO_ERROR;
    }
    static ProError menubutton_action_set(const char *menu_name, const char *button_name,
                                          ProMenubuttonAction action, ProAppData app_data,
                                          int app_int) {
        FakeHost &host = current();
        host.calls.push_back({"ProMenubuttonActionSet", {menu_name, button_name}});
        // The action is stored exactly as received, which is how the trampoline test tells a
        // substituted action from the original.
        host.bound_action = action;
        host.bound_app_data = app_data;
        host.bound_app_int = app_int;
        return PRO_TK_NO_ERROR;
    }
    // Reads the further arguments as the key spells them: 's' a string, 'd'
    // the address of an int.
    static ProError message_display(const char *text_dir, const ProWchar *file,
                                    const char *key, va_list *args) {
        // The va_list arrives by pointer, so each va_arg advances the caller's list. Only 's' and
        // 'd' consume arguments and other key characters are skipped: key "sd" with "CS0" and a
        // pointer to 42 records "CS0", then "42".
        Call call{"ProMessageDisplay", {text_dir, ascii(file), key}};
        for (const char *k = key; *k != '\0'; ++k) {
            if (*k == 's') call.args.push_back(va_arg(*args, const char *));
            if (*k == 'd') call.args.push_back(std::to_string(*va_arg(*args, int *)));
        }
        current().calls.push_back(call);
        return PRO_TK_NO_ERROR;
    }
    // Records release and build as text, such as "30" and "120" for the toolkit these tests
    // expect, and answers version_answer instead of plain success.
    static ProError toolkit_version_set(int release, int build) {
        current().calls.push_back(
            {"ProToolkitVersionSet", {std::to_string(release), std::to_string(build)}});
        return current().version_answer;
    }

    static FakeHost *current_;
    std::map<std::string, void *> entries_;
};

FakeHost *FakeHost::current_ = nullptr;

// Turns any entry's function pointer into the void * that the map stores and the resolver answers.
template <typename Fn>
void *address(Fn entry) {
    return reinterpret_cast<void *>(entry);
}

// One Recorder entry per plain call, typed by the host's ProHostNAMEFn, then the six entries with
// their own shapes; if a name appeared twice, std::map built from an initializer list would keep
// only its first entry.
FakeHost::FakeHost()
    : entries_{
#define PROTK_CALL(name, params, args) \
    {#name, address(&Recorder<plain_##name, ProHost##name##Fn>::entry)},
#include "protk_calls.def"
#undef PROTK_CALL
          {"ProMenubarMenuAdd", address(&menubar_menu_add)},
          {"ProMenubarmenuPushbuttonAdd", address(&menubar_pushbutton_add)},
          {"ProMenuFileRegister", address(&menu_file_register)},
          {"ProMenubuttonActionSet", address(&menubutton_action_set)},
          {"ProMessageDisplay", address(&message_display)},
          {"ProToolkitVersionSet", address(&toolkit_version_set)},
      } {
    // Makes this host the one that every static entry and resolve() reach.
    current_ = this;
}

// Counts every lookup, found or not, so a failure case can tell whether the toolkit bound its
// table before failing; an unknown or withheld name answers null.
void *FakeHost::resolve(const char *name) {
    FakeHost &host = current();
    ++host.resolved;
    const auto it = host.entries_.find(name);
    return it == host.entries_.end() ? nullptr : it->second;
}

// ---- fixture: a fake host and a valid start-up record ----

class ToolkitStartup : public ::testing::Test {
protected:
    // SetUp runs after the members are built, so addin_dir already exists or the test stops here;
    // text/japanese/menus gives the Japanese language its own text directory.
    void SetUp() override {
        ASSERT_FALSE(addin_dir.path().empty());
        fs::create_directories(addin_dir.path("text/japanese/menus"));
        startup.record_version = PROTK_STARTUP_VERSION;
        startup.host_release = PROTK_RELEASE;
        startup.host_build = PROTK_BUILD;
        // The record points into the fixture's string dir, so dir must outlive every start-up and
        // the record must be re-pointed whenever a test assigns dir a new path.
        startup.addin_dir = dir.c_str();
        startup.app_id = 1;
        startup.language_id = PROTK_LANGUAGE_JAPANESE;
        startup.argc = 1;
        startup.argv = argv;
        startup.resolve = FakeHost::resolve;
    }
    // TearDown terminates even where a test already did so or never started, so the next test
    // begins unbound.
    void TearDown() override { user_terminate_plus(); }

    // Starts the toolkit and forgets the calls of the start-up itself.
    void start() {
        ASSERT_EQ(user_initialize_plus(&startup), PRO_TK_NO_ERROR) << startup.error_text;
        host.calls.clear();
    }

    // Members are built in declaration order: host first so current_ is set, then addin_dir, then
    // dir from its path; placing dir above addin_dir would copy an empty path.
    FakeHost host;
    TempDir addin_dir{"toolkit-test"};
    std::string dir = addin_dir.path();
    // argv holds one writable program name and a null end, matching argc 1.
    char program[8] = "hostsim";
    char *argv[2] = {program, nullptr};
    ProHostStartup startup{};
};

// ---- start-up ----

TEST_F(ToolkitStartup, hands_over_its_version_then_runs_user_initialize) {
    // A stale reason left in the record must be cleared by a successful start-up.
    std::strcpy(startup.error_text, "stale reason");
    ASSERT_EQ(user_initialize_plus(&startup), PRO_TK_NO_ERROR) << startup.error_text;

    EXPECT_STREQ(startup.error_text, "");
    ASSERT_FALSE(host.calls.empty());
    // The version hand-over must be the very first host call, here release 30 build 120, before
    // user_initialize makes any call.
    EXPECT_EQ(host.calls[0].name, "ProToolkitVersionSet");
    EXPECT_THAT(host.calls[0].args, ElementsAre("30", "120"));
    // user_initialize ran after it: the add-in's menu-bar calls reached the host.
    EXPECT_THAT(host.call_names(), Contains("ProMenubarMenuAdd"));
    EXPECT_THAT(host.call_names(), Contains("ProMenubarmenuPushbuttonAdd"));
}

// A host passes when its release is newer, or when the release is equal and the build is equal or
// newer; release + 1 with build 0 shows that the build alone does not decide.
TEST_F(ToolkitStartup, accepts_a_host_as_new_as_the_toolkit_or_newer) {
    const struct {
        int release, build;
    } hosts[] = {
        {PROTK_RELEASE, PROTK_BUILD},
        {PROTK_RELEASE, PROTK_BUILD + 1},
        {PROTK_RELEASE + 1, 0},  // a newer release with a lower build
    };
    for (const auto &h : hosts) {
        SCOPED_TRACE("release " + std::to_string(h.release) + " build " +
                     std::to_string(h.build));
        host.calls.clear();
        startup.host_release = h.release;
        startup.host_build = h.build;
        EXPECT_EQ(user_initialize_plus(&startup), PRO_TK_NO_ERROR) << startup.error_text;
        EXPECT_THAT(host.call_names(), Contains("ProMenubarMenuAdd"));
        // Each host is started and then terminated, so every start-up in the loop begins unbound.
        user_terminate_plus();
    }
}

// Needs no fixture, because a null record is refused before anything is resolved.
TEST(ToolkitStartupRecord, null_record_is_refused) {
    EXPECT_EQ(user_initialize_plus(nullptr), PRO_TK_BAD_INPUTS);
}

// One way start-up can fail: arrange spoils the otherwise valid record or host, and the test
// checks the status, the reason and whether the resolver was asked at all.
struct FailureCase {
    const char *what;
    void (*arrange)(ProHostStartup &startup, FakeHost &host);
    ProError status;
    const char *reason;    // a part of the reason line, null: the record stays untouched
    bool binds;            // the failing step comes after binding the table
};

// Cases with binds true fail at the version hand-over, which needs the bound table; the others
// fail on the record alone, before any lookup. Only an older record version leaves error_text
// untouched, while a newer one gets a reason.
const FailureCase failure_cases[] = {
    {"older_release",
     [](ProHostStartup &s, FakeHost &) { s.host_release = PROTK_RELEASE - 1; },
     PRO_TK_INCOMPATIBLE,
     "host release 29 build 120 is older than the toolkit's release 30 build 120", false},
    {"older_build_of_the_same_release",
     [](ProHostStartup &s, FakeHost &) { s.host_build = PROTK_BUILD - 1; },
     PRO_TK_INCOMPATIBLE,
     "host release 30 build 119 is older than the toolkit's release 30 build 120", false},
    {"host_refuses_the_toolkit_version",
     [](ProHostStartup &, FakeHost &h) { h.version_answer = PRO_TK_BAD_CONTEXT; },
     PRO_TK_BAD_CONTEXT, "refused the toolkit's release 30 build 120 with status -8", true},
    {"host_without_ProToolkitVersionSet",
     [](ProHostStartup &, FakeHost &h) { h.withhold("ProToolkitVersionSet"); },
     PRO_TK_GENERAL_ERROR, "host does not offer ProToolkitVersionSet", true},
    {"null_resolver",
     [](ProHostStartup &s, FakeHost &) { s.resolve = nullptr; },
     PRO_TK_BAD_INPUTS, "no function resolver", false},
    {"null_addin_dir",
     [](ProHostStartup &s, FakeHost &) { s.addin_dir = nullptr; },
     PRO_TK_BAD_INPUTS, "no add-in directory", false},
    {"newer_record_version",
     [](ProHostStartup &s, FakeHost &) { s.record_version = PROTK_STARTUP_VERSION + 1; },
     PRO_TK_BAD_INPUTS, "start-up record version 2 is not the toolkit's version 1", false},
    {"older_record_version",
     [](ProHostStartup &s, FakeHost &) { s.record_version = PROTK_STARTUP_VERSION - 1; },
     PRO_TK_BAD_INPUTS, nullptr, false},
};

// Lets googletest print a case by its name instead of its bytes.
void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.what; }

class ToolkitStartupFailure : public ToolkitStartup,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ToolkitStartupFailure, ends_with_its_status_and_reason_without_user_initialize) {
    const FailureCase &c = GetParam();
    // A marker that a case with a null reason uses to show nothing wrote error_text.
    std::strcpy(startup.error_text, "untouched");
    c.arrange(startup, host);

    EXPECT_EQ(user_initialize_plus(&startup), c.status);
    if (c.reason != nullptr)
        EXPECT_THAT(startup.error_text, HasSubstr(c.reason));
    else
        EXPECT_STREQ(startup.error_text, "untouched");
    // The absence of ProMenubarMenuAdd shows user_initialize never ran.
    EXPECT_THAT(host.call_names(), Not(Contains("ProMenubarMenuAdd")));
    if (c.binds)
        EXPECT_GT(host.resolved, 0);
    else
        EXPECT_EQ(host.resolved, 0) << "the table was bound before the failing step";

    // The toolkit is left unbound: a forwarder does not reach the host.
    host.calls.clear();
    // Even in the cases where the table was bound before the failure, ProMenuHold must answer
    // PRO_TK_GENERAL_ERROR without any host call.
    EXPECT_EQ(ProMenuHold(), PRO_TK_GENERAL_ERROR);
    EXPECT_THAT(host.calls, IsEmpty());
}

// Each instance is named after its what field, such as older_release.
INSTANTIATE_TEST_SUITE_P(Steps, ToolkitStartupFailure, ::testing::ValuesIn(failure_cases),
                         [](const auto &info) { return std::string(info.param.what); });

// ---- shut-down and restart ----

TEST_F(ToolkitStartup, forwarders_answer_general_error_before_start_up_and_after_terminate) {
    // Three forwarders of different shapes, checked once before any start-up and once after start
    // and terminate; each must answer PRO_TK_GENERAL_ERROR and reach nothing.
    const auto reaches_nothing = [&](const char *when) {
        SCOPED_TRACE(when);
        host.calls.clear();
        int id = 0;
        EXPECT_EQ(ProMenuCreate(0, "demo", &id), PRO_TK_GENERAL_ERROR);
        EXPECT_EQ(ProMenubarMenuAdd("m", "-m", "Help", 0, u"demo_msg.txt"),
                  PRO_TK_GENERAL_ERROR);
        EXPECT_EQ(ProMessageDisplay(u"demo_msg.txt", "s", "text"), PRO_TK_GENERAL_ERROR);
        EXPECT_THAT(host.calls, IsEmpty());
    };
    reaches_nothing("before start-up");
    start();
    user_terminate_plus();
    reaches_nothing("after terminate");
}

TEST_F(ToolkitStartup, a_later_start_up_binds_afresh) {
    start();
    ASSERT_EQ(ProMenuHold(), plain_answer("ProMenuHold"));
    user_terminate_plus();

    // The second host lacks what the first offered; the old entry must not stay bound.
    host.withhold("ProMenuHold");
    // A second add-in directory holding only text/usascii; with the Japanese language id still
    // set, the text directory must be chosen again, and the record is re-pointed at the new dir.
    TempDir other_dir{"toolkit-test"};
    fs::create_directories(other_dir.path("text/usascii"));
    dir = other_dir.path();
    startup.addin_dir = dir.c_str();
    start();

    // Nothing from the first start-up's table may remain: ProMenuHold answers general error and
    // the host records no call.
    EXPECT_EQ(ProMenuHold(), PRO_TK_GENERAL_ERROR);
    EXPECT_THAT(host.calls, IsEmpty());
    EXPECT_EQ(protk::text_dir(), other_dir.path("text/usascii"));
}

// ---- the plain forwarders, each against its own entry ----

// Calls a forwarder with every argument value-initialized (null, 0): the fake
// host's entries look at none of them.
template <typename... Args>
ProError call_with_defaults(ProError (*forwarder)(Args...)) {
    // Args{}... value-initializes each parameter, pointers to null and numbers to zero, so one
    // template can call any plain forwarder whatever its parameter list.
    return forwarder(Args{}...);
}

struct PlainCase {
    const char *name;
    ProError (*call)();
};

// One case per plain call in protk_calls.def order, so plain_cases[i] and plain_names[i] name the
// same call; each lambda captures nothing and converts to the plain function pointer call.
const PlainCase plain_cases[] = {
#define PROTK_CALL(name, params, args) {#name, [] { return call_with_defaults(&name); }},
#include "protk_calls.def"
#undef PROTK_CALL
};

class PlainForwarder : public ToolkitStartup, public ::testing::WithParamInterface<int> {
protected:
    const PlainCase &own() const { return plain_cases[GetParam()]; }
    // The next case, wrapping round to the first after the last.
    const PlainCase &neighbour() const {
        return plain_cases[(GetParam() + 1) % std::size(plain_cases)];
    }
};

// The 1000 + index answer proves which entry ran, and the recorded calls prove that no other entry
// ran.
TEST_P(PlainForwarder, reaches_its_own_host_entry_only) {
    start();
    EXPECT_EQ(own().call(), plain_answer(own().name));
    EXPECT_THAT(host.call_names(), ElementsAre(own().name));
}

// Withholding one name before start-up leaves only that forwarder unbound; the neighbour's answer
// shows the rest of the table was still bound.
TEST_P(PlainForwarder, withheld_answers_general_error_while_the_others_are_forwarded) {
    host.withhold(own().name);
    start();

    EXPECT_EQ(own().call(), PRO_TK_GENERAL_ERROR);
    EXPECT_THAT(host.calls, IsEmpty());
    EXPECT_EQ(neighbour().call(), plain_answer(neighbour().name));
    EXPECT_THAT(host.call_names(), ElementsAre(neighbour().name));
}

// One instance per index of plain_cases, each named after its call.
INSTANTIATE_TEST_SUITE_P(Calls, PlainForwarder,
                         ::testing::Range(0, static_cast<int>(std::size(plain_cases))),
                         [](const auto &info) { return std::string(plain_cases[info.param].name); });

// ---- the forwarders of their own shape ----

TEST_F(ToolkitStartup, message_display_hands_the_text_dir_and_the_further_arguments) {
    // Key "sd" makes the fake host read a string and an int address, so the recorded arguments end
    // with "CS0" and "42" after the fixture's text/japanese directory.
    start();
    int count = 42;
    ASSERT_EQ(ProMessageDisplay(u"demo_msg.txt", "sd", "CS0", &count), PRO_TK_NO_ERROR);

    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_THAT(host.calls[0].args,
                ElementsAre(dir + "/text/japanese", "demo_msg.txt", "sd", "CS0", "42"));
}

TEST_F(ToolkitStartup, menu_bar_calls_get_the_text_dir_and_file_registration_its_menus) {
    start();
    int menu_id = 0;
    ASSERT_EQ(ProMenubarMenuAdd("tMenuBar", "-MenuBar", "Help", 0, u"demo_msg.txt"),
              PRO_TK_NO_ERROR);
    ASSERT_EQ(ProMenubarmenuPushbuttonAdd("tMenuBar", "demo", "-demo", "-demo_Help", "", 1, 3,
                                          u"demo_msg.txt"),
              PRO_TK_NO_ERROR);
    ASSERT_EQ(ProMenuFileRegister("demo", "demo.mnu", &menu_id), PRO_TK_NO_ERROR);

    // Menu-bar calls receive the text directory itself, while ProMenuFileRegister receives its
    // menus subdirectory.
    const std::string text = dir + "/text/japanese";
    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_THAT(host.calls[0].args, ElementsAre(text, "tMenuBar", "demo_msg.txt"));
    EXPECT_THAT(host.calls[1].args, ElementsAre(text, "tMenuBar", "demo", "demo_msg.txt"));
    EXPECT_THAT(host.calls[2].args, ElementsAre(text + "/menus", "demo", "demo.mnu"));
    EXPECT_EQ(menu_id, 7) << "the host's menu id did not come back";
}

TEST_F(ToolkitStartup, menu_delete_and_hold_bound_as_actions_reach_the_host_by_trampoline) {
    const struct {
        const char *name;
        ProError (*toolkit_call)(void);
    } cases[] = {
        {"ProMenuDelete", ProMenuDelete},
        {"ProMenuHold", ProMenuHold},
    };
    start();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cast to the action type through a plain function pointer type, as an add-in binding
        // these calls would do; the host must receive a different address that accepts the
        // action's two arguments.
        const auto as_bound = (ProMenubuttonAction)(void (*)(void))c.toolkit_call;
        ASSERT_EQ(ProMenubuttonActionSet("demo", "QUIT", as_bound, nullptr, 0),
                  PRO_TK_NO_ERROR);
        ASSERT_NE(host.bound_action, nullptr);
        EXPECT_NE(host.bound_action, as_bound) << "handed over with the wrong signature";

        host.calls.clear();
        int app_data = 0;
        // Calling what the host holds, with any app data and int, must land on the named call's
        // own entry and answer its 1000 + index status.
        EXPECT_EQ(host.bound_action(&app_data, 5), plain_answer(c.name));
        EXPECT_THAT(host.call_names(), ElementsAre(c.name));
    }
}

// An action with the real action signature, which must reach the host unchanged together with its
// app data and int.
int button_action(ProAppData, int app_int) { return app_int; }

TEST_F(ToolkitStartup, other_button_actions_are_handed_over_as_they_are) {
    start();
    int app_data = 0;
    ASSERT_EQ(ProMenubuttonActionSet("demo", "name", button_action, &app_data, 3),
              PRO_TK_NO_ERROR);
    EXPECT_EQ(host.bound_action, &button_action);
    EXPECT_EQ(host.bound_app_data, &app_data);
    EXPECT_EQ(host.bound_app_int, 3);
    ASSERT_NE(host.find("ProMenubuttonActionSet"), nullptr);
    EXPECT_THAT(host.find("ProMenubuttonActionSet")->args, ElementsAre("demo", "name"));
}

// ---- the choice of the text directory ----

struct TextDirCase {
    const char *what;
    std::vector<const char *> dirs;  // directories made under D
    const char *file;                // a plain file made under D, or null
    int language_id;
    const char *chosen;              // the text directory, under D
};

// The order of choice: the language's own directory, then text/usascii, then text, which is chosen
// even when missing. The USASCII language never picks text/japanese, nor does an unknown id such
// as 7, and a plain file named text/japanese does not count.
const TextDirCase text_dir_cases[] = {
    {"own_language", {"text/japanese", "text/usascii"}, nullptr, PROTK_LANGUAGE_JAPANESE,
     "text/japanese"},
    {"usascii_without_own_language", {"text/usascii"}, nullptr, PROTK_LANGUAGE_JAPANESE,
     "text/usascii"},
    {"text_without_either", {"text"}, nullptr, PROTK_LANGUAGE_JAPANESE, "text"},
    {"text_even_when_missing", {}, nullptr, PROTK_LANGUAGE_JAPANESE, "text"},
    {"usascii_language_skips_japanese", {"text/japanese"}, nullptr, PROTK_LANGUAGE_USASCII,
     "text"},
    {"unknown_language_only_usascii", {"text/japanese", "text/usascii"}, nullptr, 7,
     "text/usascii"},
    {"a_plain_file_is_no_directory", {"text/usascii"}, "text/japanese",
     PROTK_LANGUAGE_JAPANESE, "text/usascii"},
};

void PrintTo(const TextDirCase &c, std::ostream *os) { *os << c.what; }

class TextDirChoice : public ToolkitStartup,
                      public ::testing::WithParamInterface<TextDirCase> {};

// Each case builds its own tree in a fresh TempDir and points the record at it, so the fixture's
// text/japanese directory plays no part.
TEST_P(TextDirChoice, picks_the_first_that_exists) {
    const TextDirCase &c = GetParam();
    TempDir d{"toolkit-test"};
    for (const char *sub : c.dirs) fs::create_directories(d.path(sub));
    if (c.file != nullptr) d.write(c.file, "not a directory\n");
    dir = d.path();
    startup.addin_dir = dir.c_str();
    startup.language_id = c.language_id;
    ASSERT_EQ(user_initialize_plus(&startup), PRO_TK_NO_ERROR) << startup.error_text;

    const std::string chosen = d.path(c.chosen);
    EXPECT_EQ(protk::text_dir(), chosen);
    // In every case menus_dir follows the chosen directory, such as D/text/usascii/menus.
    EXPECT_EQ(protk::menus_dir(), chosen + "/menus");
    // The add-in's own menu-bar call carried it to the host.
    const Call *menu_add = host.find("ProMenubarMenuAdd");
    ASSERT_NE(menu_add, nullptr);
    EXPECT_EQ(menu_add->args.at(0), chosen);
}

INSTANTIATE_TEST_SUITE_P(Dirs, TextDirChoice, ::testing::ValuesIn(text_dir_cases),
                         [](const auto &info) { return std::string(info.param.what); });

// choose_text_dir is called directly, without start-up: D/ joined with text/japanese must give
// D/text/japanese with a single slash.
TEST(TextDirJoin, a_trailing_slash_of_the_addin_dir_is_not_doubled) {
    TempDir d{"toolkit-test"};
    fs::create_directories(d.path("text/japanese"));
    EXPECT_EQ(protk::choose_text_dir(d.path() + "/", PROTK_LANGUAGE_JAPANESE),
              d.path("text/japanese"));
}

}  // namespace
