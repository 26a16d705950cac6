/*
 * Turns stored skill entries into profiles and keeps them as ordered rows, with a second list of
 * the same length for the engine. An entry goes through `meta_of_entry`, which calls the given
 * builder and, for an object, lays the stored fields over the result. `load` and
 * `metas_from_entries` share that step, so rows and plain record lists come out alike. Changes
 * touch `rows_` and `engine_` at the same index, inside Qt's begin and end calls or followed by
 * `dataChanged`. The JSON written back follows the row order.
 */
#include "ui/tabs/skills/skill_list_model.h"

#include <QColor>
#include <algorithm>
#include <cmath>

#include "core/i18n/joined_text.h"
#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/theme/theme_colors.h"
#include "ui/window_translator.h"

namespace orvex::skills {

namespace bj = boost::json;

namespace {

// The record an entry stands for; none for an entry that is skipped.
std::optional<SkillMeta> meta_of_entry(const bj::value& e, const MetaBuilder& build,
                                       const std::function<void()>& unreadable) {
    // The callback may be empty, and calling an empty `std::function` throws.
    auto bad = [&unreadable] {
        if (unreadable) unreadable();
    };
    // A bare text has no stored fields, so the builder gets empty fallbacks and nothing is laid
    // over its result.
    if (e.is_string()) return build(QString::fromStdString(std::string(e.get_string())), {}, {});
    const bj::object* o = e.if_object();
    if (!o) return std::nullopt;
    const bj::value* id = json::first_non_empty(*o, {"gid", "id", "name"});
    const QString gid = QString::fromStdString(json::text_of(id));
    if (gid.isEmpty()) {
        bad();
        return std::nullopt;
    }
    const bj::value* n = json::get(*o, "name");
    const bj::value* i = json::get(*o, "icon");
    // Only real texts serve as fallbacks. A number under "name" gives an empty one here and is
    // reported by `apply_stored` below.
    SkillMeta m = build(gid, n && n->is_string() ? QString::fromStdString(std::string(n->get_string())) : QString(),
                        i && i->is_string() ? QString::fromStdString(std::string(i->get_string())) : QString());
    // Stored values win over built ones. However many fields are unreadable, the entry is reported
    // once and its record still returned.
    if (!apply_stored(m, *o)) bad();
    return m;
}

}  // namespace

// Whole numbers go through `qint64` because `QString::number(double)` keeps six significant digits
// and would show 1234567 as 1.23457e+06. The limit keeps the cast in range and exact.
QString number_text(double d) {
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) return QString::number(static_cast<qint64>(d));
    return QString::number(d);
}

SourceText time_tag(const SkillMeta& m) {
    // The duration is cut, not rounded: 12.7 shows as 12.
    if (m.du_s > 0)
        return SourceText(QStringLiteral("Süre: {1}"), {units::seconds(std::trunc(m.du_s))});
    return SourceText(QStringLiteral("CD: {1}"), {units::seconds(m.cd_s, 1)});
}

SourceText badge_line(const SkillMeta& m) {
    return joined({format_combat_role_badge(m), format_weapon_badge(m), time_tag(m),
                   SourceText(QStringLiteral("{1} MP"), {plain(number_text(m.mp))})},
                  QStringLiteral(" | "));
}

// A skill not learned yet, at level 0, shows as level 1.
SourceText row_tool_tip(const SkillMeta& m) {
    // The name is the data's and shows as given.
    return joined({SourceText(QStringLiteral("{1} (Sv.{2})"),
                              {plain(m.name), plain(QString::number(std::max(1, m.cur_lv)))}),
                   badge_line(m)},
                  QStringLiteral("\n"));
}

SkillListModel::SkillListModel(IconLookup icons, QObject* parent) : QAbstractListModel(parent), icons_(std::move(icons)) {}

int SkillListModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no children, so a valid parent must report no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant SkillListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const Row& r = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return r.meta.name;
        case Qt::ForegroundRole:
            // Asked at each paint: the colour of the look shown.
            return adapt_qcolor(ROW_COLOR);
        case Qt::ToolTipRole:
            return render(tip_form(row_tool_tip(r.meta)));
        case Qt::DecorationRole:
            return r.icon.isNull() ? QVariant() : QVariant(r.icon);
        case ROLE_GID:
            return r.meta.gid;
        case ROLE_ICON:
            // This can differ from `r.meta.icon`: a refreshed record may name another icon, while
            // the row keeps the name its picture was looked up with.
            return r.icon_name;
        case ROLE_META:
            return QVariant::fromValue(r.meta);
        default:
            return {};
    }
}

int SkillListModel::find(const QString& gid) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].meta.gid == gid) return static_cast<int>(i);
    return -1;
}

// Must follow every write to `rows_[i].meta`, or the engine would keep the old id or name.
void SkillListModel::sync_engine_row(std::size_t i) {
    SkillRow& e = engine_[i];
    if (e.data != rows_[i].meta.gid) e.data = rows_[i].meta.gid;
    if (e.text != rows_[i].meta.name) e.text = rows_[i].meta.name;
}

SkillListModel::Placed SkillListModel::insert_or_refresh(const SkillMeta& meta) {
    // This lookup is what keeps a group id from taking two rows.
    if (const int at = find(meta.gid); at >= 0) {
        rows_[static_cast<std::size_t>(at)].meta = meta;
        sync_engine_row(static_cast<std::size_t>(at));
        const QModelIndex ix = index(at);
        Q_EMIT dataChanged(ix, ix);
        return {at, false};
    }
    const int at = rowCount();
    // Qt wants the new range announced before the row count changes; for one appended row, both
    // ends are the old count.
    beginInsertRows({}, at, at);
    Row r{meta, meta.icon, icons_ ? icons_(meta.icon) : QIcon()};
    rows_.push_back(std::move(r));
    engine_.push_back(SkillRow{meta.gid, meta.name});
    endInsertRows();
    return {at, true};
}

int SkillListModel::move(int row, int delta) {
    const int to = row + delta;
    if (row < 0 || row >= rowCount() || to < 0 || to >= rowCount() || delta == 0) return -1;
    // Qt's destination is the place before which the row lands.
    if (!beginMoveRows({}, row, row, {}, to > row ? to + 1 : to)) return -1;
    // Moving row 1 to 3 turns A B C D into A C D B; moving row 3 to 1 gives A D B C. The rows
    // between shift by one and keep their order.
    auto shift = [row, to](auto& v) {
        if (to > row) std::rotate(v.begin() + row, v.begin() + row + 1, v.begin() + to + 1);
        else std::rotate(v.begin() + to, v.begin() + row, v.begin() + row + 1);
    };
    shift(rows_);
    shift(engine_);
    endMoveRows();
    return to;
}

bool SkillListModel::remove(int row) {
    if (row < 0 || row >= rowCount()) return false;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    engine_.erase(engine_.begin() + row);
    endRemoveRows();
    return true;
}

void SkillListModel::clear() {
    // An empty list skips the reset, which would make attached views drop their state for nothing.
    if (rows_.empty()) return;
    beginResetModel();
    rows_.clear();
    engine_.clear();
    endResetModel();
}

// When two entries share an id, the later record replaces the earlier one, but the row keeps its
// first place and icon.
void SkillListModel::load(const bj::array& entries, const MetaBuilder& build, const std::function<void()>& unreadable) {
    clear();
    for (const bj::value& e : entries)
        if (std::optional<SkillMeta> m = meta_of_entry(e, build, unreadable)) insert_or_refresh(*m);
}

std::vector<SkillMeta> SkillListModel::extract() const {
    std::vector<SkillMeta> out;
    out.reserve(rows_.size());
    for (const Row& r : rows_) out.push_back(r.meta);
    return out;
}

bj::array SkillListModel::extract_json() const {
    bj::array out;
    out.reserve(rows_.size());
    for (const Row& r : rows_) out.push_back(r.meta.to_json());
    return out;
}

void SkillListModel::refresh(const MetaBuilder& build) {
    // Without rows, the last index below would be invalid.
    if (rows_.empty()) return;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& r = rows_[i];
        // The record is replaced whole, so values that came from stored fields last only if the
        // builder supplies them again.
        r.meta = build(r.meta.gid, r.meta.name, r.icon_name);
        sync_engine_row(i);
    }
    Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

std::vector<SkillMeta> metas_from_entries(const bj::array& entries, const MetaBuilder& build,
                                          const std::function<void()>& unreadable) {
    std::vector<SkillMeta> out;
    for (const bj::value& e : entries) {
        std::optional<SkillMeta> m = meta_of_entry(e, build, unreadable);
        if (!m) continue;
        // Follows the rule of `insert_or_refresh`: a repeated id replaces the record in its first
        // place, so A, B, A gives the second A, then B.
        auto same = std::find_if(out.begin(), out.end(), [&](const SkillMeta& o) { return o.gid == m->gid; });
        if (same != out.end()) *same = std::move(*m);
        else out.push_back(std::move(*m));
    }
    return out;
}

bj::array metas_to_json(const std::vector<SkillMeta>& metas) {
    bj::array out;
    out.reserve(metas.size());
    for (const SkillMeta& m : metas) out.push_back(m.to_json());
    return out;
}

}  // namespace orvex::skills
