#pragma once

// The attack page's skill picker, as models: `AvailableSkillsModel` holds
// one row for the normal attack and one for every non-passive cell of the
// race's masteries, each with its profile, sorted by (mastery order, series
// row, series column, required mastery level); it resets only when the
// skill data changes. `AvailableSkillsFilter` shows the rows that the
// filter code, the search text, the only-learned box and the assigned set
// let through; a change of any of them only invalidates the filter, so a
// view keeps its current row while that stays visible. No widgets here.

#include <QAbstractTableModel>
#include <QIcon>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>
#include <boost/json/object.hpp>
#include <vector>

#include "ui/tabs/skills/skill_list_model.h"
#include "ui/tabs/skills/skill_meta.h"

namespace orvex::skills {

// The picker's entries: the normal attack first, then every cell of the
// race's masteries (in the race's order, cells in stored order) that is not
// passive, has a group id and whose kind is neither "passive" nor
// "revive"; stably sorted.
std::vector<SkillMeta> available_skills(const boost::json::object& trees, const QString& race,
                                        const MetaBuilder& build);

// The three-line tool tip of a picker row.
SourceText available_tool_tip(const SkillMeta& m);

// The three-line tool tip of a lure skill row: the skill with its mastery
// and level, then what a double and a right click put into the script.
SourceText lure_tool_tip(const SkillMeta& m);

// What the search finds the normal attack by.
inline const QString NORMAL_ATTACK_SEARCH = QStringLiteral("normal saldırı attack düz vuruş temel");

class AvailableSkillsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit AvailableSkillsModel(IconLookup icons = {}, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // A model reset with these entries (icons looked up once per row).
    void reset(std::vector<SkillMeta> entries);
    const SkillMeta& meta(int row) const { return rows_[static_cast<std::size_t>(row)].meta; }
    int find(const QString& gid) const;

private:
    struct Row {
        SkillMeta meta;
        QIcon icon;
    };
    IconLookup icons_;
    std::vector<Row> rows_;
};

class AvailableSkillsFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit AvailableSkillsFilter(QObject* parent = nullptr);

    // "all", "attack", "buff", "debuff" or "unassigned"; empty counts as "all".
    void set_code(const QString& code);
    // Trimmed and lower-cased (no Turkish case rules).
    void set_search(const QString& text);
    void set_only_learned(bool on);
    // Read only under "unassigned".
    void set_assigned(QSet<QString> gids);

    const QString& code() const { return code_; }
    // The proxy index of a group id's first row; invalid when not shown.
    QModelIndex index_of(const QString& gid) const;

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

private:
    QString code_ = QStringLiteral("all");
    QString search_;
    bool only_learned_ = false;
    QSet<QString> assigned_;
};

// The lure skill list's proxy: the picker's filter over the same model,
// its rows with the lure tool tip.
class LureSkillsFilter : public AvailableSkillsFilter {
    Q_OBJECT
public:
    using AvailableSkillsFilter::AvailableSkillsFilter;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

}  // namespace orvex::skills
