/*
 * Resolves model items against the host's models: the owner is looked up first, then the item's
 * type picks whether its id names a feature, a coordinate-system feature or the model itself;
 * copy_name fills the toolkit's fixed wide name buffers.
 */
#include "items.h"

#include <algorithm>

#include "encoding.h"

namespace host {

ProModelitem model_item(ProMdl handle, const Model &model) {
    return ProModelitem{model.type, kModelItemId, handle};
}

std::optional<ItemTarget> find_item(const ModelStore &models, const ProModelitem &item) {
    Model *model = models.find(item.owner);
    if (!model) return std::nullopt;
    ItemTarget target{item.owner, model, nullptr};
    switch (item.type) {
    case PRO_FEATURE:
        target.feature = model->feature(item.id);
        break;
    case PRO_CSYS:
        target.feature = model->feature(item.id);
        // A feature with that id that is no coordinate system makes the item name nothing, as if
        // the id were unknown.
        if (target.feature && !target.feature->is_csys()) target.feature = nullptr;
        break;
    default:
        if (item.type == model->type && item.id == kModelItemId) return target;
        return std::nullopt;
    }
    if (!target.feature) return std::nullopt;
    return target;
}

std::optional<ItemTarget> find_item(const ModelStore &models, const ProModelitem &item,
                                    ProType type) {
    if (item.type != type) return std::nullopt;
    return find_item(models, item);
}

std::string item_name(const ItemTarget &target) {
    return target.feature ? target.feature->name : target.model->name;
}

void copy_name(const std::string &name, ProWchar *buffer) {
    std::u16string wide = utf16_from_utf8(name);
    std::size_t n = std::min(wide.size(), std::size_t(PRO_NAME_SIZE - 1));
    // Only when the name is cut short: if the last kept unit is a high surrogate, its low half
    // would be cut off, so the cut moves back one and the character is dropped whole.
    if (n > 0 && n < wide.size() && wide[n - 1] >= 0xD800 && wide[n - 1] <= 0xDBFF) n--;
    wide.copy(buffer, n);
    buffer[n] = 0;
}

}  // namespace host
