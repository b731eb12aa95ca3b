// Features from element trees: the tree the host gives of a feature, the
// coordinate-system feature it creates from a tree, and the redefinition of a
// component by a tree.
//
// The tree of a feature (ProFeatureElemtreeCreate): root 386 with 387, the
// feature type (an int). A component's tree goes on with 612, its model (a
// pointer value holding the model handle), 605, its constraints, only when the
// component is constrained (605 > 606 > 607 int 6 when the host knows the
// coordinate-system constraint it put on it; 605 alone for one constrained
// otherwise), and 611, its placement transform (value type 7, a copy of the
// placement).
//
// A coordinate-system tree (ProFeatureCreate) comes in two forms, told apart
// by where the reference is:
//   386 > 387 int 979; 2134 > 2135 > 2136 the reference (a selection);
//         2137 > 2138 (one group an offset) > 2140 which offset, 2141 value
//   386 > 387 int 979; 790 > 801 the reference;
//         803 > 805 (one group an offset) > 806 which offset, 807 value
// Other elements are not read. The offset kinds are 3 Rx, 4 Ry, 5 Rz (degrees)
// and 0 X, 1 Y, 2 Z; each at most once, a kind not given is 0. The offsets are
// applied in the order of the tree, each about or along the reference frame's
// fixed axes: with E(k) the elementary transform of offset k (row vectors),
// the new frame is E(first) * ... * E(last) * the reference's frame, so that
// the order Rx, Ry, Rz, X, Y, Z gives frame_from_offsets(Rx, Ry, Rz, X, Y, Z)
// relative to the reference. The reference must be a coordinate system of the
// model receiving the feature, seen without a path or through a path from
// that model. The new feature takes the model's next free id and the next free
// name "CS1", "CS2", ..., and keeps the six offsets, Rx, Ry, Rz, X, Y, Z.
//
// A component tree (ProFeatureRedefine): 386 > 387 int 1000; 612 the
// component's model; 605 > 606 > 607 int 6 (a coordinate-system constraint),
// 608 a coordinate system of the component's model (a selection without a
// path), 609 the target coordinate system (a selection through a path from the
// assembly the component is seen from); 611, if present, a transform value
// (null or not: the constraint decides the placement). The component's
// placement becomes inv(F_component_csys) * F_target * T(target path) *
// inv(T(path to the component's owner)), so that its coordinate system lies on
// the target; it is then constrained.
//
// A tree that cannot be read changes nothing; the refusal names the element
// at fault and what is wrong with it: PRO_TK_E_NOT_FOUND for an element that
// is missing, PRO_TK_INVALID_HANDLE for a selection that is not live,
// PRO_TK_BAD_INPUTS for a value of the wrong type or one that does not fit.
//
// A tree that is read whole but whose frame or placement would not be finite
// (the offsets, the reference's frame, the coordinate systems and the
// placements along the paths are finite, but a sum or product of them passes
// the largest double, or makes inf - inf) changes nothing either: the host
// refuses it as bad input, and the refusal's status says so.
#pragma once

#include <optional>

#include "comppaths.h"
#include "elements.h"
#include "models.h"
#include "selection.h"

namespace host {

struct TreeRefusal {
    ProError error = PRO_TK_BAD_INPUTS;
    ProElemId element = 0;
    // What the host function answers: PRO_TK_GENERAL_ERROR for a tree that
    // cannot be read (error and element then say why), PRO_TK_BAD_INPUTS for
    // a result that is not finite.
    ProError status = PRO_TK_GENERAL_ERROR;
};

// Builds the tree of a feature in the element store; the add-in frees it.
ProElement build_feature_tree(ElementStore &elements, const Feature &feature);

struct CreatedFeature {
    std::optional<TreeRefusal> refusal;   // set: nothing was created
    int feature_id = 0;
};

// Creates a coordinate-system feature in the model from a coordinate-system
// tree, or refuses the tree and adds nothing.
CreatedFeature create_csys_feature(ModelStore &models, const SelectionStore &selections,
                                   ProMdl model, const ElementNode &tree);

// Constrains component `component_id` of the model at the end of `to_owner`
// (seen from to_owner.owner) by a component tree, or refuses the tree and
// changes nothing.
std::optional<TreeRefusal> redefine_component(ModelStore &models,
                                              const SelectionStore &selections,
                                              const ComponentPath &to_owner, int component_id,
                                              const ElementNode &tree);

}  // namespace host
