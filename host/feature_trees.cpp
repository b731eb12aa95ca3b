#include "feature_trees.h"

#include <array>
#include <cmath>

#include "items.h"

namespace host {

namespace {

// Element ids of the host's feature trees.
constexpr ProElemId kRoot = 386;
constexpr ProElemId kFeatureType = 387;
constexpr ProElemId kComponentModel = 612;
constexpr ProElemId kConstraints = 605;
constexpr ProElemId kConstraint = 606;
constexpr ProElemId kConstraintType = 607;
constexpr ProElemId kComponentReference = 608;
constexpr ProElemId kAssemblyReference = 609;
constexpr ProElemId kPlacement = 611;

constexpr int kCsysConstraint = 6;

// The two forms of a coordinate-system tree: where the reference sits under
// the root, and the elements of the offsets.
struct CsysForm {
    std::array<ProElemId, 3> reference;   // the path from the root, 0 after its end
    ProElemId offsets;                    // the group of the offsets
    ProElemId offset;                     // one offset
    ProElemId kind;                       // which offset
    ProElemId value;                      // its value
};

constexpr CsysForm kCsysForms[] = {
    // reference path       offsets offset kind  value
    {{2134, 2135, 2136},    2137,   2138,  2140, 2141},
    {{790, 801, 0},         803,    805,   806,  807},
};

// Offset kinds 0..5 (X, Y, Z, Rx, Ry, Rz) and their places in the order
// Rx, Ry, Rz, X, Y, Z of frame_from_offsets and Feature::offsets.
constexpr int kOffsetKinds = 6;
constexpr int slot_of_kind(int kind) { return (kind + 3) % kOffsetKinds; }

// The transform of one offset alone.
Matrix elementary(int kind, double value) {
    std::array<double, kOffsetKinds> o{};
    o[std::size_t(slot_of_kind(kind))] = value;
    return frame_from_offsets(o[0], o[1], o[2], o[3], o[4], o[5]);
}

// Reads elements and values out of a tree; keeps the first fault.
class TreeReader {
public:
    TreeReader(const ModelStore &models, const SelectionStore &selections)
        : models_(models), selections_(selections) {}

    bool failed() const { return fault_.has_value(); }
    const std::optional<TreeRefusal> &fault() const { return fault_; }

    void refuse(ProError error, ProElemId element) {
        if (!fault_) fault_ = TreeRefusal{error, element};
    }

    // A frame or placement that the tree makes but the host does not keep.
    void refuse_not_finite(ProElemId element) {
        if (!fault_) fault_ = TreeRefusal{PRO_TK_BAD_INPUTS, element, PRO_TK_BAD_INPUTS};
    }

    // The first child of the id; a missing one is a fault.
    const ElementNode *child(const ElementNode *parent, ProElemId id) {
        if (failed() || !parent) return nullptr;
        const ElementNode *found = parent->child(id);
        if (!found) refuse(PRO_TK_E_NOT_FOUND, id);
        return found;
    }

    // The value of the child, which must be of the type.
    std::optional<ProValueData> value(const ElementNode *parent, ProElemId id,
                                      ProValueDataType type) {
        const ElementNode *node = child(parent, id);
        if (!node) return std::nullopt;
        if (!node->value || node->value->type != type) {
            refuse(PRO_TK_BAD_INPUTS, id);
            return std::nullopt;
        }
        return node->value;
    }

    std::optional<int> integer(const ElementNode *parent, ProElemId id) {
        std::optional<ProValueData> v = value(parent, id, PRO_VALUE_TYPE_INT);
        return v ? std::optional<int>(v->v.i) : std::nullopt;
    }

    // An integer that must be `wanted`.
    void expect(const ElementNode *parent, ProElemId id, int wanted) {
        std::optional<int> v = integer(parent, id);
        if (v && *v != wanted) refuse(PRO_TK_BAD_INPUTS, id);
    }

    // A live selection of a coordinate system.
    const Selection *csys_selection(const ElementNode *parent, ProElemId id) {
        std::optional<ProValueData> v = value(parent, id, PRO_VALUE_TYPE_SELECTION);
        if (!v) return nullptr;
        const Selection *s = selections_.find(v->v.r);
        if (!s) {
            refuse(PRO_TK_INVALID_HANDLE, id);
            return nullptr;
        }
        if (!find_item(models_, s->item, PRO_CSYS)) {
            refuse(PRO_TK_BAD_INPUTS, id);
            return nullptr;
        }
        return s;
    }

    // The coordinate-system feature of a selection made by csys_selection.
    const Feature *csys_of(const Selection &s) {
        return find_item(models_, s.item, PRO_CSYS)->feature;
    }

private:
    const ModelStore &models_;
    const SelectionStore &selections_;
    std::optional<TreeRefusal> fault_;
};

}  // namespace

ProElement build_feature_tree(ElementStore &elements, const Feature &feature) {
    ElementNode root{kRoot, std::nullopt, {}};
    root.children.push_back({kFeatureType, int_value(feature.type), {}});
    ProMatrix placement;
    if (feature.is_component()) {
        root.children.push_back({kComponentModel, pointer_value(feature.model), {}});
        if (feature.constrained) {
            ElementNode constraints{kConstraints, std::nullopt, {}};
            if (feature.constraint)
                constraints.children.push_back(
                    {kConstraint, std::nullopt,
                     {{kConstraintType, int_value(kCsysConstraint), {}}}});
            root.children.push_back(std::move(constraints));
        }
        to_promatrix(feature.placement, placement);
        root.children.push_back({kPlacement, transform_value(placement), {}});
    }
    return elements.build(root);   // copies the placement
}

CreatedFeature create_csys_feature(ModelStore &models, const SelectionStore &selections,
                                   ProMdl model_handle, const ElementNode &tree) {
    TreeReader read(models, selections);
    auto refused = [&]() { return CreatedFeature{read.fault(), 0}; };
    Model *model = models.find(model_handle);
    if (!model || tree.id != kRoot) {
        read.refuse(PRO_TK_BAD_INPUTS, tree.id);
        return refused();
    }
    read.expect(&tree, kFeatureType, PRO_FEAT_CSYS);
    if (read.failed()) return refused();

    // The form is the one whose reference group the tree holds.
    const CsysForm *form = nullptr;
    for (const CsysForm &f : kCsysForms) {
        if (!tree.child(f.reference[0])) continue;
        if (form) read.refuse(PRO_TK_BAD_INPUTS, f.reference[0]);   // both: which is meant?
        form = &f;
    }
    if (!form) read.refuse(PRO_TK_E_NOT_FOUND, kCsysForms[0].reference.back());
    if (read.failed()) return refused();

    // The reference and its frame in the model.
    const ElementNode *at = &tree;
    std::size_t depth = 0;
    while (depth + 1 < form->reference.size() && form->reference[depth + 1] != 0)
        at = read.child(at, form->reference[depth++]);
    const Selection *reference = read.csys_selection(at, form->reference[depth]);
    if (!reference) return refused();
    ComponentPath reference_path = reference->effective_path();
    std::optional<PathEnd> seen = walk_path(models, reference_path);
    if (reference_path.owner != model_handle || !seen || seen->model != reference->item.owner) {
        read.refuse(PRO_TK_BAD_INPUTS, form->reference[depth]);
        return refused();
    }
    Matrix reference_frame = multiply(read.csys_of(*reference)->frame, seen->transform);

    // The offsets, applied in the order of the tree.
    std::array<double, kOffsetKinds> offsets{};   // Rx, Ry, Rz, X, Y, Z
    std::array<bool, kOffsetKinds> given{};
    Matrix moved = identity_frame();
    if (const ElementNode *group = tree.child(form->offsets)) {
        for (const ElementNode &offset : group->children) {
            if (offset.id != form->offset) continue;
            std::optional<int> kind = read.integer(&offset, form->kind);
            if (!kind) return refused();
            if (*kind < 0 || *kind >= kOffsetKinds || given[std::size_t(*kind)]) {
                read.refuse(PRO_TK_BAD_INPUTS, form->kind);
                return refused();
            }
            std::optional<ProValueData> value =
                read.value(&offset, form->value, PRO_VALUE_TYPE_DOUBLE);
            if (!value) return refused();
            if (!std::isfinite(value->v.d)) {
                read.refuse(PRO_TK_BAD_INPUTS, form->value);
                return refused();
            }
            given[std::size_t(*kind)] = true;
            offsets[std::size_t(slot_of_kind(*kind))] = value->v.d;
            moved = multiply(moved, elementary(*kind, value->v.d));
        }
    }

    const Matrix frame = multiply(moved, reference_frame);
    if (!is_finite(frame)) {
        read.refuse_not_finite(tree.id);
        return refused();
    }

    Feature feature;
    feature.id = model->next_feature_id();
    if (feature.id == 0) {   // no id is left for a new feature
        read.refuse(PRO_TK_GENERAL_ERROR, tree.id);
        return refused();
    }
    feature.type = PRO_FEAT_CSYS;
    feature.name = model->next_csys_name();
    feature.status = PRO_FEAT_ACTIVE;
    feature.frame = frame;
    feature.offsets = offsets;
    int id = feature.id;
    models.add_feature(model_handle, std::move(feature));
    return CreatedFeature{std::nullopt, id};
}

std::optional<TreeRefusal> redefine_component(ModelStore &models,
                                              const SelectionStore &selections,
                                              const ComponentPath &to_owner, int component_id,
                                              const ElementNode &tree) {
    TreeReader read(models, selections);
    std::optional<PathEnd> owner_end = walk_path(models, to_owner);
    Model *owner = owner_end ? models.find(owner_end->model) : nullptr;
    Feature *component = owner ? owner->feature(component_id) : nullptr;
    if (!component || !component->is_component() || tree.id != kRoot) {
        read.refuse(PRO_TK_BAD_INPUTS, tree.id);
        return read.fault();
    }

    read.expect(&tree, kFeatureType, PRO_FEAT_COMPONENT);
    std::optional<ProValueData> model = read.value(&tree, kComponentModel, PRO_VALUE_TYPE_POINTER);
    if (model && model->v.p != static_cast<void *>(component->model))
        read.refuse(PRO_TK_BAD_INPUTS, kComponentModel);
    const ElementNode *constraint = read.child(read.child(&tree, kConstraints), kConstraint);
    read.expect(constraint, kConstraintType, kCsysConstraint);
    if (read.failed()) return read.fault();

    // The component's own coordinate system, in its model, seen without a path.
    const Selection *own = read.csys_selection(constraint, kComponentReference);
    if (!own) return read.fault();
    ComponentPath own_path = own->effective_path();
    if (own->item.owner != component->model || !own_path.ids.empty() ||
        own_path.owner != own->item.owner) {
        read.refuse(PRO_TK_BAD_INPUTS, kComponentReference);
        return read.fault();
    }

    // The target, reached from the same assembly, and not through the
    // component itself (its placement would then depend on itself).
    const Selection *target = read.csys_selection(constraint, kAssemblyReference);
    if (!target) return read.fault();
    ComponentPath target_path = target->effective_path();
    ComponentPath to_component = to_owner;
    to_component.ids.push_back(component_id);
    std::optional<PathEnd> target_end = walk_path(models, target_path);
    if (target_path.owner != to_owner.owner || !target_end ||
        target_end->model != target->item.owner || path_starts_with(target_path, to_component)) {
        read.refuse(PRO_TK_BAD_INPUTS, kAssemblyReference);
        return read.fault();
    }

    // The placement transform may be left out or null: the constraint decides.
    if (const ElementNode *placement = tree.child(kPlacement))
        if (placement->value && placement->value->type != 0 &&
            placement->value->type != PRO_VALUE_TYPE_TRANSFORM)
            read.refuse(PRO_TK_BAD_INPUTS, kPlacement);
    if (read.failed()) return read.fault();

    const Feature &own_csys = *read.csys_of(*own);
    const Feature &target_csys = *read.csys_of(*target);
    // own frame * placement * T(to owner) = target frame * T(target path)
    const Matrix placement =
        multiply(multiply(multiply(rigid_inverse(own_csys.frame), target_csys.frame),
                          target_end->transform),
                 rigid_inverse(owner_end->transform));
    if (!is_finite(placement)) {
        read.refuse_not_finite(tree.id);
        return read.fault();
    }
    component->placement = placement;
    component->constrained = true;
    component->constraint =
        CsysConstraint{own_csys.name, target_path.owner, target_path.ids, target_csys.name};
    return std::nullopt;
}

}  // namespace host
