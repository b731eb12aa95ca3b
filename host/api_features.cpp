// The host functions of feature element trees: the tree of a feature, the
// creation of a coordinate-system feature and the redefinition of a component
// (host/feature_trees.h says what the trees hold).
//
// A tree that cannot be read answers PRO_TK_GENERAL_ERROR and changes
// nothing; an error list, when given, then holds one entry: what is wrong and
// the element at fault. A tree whose frame or placement would not be finite
// answers PRO_TK_BAD_INPUTS and changes nothing. After success the error list
// holds no entry; after a refusal of the arguments themselves
// (PRO_TK_BAD_INPUTS, or PRO_TK_INVALID_HANDLE for a selection or tree that
// is not live) it is not written. The options are not read beyond their count.
#include <string>

#include "api.h"
#include "api_text.h"
#include "comppaths.h"
#include "elements.h"
#include "feature_trees.h"
#include "host.h"
#include "items.h"

namespace host {

namespace {

using namespace logtext;

std::string element(ProElement e) { return served().elements().describe(e); }

// The options handed over, "{2}", read only as far as their count reaches
// (and not at all for a count beyond any the host takes); null for none.
std::string options_text(const ProFeatureCreateOptions *options, int count) {
    constexpr int kMostOptions = 32;
    if (!options) return "null";
    if (count <= 0 || count > kMostOptions) return "set";
    std::string text = "{";
    for (int i = 0; i < count; i++) text += (i ? ", " : "") + num(int(options[i]));
    return text + "}";
}

bool options_fit(const ProFeatureCreateOptions *options, int count) {
    return count >= 0 && (count == 0 || options);
}

void clear_errors(ProErrorlist *errors) {
    if (errors) errors->error_number = 0;
}

ProError refuse_tree(const TreeRefusal &refusal, ProErrorlist *errors) {
    // A result that is not finite is bad input, and leaves the list as it was.
    if (refusal.status != PRO_TK_GENERAL_ERROR) return refusal.status;
    if (errors) {
        errors->error_number = 1;
        errors->error_list[0].error = refusal.error;
        errors->error_list[0].elem_id = refusal.element;
    }
    return PRO_TK_GENERAL_ERROR;
}

ProError feature_elemtree_create(ProFeature *f, ProElement *tree) {
    if (auto s = enter("ProFeatureElemtreeCreate", [&] {
            return CallArgs{item(f), out(tree)};
        })) return *s;
    Host &h = served();
    std::optional<ItemTarget> target = f ? find_item(h.models(), *f, PRO_FEATURE) : std::nullopt;
    if (!target || !tree) return PRO_TK_BAD_INPUTS;
    *tree = build_feature_tree(h.elements(), *target->feature);
    return PRO_TK_NO_ERROR;
}

// The model selection stands for the model that receives the feature: its
// item is the model's own item (ProMdlToModelitem).
ProError feature_create(ProSelection model_selection, ProElement tree,
                        ProFeatureCreateOptions *options, int option_count, ProFeature *feature,
                        ProErrorlist *errors) {
    if (auto s = enter("ProFeatureCreate", [&] {
            return CallText{{selection(model_selection), element(tree),
                             options_text(options, option_count), num(option_count),
                             out(feature), out(errors)},
                            logtext::tree(tree)};
        }))
        return *s;
    Host &h = served();
    if (!model_selection || !tree || !feature || !options_fit(options, option_count))
        return PRO_TK_BAD_INPUTS;
    const Selection *receiving = h.selections().find(model_selection);
    std::optional<ElementNode> node = h.elements().snapshot(tree);
    if (!receiving || !node) return PRO_TK_INVALID_HANDLE;
    std::optional<ItemTarget> model = find_item(h.models(), receiving->item);
    if (!model || model->feature) return PRO_TK_BAD_INPUTS;

    CreatedFeature created = create_csys_feature(h.models(), h.selections(), model->handle, *node);
    if (created.refusal) return refuse_tree(*created.refusal, errors);
    *feature = ProFeature{PRO_FEATURE, created.feature_id, model->handle};
    clear_errors(errors);
    return PRO_TK_NO_ERROR;
}

// The component is seen from the top of `p` (null: from the component's own
// owner); the path must lead to the component's owner.
ProError feature_redefine(ProAsmcomppath *p, ProFeature *f, ProElement tree,
                          ProFeatureCreateOptions *options, int option_count,
                          ProErrorlist *errors) {
    if (auto s = enter("ProFeatureRedefine", [&] {
            return CallText{{path(p), item(f), element(tree), options_text(options, option_count),
                             num(option_count), out(errors)},
                            logtext::tree(tree)};
        }))
        return *s;
    Host &h = served();
    if (!f || !tree || !options_fit(options, option_count)) return PRO_TK_BAD_INPUTS;
    std::optional<ItemTarget> component = find_item(h.models(), *f, PRO_FEATURE);
    if (!component || !component->feature->is_component()) return PRO_TK_BAD_INPUTS;
    std::optional<ComponentPath> to_owner =
        p ? path_from_record(*p) : ComponentPath{f->owner, {}};
    std::optional<PathEnd> end = to_owner ? walk_path(h.models(), *to_owner) : std::nullopt;
    if (!end || end->model != f->owner) return PRO_TK_BAD_INPUTS;
    std::optional<ElementNode> node = h.elements().snapshot(tree);
    if (!node) return PRO_TK_INVALID_HANDLE;

    if (std::optional<TreeRefusal> refusal =
            redefine_component(h.models(), h.selections(), *to_owner, f->id, *node))
        return refuse_tree(*refusal, errors);
    clear_errors(errors);
    return PRO_TK_NO_ERROR;
}

}  // namespace

std::vector<ApiEntry> feature_api() {
    return {
        {"ProFeatureElemtreeCreate", entry<ProHostProFeatureElemtreeCreateFn>(feature_elemtree_create)},
        {"ProFeatureCreate",         entry<ProHostProFeatureCreateFn>(feature_create)},
        {"ProFeatureRedefine",       entry<ProHostProFeatureRedefineFn>(feature_redefine)},
    };
}

}  // namespace host
