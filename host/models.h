// The models of the stand-in host.
//
// The host holds models at stable addresses and hands the add-in a handle of
// a handle table for each, so an unknown handle is refused instead of being
// followed. One model or none is current.
//
// A model holds features in order. A coordinate-system feature (type 979)
// owns one coordinate-system geometry item (type 25) of the same name and the
// same id, with its frame in the model; the host hands the add-in a ProCsys
// handle for that item, which lives as long as the feature. A component
// feature (type 1000) places another model with its placement transform; it
// is packaged until it carries constraints.
//
// Lookups do not scan: features by id, models by name (folded, without regard
// to case) and coordinate-system handles go through hash maps or handle
// tables, so a model of 100,000 features is an ordinary case.
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "frames.h"
#include "handles.h"
#include "protk.h"
#include "whole_file.h"

namespace host {

// The coordinate-system constraint that a redefinition puts on a component:
// its own coordinate system onto a target reached through a component path.
struct CsysConstraint {
    std::string component_csys;   // name of the component model's csys (UTF-8)
    ProMdl target_owner = nullptr;   // the assembly at the top of the target's path
    std::vector<int> target_path;    // component ids from that assembly down
    std::string target_csys;         // name of the target csys in the model at the path's end
};

// The most characters (UTF-16 units) of a model or feature name: the host's
// wide name buffer holds 32 with the terminator.
constexpr std::size_t kMaxNameLength = 31;

// The highest feature id that a model file may give: the ids the host makes
// for new features go on from one above a model's highest, and below this
// bound they have over a thousand million ids to go before an int ends.
constexpr int kMaxFileFeatureId = 999999999;

struct alignas(64) Feature {
    // What every visit reads comes first, so that a feature's visit touches
    // as little memory as it can.
    int id = 0;
    ProFeattype type = 0;
    ProFeatStatus status = PRO_FEAT_ACTIVE;
    std::string name;                          // UTF-8, at most 31 characters
    // Coordinate system: the handle the host gives its geometry item.
    ProCsys csys = nullptr;
    // Component: the model placed.
    ProMdl model = nullptr;

    // Coordinate system: the frame of its geometry item in the model.
    Matrix frame = identity_frame();
    // Set when the host created the feature from an element tree: the six
    // offsets from the reference as the tree gave them, Rx, Ry, Rz, X, Y, Z.
    std::optional<std::array<double, 6>> offsets;

    // Component: where it sits in the owner.
    Matrix placement = identity_frame();
    bool constrained = false;                  // false: packaged
    std::optional<CsysConstraint> constraint;  // set by a redefinition

    bool is_csys() const { return type == PRO_FEAT_CSYS; }
    bool is_component() const { return type == PRO_FEAT_COMPONENT; }
};

// A coordinate-system feature of the name with its frame in the model.
Feature csys_feature(int id, std::string name, const Matrix &frame = identity_frame());
// A component feature placing the model, constrained or packaged.
Feature component_feature(int id, ProMdl model, const Matrix &placement, bool constrained);

struct Model {
    std::string name;                   // UTF-8
    ProMdlType type = PRO_MDL_PART;
    std::u16string wide_name() const;

    // The features in model order (the order of every visit).
    const std::vector<Feature> &features() const { return features_; }
    // The feature of an id, or null. Pointers stay valid until the next
    // feature is added.
    Feature *feature(int id);
    const Feature *feature(int id) const;
    // The first coordinate-system feature of this name (exact), or null.
    const Feature *csys_named(const std::string &name) const;
    // The first component feature, in model order, that places the model, or null.
    const Feature *first_component_of(ProMdl placed) const;
    // The lowest id above every id the model has held, or 0 when that is
    // past the largest int (a model given such an id directly, never one
    // read from a model file).
    int next_feature_id() const { return max_id_ == INT_MAX ? 0 : max_id_ + 1; }
    // The first of "CS1", "CS2", ... that no feature of the model bears
    // (names compared without regard to case).
    std::string next_csys_name();

private:
    friend class ModelStore;
    void skip_taken_csys_names();

    std::vector<Feature> features_;
    std::unordered_map<int, std::size_t> by_id_;
    std::unordered_map<std::string, std::size_t> csys_by_name_;   // first of each name
    std::unordered_map<ProMdl, std::size_t> first_component_;     // first of each model placed
    std::unordered_map<std::string, int> folded_names_;   // every feature name, folded: how many bear it
    int max_id_ = 0;
    int next_cs_ = 1;
};

// A coordinate-system geometry item as a ProCsys handle stands for it.
struct CsysRef {
    ProMdl model = nullptr;
    int feature_id = 0;
};

// "assembly" / "part" and back; nullopt / "" for anything else.
std::optional<ProMdlType> model_type_from_text(const std::string &text);
std::string model_type_text(ProMdlType type);

// ASCII letters folded to upper case, other bytes kept: how the host compares
// model and feature names without regard to case.
std::string fold_name(const std::string &name);

// A copy of a store holds copies of its models under the same handles, so
// that a model read once can start any number of hosts.
class ModelStore {
public:
    ModelStore();

    // Adds a model and answers its handle; a name that is already there
    // (without regard to case) or an unknown type throws std::invalid_argument.
    ProMdl add(const std::string &name, ProMdlType type);

    // Adds a feature at the end of a model's features and answers it; for a
    // coordinate system it also makes the handle of its geometry item. An
    // unknown model, an id the model already has, an id below 1 or a component
    // of an unknown model throws std::invalid_argument.
    Feature &add_feature(ProMdl model, Feature feature);
    // Takes the last feature off a model, as if it had not been added: its
    // name and id are free again (though next_feature_id() stays above it)
    // and a coordinate system's handle is no longer live. Answers false for
    // an unknown model or one without features.
    bool remove_last_feature(ProMdl model);

    // The model of a handle, or null for an unknown or null one.
    Model *find(ProMdl handle) const;
    // The handle of the model with the name, compared without regard to case
    // (fold_name) as the host compares model names everywhere, or null.
    ProMdl find(const std::string &name) const;
    // Handles in the order the models were added.
    const std::vector<ProMdl> &all() const { return order_; }

    // The coordinate-system item behind a handle, or null.
    const CsysRef *find_csys(ProCsys csys) const;

    ProMdl current() const { return current_; }
    // Makes a model current (null: none); an unknown handle or name (found as
    // find does) throws.
    void set_current(ProMdl handle);
    void set_current(const std::string &name);

    void clear();

    // The built-in default model: the top assembly "TOP" (current) with the
    // layout part "LAYOUT" (constrained), the packaged part "BRACKET" turned
    // and moved off the origin and the constrained sub-assembly "SUB" holding
    // the part "BOLT"; each part and SUB has a coordinate system "CS0".
    void load_default();
    // Replaces the models with those of a model file (the format: see
    // README.md). The file is checked whole first: on an error answers false
    // with one line in *error, "FILE: PLACE: what" (PLACE the model and the
    // feature) or "FILE:LINE: what" for text that is no JSON, and the models
    // are as they were.
    bool load_file(const std::string &path, std::string *error);
    // The same for the text of a model file; name stands for the file.
    bool load_text(const std::string &text, const std::string &name, std::string *error);
    // The models in the file format, frames and placements as matrices with
    // every double written so that it reads back bit for bit.
    std::string to_json() const;
    // Writes to_json() to path whole (whole_file.h; streams: those of the
    // program that dumps): a dump that fails leaves the file as it was. False
    // and *error, "PATH: cannot write the model file: why", when it cannot.
    bool dump_file(const std::string &path, std::string *error,
                   const ProgramStreams &streams = {}) const;

    // One line a model: "model NAME: assembly", " (current)" after the current one.
    std::vector<std::string> summary() const;

    // A handle as text for the call log: the model's name, "null", or
    // "unknown model 0x..." for anything else.
    std::string describe(ProMdl handle) const;

private:
    HandleTable<Model> models_;
    HandleTable<CsysRef> csys_;
    std::vector<ProMdl> order_;
    std::unordered_map<std::string, ProMdl> by_folded_name_;
    ProMdl current_ = nullptr;
};

}  // namespace host
