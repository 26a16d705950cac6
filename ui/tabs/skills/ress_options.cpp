/*
 * Picks the learned resurrection skills out of the skill tree and turns the user's choice among
 * them into the page's state. ress_options makes the list; ress_enabling maps the chosen data to a
 * RessHint and the box flags; the hint functions then give that state its text and look. Nothing
 * is kept between calls.
 */
#include "ui/tabs/skills/ress_options.h"

#include <algorithm>
#include <tuple>

#include "ui/tabs/skills/race_cells.h"

namespace orvex::skills {

namespace bj = boost::json;

bool is_ress_skill(const SkillMeta& m) {
    return m.kind == QLatin1String("revive") || m.gid.contains(QLatin1String("resurrection")) ||
           m.gid.contains(QLatin1String("rebirtha"));
}

std::vector<SkillMeta> ress_options(const bj::object& trees, bool is_cn, const LevelOf& level,
                                    const CatalogMetaBuilder& build) {
    std::vector<SkillMeta> out;
    for_each_race_cell(trees, is_cn, [&](const bj::object& cell, const QString& g) {
        // Unlearned cells are dropped before the record is built. The resurrection test has to
        // come after, since it reads the built kind as well as the group id.
        const int lv = level(g);
        if (lv <= 0) return true;
        SkillMeta m = build(g, cell_text(cell, "n"), cell_text(cell, "i"), lv);
        if (is_ress_skill(m)) out.push_back(std::move(m));
        // True keeps the walk going; false would end it and lose the cells that follow.
        return true;
    });
    // Skills equal in all four fields keep the order of the tree walk, which a plain sort would
    // not promise.
    std::stable_sort(out.begin(), out.end(), [](const SkillMeta& a, const SkillMeta& b) {
        return std::tie(a.mastery_order, a.series_row, a.series_col, a.req_m) <
               std::tie(b.mastery_order, b.series_row, b.series_col, b.req_m);
    });
    return out;
}

RessEnabling ress_enabling(const QString& choice_data, int items) {
    RessEnabling e;
    const bool valid = !choice_data.isEmpty() && choice_data != QLatin1String("none");
    if (!valid) {
        e.untick = true;
        // The count includes the "Yok" entry: 1 item means there is no skill to offer, 2 or more
        // that one is there but not chosen.
        e.hint = items > 1 ? RessHint::NoneChosen : RessHint::NoneOffered;
        return e;
    }
    e.boxes_enabled = true;
    e.hint = RessHint::Chosen;
    return e;
}

SourceText ress_hint_text(RessHint h, const QString& chosen_text) {
    switch (h) {
    case RessHint::NoneOffered:
        return QStringLiteral("ℹ️ Otomatik canlandırmayı (Auto Ress) kullanabilmek için karakterinizde bir Canlandırma "
                              "(Ress) becerisi açık olmalıdır.");
    case RessHint::NoneChosen:
        return QStringLiteral("ℹ️ Karakterinizde açık Canlandırma (Ress) becerisi mevcut. Auto Ress'i aktifleştirmek için "
                              "listeden bir beceri seçin.");
    case RessHint::Chosen:
        return SourceText(QStringLiteral("✓ '{1}' seçildi. 'Auto Ress' kutusunu işaretleyerek ölen parti üyelerini "
                                         "otomatik canlandırabilirsiniz."),
                          {plain(chosen_text)});
    }
    // Every named state has returned above; this serves only a value outside the enumeration.
    return {};
}

QString ress_hint_style(RessHint h) {
    const QString common = QStringLiteral("border-radius: 4px; padding: 7px 10px; font-size: 11px; margin-top: 4px;");
    switch (h) {
    case RessHint::NoneOffered:
        return QStringLiteral("background: #0D1527; color: #94A3B8; border: 1px solid #1E293B; "
                              "border-left: 3px solid #F59E0B; ") + common;
    case RessHint::NoneChosen:
        return QStringLiteral("background: #0D1527; color: #38BDF8; border: 1px solid #1E3A8A; "
                              "border-left: 3px solid #38BDF8; ") + common;
    case RessHint::Chosen:
        return QStringLiteral("background: #091914; color: #4ADE80; border: 1px solid #14532D; "
                              "border-left: 3px solid #22C55E; ") + common;
    }
    return common;
}

}  // namespace orvex::skills
