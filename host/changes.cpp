/*
 * Records the placement and constraint of every feature of every model, then compares a later
 * store with that record and writes one summary line per change. snapshot must be taken before the
 * changes are made. change_summary looks the record up by model handle and feature id. It reports
 * features the record lacks as new, and components whose placement bits, constrained flag or
 * constraint target differ as changed. All numbers go through summary_number's six-decimal
 * rounding.
 */
#include "changes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

const char *const kOffsetNames[6] = {"Rx", "Ry", "Rz", "X", "Y", "Z"};

std::string label(const Model &owner, const Feature &f, const std::string &name) {
    return owner.name + "/" + name + "#" + std::to_string(f.id);
}

std::string new_feature_line(const ModelStore &models, const Model &owner, const Feature &f) {
    if (f.is_csys()) {
        std::string line = "new csys " + owner.name + "/" + f.name;
        if (f.offsets) {
            line += ":";
            for (int i = 0; i < 6; i++)
                line += std::string(" ") + kOffsetNames[i] + " " + summary_number((*f.offsets)[i]);
        }
        return line;
    }
    if (f.is_component()) {
        const Model *placed = models.find(f.model);
        return "new component " + label(owner, f, placed ? placed->name : "?");
    }
    return "new feature " + label(owner, f, f.name) + " (type " + std::to_string(f.type) + ")";
}

// How far a component moved, as summary_number shows a number, also when the
// distance passes the largest double (two finite origins up to 2 * sqrt(3)
// times it apart): four times its quarter, a whole number then, digit by digit.
std::string distance_text(const Matrix &a, const Matrix &b) {
    const double distance = moved_distance(a, b);
    if (std::isfinite(distance)) return summary_number(distance);
    std::string digits = summary_number(quarter_distance(a, b));
    // Digits are multiplied by 4 from the right. For a quarter of 45: 5·4 = 20 writes 0 and
    // carries 2, then 4·4+2 = 18 writes 8 and carries 1, and the final carry goes in front, giving
    // 180.
    int carry = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        const int d = (*it - '0') * 4 + carry;
        *it = char('0' + d % 10);
        carry = d / 10;
    }
    if (carry) digits.insert(digits.begin(), char('0' + carry));
    return digits;
}

}  // namespace

std::string summary_number(double value) {
    // Values under 1e-9 in size and NaN both fail this test, and NaN is then told apart.
    // Infinities pass on to snprintf.
    if (!(std::fabs(value) >= 1e-9)) return std::isnan(value) ? "nan" : "0";
    // 400 characters hold %.6f of the largest double: about 309 integer digits plus sign, point
    // and six decimals.
    char text[400];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string s = text;
    // Zeros are trimmed only after a decimal point, so 100 keeps its zeros while 10.500000 becomes
    // 10.5 and 2.000000 becomes 2.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A small negative that rounds away, such as -1e-8, prints as -0.000000 and trims to -0, which
    // is shown as 0.
    return s == "-0" ? "0" : s;
}

std::string constraint_text(const ModelStore &models, const Feature &component) {
    // Empty for an unconstrained component. (unknown) when it is constrained but has no constraint
    // record, or when the target path cannot be followed.
    if (!component.constrained) return "";
    if (!component.constraint) return "(unknown)";
    const CsysConstraint &c = *component.constraint;
    const Model *at = models.find(c.target_owner);
    // Each id must name a component feature of the model reached so far, and that component's
    // model is the next step; any break leaves at null.
    for (int id : c.target_path) {
        const Feature *f = at ? at->feature(id) : nullptr;
        at = f && f->is_component() ? models.find(f->model) : nullptr;
    }
    return at ? at->name + "/" + c.target_csys : "(unknown)";
}

ModelSnapshot snapshot(const ModelStore &models) {
    ModelSnapshot snap;
    for (ProMdl h : models.all()) {
        auto &features = snap[h];
        for (const Feature &f : models.find(h)->features())
            features.emplace(f.id, FeatureState{f.placement, f.constrained,
                                                f.is_component() ? constraint_text(models, f) : ""});
    }
    return snap;
}

std::vector<std::string> change_summary(const ModelSnapshot &before, const ModelStore &after) {
    // Models the snapshot never held read as having no features, so all of their features come out
    // as new.
    static const std::unordered_map<int, FeatureState> kNone;
    auto before_of = [&](ProMdl h) -> const std::unordered_map<int, FeatureState> & {
        auto it = before.find(h);
        return it == before.end() ? kNone : it->second;
    };
    std::vector<std::string> lines;
    // New features first, so that a component's line can name what it was
    // constrained to after that has been told.
    for (ProMdl h : after.all()) {
        const Model &m = *after.find(h);
        const auto &features = before_of(h);
        for (const Feature &f : m.features())
            if (!features.count(f.id)) lines.push_back(new_feature_line(after, m, f));
    }
    for (ProMdl h : after.all()) {
        const Model &m = *after.find(h);
        const auto &features = before_of(h);
        for (const Feature &f : m.features()) {
            auto was = features.find(f.id);
            if (was == features.end() || !f.is_component()) continue;
            const FeatureState &old = was->second;
            std::string target = constraint_text(after, f);
            bool moved = false;
            // memcmp compares bits, so any change to a placement entry, even 0 against -0, counts
            // as a move.
            for (int i = 0; i < 4; i++)
                for (int j = 0; j < 4; j++)
                    moved = moved || std::memcmp(&old.placement[i][j], &f.placement[i][j],
                                                 sizeof(double)) != 0;
            // A component is reported when its placement bits, constrained flag or target text
            // changed. Its line always ends with distance and angle, in the form component
            // TOP/BRACKET#11: packaged, moved 2.5 (90°).
            if (!moved && old.constrained == f.constrained && old.constraint == target) continue;
            const Model *placed = after.find(f.model);
            std::string line = "component " + label(m, f, placed ? placed->name : "?") + ": ";
            if (f.constrained && (!old.constrained || old.constraint != target))
                line += target == "(unknown)" ? "constrained, " : "constrained to " + target + ", ";
            else if (!f.constrained && old.constrained)
                line += "packaged, ";
            line += "moved " + distance_text(old.placement, f.placement) + " (" +
                    summary_number(turned_degrees(old.placement, f.placement)) + "°)";
            lines.push_back(line);
        }
    }
    if (lines.empty()) lines.push_back("no change to the models");
    return lines;
}

}  // namespace host
