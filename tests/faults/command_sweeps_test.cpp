// Every command of the add-in swept: each host call failing in turn (once, and
// from then on) and each host function withheld. Whatever the host answers,
// the command ends without a crash, with the status that the failure calls
// for, with the messages that belong to it, with no host handle left and with
// a model that holds only what survives the failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "addin_host.h"
#include "api.h"
#include "commands.h"
#include "encoding.h"
#include "fault_sweep.h"
#include "frames.h"
#include "settings.h"
#include "settings_reset.h"

namespace {

using faults::Command;
using faults::Run;

// Sweeps the command and prints what it failed.
void sweep_and_report(const Command &command) {
    const faults::Counts counts = faults::sweep(command);
    std::printf("[ sweep    ] %s: %zu host calls; failed in turn %zu once (with each of %zu "
                "statuses), %zu from then on; %zu functions withheld\n",
                command.name.c_str(), counts.host_calls, counts.failed_once,
                counts.statuses_once, counts.failed_from_then_on, counts.withheld);
    ::testing::Test::RecordProperty("host_calls", int(counts.host_calls));
    ::testing::Test::RecordProperty("failed_once", int(counts.failed_once));
    ::testing::Test::RecordProperty("failed_from_then_on", int(counts.failed_from_then_on));
    ::testing::Test::RecordProperty("withheld", int(counts.withheld));
}

std::size_t count_of(const std::vector<std::string> &texts, const std::string &text) {
    return std::size_t(std::count(texts.begin(), texts.end(), text));
}

// The default model in the file format, as a run that changes nothing leaves it.
const std::string &default_models() {
    static const std::string json = default_model().to_json();
    return json;
}

bool starts_with(const std::string &text, const std::string &prefix) {
    return text.rfind(prefix, 0) == 0;
}

// ---- start-up ---------------------------------------------------------------

Command startup_command() {
    Command c;
    c.name = "start-up";
    c.is_startup = true;
    c.prepare = [](host::Host &h) { h.models() = default_model(); };
    c.run = [](host::Host &h) {
        std::string error;
        return h.load_addin(linked_addin(), DEMO_ADDIN_DIR, &host::resolve, &error);
    };
    c.check = [](host::Host &h, const Run &r) {
        // Only the toolkit's own hand-over of its version decides the start-up;
        // the add-in's menu-bar calls never do.
        if (r.failed("ProToolkitVersionSet")) {
            EXPECT_EQ(r.status, r.fault_status());
            EXPECT_FALSE(h.addin_loaded());
            EXPECT_EQ(r.count("ProMenubarMenuAdd"), 0u);
            return;
        }
        EXPECT_EQ(r.status, PRO_TK_NO_ERROR);
        EXPECT_TRUE(h.addin_loaded());
        // Every call of the sequence is made, whatever the earlier ones answered.
        for (const char *f : {"ProMenubarMenuAdd", "ProCmdActionAdd",
                              "ProMenubarmenuPushbuttonAdd"})
            if (!r.withheld(f)) {
                EXPECT_EQ(r.count(f), 1u) << f;
        }
        // A push button stands only for the command the host registered.
        const host::MenubarMenu *menu = h.menubar().menu("tMenuBar");
        EXPECT_EQ(menu != nullptr, r.served("ProMenubarMenuAdd"));
        if (menu) {
            for (const host::PushButton &b : menu->buttons) {
                const host::Command *command = h.menubar().command(b.command);
                ASSERT_NE(command, nullptr);
                EXPECT_EQ(command->name, "DEMOact");
            }
            EXPECT_EQ(menu->buttons.size() == 1,
                      r.served("ProCmdActionAdd") && r.served("ProMenubarmenuPushbuttonAdd"));
        }
        EXPECT_TRUE(r.shown.empty());
    };
    return c;
}

TEST(FaultSweep, start_up_meets_every_host_failure) { sweep_and_report(startup_command()); }

// ---- the "demo" menu --------------------------------------------------------

// The function names of the run up to its menu processing, a switch of a
// button either way counted as one.
std::string as_listed(const std::string &function) {
    return function == "ProMenubuttonActivate" || function == "ProMenubuttonDeactivate"
               ? "switch"
               : function;
}

std::vector<std::string> menu_sequence(const std::vector<host::CallRecord> &calls) {
    std::vector<std::string> out;
    for (const host::CallRecord &call : calls) {
        out.push_back(as_listed(call.function));
        if (call.function == "ProMenuProcess") break;
    }
    return out;
}

void drop(std::vector<std::string> &names, const std::string &name) {
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

Command demo_menu_command() {
    Command c;
    c.name = "\"demo\" menu";
    c.prepare = [](host::Host &h) {
        h.models() = default_model();
        faults::queue(h, {"pick QUIT"});
    };
    c.run = [](host::Host &) { return ProError(demo_menu_run(0, nullptr, nullptr)); };
    struct Clean {
        std::vector<std::string> sequence;
        std::string models;
    };
    auto clean = std::make_shared<Clean>();
    c.check = [clean](host::Host &h, const Run &r) {
        EXPECT_EQ(r.status, PRO_TK_NO_ERROR);
        EXPECT_TRUE(r.shown.empty());
        // Without the current model, or without its type, no command is enabled.
        const bool assembly = r.served("ProMdlCurrentGet") && r.served("ProMdlTypeGet");
        if (!r.withheld("ProMenubuttonActivate")) {
            EXPECT_EQ(r.count("ProMenubuttonActivate"), assembly ? 3u : 0u);
        }
        if (!r.withheld("ProMenubuttonDeactivate")) {
            EXPECT_EQ(r.count("ProMenubuttonDeactivate"), assembly ? 0u : 3u);
        }
        // Every call of the sequence is made, whatever the earlier ones answered
        // (a withheld function never reaches the log).
        std::vector<std::string> sequence = menu_sequence(r.calls);
        if (r.fault.kind == faults::FaultKind::none) {
            clean->sequence = sequence;
            clean->models = h.models().to_json();
            return;
        }
        std::vector<std::string> expected = clean->sequence;
        if (r.fault.kind == faults::FaultKind::withheld) {
            drop(expected, as_listed(r.fault.function));
            drop(sequence, as_listed(r.fault.function));
        }
        EXPECT_EQ(sequence, expected);
        EXPECT_EQ(h.models().to_json(), clean->models);
    };
    return c;
}

TEST(FaultSweep, demo_menu_meets_every_host_failure) { sweep_and_report(demo_menu_command()); }

// ---- constraint placement ---------------------------------------------------

const char kPrompt[] = "パッケージ状態の構成部品を選択してください.";
const char kPackaged[] = "選択した構成部品は無拘束のパッケージ状態です.\n";
const char kNoLayout[] = "TOPアセンブリにLAYOUT.prtが見つかりません（抑制されているかも）.\n";
const char kNoReference[] = "LAYOUT.prtに座標系CS0が必要です.\n";
const char kNoNewCsys[] = "LAYOUT.prtに新座標系が見つかりません.\n";
const char kNoOwnCsys[] = "選択した構成部品にCS0が見つかりません.\n";
const char kNoTransform[] = "座標の取得に失敗しました.";
const char kPlacedPrefix[] = "パッケージ構成部品を座標";
const char kPlacedSuffix[] = "へ配置成功しました.";
const char kFailedSuffix[] = "へ配置失敗しました.";

bool ends_with(const std::string &text, const std::string &suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The functions whose failure a placement answers unchanged, wherever the
// road calls them: the selection, the reading of the component's tree, the
// opening of the layout part, the builds of both trees, the creation and the
// redefinition.
const std::set<std::string> kPassedOn = {
    "ProSelect",         "ProFeatureElemtreeCreate", "ProElementValueGet", "ProValueDataGet",
    "ProMdlInit",        "ProElementAlloc",          "ProValueAlloc",      "ProValueDataSet",
    "ProElementValueSet", "ProElemtreeElementAdd",   "ProFeatureCreate",   "ProFeatureRedefine",
};

struct PlacementCase {
    const char *name;
    const char *pick;     // the component picked
    int component_id;     // its feature in TOP
    bool packaged;
};

// What every placement run must show, packaged or not.
void check_placement(host::Host &h, const Run &r, const PlacementCase &pc,
                     const std::string &clean_models) {
    EXPECT_FALSE(r.session_error) << *r.session_error;
    const host::ModelStore &models = h.models();
    const host::Model &top = *models.find(models.find("TOP"));
    const host::Model &layout = *models.find(models.find("LAYOUT"));
    const host::Feature &component = *top.feature(pc.component_id);

    // The statuses a placement answers: its own, or a failure passed on.
    const std::set<ProError> statuses = {PRO_TK_NO_ERROR, r.fault_status(),
                                         PRO_TK_GENERAL_ERROR, PRO_TK_E_NOT_FOUND,
                                         PRO_TK_USER_ABORT};
    EXPECT_EQ(statuses.count(r.status), 1u) << r.status;
    if (r.fault.kind == faults::FaultKind::once && kPassedOn.count(r.fault.function) &&
        r.failed(r.fault.function)) {
        EXPECT_EQ(r.status, r.fault_status());
    }
    if (r.fault.kind == faults::FaultKind::withheld && kPassedOn.count(r.fault.function)) {
        EXPECT_NE(r.status, PRO_TK_NO_ERROR);
    }

    // The model tree is refreshed exactly when the command ran to its end.
    if (!r.withheld("ProTreetoolRefresh")) {
        EXPECT_EQ(r.count("ProTreetoolRefresh"), r.status == PRO_TK_NO_ERROR ? 1u : 0u);
    }

    // The layout part holds at most the one new coordinate system, and only
    // when the host created it.
    const std::size_t new_csys = layout.features().size() - 1;
    EXPECT_LE(new_csys, 1u);
    if (new_csys == 1) {
        EXPECT_TRUE(r.served("ProFeatureCreate"));
        EXPECT_EQ(layout.features().back().name, "CS1");
    }
    // A component is redefined onto the new csys exactly when the command
    // answered 0; otherwise it sits as it did.
    const bool redefined = component.constraint.has_value();
    if (pc.packaged) {
        EXPECT_EQ(component.constrained, r.status == PRO_TK_NO_ERROR);
    }
    EXPECT_EQ(redefined, r.status == PRO_TK_NO_ERROR && new_csys == 1);
    if (redefined) {
        EXPECT_EQ(component.constraint->target_csys, "CS1");
        EXPECT_TRUE(component.constrained);
    }
    // A component that is not packaged goes on only when the host would not
    // tell that it is constrained.
    if (!pc.packaged && new_csys == 1) {
        EXPECT_TRUE(r.failed("ProElemtreeElementGet") ||
            r.failed("ProElempathAlloc") ||
            r.failed("ProElempathDataSet"));
    }
    if (new_csys == 0 && !redefined) {
        EXPECT_EQ(models.to_json(), clean_models);
    }

    // The messages: the prompt once, first; each other text one of the road's,
    // and each failure message with the status it goes with.
    if (r.served("ProMessageDisplay") && r.outcomes("ProMessageDisplay").front() == false) {
        ASSERT_FALSE(r.shown.empty());
        EXPECT_EQ(r.shown.front(), kPrompt);
    }
    EXPECT_LE(count_of(r.shown, kPrompt), 1u);
    for (const std::string &text : r.shown) {
        SCOPED_TRACE(text);
        if (text == kPrompt || starts_with(text, "(Rx,Ry,Rz)=(") ||
            starts_with(text, "( X, Y, Z)=("))
            continue;
        if (text == kPackaged) {
            EXPECT_TRUE(pc.packaged || r.failed("ProElemtreeElementGet") ||
                        r.failed("ProElempathAlloc") || r.failed("ProElempathDataSet"));
        } else if (text == kNoLayout) {
            EXPECT_NE(r.status, PRO_TK_NO_ERROR);
        } else if (text == kNoReference) {
            EXPECT_EQ(r.status, PRO_TK_GENERAL_ERROR);
        } else if (text == kNoNewCsys || text == kNoOwnCsys) {
            EXPECT_EQ(r.status, PRO_TK_E_NOT_FOUND);
        } else if (text == kNoTransform) {
            EXPECT_EQ(r.status, PRO_TK_GENERAL_ERROR);
        } else if (starts_with(text, kPlacedPrefix) && ends_with(text, kPlacedSuffix)) {
            EXPECT_EQ(text, std::string(kPlacedPrefix) + "CS1" + kPlacedSuffix);
            EXPECT_EQ(r.status, PRO_TK_NO_ERROR);
        } else if (starts_with(text, kPlacedPrefix) && ends_with(text, kFailedSuffix)) {
            EXPECT_NE(r.status, PRO_TK_NO_ERROR);
            EXPECT_TRUE(text == std::string(kPlacedPrefix) + "CS1" + kFailedSuffix ||
                        text == std::string(kPlacedPrefix) + kFailedSuffix);
        } else {
            ADD_FAILURE() << "a text that no step of the road shows";
        }
    }
    const std::string placed = std::string(kPlacedPrefix) + "CS1" + kPlacedSuffix;
    if (redefined && !r.failed("ProMessageDisplay")) {
        EXPECT_EQ(count_of(r.shown, placed), 1u);
    }
}

// The call that failed once, as its function and which call of that function
// it was (from 1); nothing for a run without such a fault.
std::optional<std::pair<std::string, int>> failed_call(const Run &r) {
    if (r.fault.kind != faults::FaultKind::once) return std::nullopt;
    std::map<std::string, int> seen;
    for (const host::CallRecord &call : r.calls) {
        seen[call.function]++;
        if (call.faulted) return std::make_pair(call.function, seen[call.function]);
    }
    return std::nullopt;
}

// The steps of a packaged component's placement whose failure the Parts
// answer with a status and messages of their own: what the command answers
// and what it shows after the prompt and the three reports (everything after
// the prompt when the failure comes before the reports).
void check_step_failures(const Run &r) {
    const auto call = failed_call(r);
    if (!call) return;
    const std::string failed = std::string(kPlacedPrefix) + "CS1" + kFailedSuffix;
    const ProError passed_on = r.fault_status();
    const struct {
        const char *function;
        int nth;
        ProError status;
        bool after_reports;
        std::vector<std::string> shown;
    } steps[] = {
        {"ProSelect", 1, passed_on, false, {}},
        {"ProFeatureElemtreeCreate", 1, passed_on, false, {}},
        {"ProMdlInit", 1, passed_on, true, {kNoLayout}},
        {"ProSolidFeatVisit", 1, PRO_TK_GENERAL_ERROR, true, {kNoReference}},
        {"ProFeatureCreate", 1, passed_on, true, {}},
        {"ProSolidFeatVisit", 2, PRO_TK_GENERAL_ERROR, true, {kNoLayout, failed}},
        {"ProSolidCsysVisit", 1, PRO_TK_E_NOT_FOUND, true, {kNoNewCsys, failed}},
        {"ProSolidCsysVisit", 2, PRO_TK_E_NOT_FOUND, true, {kNoOwnCsys, failed}},
        {"ProFeatureRedefine", 1, passed_on, true, {failed}},
    };
    for (const auto &step : steps) {
        if (call->first != step.function || call->second != step.nth) continue;
        // A visit answering a status that means "stop" or "found" is met by the
        // checks of every run; the table holds for a plain failure.
        if (r.fault.status != faults::kFaultStatus) return;
        EXPECT_EQ(r.status, step.status);
        std::vector<std::string> tail = r.shown;
        const std::size_t before = step.after_reports ? 4 : 1;
        ASSERT_GE(tail.size(), before);
        tail.erase(tail.begin(), tail.begin() + std::ptrdiff_t(before));
        EXPECT_EQ(tail, step.shown);
    }
}

Command placement_command(const PlacementCase &pc) {
    Command c;
    c.name = pc.name;
    c.prepare = [pc](host::Host &h) {
        h.models() = default_model();
        // A refused pick takes the cancel.
        faults::queue(h, {std::string("select ") + pc.pick, "cancel"});
    };
    c.run = [](host::Host &h) {
        ProMdl top = h.models().current();
        return ProError(constraint_placement_run(&top, 0));
    };
    c.check = [pc](host::Host &h, const Run &r) {
        check_placement(h, r, pc, default_models());
        if (pc.packaged) check_step_failures(r);
        if (r.fault.kind == faults::FaultKind::none) {
            EXPECT_EQ(r.status, PRO_TK_NO_ERROR);
            EXPECT_EQ(h.models().find(h.models().find("LAYOUT"))->features().size(),
                      pc.packaged ? 2u : 1u);
        }
    };
    return c;
}

// The road is a copy of the default model read once: the copy holds the
// same models under the same handles as a fresh reading.
TEST(FaultSweep, the_road_of_the_placement_sweeps_is_the_default_model) {
    host::ModelStore fresh;
    fresh.load_default();
    host::Host h;
    h.models() = default_model();
    EXPECT_EQ(h.models().to_json(), fresh.to_json());
    for (const char *name : {"TOP", "LAYOUT", "BRACKET", "SUB", "BOLT"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(h.models().find(name), default_model().find(name));
        ASSERT_NE(h.models().find(h.models().find(name)), nullptr);
        EXPECT_NE(h.models().find(h.models().find(name)),
                  default_model().find(default_model().find(name)));
    }
    const host::Feature *cs0 = h.models().find(h.models().find("BRACKET"))->csys_named("CS0");
    ASSERT_NE(cs0, nullptr);
    ASSERT_NE(h.models().find_csys(cs0->csys), nullptr);
    EXPECT_EQ(h.models().find_csys(cs0->csys)->model, h.models().find("BRACKET"));
}

TEST(FaultSweep, placement_of_a_packaged_component_meets_every_host_failure) {
    sweep_and_report(placement_command({"placement of a packaged component", "BRACKET", 12, true}));
}

TEST(FaultSweep, placement_of_a_component_that_is_not_packaged_meets_every_host_failure) {
    sweep_and_report(
        placement_command({"placement of a component that is not packaged", "SUB", 13, false}));
}

// ---- constraint placement far out -------------------------------------------

// The default model with the packaged BRACKET at X = 1e308, and one frame more
// moved far out: every number finite, but what the host would make from them
// is not, so that the host refuses it as bad input.
struct FarCase {
    const char *name;
    const char *model;    // the model whose CS0 is moved
    int cs0_id;           // its CS0's feature id
    double cs0_x;         // CS0's X
    bool csys_made;       // the new coordinate system is finite
};

host::ModelStore far_model(const FarCase &fc) {
    host::ModelStore store = default_model();
    host::Model &top = *store.find(store.find("TOP"));
    top.feature(12)->placement[3][0] = 1e308;
    store.find(store.find(fc.model))->feature(fc.cs0_id)->frame[3][0] = fc.cs0_x;
    return store;
}

// Whatever fails, no frame or placement that is not finite survives the run,
// the models still dump as a file that reads back, and BRACKET, unless the
// command succeeded, sits where it was, packaged. Without a fault the host's
// refusal is the command's result: no new coordinate system when that is
// what would not be finite; otherwise the new one stays and the failure is said.
Command far_placement_command(const FarCase &fc) {
    Command c;
    c.name = fc.name;
    c.prepare = [fc](host::Host &h) {
        h.models() = far_model(fc);
        faults::queue(h, {"select BRACKET", "cancel"});
    };
    c.run = [](host::Host &h) {
        ProMdl top = h.models().current();
        return ProError(constraint_placement_run(&top, 0));
    };
    const host::ModelStore loaded = far_model(fc);
    const host::Matrix was = loaded.find(loaded.find("TOP"))->feature(12)->placement;
    c.check = [fc, was](host::Host &h, const Run &r) {
        EXPECT_FALSE(r.session_error) << *r.session_error;
        const host::ModelStore &models = h.models();
        for (ProMdl m : models.all())
            for (const host::Feature &f : models.find(m)->features()) {
                EXPECT_TRUE(host::is_finite(f.frame)) << models.describe(m) << " " << f.id;
                EXPECT_TRUE(host::is_finite(f.placement)) << models.describe(m) << " " << f.id;
            }
        host::ModelStore again;
        std::string error;
        EXPECT_TRUE(again.load_text(models.to_json(), "dump", &error)) << error;

        const host::Feature &bracket = *models.find(models.find("TOP"))->feature(12);
        if (r.status != PRO_TK_NO_ERROR) {
            EXPECT_EQ(std::memcmp(&bracket.placement, &was, sizeof was), 0);
            EXPECT_FALSE(bracket.constrained);
        }
        if (r.fault.kind == faults::FaultKind::none) {
            EXPECT_EQ(r.status, PRO_TK_BAD_INPUTS);
            const std::size_t layout = models.find(models.find("LAYOUT"))->features().size();
            EXPECT_EQ(layout, fc.csys_made ? 2u : 1u);
            ASSERT_FALSE(r.shown.empty());
            if (fc.csys_made) {
                EXPECT_EQ(r.shown.back(), std::string(kPlacedPrefix) + "CS1" + kFailedSuffix);
            } else {
                EXPECT_EQ(r.shown.back(), kPackaged);
            }
        }
    };
    return c;
}

TEST(FaultSweep, placement_of_a_csys_that_would_not_be_finite_meets_every_host_failure) {
    sweep_and_report(far_placement_command(
        {"placement onto a csys that would not be finite", "LAYOUT", 1, 1e308, false}));
}

TEST(FaultSweep, placement_that_would_not_be_finite_meets_every_host_failure) {
    sweep_and_report(far_placement_command(
        {"placement that would not be finite", "BRACKET", 2, -1e308, true}));
}

// ---- rounding menu ----------------------------------------------------------

Command rounding_command() {
    Command c;
    c.name = "rounding menu";
    c.prepare = [](host::Host &h) {
        h.models() = default_model();
        // A choice; if the menu stays open, "Quit" closes it.
        faults::queue(h, {"pick 小数点第二位.", "pick Quit"});
    };
    c.run = [](host::Host &) { return ProError(rounding_menu_run(nullptr, 0)); };
    c.check = [](host::Host &h, const Run &r) {
        const std::string chosen = "作成される座標系は小数点第2位で四捨五入されます。\n";
        EXPECT_EQ(r.status, PRO_TK_NO_ERROR);
        // The scale is the one chosen, or it stays as it was.
        EXPECT_TRUE(rounding_scale == 0.1 || rounding_scale == 10.0) << rounding_scale;
        if (rounding_scale == 10.0) {
            EXPECT_TRUE(r.served("ProMenuDeleteWithStatus"));
        }
        for (const std::string &text : r.shown) {
            EXPECT_EQ(text, chosen);
        }
        if (!r.shown.empty()) {
            EXPECT_EQ(rounding_scale, 10.0);
        }
        if (rounding_scale == 10.0 && r.served("ProMessageDisplay")) {
            EXPECT_EQ(r.shown, std::vector<std::string>{chosen});
    }
        if (r.fault.kind == faults::FaultKind::none) {
            EXPECT_EQ(rounding_scale, 10.0);
        }
        EXPECT_EQ(h.models().to_json(), default_models());
    };
    return c;
}

TEST(FaultSweep, rounding_menu_meets_every_host_failure) { sweep_and_report(rounding_command()); }

// ---- name settings ----------------------------------------------------------

// The entries typed at the four prompts, and what each stores.
const std::vector<std::string> kEntries = {"type layout2", "type cs_a", "type 部品", "enter"};
const std::vector<std::string> kStored = {"LAYOUT2", "CS_A", "部品", ""};
const char *const kInitialNames[4] = {"LAYOUT", "CS0", "CS0", "CS0"};
char *const kFields[4] = {layout_part_name, layout_csys_name, subassembly_csys_name,
                          part_csys_name};
const char *const kPromptFormats[4] = {
    "レイアウト部品の名前を入力してください[現在値 %s]:",
    "レイアウト部品のデフォルト座標系の名前を入力してください[現在値 %s]:",
    "SUB-Assembly構成部品のデフォルト座標系の名前を入力してください[現在値 %s]:",
    "PART構成部品のデフォルト座標系の名前を入力してください[現在値 %s]:",
};

Command name_settings_command() {
    Command c;
    c.name = "name settings";
    c.prepare = [](host::Host &h) {
        h.models() = default_model();
        faults::queue(h, kEntries);
    };
    c.run = [](host::Host &) { return ProError(name_settings_run(nullptr, 0)); };
    c.check = [](host::Host &, const Run &r) {
        EXPECT_EQ(r.status, PRO_TK_NO_ERROR);
        // Each read that the host served takes the next entry; a failed one
        // keeps its name and leaves the entry to the next read.
        const std::vector<bool> reads = r.outcomes("ProMessageStringRead");
        const bool withheld = r.withheld("ProMessageStringRead");
        if (!withheld) {
            ASSERT_EQ(reads.size(), 4u);
        }
        std::size_t next_entry = 0;
        for (std::size_t i = 0; i < 4; i++) {
            SCOPED_TRACE(kInitialNames[i]);
            std::string expected = kInitialNames[i];
            if (!withheld && !reads[i]) {
                const std::string stored = kStored[next_entry++];
                if (!stored.empty()) expected = host::euc_from_utf8(stored);
            }
            EXPECT_EQ(name_field(kFields[i]), expected);
        }
        // The prompts, each with the value that was current when it was shown.
        std::vector<std::string> prompts;
        for (std::size_t i = 0; i < 4; i++) {
            char line[160];
            std::snprintf(line, sizeof line, kPromptFormats[i], kInitialNames[i]);
            prompts.push_back(line);
        }
        const std::vector<bool> displays = r.outcomes("ProMessageDisplay");
        std::vector<std::string> expected_shown;
        for (std::size_t i = 0; i < displays.size() && i < 4; i++)
            if (!displays[i]) expected_shown.push_back(prompts[i]);
        EXPECT_EQ(r.shown, expected_shown);
    };
    return c;
}

TEST(FaultSweep, name_settings_meet_every_host_failure) {
    sweep_and_report(name_settings_command());
}

}  // namespace
