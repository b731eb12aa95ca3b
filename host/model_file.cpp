// The model file: reading it (checked whole before anything changes), writing
// it, and the built-in default model, which is a model file of its own.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "encoding.h"
#include "models.h"
#include "report.h"
#include "textfiles.h"
#include "whole_file.h"

namespace host {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The default model: a top assembly holding the layout part (constrained at
// the origin), a packaged bracket turned and moved off the origin, and a
// constrained sub-assembly holding a bolt. Every part and the sub-assembly
// have a coordinate system "CS0" at their origin.
constexpr const char kDefaultModel[] = R"({
  "current": "TOP",
  "models": [
    {"name": "TOP", "type": "assembly", "features": [
      {"id": 11, "type": "component", "name": "LAYOUT", "model": "LAYOUT", "constrained": true},
      {"id": 12, "type": "component", "name": "BRACKET", "model": "BRACKET",
       "placement": {"rotate": [10, 20, 30], "translate": [120, -45, 60]}},
      {"id": 13, "type": "component", "name": "SUB", "model": "SUB", "constrained": true,
       "placement": {"translate": [200, 0, 0]}}]},
    {"name": "LAYOUT", "type": "part", "features": [
      {"id": 1, "type": "csys", "name": "CS0"}]},
    {"name": "BRACKET", "type": "part", "features": [
      {"id": 2, "type": "csys", "name": "CS0"}]},
    {"name": "SUB", "type": "assembly", "features": [
      {"id": 3, "type": "csys", "name": "CS0"},
      {"id": 14, "type": "component", "name": "BOLT", "model": "BOLT", "constrained": true,
       "placement": {"translate": [0, 0, 25]}}]},
    {"name": "BOLT", "type": "part", "features": [
      {"id": 4, "type": "csys", "name": "CS0"}]}
  ]
})";

// The line of a byte position (nlohmann's byte count: 1-based, the byte at
// which the parser stopped).
int line_of(const std::string &text, std::size_t byte) {
    std::size_t end = std::min(byte == 0 ? 0 : byte - 1, text.size());
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(end), '\n'));
}

// nlohmann's message without its "[json.exception.NAME] " prefix.
std::string json_message(const std::exception &e) {
    std::string what = e.what();
    if (what.rfind("[json.exception.", 0) == 0) {
        std::size_t end = what.find("] ");
        if (end != std::string::npos) what.erase(0, end + 2);
    }
    return what;
}

// A parse that only finds where the text goes wrong: the DOM parser reports
// some errors (a number outside the double range) without their position.
struct ErrorFinder : nlohmann::json_sax<json> {
    std::size_t position = 0;
    std::string message;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t &) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t at, const std::string &,
                     const nlohmann::detail::exception &e) override {
        position = at;
        message = json_message(e);
        return false;
    }
};

// The text as the parser reads it, one byte at a time, noting how far it has
// read: a callback can then tell the line the parser stands on, which the
// parser itself does not hand it.
class TrackedText {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char *;
    using reference = const char &;

    TrackedText(const char *at, const char **read) : at_(at), read_(read) {}
    reference operator*() const { return *at_; }
    TrackedText &operator++() {
        *read_ = ++at_;
        return *this;
    }
    TrackedText operator++(int) {
        TrackedText before = *this;
        ++*this;
        return before;
    }
    bool operator==(const TrackedText &other) const { return at_ == other.at_; }
    bool operator!=(const TrackedText &other) const { return at_ != other.at_; }

private:
    const char *at_;
    const char **read_;
};

// A key given twice in one object: the parser would keep the last value
// without a word.
struct DuplicateKey {
    std::size_t read;   // the bytes read when the second one came
    std::string key;
};

// The keys of each object that is open, by depth. An object that starts
// empties the set of its depth, so siblings do not see each other's keys.
class KeysSeen {
public:
    void see(int depth, nlohmann::json::parse_event_t event, const nlohmann::json &parsed,
             std::size_t read) {
        using E = nlohmann::json::parse_event_t;
        const std::size_t d = std::size_t(depth);
        if (event == E::object_start) {
            if (open_.size() <= d) open_.resize(d + 1);
            open_[d].clear();
        } else if (event == E::key && d >= 1 && d - 1 < open_.size()) {
            const std::string &key = parsed.get_ref<const std::string &>();
            if (!open_[d - 1].insert(key).second) throw DuplicateKey{read, key};
        }
    }

private:
    std::vector<std::unordered_set<std::string>> open_;
};

// A failed check: where (the model, the feature) and what.
struct Invalid {
    std::string what;
};

// Where a check is made: the file, a model ("models[0]" or "model 'TOP'"), or
// a feature of a model by its id or, before the id is read, its index. Made
// into text only for an error, so that a check that passes costs nothing.
struct Place {
    const std::string *model = nullptr;   // null: the file itself
    int id = 0;                           // 0: not yet read
    std::size_t index = 0;

    std::string text() const {
        if (!model) return "";
        if (id) return *model + ", feature " + std::to_string(id);
        if (index != std::string::npos) return *model + ", features[" + std::to_string(index) + "]";
        return *model;
    }
};

Place model_place(const std::string &model) { return {&model, 0, std::string::npos}; }

[[noreturn]] void invalid(const Place &place, const std::string &what) {
    throw Invalid{place.text() + ": " + what};
}

std::string in_quotes(const std::string &name) { return "'" + shown_input(name) + "'"; }

// "KEY" or "KEY" PART (e.g. "placement" matrix row 1), for an error.
std::string key_text(const char *key, const char *part = nullptr, int row = -1) {
    std::string text = std::string("\"") + key + "\"";
    if (part) text += std::string(" ") + part;
    if (row >= 0) text += " row " + std::to_string(row);
    return text;
}

// Whether a name (UTF-8, as the parser hands it) holds a control character:
// a byte below 0x20, 0x7F, or a C1 control (U+0080-U+009F, 0xC2 and a byte
// 0x80-0x9F), on which a terminal acts as it does on ESC.
bool holds_control(const std::string &name) {
    for (std::size_t i = 0; i < name.size(); i++) {
        const auto b = static_cast<unsigned char>(name[i]);
        if (b < 0x20 || b == 0x7F) return true;
        if (b == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) < 0xA0)
            return true;
    }
    return false;
}

// A name of the host: not empty, no control character (a NUL would end it
// early in the host's buffers, a line break would split the lines that show
// it), at most 31 characters as the host's 32-character wide name buffer
// holds them (UTF-16 units).
void check_name(const Place &place, const std::string &name) {
    if (name.empty()) invalid(place, "\"name\" must not be empty");
    if (holds_control(name))
        invalid(place, "\"name\" " + in_quotes(name) + " holds a control character");
    if (utf16_from_utf8(name).size() > kMaxNameLength)
        invalid(place, "\"name\" " + in_quotes(name) + " is longer than " +
                           std::to_string(kMaxNameLength) + " characters");
}

// The characters that a "select" path gives a meaning of its own, so that a
// model whose name holds one could never be named by it.
struct PathCharacter {
    char c;
    const char *meaning;
};
constexpr PathCharacter kPathCharacters[] = {
    {'/', "parts the steps of a component path"},
    {'#', "comes before a component's id in a component path"},
};

// A model's name is also a step of the component paths that select it: on
// top of a name's rules, none of the path's own characters, and no blank at
// either end, which a script's line loses.
void check_model_name(const Place &place, const std::string &name) {
    check_name(place, name);
    for (const PathCharacter &p : kPathCharacters)
        if (name.find(p.c) != std::string::npos)
            invalid(place, "\"name\" " + in_quotes(name) + " holds '" + std::string(1, p.c) +
                               "', which " + p.meaning + ": no select could name the model");
    if (name.front() == ' ' || name.back() == ' ')
        invalid(place, "\"name\" " + in_quotes(name) +
                           " starts or ends with a blank, which a select drops: "
                           "no select could name the model");
}

std::string string_value(const json &object, const Place &place, const char *key) {
    auto it = object.find(key);
    if (it == object.end()) invalid(place, key_text(key) + " is missing");
    if (!it->is_string()) invalid(place, key_text(key) + " must be a string");
    return it->get<std::string>();
}

int int_value(const json &value, const Place &place, const char *what) {
    if (!value.is_number_integer() || value.get<long long>() < INT_MIN ||
        value.get<long long>() > INT_MAX ||
        (value.is_number_unsigned() && value.get<unsigned long long>() > INT_MAX))
        invalid(place, std::string(what) + " must be a whole number in the range of an int");
    return value.get<int>();
}

// count finite numbers into out; the error names key, part and row.
void numbers(const json &value, double *out, std::size_t count, const Place &place,
             const char *key, const char *part = nullptr, int row = -1) {
    auto fail = [&](const std::string &what) { invalid(place, key_text(key, part, row) + what); };
    if (!value.is_array() || value.size() != count)
        fail(" must be a list of " + std::to_string(count) + " numbers");
    for (std::size_t i = 0; i < count; i++) {
        const json &v = value[i];
        if (!v.is_number()) fail(" must be a list of " + std::to_string(count) + " numbers");
        out[i] = v.get<double>();
        if (!std::isfinite(out[i])) fail(" holds a number out of range");
    }
}

// A frame or placement: {"rotate": [Rx, Ry, Rz], "translate": [X, Y, Z]}
// (either may be left out) or {"matrix": 4 rows of 4}.
Matrix transform_value(const json &value, const Place &place, const char *key) {
    if (!value.is_object()) invalid(place, key_text(key) + " must be an object");
    auto matrix = value.find("matrix");
    if (matrix != value.end()) {
        if (value.contains("rotate") || value.contains("translate"))
            invalid(place, key_text(key) + " holds a matrix and rotate/translate");
        if (!matrix->is_array() || matrix->size() != 4)
            invalid(place, key_text(key, "matrix") + " must be 4 rows of 4 numbers");
        Matrix m{};
        for (std::size_t i = 0; i < 4; i++)
            numbers((*matrix)[i], m[i].data(), 4, place, key, "matrix", int(i));
        if (!is_rigid(m, 1e-9))
            invalid(place, key_text(key, "matrix") + " is not a rigid transform (within 1e-9)");
        return m;
    }
    double r[3] = {0, 0, 0}, t[3] = {0, 0, 0};
    if (auto it = value.find("rotate"); it != value.end()) numbers(*it, r, 3, place, key, "rotate");
    if (auto it = value.find("translate"); it != value.end())
        numbers(*it, t, 3, place, key, "translate");
    return frame_from_offsets(r[0], r[1], r[2], t[0], t[1], t[2]);
}

struct Kind {
    ProFeattype type;
    const char *text;
};
constexpr Kind kFeatureTypes[] = {{PRO_FEAT_CSYS, "csys"}, {PRO_FEAT_COMPONENT, "component"}};
constexpr Kind kStatuses[] = {{PRO_FEAT_ACTIVE, "active"}, {PRO_FEAT_SUPPRESSED, "suppressed"}};

// A word of the table or any whole number.
int kind_value(const json &value, const Kind (&table)[2], const Place &place, const char *key) {
    if (value.is_string()) {
        const std::string &text = value.get_ref<const std::string &>();
        for (const Kind &k : table)
            if (text == k.text) return k.type;
    } else if (value.is_number_integer()) {
        return int_value(value, place, key_text(key).c_str());
    }
    invalid(place, key_text(key) + " must be \"" + table[0].text + "\", \"" + table[1].text +
                       "\" or a whole number");
}

ordered_json kind_json(int value, const Kind (&table)[2]) {
    for (const Kind &k : table)
        if (value == k.type) return k.text;
    return value;
}

// What the file says of a feature, before the models it names are known.
struct FeatureEntry {
    Feature feature;                 // model and constraint's owner not yet set
    std::string model;               // a component's model
    std::string constraint_owner;    // a constraint's assembly
};

struct ModelEntry {
    std::string name;
    ProMdlType type = PRO_MDL_PART;
    std::string label;               // "model 'NAME'", for errors
    std::vector<FeatureEntry> features;
    std::unordered_map<int, std::size_t> by_id;
    std::unordered_set<std::string> csys_names;
    std::optional<std::string> error;   // the first failed check of a feature

    Place place(const FeatureEntry &f) const { return {&label, f.feature.id, 0}; }
};

// Keys that belong to one kind of feature only.
struct KindKey {
    const char *key;
    ProFeattype type;
};
constexpr KindKey kKindKeys[] = {
    {"frame", PRO_FEAT_CSYS},           {"offsets", PRO_FEAT_CSYS},
    {"model", PRO_FEAT_COMPONENT},      {"placement", PRO_FEAT_COMPONENT},
    {"constrained", PRO_FEAT_COMPONENT}, {"constraint", PRO_FEAT_COMPONENT},
};

CsysConstraint constraint_value(const json &value, const Place &place, std::string *owner) {
    if (!value.is_object()) invalid(place, "\"constraint\" must be an object");
    CsysConstraint c;
    c.component_csys = string_value(value, place, "csys");
    *owner = string_value(value, place, "assembly");
    c.target_csys = string_value(value, place, "target");
    auto path = value.find("path");
    if (path == value.end() || !path->is_array())
        invalid(place, "\"constraint\" path must be a list of component ids");
    for (const json &id : *path) c.target_path.push_back(int_value(id, place, "a path id"));
    return c;
}

void feature_value(const json &f, const std::string &model_label, std::size_t index,
                   FeatureEntry &entry) {
    Place place{&model_label, 0, index};
    if (!f.is_object()) invalid(place, "a feature must be an object");
    auto id = f.find("id");
    if (id == f.end()) invalid(place, "\"id\" is missing");
    Feature &feature = entry.feature;
    const bool in_range =
        id->is_number_unsigned()
            ? id->get<unsigned long long>() >= 1 && id->get<unsigned long long>() <= kMaxFileFeatureId
            : id->is_number_integer() && id->get<long long>() >= 1 &&
                  id->get<long long>() <= kMaxFileFeatureId;
    if (!in_range)
        invalid(place, "\"id\" must be a whole number from 1 to " +
                           std::to_string(kMaxFileFeatureId));
    feature.id = id->get<int>();
    place.id = feature.id;

    auto type = f.find("type");
    if (type == f.end()) invalid(place, "\"type\" is missing");
    feature.type = kind_value(*type, kFeatureTypes, place, "type");
    if (auto name = f.find("name"); name != f.end()) {
        if (!name->is_string()) invalid(place, "\"name\" must be a string");
        feature.name = name->get<std::string>();
        check_name(place, feature.name);
    } else if (feature.is_csys()) {
        invalid(place, "a coordinate system needs a \"name\"");
    }
    if (auto status = f.find("status"); status != f.end())
        feature.status = kind_value(*status, kStatuses, place, "status");

    for (const KindKey &k : kKindKeys)
        if (feature.type != k.type && f.contains(k.key))
            invalid(place, key_text(k.key) + " belongs to a " +
                               (k.type == PRO_FEAT_CSYS ? "coordinate system" : "component"));

    if (feature.is_csys()) {
        if (auto frame = f.find("frame"); frame != f.end())
            feature.frame = transform_value(*frame, place, "frame");
        if (auto offsets = f.find("offsets"); offsets != f.end()) {
            std::array<double, 6> o{};
            numbers(*offsets, o.data(), 6, place, "offsets");
            feature.offsets = o;
        }
    }
    if (feature.is_component()) {
        entry.model = string_value(f, place, "model");
        if (auto placement = f.find("placement"); placement != f.end())
            feature.placement = transform_value(*placement, place, "placement");
        if (auto constrained = f.find("constrained"); constrained != f.end()) {
            if (!constrained->is_boolean())
                invalid(place, "\"constrained\" must be true or false");
            feature.constrained = constrained->get<bool>();
        }
        if (auto constraint = f.find("constraint"); constraint != f.end()) {
            feature.constraint = constraint_value(*constraint, place, &entry.constraint_owner);
            if (!feature.constrained)
                invalid(place, "a component with a \"constraint\" must be \"constrained\"");
        }
    }
}

struct FileSpec {
    std::vector<ModelEntry> models;
    // By folded name: every place of the file that names a model finds it
    // without regard to case, as the host does.
    std::unordered_map<std::string, std::size_t> by_name;
    std::optional<std::string> current;

    const ModelEntry *named(const std::string &name) const {
        auto it = by_name.find(fold_name(name));
        return it == by_name.end() ? nullptr : &models[it->second];
    }
    std::size_t index(const std::string &name) const { return by_name.at(fold_name(name)); }
};

// The models that the file places may only be those it holds, and no model
// may place itself, directly or through others.
void check_components(const FileSpec &file) {
    for (const ModelEntry &m : file.models)
        for (const FeatureEntry &f : m.features) {
            if (!f.feature.is_component()) continue;
            if (m.type != PRO_MDL_ASSEMBLY)
                invalid(m.place(f), "a part holds no components (only an assembly does)");
            if (!file.named(f.model))
                invalid(m.place(f), "component of model " + in_quotes(f.model) +
                                     ", which the file does not hold");
        }

    // Depth first, without recursion: a chain of many assemblies is fine.
    enum Mark : char { unseen, open, done };
    std::vector<Mark> mark(file.models.size(), unseen);
    struct Step {
        std::size_t model;
        std::size_t next = 0;   // the next feature to follow
    };
    for (std::size_t root = 0; root < file.models.size(); root++) {
        if (mark[root] != unseen) continue;
        std::vector<Step> stack{{root}};
        mark[root] = open;
        while (!stack.empty()) {
            Step &step = stack.back();
            const ModelEntry &m = file.models[step.model];
            if (step.next == m.features.size()) {
                mark[step.model] = done;
                stack.pop_back();
                continue;
            }
            const FeatureEntry &f = m.features[step.next++];
            if (!f.feature.is_component()) continue;
            std::size_t placed = file.index(f.model);
            if (mark[placed] == open) {
                std::string cycle;
                bool in = false;
                for (const Step &s : stack) {
                    in = in || s.model == placed;
                    if (in) cycle += file.models[s.model].name + " -> ";
                }
                invalid(m.place(f), "component cycle: " + shown_input(cycle + f.model));
            }
            if (mark[placed] == unseen) {
                mark[placed] = open;
                stack.push_back({placed});
            }
        }
    }
}

// A constraint's target: its path leads through components from its assembly
// to a model holding the target coordinate system; the component's own model
// holds the component's coordinate system.
void check_constraints(const FileSpec &file) {
    for (const ModelEntry &m : file.models)
        for (const FeatureEntry &f : m.features) {
            if (!f.feature.constraint) continue;
            const CsysConstraint &c = *f.feature.constraint;
            const ModelEntry &own = *file.named(f.model);
            if (!own.csys_names.count(c.component_csys))
                invalid(m.place(f), "constraint: model " + in_quotes(own.name) +
                                     " has no coordinate system " + in_quotes(c.component_csys));
            const ModelEntry *at = file.named(f.constraint_owner);
            if (!at) invalid(m.place(f), "constraint: no model " + in_quotes(f.constraint_owner));
            for (int id : c.target_path) {
                auto it = at->by_id.find(id);
                if (it == at->by_id.end() || !at->features[it->second].feature.is_component())
                    invalid(m.place(f), "constraint: model " + in_quotes(at->name) +
                                         " has no component " + std::to_string(id));
                at = file.named(at->features[it->second].model);
            }
            if (!at->csys_names.count(c.target_csys))
                invalid(m.place(f), "constraint: model " + in_quotes(at->name) +
                                     " has no coordinate system " + in_quotes(c.target_csys));
        }
}

// Checks a model object's own keys into its record, after its features have
// been read (the features list is then empty, each feature dropped as it was
// read); folded maps the folded names of the models before it to the names.
void model_value(const json &m, std::size_t index,
                 std::unordered_map<std::string, std::string> &folded, ModelEntry &entry) {
    const std::string index_label = "models[" + std::to_string(index) + "]";
    const Place at = model_place(index_label);
    auto name = m.find("name");
    if (name == m.end() || !name->is_string() || name->get<std::string>().empty())
        invalid(at, "\"name\" must be a non-empty string");
    entry.name = name->get<std::string>();
    check_model_name(at, entry.name);
    auto type = m.find("type");
    if (type == m.end() || !type->is_string() || !model_type_from_text(type->get<std::string>()))
        invalid(at, "\"type\" must be \"assembly\" or \"part\"");
    entry.type = *model_type_from_text(type->get<std::string>());
    // Names compared without regard to case, as the host holds them.
    auto [it, added] = folded.emplace(fold_name(entry.name), entry.name);
    if (!added)
        invalid(at, "model " + in_quotes(entry.name) + " is already there" +
                        (it->second == entry.name ? "" : " as " + in_quotes(it->second)));
    entry.label = "model " + in_quotes(entry.name);
    auto features = m.find("features");
    if (features != m.end() && !features->is_null() && !features->is_array())
        invalid(model_place(entry.label), "\"features\" must be a list");
}

// Reads the models while the parser goes, so that the document it builds
// never holds more than one model and one feature: a model of 100,000
// features, or a file of 100,000 models, then costs the parse and the
// records, not a tree of 100,000 objects to build and free (nor the parser's
// look through a growing list each time one of its objects ends). Each
// feature object of models[i].features is checked into the records of model
// i and dropped from the document; the first failed check of a model is kept
// (named by the model's name when it came before its features). When the
// model object ends, its own keys are checked, and a failure there is the
// model's error in place of one of its features; then it is dropped too.
class ModelReader {
public:
    // The models' records, by index in "models".
    std::vector<ModelEntry> models;

    // The parser's callback: each event, with the bytes read when it came;
    // false drops what was parsed from the document. The keys are checked
    // before the event is read, as the reading counts on each key coming once
    // in an object: a key given twice throws DuplicateKey.
    bool see(int depth, json::parse_event_t event, json &parsed, std::size_t read) {
        keys_.see(depth, event, parsed, read);
        return read_event(depth, event, parsed);
    }

private:
    bool read_event(int depth, json::parse_event_t event, json &parsed) {
        using E = json::parse_event_t;
        switch (depth) {
        case 0:
            if (event == E::object_start) root_object_ = true;
            break;
        case 1:
            if (event == E::key && root_object_) root_key_ = parsed.get<std::string>();
            // A key comes once in an object (see() checks it first), so
            // there is one "models" list and one "features" list a model.
            if (event == E::array_start && root_object_ && root_key_ == "models") in_models_ = true;
            if (event == E::array_end) in_models_ = false;
            break;
        case 2:
            if (!in_models_) break;
            if (event == E::object_start || event == E::array_start || event == E::value) {
                models.emplace_back();
                in_model_ = event == E::object_start;
                model_key_.clear();
                label_ = "models[" + std::to_string(models.size() - 1) + "]";
                if (!in_model_) models.back().error = label_ + ": a model must be an object";
            }
            if (event == E::object_end && in_model_) {
                in_model_ = false;
                read_model(parsed);
                return false;   // dropped from the document
            }
            break;
        case 3:
            if (!in_model_) break;
            if (event == E::key) model_key_ = parsed.get<std::string>();
            if (event == E::value && model_key_ == "name" && parsed.is_string())
                label_ = "model " + in_quotes(parsed.get<std::string>());
            if (event == E::array_start && model_key_ == "features") {
                in_features_ = true;
                next_index_ = 0;
            }
            if (event == E::array_end) in_features_ = false;
            break;
        case 4:
            if (!in_features_) break;
            if (event == E::array_start || event == E::value) {
                fail(Place{&label_, 0, next_index_++}, "a feature must be an object");
            } else if (event == E::object_end) {
                read(parsed, next_index_++);
                return false;   // dropped from the document
            }
            break;
        default:
            break;
        }
        return true;
    }

    void fail(const Place &place, const std::string &what) {
        ModelEntry &m = models.back();
        if (!m.error) m.error = place.text() + ": " + what;
    }

    void read_model(const json &object) {
        ModelEntry &m = models.back();
        try {
            model_value(object, models.size() - 1, folded_, m);
        } catch (const Invalid &e) {
            m.error = e.what;
        } catch (const json::exception &e) {
            m.error = label_ + ": unexpected JSON: " + shown_input(json_message(e));
        }
    }

    void read(const json &object, std::size_t index) {
        ModelEntry &m = models.back();
        if (m.error) return;
        FeatureEntry f;
        try {
            feature_value(object, label_, index, f);
        } catch (const Invalid &e) {
            m.error = e.what;
            return;
        } catch (const json::exception &e) {
            fail(Place{&label_, 0, index}, "unexpected JSON: " + shown_input(json_message(e)));
            return;
        }
        if (!m.by_id.emplace(f.feature.id, m.features.size()).second) {
            fail(Place{&label_, f.feature.id, 0}, "the model already has a feature of this id");
            return;
        }
        if (f.feature.is_csys()) m.csys_names.insert(f.feature.name);
        m.features.push_back(std::move(f));
    }

    bool root_object_ = false;
    std::string root_key_;
    bool in_models_ = false;
    bool in_model_ = false;
    std::string model_key_;
    std::string label_;
    bool in_features_ = false;
    std::size_t next_index_ = 0;
    std::unordered_map<std::string, std::string> folded_;   // folded name: the model's name
    KeysSeen keys_;
};

FileSpec file_value(const json &doc, ModelReader &reader) {
    FileSpec file;
    if (!doc.is_object()) invalid(Place{}, "the model file is not a JSON object");
    auto models = doc.find("models");
    if (models == doc.end() || !models->is_array()) invalid(Place{}, "\"models\" must be a list");
    // The reader has checked every model and dropped it from the document:
    // the first model that failed a check decides the error.
    for (ModelEntry &entry : reader.models) {
        if (entry.error) throw Invalid{*entry.error};
        file.by_name.emplace(fold_name(entry.name), file.models.size());
        file.models.push_back(std::move(entry));
    }
    auto current = doc.find("current");
    if (current != doc.end() && !current->is_null()) {
        if (!current->is_string()) invalid(Place{}, "\"current\" must be a model name or null");
        if (!file.named(current->get<std::string>()))
            invalid(Place{}, "\"current\" names no model: " + in_quotes(current->get<std::string>()));
        file.current = current->get<std::string>();
    }
    check_components(file);
    check_constraints(file);
    return file;
}

ordered_json matrix_json(const Matrix &m) {
    ordered_json rows = ordered_json::array();
    for (const auto &row : m) rows.push_back(ordered_json(row));
    return {{"matrix", rows}};
}

ordered_json feature_json(const ModelStore &store, const Feature &f) {
    ordered_json feature = {{"id", f.id}, {"type", kind_json(f.type, kFeatureTypes)}};
    if (!f.name.empty() || f.is_csys()) feature["name"] = f.name;
    feature["status"] = kind_json(f.status, kStatuses);
    if (f.is_csys()) {
        feature["frame"] = matrix_json(f.frame);
        if (f.offsets) feature["offsets"] = *f.offsets;
    }
    if (f.is_component()) {
        const Model *placed = store.find(f.model);
        feature["model"] = placed ? placed->name : "";
        feature["placement"] = matrix_json(f.placement);
        feature["constrained"] = f.constrained;
        const Model *owner = f.constraint ? store.find(f.constraint->target_owner) : nullptr;
        if (owner)
            feature["constraint"] = {{"csys", f.constraint->component_csys},
                                     {"assembly", owner->name},
                                     {"path", f.constraint->target_path},
                                     {"target", f.constraint->target_csys}};
    }
    return feature;
}

// The first value of a list, or of a matrix row by row, that is not finite.
template <typename Values>
std::optional<double> first_not_finite(const Values &values) {
    for (double v : values)
        if (!std::isfinite(v)) return v;
    return std::nullopt;
}

std::optional<double> first_not_finite(const Matrix &m) {
    for (const auto &row : m)
        if (std::optional<double> v = first_not_finite(row)) return v;
    return std::nullopt;
}

// The first number of the models that a dump would write but the reader
// refuses (nlohmann writes nan and inf as null): where it is and what it is,
// as "model 'TOP', feature 12: "placement" holds inf, not a finite number".
std::optional<std::string> unwritable_number(const ModelStore &store) {
    for (ProMdl handle : store.all()) {
        const Model &m = *store.find(handle);
        const std::string label = "model " + in_quotes(m.name);
        for (const Feature &f : m.features()) {
            // The numbers feature_json writes of the feature.
            const std::pair<const char *, std::optional<double>> written[] = {
                {"frame", f.is_csys() ? first_not_finite(f.frame) : std::nullopt},
                {"offsets", f.is_csys() && f.offsets ? first_not_finite(*f.offsets) : std::nullopt},
                {"placement", f.is_component() ? first_not_finite(f.placement) : std::nullopt},
            };
            for (const auto &[key, bad] : written) {
                if (!bad) continue;
                const char *what = std::isnan(*bad) ? "nan" : *bad > 0 ? "inf" : "-inf";
                return Place{&label, f.id, 0}.text() + ": " + key_text(key) + " holds " + what +
                       ", not a finite number";
            }
        }
    }
    return std::nullopt;
}

}  // namespace

void ModelStore::load_default() {
    std::string error;
    if (!load_text(kDefaultModel, "(default model)", &error)) throw std::logic_error(error);
}

bool ModelStore::load_file(const std::string &path, std::string *error) {
    auto fail = [&](const std::string &what) {
        if (error) *error = shown_file(path) + ": " + what;
        return false;
    };
    if (path.empty()) return fail("cannot read the model file: the name is empty");
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return fail("is a directory, not a model file");
    ReadFailure failure;
    std::optional<std::string> text = read_file(path, &failure);
    if (!text) return fail("cannot read the model file: " + failure.why);
    return load_text(*text, path, error);
}

bool ModelStore::load_text(const std::string &text, const std::string &name, std::string *error) {
    auto fail = [&](const std::string &what) {
        if (error) *error = shown_file(name) + (what.rfind(":", 0) == 0 ? "" : ": ") + what;
        return false;
    };
    // The parser takes a NUL byte for the end of its input and would leave the
    // rest of the file unread; JSON holds none (a string escapes it).
    if (std::optional<TextPlace> nul = first_nul(text))
        return fail(":" + std::to_string(nul->line) + ": bad JSON: a NUL byte at column " +
                    std::to_string(nul->column));
    json doc;
    ModelReader reader;
    const char *read = text.data();
    try {
        doc = json::parse(TrackedText(text.data(), &read),
                          TrackedText(text.data() + text.size(), &read),
                          [&](int depth, json::parse_event_t event, json &parsed) {
                              return reader.see(depth, event, parsed,
                                                std::size_t(read - text.data()));
                          });
    } catch (const DuplicateKey &d) {
        return fail(":" + std::to_string(line_of(text, d.read)) + ": bad JSON: the key " +
                    in_quotes(d.key) + " is given twice in one object");
    } catch (const json::exception &e) {
        // Parsed again for the place: not every error of the parser carries it.
        ErrorFinder finder;
        json::sax_parse(text, &finder);
        if (finder.message.empty()) return fail("bad JSON: " + shown_input(json_message(e)));
        return fail(":" + std::to_string(line_of(text, finder.position)) +
                    ": bad JSON: " + shown_input(finder.message));
    }

    FileSpec file;
    try {
        file = file_value(doc, reader);
    } catch (const Invalid &e) {
        return fail(e.what.rfind(": ", 0) == 0 ? e.what.substr(2) : e.what);
    } catch (const json::exception &e) {
        return fail("unexpected JSON: " + shown_input(json_message(e)));
    }

    // New handles: those of the models replaced are never given out again.
    clear();
    std::vector<ProMdl> handles;
    for (const ModelEntry &m : file.models) handles.push_back(add(m.name, m.type));
    for (std::size_t i = 0; i < file.models.size(); i++)
        for (FeatureEntry &f : file.models[i].features) {
            if (f.feature.is_component()) f.feature.model = find(f.model);
            if (f.feature.constraint)
                f.feature.constraint->target_owner = find(f.constraint_owner);
            add_feature(handles[i], std::move(f.feature));
        }
    if (file.current) set_current(find(*file.current));
    return true;
}

std::string ModelStore::to_json() const {
    // One line a feature, so that a dump stays readable and compares line by
    // line; the text between is laid out by hand around nlohmann's compact
    // form (which writes each double in the shortest form that reads back
    // bit for bit).
    auto text = [](const ordered_json &value) {
        return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    };
    const Model *current = find(current_);
    std::string out = "{\n  \"current\": " +
                      text(current ? ordered_json(current->name) : ordered_json()) +
                      ",\n  \"models\": [";
    for (std::size_t i = 0; i < order_.size(); i++) {
        const Model &m = *find(order_[i]);
        out += i ? ",\n    " : "\n    ";
        out += "{\"name\": " + text(m.name) + ", \"type\": " + text(model_type_text(m.type));
        if (!m.features().empty()) {
            out += ", \"features\": [";
            for (std::size_t j = 0; j < m.features().size(); j++) {
                out += j ? ",\n      " : "\n      ";
                out += text(feature_json(*this, m.features()[j]));
            }
            out += "\n    ]";
        }
        out += "}";
    }
    out += order_.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

bool ModelStore::dump_file(const std::string &path, std::string *error,
                           const ProgramStreams &streams) const {
    // The last guard: a dump that the next load would refuse is not written,
    // and the file keeps what it held.
    if (std::optional<std::string> why = unwritable_number(*this)) {
        if (error) *error = shown_file(path) + ": cannot write the model file: " + *why;
        return false;
    }
    std::string why;
    if (!write_whole_file(path, to_json(), &why, streams)) {
        if (error) *error = shown_file(path) + ": cannot write the model file: " + why;
        return false;
    }
    return true;
}

}  // namespace host
