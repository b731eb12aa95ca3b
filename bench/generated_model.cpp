/*
 * Fills the store with the benchmark's assembly. The layout part and the parts are added before
 * TOP, so that its component features can point at them. TOP then gets BRACKET, the fillers and
 * LAYOUT in that order, and becomes current.
 */
#include "generated_model.h"

#include <algorithm>
#include <string>
#include <vector>

namespace bench {

namespace {

host::Feature component(int id, ProMdl placed, const std::string &name,
                        const host::Matrix &placement, bool constrained) {
    host::Feature f = host::component_feature(id, placed, placement, constrained);
    f.name = name;
    return f;
}

ProMdl part_with_cs0(host::ModelStore &models, const std::string &name) {
    ProMdl part = models.add(name, PRO_MDL_PART);
    models.add_feature(part, host::csys_feature(1, "CS0"));
    return part;
}

}  // namespace

void build_generated_model(host::ModelStore &models, int components, int csys) {
    // Too small a count is raised, not refused: 2 leaves BRACKET and LAYOUT with no fillers.
    components = std::max(components, 2);
    csys = std::max(csys, 1);
    models.clear();

    ProMdl layout = models.add("LAYOUT", PRO_MDL_PART);
    for (int i = 0; i < csys; i++)
        models.add_feature(layout, host::csys_feature(i + 1, "CS" + std::to_string(i)));
    ProMdl bracket = part_with_cs0(models, "BRACKET");
    std::vector<ProMdl> parts;
    // Filler models are shared: filler i places PART(i % 100 + 1).
    for (int i = 1; i <= kFillerParts; i++) parts.push_back(part_with_cs0(models, "PART" + std::to_string(i)));

    ProMdl top = models.add("TOP", PRO_MDL_ASSEMBLY);
    int id = 1;
    // BRACKET is the only unconstrained component, and it has id 1.
    models.add_feature(top, component(id++, bracket, "BRACKET",
                                      host::frame_from_offsets(10, 20, 30, 120, -45, 60), false));
    for (int i = 0; i < components - 2; i++) {
        // Fillers lie 1000 to a row, 10 apart: i = 1234 gives x = 2340, y = 10.
        const double x = 10.0 * (i % 1000), y = 10.0 * (i / 1000);
        models.add_feature(top, component(id++, parts[i % kFillerParts],
                                          "PART" + std::to_string(i % kFillerParts + 1),
                                          host::frame_from_offsets(0, 0, 0, x, y, 0), true));
    }
    // LAYOUT gets id components, the last one.
    models.add_feature(top, component(id++, layout, "LAYOUT", host::identity_frame(), true));
    models.set_current(top);
}

}  // namespace bench
