// Model items of the stand-in host: the records {type, id, owner} that name a
// model, a feature or a geometry item of a model.
//
// The items the host gives and takes:
//  - a model itself (ProMdlToModelitem, and the item of a picked component or
//    assembly): type = the model's type (PRO_MDL_ASSEMBLY or PRO_MDL_PART),
//    id kModelItemId (-1), owner = the model;
//  - a feature: type PRO_FEATURE, the feature's id, owner = its model;
//  - a coordinate system: type PRO_CSYS, the id of the coordinate-system
//    feature that owns it (the two share the id and the name), owner = its
//    model.
// The models have no axes or surfaces: an item of those types names nothing.
#pragma once

#include <optional>
#include <string>

#include "models.h"
#include "protk.h"

namespace host {

constexpr int kModelItemId = -1;

// The item of a model itself.
ProModelitem model_item(ProMdl handle, const Model &model);

// What an item names: its model and, for a feature or coordinate-system item,
// the feature (null for the model itself). Pointers stay valid until the next
// feature is added to that model.
struct ItemTarget {
    ProMdl handle = nullptr;
    Model *model = nullptr;
    Feature *feature = nullptr;
};

// The target of an item, or nullopt when its owner is not a model of the host,
// its type is none of the three, its id is not one of the owner's features
// (for a coordinate system: of its coordinate-system features), or a model
// item does not carry the owner's type and kModelItemId.
std::optional<ItemTarget> find_item(const ModelStore &models, const ProModelitem &item);

// The same, for an item that must be of one type (PRO_FEATURE or PRO_CSYS).
std::optional<ItemTarget> find_item(const ModelStore &models, const ProModelitem &item,
                                    ProType type);

// The name of what an item names (UTF-8); empty for a feature without a name.
std::string item_name(const ItemTarget &target);

// Copies a UTF-8 name into a wide buffer of PRO_NAME_SIZE characters: at most
// PRO_NAME_SIZE - 1 of them (never the first half of a surrogate pair alone)
// and the terminator.
void copy_name(const std::string &name, ProWchar *buffer);

}  // namespace host
