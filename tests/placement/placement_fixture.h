// Small models for the placement road, built through the stand-in host's own
// face, and the add-in's messages as UTF-8 text.
#pragma once

#include <cmath>
#include <optional>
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

    // The road's model: the default model, the top assembly TOP (current)
    // holding the layout part LAYOUT (id 11, constrained at the origin), the
    // packaged part BRACKET (id 12) and the constrained sub-assembly SUB
    // (id 13) holding the part BOLT (id 14); each part and SUB has CS0. A
    // placement given puts BRACKET there.
    struct Road {
        ProMdl top, layout, bracket, sub, bolt;
    };
    static constexpr int kLayoutId = 11, kBracketId = 12, kSubId = 13, kBoltId = 14;

    Road build_road(const std::optional<host::Matrix> &bracket = std::nullopt) {
        models() = default_model();
        Road r{models().find("TOP"), models().find("LAYOUT"), models().find("BRACKET"),
               models().find("SUB"), models().find("BOLT")};
        if (bracket) models().find(r.top)->feature(kBracketId)->placement = *bracket;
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
