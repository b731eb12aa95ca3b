// The models of the stand-in host.
//
// The host holds models at stable addresses and hands the add-in a handle of
// a handle table for each, so an unknown handle is refused instead of being
// followed. One model or none is current.
//
// Model file (JSON):
//   {"models": [{"name": "TOP", "type": "assembly"},
//               {"name": "BOLT", "type": "part"}],
//    "current": "TOP"}
// "current" may be missing or null (no current model); keys the host does not
// know are ignored.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "handles.h"
#include "protk.h"

namespace host {

// One model; a plain record that later work extends.
struct Model {
    std::string name;                   // UTF-8
    ProMdlType type = PRO_MDL_PART;
    std::u16string wide_name() const;
};

// "assembly" / "part" and back; nullopt / "" for anything else.
std::optional<ProMdlType> model_type_from_text(const std::string &text);
std::string model_type_text(ProMdlType type);

class ModelStore {
public:
    ModelStore();

    // Adds a model and answers its handle; a name that is already there or an
    // unknown type throws std::invalid_argument.
    ProMdl add(const std::string &name, ProMdlType type);

    // The model of a handle, or null for an unknown or null one.
    Model *find(ProMdl handle) const;
    // The handle of the model with the name, or null.
    ProMdl find(const std::string &name) const;
    // Handles in the order the models were added.
    const std::vector<ProMdl> &all() const { return order_; }

    ProMdl current() const { return current_; }
    // Makes a model current (null: none); an unknown handle or name throws.
    void set_current(ProMdl handle);
    void set_current(const std::string &name);

    void clear();

    // The built-in default: a top assembly "TOP", current.
    void load_default();
    // Replaces the models with those of a model file. On an error answers
    // false with *error "FILE: what" or "FILE:LINE: what"; the models are
    // then as they were.
    bool load_file(const std::string &path, std::string *error);
    // The models in the file format.
    std::string to_json() const;
    bool dump_file(const std::string &path, std::string *error) const;

    // One line a model: "model NAME: assembly", " (current)" after the current one.
    std::vector<std::string> summary() const;

    // A handle as text for the call log: the model's name, "null", or
    // "unknown model 0x..." for anything else.
    std::string describe(ProMdl handle) const;

private:
    HandleTable<Model> models_;
    std::vector<ProMdl> order_;
    ProMdl current_ = nullptr;
};

}  // namespace host
