// Small models for the placement road, built through the stand-in host's own
// face, and the add-in's messages as UTF-8 text.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "addin_host.h"
#include "frames.h"
#include "models.h"

class PlacementTest : public AddinHostTest {
protected:
    // The models of each test are its own: the default model is dropped.
    void SetUp() override {
        AddinHostTest::SetUp();
        host_.models().clear();
    }

public:   // also for the cases' own set-up functions

    host::ModelStore &models() { return host_.models(); }

    // Starts one case of a table afresh: no models, no planned faults, no
    // calls logged, nothing shown.
    void start_case() {
        models().clear();
        faults().clear();
        log().clear();
        host_.messages().clear();
    }

    // A model with coordinate systems named and framed as given, ids from 1.
    ProMdl model_with_csys(const std::string &name, ProMdlType type,
                           const std::vector<std::string> &csys_names = {"CS0"}) {
        ProMdl model = models().add(name, type);
        for (const std::string &csys : csys_names) add_csys(model, csys);
        return model;
    }

    host::Feature &add_csys(ProMdl model, const std::string &name,
                            const host::Matrix &frame = host::identity_frame()) {
        return models().add_feature(
            model, host::csys_feature(models().find(model)->next_feature_id(), name, frame));
    }

    host::Feature &add_feature(ProMdl model, int id, ProFeattype type, const std::string &name,
                               ProFeatStatus status = PRO_FEAT_ACTIVE) {
        host::Feature f;
        f.id = id;
        f.type = type;
        f.name = name;
        f.status = status;
        return models().add_feature(model, f);
    }

    host::Feature &add_component(ProMdl owner, int id, ProMdl placed,
                                 const host::Matrix &placement, bool constrained,
                                 ProFeatStatus status = PRO_FEAT_ACTIVE) {
        host::Feature f = host::component_feature(id, placed, placement, constrained);
        f.name = models().find(placed)->name;
        f.status = status;
        return models().add_feature(owner, f);
    }

    // The road's model: the top assembly TOP (current) holding the layout part
    // LAYOUT (id 11, constrained, with CS0 at its origin), the packaged part
    // BRACKET (id 12, with CS0 at its origin) at `bracket`, and the constrained
    // sub-assembly SUB (id 13, with CS0) holding the part BOLT (id 2).
    struct Road {
        ProMdl top, layout, bracket, sub, bolt;
    };
    static constexpr int kLayoutId = 11, kBracketId = 12, kSubId = 13, kBoltId = 2;

    Road build_road(const host::Matrix &bracket = host::frame_from_offsets(10, 20, 30, 40, -50,
                                                                           60)) {
        Road r;
        r.layout = model_with_csys("LAYOUT", PRO_MDL_PART);
        r.bracket = model_with_csys("BRACKET", PRO_MDL_PART);
        r.bolt = model_with_csys("BOLT", PRO_MDL_PART);
        r.sub = model_with_csys("SUB", PRO_MDL_ASSEMBLY);
        add_component(r.sub, kBoltId, r.bolt, host::frame_from_offsets(0, 0, 0, 5, 0, 0), true);
        r.top = models().add("TOP", PRO_MDL_ASSEMBLY);
        add_component(r.top, kLayoutId, r.layout, host::identity_frame(), true);
        add_component(r.top, kBracketId, r.bracket, bracket, false);
        add_component(r.top, kSubId, r.sub, host::frame_from_offsets(0, 0, 90, 0, 100, 0), true);
        models().set_current(r.top);
        return r;
    }

    ProModelitem component_item(ProMdl owner, int id) {
        ProModelitem item;
        item.type = PRO_FEATURE;
        item.id = id;
        item.owner = owner;
        return item;
    }

    const host::Feature *feature_of(ProMdl model, int id) {
        return models().find(model)->feature(id);
    }

    // The texts shown in the message window so far, in UTF-8.
    std::vector<std::string> shown() {
        std::vector<std::string> texts;
        for (const host::ShownText &t : host_.messages().shown()) texts.push_back(t.utf8);
        return texts;
    }
    // The same as the add-in's own bytes.
    std::vector<std::string> shown_euc() {
        std::vector<std::string> texts;
        for (const host::ShownText &t : host_.messages().shown()) texts.push_back(t.euc);
        return texts;
    }
};

// The largest difference between the entries of two transforms.
inline double max_entry_difference(const host::Matrix &a, const host::Matrix &b) {
    double worst = 0;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) worst = std::fmax(worst, std::fabs(a[i][j] - b[i][j]));
    return worst;
}
