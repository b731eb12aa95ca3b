/*
 * Keeps the host's models and their features in a ModelStore. Models live in a handle table and
 * are found by handle or by case-folded name. Each model keeps its features in a vector, with hash
 * maps from id, csys name, placed model and folded name to the feature's index. add_feature checks
 * a feature, makes a ProCsys handle for a coordinate system, and files it in the maps that apply
 * before appending it. remove_last_feature undoes those steps for the last feature only, because
 * the maps hold vector indices that stay right only while features leave from the end.
 */
#include "models.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "encoding.h"

namespace host {

namespace {

constexpr std::uint32_t kModelTag = 0x4D444C;   // "MDL"
constexpr std::uint32_t kCsysTag = 0x435359;    // "CSY"

struct TypeName {
    ProMdlType type;
    const char *text;
};

// The one table behind both conversions; a type missing here makes model_type_text answer "",
// which ModelStore::add refuses.
constexpr TypeName kTypeNames[] = {
    {PRO_MDL_ASSEMBLY, "assembly"},
    {PRO_MDL_PART,     "part"},
};

}  // namespace

std::u16string Model::wide_name() const { return utf16_from_utf8(name); }

Feature csys_feature(int id, std::string name, const Matrix &frame) {
    Feature f;
    f.id = id;
    f.type = PRO_FEAT_CSYS;
    f.name = std::move(name);
    f.frame = frame;
    return f;
}

Feature component_feature(int id, ProMdl model, const Matrix &placement, bool constrained) {
    Feature f;
    f.id = id;
    f.type = PRO_FEAT_COMPONENT;
    f.model = model;
    f.placement = placement;
    f.constrained = constrained;
    return f;
}

// Reuses the const lookup; the const_cast only removes the const that this line itself added,
// since the Model is non-const.
Feature *Model::feature(int id) {
    return const_cast<Feature *>(static_cast<const Model *>(this)->feature(id));
}

// One hash probe from id to index; the pointer points into features_ and moves when the vector
// grows.
const Feature *Model::feature(int id) const {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : &features_[it->second];
}

// Exact names, not folded: emplace in add_feature keeps the first feature of each name, so a later
// duplicate is never answered.
const Feature *Model::csys_named(const std::string &csys_name) const {
    auto it = csys_by_name_.find(csys_name);
    return it == csys_by_name_.end() ? nullptr : &features_[it->second];
}

const Feature *Model::first_component_of(ProMdl placed) const {
    auto it = first_component_.find(placed);
    return it == first_component_.end() ? nullptr : &features_[it->second];
}

// Does not reserve the name: a second call before any feature takes it answers the same one. With
// CS1 and CS2 present, next_cs_ is 3 and this answers "CS3".
std::string Model::next_csys_name() {
    skip_taken_csys_names();
    return "CS" + std::to_string(next_cs_);
}

void Model::skip_taken_csys_names() {
    // Names only ever join the model, so a number once taken stays taken and
    // the search never goes back: over the model's life it passes each name
    // once at most.
    while (folded_names_.count("CS" + std::to_string(next_cs_))) next_cs_++;
}

// Only bytes 'a' to 'z' change, so UTF-8 sequences pass through untouched; "cs1" and "Cs1" both
// fold to "CS1".
std::string fold_name(const std::string &name) {
    std::string folded = name;
    for (char &c : folded)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return folded;
}

std::optional<ProMdlType> model_type_from_text(const std::string &text) {
    for (const TypeName &t : kTypeNames)
        if (text == t.text) return t.type;
    return std::nullopt;
}

std::string model_type_text(ProMdlType type) {
    for (const TypeName &t : kTypeNames)
        if (type == t.type) return t.text;
    return "";
}

ModelStore::ModelStore() : models_(kModelTag), csys_(kCsysTag) {}

// The duplicate check goes through find(name), which folds, so with "Top" present add("TOP")
// throws.
ProMdl ModelStore::add(const std::string &name, ProMdlType type) {
    if (name.empty()) throw std::invalid_argument("a model needs a name");
    if (find(name)) throw std::invalid_argument("model '" + name + "' is already there");
    if (model_type_text(type).empty())
        throw std::invalid_argument("model '" + name + "' has an unknown type");
    auto model = std::make_unique<Model>();
    model->name = name;
    model->type = type;
    ProMdl handle = models_.add<ProMdl>(std::move(model));
    order_.push_back(handle);
    by_folded_name_.emplace(fold_name(name), handle);
    return handle;
}

Feature &ModelStore::add_feature(ProMdl handle, Feature feature) {
    Model *m = find(handle);
    if (!m) throw std::invalid_argument("not a model of this host");
    if (feature.id < 1)
        throw std::invalid_argument("model '" + m->name + "': feature id " +
                                    std::to_string(feature.id) + " is below 1");
    if (m->by_id_.count(feature.id))
        throw std::invalid_argument("model '" + m->name + "': feature id " +
                                    std::to_string(feature.id) + " is already there");
    if (feature.is_component() && !find(feature.model))
        throw std::invalid_argument("model '" + m->name + "': component " +
                                    std::to_string(feature.id) + " of an unknown model");
    // A feature of another type keeps no handle the caller may have set on it.
    if (feature.is_csys())
        feature.csys = csys_.add<ProCsys>(std::make_unique<CsysRef>(CsysRef{handle, feature.id}));
    else
        feature.csys = nullptr;
    // The index the feature will have once pushed at the end; every map records it before the
    // push.
    std::size_t index = m->features_.size();
    m->by_id_.emplace(feature.id, index);
    if (feature.is_csys()) m->csys_by_name_.emplace(feature.name, index);
    if (feature.is_component()) m->first_component_.emplace(feature.model, index);
    // Counts holders of each folded name, inserting 0 the first time. Example: next_cs_ is 2 and
    // "cs2" arrives, so "CS2" goes from 0 to 1, matches, and the search moves next_cs_ to 3 or
    // beyond.
    const auto folded = m->folded_names_.emplace(fold_name(feature.name), 0).first;
    // The first free "CSn" moves on as soon as a feature takes it, so that the
    // next creation finds it at once, however many "CSn" a loaded model holds.
    if (folded->second++ == 0 && folded->first == "CS" + std::to_string(m->next_cs_))
        m->skip_taken_csys_names();
    // Only grows; removing a feature never lowers it, so next_feature_id stays above every id ever
    // held.
    m->max_id_ = std::max(m->max_id_, feature.id);
    m->features_.push_back(std::move(feature));
    return m->features_.back();
}

bool ModelStore::remove_last_feature(ProMdl handle) {
    Model *m = find(handle);
    if (!m || m->features_.empty()) return false;
    const std::size_t index = m->features_.size() - 1;
    const Feature &f = m->features_.back();
    m->by_id_.erase(f.id);
    // Erases an entry only when it points at this feature; an earlier feature of the same name or
    // model stays the first.
    auto first_of = [index](auto &map, const auto &key) {
        auto it = map.find(key);
        if (it != map.end() && it->second == index) map.erase(it);
    };
    if (f.is_csys()) {
        first_of(m->csys_by_name_, f.name);
        csys_.remove(f.csys);
    }
    if (f.is_component()) first_of(m->first_component_, f.model);
    auto folded = m->folded_names_.find(fold_name(f.name));
    if (folded != m->folded_names_.end() && --folded->second == 0) {
        // A "CSn" below the first free one is free again.
        const std::string &name = folded->first;
        // Only "CS" followed by one to nine digits without a leading zero counts, the form
        // next_csys_name makes; nine digits keep stoi within int. Removing "cs3" with next_cs_ at
        // 7 sets it to 3, while "CS05" changes nothing.
        if (name.size() > 2 && name.compare(0, 2, "CS") == 0 &&
            name.find_first_not_of("0123456789", 2) == std::string::npos &&
            name.size() - 2 <= 9 && name[2] != '0') {
            const int n = std::stoi(name.substr(2));
            m->next_cs_ = std::min(m->next_cs_, n);
        }
        // Erased only after the number is read, because name refers to this map key.
        m->folded_names_.erase(folded);
    }
    // Last, because f refers to the element this pops.
    m->features_.pop_back();
    return true;
}

// A null handle is answered without consulting the table.
Model *ModelStore::find(ProMdl handle) const { return handle ? models_.find(handle) : nullptr; }

ProMdl ModelStore::find(const std::string &name) const {
    auto it = by_folded_name_.find(fold_name(name));
    return it == by_folded_name_.end() ? nullptr : it->second;
}

const CsysRef *ModelStore::find_csys(ProCsys csys) const {
    return csys ? csys_.find(csys) : nullptr;
}

// Null is allowed here and means no current model, unlike the name form.
void ModelStore::set_current(ProMdl handle) {
    if (handle && !find(handle)) throw std::invalid_argument("not a model of this host");
    current_ = handle;
}

void ModelStore::set_current(const std::string &name) {
    ProMdl h = find(name);
    if (!h) throw std::invalid_argument("no model '" + name + "'");
    current_ = h;
}

void ModelStore::clear() {
    models_.clear();
    csys_.clear();
    order_.clear();
    by_folded_name_.clear();
    current_ = nullptr;
}

// In add order; every handle in order_ was added together with its model, and clear empties both,
// so find does not answer null here.
std::vector<std::string> ModelStore::summary() const {
    std::vector<std::string> lines;
    for (ProMdl h : order_) {
        const Model &m = *find(h);
        lines.push_back("model " + m.name + ": " + model_type_text(m.type) +
                        (h == current_ ? " (current)" : ""));
    }
    return lines;
}

std::string ModelStore::describe(ProMdl handle) const {
    if (!handle) return "null";
    if (const Model *m = find(handle)) return m->name;
    // "unknown model 0x" is 16 characters, and a 64-bit value takes at most 16 hex digits, so 40
    // bytes hold it with the terminator.
    char hex[40];
    std::snprintf(hex, sizeof hex, "unknown model 0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(handle)));
    return hex;
}

}  // namespace host
