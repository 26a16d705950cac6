#pragma once

// A skills page over a small tree of its own, with the recording client of
// the action harness (or none) and an injected clock.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <boost/json.hpp>
#include <memory>
#include <string>

#include "core/i18n/i18n.h"
#include "tests/action_harness.h"
#include "ui/tabs/skills/skills_tab.h"

namespace orvex::test {

// Bicheon: Alpha (3 levels), Beta (a buff), Gamma (needs mastery 30), and
// ten rows of filler so the tree scrolls; Fire: an imbue; Warrior: one.
inline boost::json::object small_trees() {
    std::string bicheon = R"({"cells": [
        {"g": "alpha", "n": "Alpha", "row": 1, "col": 1, "d": "Alpha desc", "lv": [
            {"id": "alpha_1", "rm": 1, "sp": 100, "mp": 12, "cd": 1500, "k": "attack", "w": ["sword"]},
            {"id": "alpha_2", "rm": 5, "sp": 200, "k": "attack"}, {"rm": 10, "sp": 300, "k": "attack"}]},
        {"g": "beta", "n": "Beta", "row": 1, "col": 2, "lv": [{"rm": 1, "sp": 100, "k": "buff"}, {"rm": 3, "sp": 100}]},
        {"g": "gamma", "n": "Gamma", "row": 2, "col": 1, "lv": [{"rm": 30, "sp": 500}]})";
    for (int r = 3; r <= 14; ++r)
        for (int c = 1; c <= 3; ++c)
            bicheon += ", {\"g\": \"f" + std::to_string(r) + "_" + std::to_string(c) + "\", \"row\": " + std::to_string(r) +
                       ", \"col\": " + std::to_string(c) + ", \"lv\": [{\"rm\": 90, \"sp\": 1}]}";
    bicheon += "]}";
    boost::json::object o;
    o["bicheon"] = boost::json::parse(bicheon);
    o["fire"] = boost::json::parse(
        R"({"cells": [{"g": "fire_flame_imbue", "n": "Flame Imbue", "lv": [{"rm": 1, "sp": 10, "k": "imbue"}]}]})");
    o["warrior"] = boost::json::parse(R"({"cells": [{"g": "w_smash", "n": "Smash", "lv": [{"rm": 1, "sp": 10}]}]})");
    return o;
}

inline void run_deferred_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Turkish as the current language while it lives, set before the benches
// below build their page (derive from it first): texts the page sets
// later are then shown as written.
struct TurkishTexts {
    TurkishTexts() : was(get_language()) { set_language_code(QStringLiteral("tr")); }
    ~TurkishTexts() { set_language_code(was); }
    QString was;
};

struct SkillsTabBench {
    // The page tests read the Turkish texts; built first, so the page is too.
    TurkishTexts turkish_texts;

    explicit SkillsTabBench(bool with_client = true) {
        if (with_client) {
            h = std::make_unique<ActionHarness>();
            h->ws->stats = CharacterStats{};
        }
        tab = std::make_unique<SkillsTab>(h ? h->ws.get() : nullptr, SkillsTab::Hooks{});
        tab->set_clock([this] { return clock; });
        tab->use_tree_data(small_trees());
        run_deferred_deletes();
    }
    // Ayla at level 42 with bicheon 20, alpha 1 and 2,000 SP.
    CharacterStats ayla(qint64 sp = 2000) const {
        CharacterStats st;
        st.char_id = QStringLiteral("11");
        st.name = QStringLiteral("Ayla");
        st.level = 42;
        st.sp = sp;
        st.masteries[QStringLiteral("bicheon")] = 20;
        st.skills[QStringLiteral("alpha")] = 1;
        return st;
    }
    SkillSlotWidget* slot(const QString& gid) const {
        for (SkillSlotWidget* s : tab->slots())
            if (s->gid() == gid) return s;
        return nullptr;
    }
    std::vector<QString> logs() { return h ? h->take_logs() : std::vector<QString>{}; }
    std::vector<QString> sent_types() {
        std::vector<QString> out;
        if (h)
            for (const SentFrame& f : h->sent()) out.push_back(f.type);
        return out;
    }

    double clock = 1000.0;
    std::unique_ptr<ActionHarness> h;
    std::unique_ptr<SkillsTab> tab;
};

}  // namespace orvex::test
