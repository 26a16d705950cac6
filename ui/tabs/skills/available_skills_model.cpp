/*
 * Builds the list of pickable skills from the stored trees, serves it as a two-column table and
 * filters it for the views. available_skills() makes the entries, reset() takes them over and
 * looks up their icons, and the filter reads each row's profile straight from the source model
 * rather than through data(). The filter therefore needs an AvailableSkillsModel as its direct
 * source: with another model it accepts no row. The normal attack has rules of its own: its texts
 * are translated, and the filter tests it apart from the data's skills.
 */
#include "ui/tabs/skills/available_skills_model.h"

#include <QColor>
#include <algorithm>
#include <tuple>

#include "core/i18n/i18n.h"
#include "core/i18n/joined_text.h"
#include "core/json/json_read.h"
#include "core/theme/theme_colors.h"
#include "ui/tabs/skills/mastery_tables.h"
#include "ui/window_translator.h"

namespace orvex::skills {

namespace bj = boost::json;

namespace {

const char* const LEARNED_NAME = "#F8FAFC";
const char* const LEARNED_LEVEL = "#38BDF8";
const char* const UNLEARNED = "#8491A7";

bool kind_in(const QString& k, std::initializer_list<const char*> kinds) {
    for (const char* c : kinds)
        if (k == QLatin1String(c)) return true;
    return false;
}

bool code_takes(const QString& code, const QString& kind) {
    if (code == QLatin1String("attack")) return kind_in(kind, {"attack", "nuke"});
    if (code == QLatin1String("buff")) return kind_in(kind, {"buff", "dance", "heal", "cure", "stealth", "teleport", "imbue"});
    if (code == QLatin1String("debuff")) return kind == QLatin1String("debuff");
    // A code not named above, such as "all", takes every kind. "unassigned" doesn't get this far,
    // since filterAcceptsRow() handles it first.
    return true;
}

}  // namespace

std::vector<SkillMeta> available_skills(const bj::object& trees, const QString& race, const MetaBuilder& build) {
    std::vector<SkillMeta> out;
    // Added without the kind check that the cells go through, so the list is never empty.
    out.push_back(build(NORMAL_ATTACK, {}, {}));
    for (const MasteryRow& r : masteries_of(race)) {
        const bj::array* cells = json::as_array(json::get(json::get(trees, r.id), "cells"));
        // A mastery of the race with no cell array in the trees adds nothing; the others still
        // load.
        if (!cells) continue;
        for (const bj::value& c : *cells) {
            const bj::object* cell = json::as_object(&c);
            if (!cell || json::truthy(json::get(*cell, "pas"))) continue;
            const QString g = QString::fromStdString(json::text_of(json::get(*cell, "g")));
            if (g.isEmpty()) continue;
            SkillMeta m = build(g, QString::fromStdString(json::text_of(json::get(*cell, "n"))),
                                QString::fromStdString(json::text_of(json::get(*cell, "i"))));
            // The kind is known only once the profile is built, so this test can't join the ones
            // above.
            if (m.kind == QLatin1String("passive") || m.kind == QLatin1String("revive")) continue;
            out.push_back(std::move(m));
        }
    }
    // The keys are compared left to right: (1, 2, 0, 30) comes before (1, 2, 1, 5), because the
    // column decides before the required level is looked at. Equal keys stay in the order they
    // were added. The normal attack is sorted too, so it keeps the first place only while no other
    // key is lower.
    std::stable_sort(out.begin(), out.end(), [](const SkillMeta& a, const SkillMeta& b) {
        return std::tie(a.mastery_order, a.series_row, a.series_col, a.req_m) <
               std::tie(b.mastery_order, b.series_row, b.series_col, b.req_m);
    });
    return out;
}

namespace {

// The data's skill and mastery names show as given; the basic attack and
// its mastery are ours and read in the reader's language.
SourceText::Arg name_arg(const SkillMeta& m) {
    return m.gid == NORMAL_ATTACK ? SourceText::Arg(SourceText(m.name)) : SourceText::Arg(plain(m.name));
}
SourceText::Arg mastery_arg(const SkillMeta& m) {
    return m.gid == NORMAL_ATTACK ? SourceText::Arg(SourceText(m.mastery)) : SourceText::Arg(plain(m.mastery));
}

}  // namespace

SourceText available_tool_tip(const SkillMeta& m) {
    // The effect summary is the data's and shows as given.
    return joined({SourceText(QStringLiteral("{1} ({2} • Sv.{3}/{4})"),
                              {name_arg(m), mastery_arg(m), plain(QString::number(m.cur_lv)),
                               plain(QString::number(m.max_lv))}),
                   badge_line(m), plain(m.eff_summary)},
                  QStringLiteral("\n"));
}

SourceText lure_tool_tip(const SkillMeta& m) {
    // What a double click writes into the script is the name as the script
    // reads it, in every language.
    return joined({SourceText(QStringLiteral("{1} ({2} • Sv.{3})"),
                              {name_arg(m), mastery_arg(m), plain(QString::number(m.cur_lv))}),
                   SourceText(QStringLiteral("Çift Tıkla: Script'e 'SKILL {1}' ekle"), {plain(m.name)}),
                   SourceText(QStringLiteral("Sağ Tıkla: BIND_SKILL veya SKILL olarak ekle"))},
                  QStringLiteral("\n"));
}

AvailableSkillsModel::AvailableSkillsModel(IconLookup icons, QObject* parent)
    : QAbstractTableModel(parent), icons_(std::move(icons)) {}

int AvailableSkillsModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent must report no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int AvailableSkillsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant AvailableSkillsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& r = rows_[static_cast<std::size_t>(index.row())];
    const bool learned = r.meta.cur_lv > 0;
    // Answered before the columns part, so both show the same tip.
    if (role == Qt::ToolTipRole) return render(tip_form(available_tool_tip(r.meta)));
    if (index.column() == 1) {
        if (role == Qt::DisplayRole) return QString::number(r.meta.cur_lv);
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        if (role == Qt::ForegroundRole) return adapt_qcolor(learned ? LEARNED_LEVEL : UNLEARNED);
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            // The basic attack is ours, not the data's: its name reads in
            // the current language.
            return r.meta.gid == NORMAL_ATTACK ? orvex::tr(r.meta.name) : r.meta.name;
        case Qt::ForegroundRole:
            return adapt_qcolor(learned ? LEARNED_NAME : UNLEARNED);
        case Qt::DecorationRole:
            // A missing icon gives an invalid QVariant, which views take as no decoration.
            return r.icon.isNull() ? QVariant() : QVariant(r.icon);
        case ROLE_GID:
            return r.meta.gid;
        case ROLE_ICON:
            return r.meta.icon;
        case ROLE_META:
            // LureSkillsFilter::data() fetches this value through the proxy to build its own tip.
            return QVariant::fromValue(r.meta);
        default:
            return {};
    }
}

QVariant AvailableSkillsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return orvex::tr(QStringLiteral("Beceri Adı"));
    if (section == 1) return orvex::tr(QStringLiteral("Sv"));
    return {};
}

void AvailableSkillsModel::reset(std::vector<SkillMeta> entries) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(entries.size());
    for (SkillMeta& m : entries) {
        // Looked up before the entry is moved into its row, since m.icon can't be relied on
        // afterwards. Without a lookup function the icon stays null.
        QIcon icon = icons_ ? icons_(m.icon) : QIcon();
        rows_.push_back(Row{std::move(m), std::move(icon)});
    }
    endResetModel();
}

// Gives a row of this model, not of a proxy; the first match wins, and an unknown id gives -1.
int AvailableSkillsModel::find(const QString& gid) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].meta.gid == gid) return static_cast<int>(i);
    return -1;
}

AvailableSkillsFilter::AvailableSkillsFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    // The proxy doesn't filter again by itself when source data changes. The setters below call
    // invalidateFilter() instead, and a reset of the source rebuilds the rows.
    setDynamicSortFilter(false);
}

void AvailableSkillsFilter::set_code(const QString& code) {
    // Empty becomes "all" before the comparison, so setting an empty code over "all" returns early
    // and leaves the views alone.
    const QString c = code.isEmpty() ? QStringLiteral("all") : code;
    if (c == code_) return;
    code_ = c;
    invalidateFilter();
}

void AvailableSkillsFilter::set_search(const QString& text) {
    // filterAcceptsRow() lowers the skill's text but not the search, so it must be lowered here: "
    // Fire " is kept as "fire".
    const QString s = text.trimmed().toLower();
    if (s == search_) return;
    search_ = s;
    invalidateFilter();
}

void AvailableSkillsFilter::set_only_learned(bool on) {
    if (on == only_learned_) return;
    only_learned_ = on;
    invalidateFilter();
}

void AvailableSkillsFilter::set_assigned(QSet<QString> gids) {
    if (gids == assigned_) return;
    assigned_ = std::move(gids);
    // The set is stored under every code, so a later switch to "unassigned" filters with the
    // current one.
    if (code_ == QLatin1String("unassigned")) invalidateFilter();
}

QModelIndex AvailableSkillsFilter::index_of(const QString& gid) const {
    auto* src = qobject_cast<const AvailableSkillsModel*>(sourceModel());
    if (!src) return {};
    for (int r = 0; r < src->rowCount(); ++r)
        if (src->meta(r).gid == gid) {
            const QModelIndex p = mapFromSource(src->index(r, 0));
            // A filtered-out row maps to an invalid index. The loop then goes on, since a later
            // row with the same id may be shown.
            if (p.isValid()) return p;
        }
    return {};
}

bool AvailableSkillsFilter::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
    auto* src = qobject_cast<const AvailableSkillsModel*>(sourceModel());
    if (!src || source_parent.isValid()) return false;
    const SkillMeta& m = src->meta(source_row);
    const bool unassigned = code_ == QLatin1String("unassigned");
    // Decided before the learned test, so the normal attack stays listed at level 0 even with
    // only-learned on. It is hidden under "buff" and "debuff", and the search looks in its fixed
    // word list instead of its name.
    if (m.gid == NORMAL_ATTACK) {
        const bool code_ok = code_ == QLatin1String("all") || code_ == QLatin1String("attack") ||
                             (unassigned && !assigned_.contains(NORMAL_ATTACK));
        return code_ok && (search_.isEmpty() || NORMAL_ATTACK_SEARCH.contains(search_));
    }
    if (only_learned_ && m.cur_lv <= 0) return false;
    // Under this code only the assigned set counts, whatever the skill's kind.
    if (unassigned) {
        if (assigned_.contains(m.gid)) return false;
    } else if (!code_takes(code_, m.kind)) {
        return false;
    }
    // Name and mastery are searched as one text, so a match may span both: "wall flame" finds a
    // skill "Fire Wall" of the mastery "Flame".
    if (!search_.isEmpty() && !(m.name + QLatin1Char(' ') + m.mastery).toLower().contains(search_)) return false;
    return true;
}

}  // namespace orvex::skills

namespace orvex::skills {

QVariant LureSkillsFilter::data(const QModelIndex& index, int role) const {
    if (role != Qt::ToolTipRole) return AvailableSkillsFilter::data(index, role);
    // Only column 0 answers ROLE_META, so the index is moved there first; asked on the level
    // column, the tip would come out empty.
    const QVariant meta = AvailableSkillsFilter::data(this->index(index.row(), 0, index.parent()), ROLE_META);
    return meta.canConvert<SkillMeta>() ? QVariant(render(lure_tool_tip(meta.value<SkillMeta>()))) : QVariant();
}

}  // namespace orvex::skills
