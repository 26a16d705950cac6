#pragma once

// One of the attack page's five skill lists as a Qt item model: one row per
// skill (a list holds a group id once), each with its profile. Row data:
// roles 100 (group id), 101 (icon name) and 102 (the `SkillMeta`) as the
// plain numbers, the name as display text in "#F8FAFC", a tool tip worked
// out from the row's current profile and the 26 px icon, looked up once per
// row. `engine_rows()` is the engine's view of the list, kept equal to the
// rows after every change so the engine's getters allocate nothing. No
// widgets here.

#include <QAbstractListModel>
#include <QIcon>
#include <QString>
#include <boost/json/array.hpp>
#include <functional>
#include <vector>

#include "bot/engine_inputs.h"
#include "ui/tabs/skills/skill_meta.h"

namespace orvex::skills {

inline constexpr int ROLE_GID = 100;
inline constexpr int ROLE_ICON = 101;
inline constexpr int ROLE_META = 102;
inline constexpr const char* ROW_COLOR = "#F8FAFC";

// Builds a skill's profile: (group id, fallback name, fallback icon).
using MetaBuilder = std::function<SkillMeta(const QString& gid, const QString& name, const QString& icon)>;
// The 26 px icon of an icon name; a null icon for none.
using IconLookup = std::function<QIcon(const QString& icon_name)>;

// "Süre: <whole seconds> sn" for a duration, else "CD: <seconds, one
// decimal> sn".
SourceText time_tag(const SkillMeta& m);
// A number in plain decimal: 12 as "12", 7.5 as "7.5".
QString number_text(double d);
// The role badge, the weapon badge, the time tag and "<mp> MP", joined by
// " | ".
SourceText badge_line(const SkillMeta& m);

// The row's tool tip: "<name> (Sv.<level>)", then the role badge, the
// weapon badge, the time tag and the MP cost joined by " | ".
SourceText row_tool_tip(const SkillMeta& m);

class SkillListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit SkillListModel(IconLookup icons = {}, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    struct Placed {
        int row;     // the row that holds the skill now (to be made current)
        bool added;  // a new row, else the existing row took the record
    };
    // The row of the skill's group id takes the record and its name (its
    // icon, role 101 and place stay); otherwise a new row at the end.
    Placed insert_or_refresh(const SkillMeta& meta);
    // Moves `row` by `delta` when both places lie inside the list; the row's
    // new place, or -1 when nothing moved.
    int move(int row, int delta);
    // Takes the row out; false when there is no such row.
    bool remove(int row);
    void clear();
    // Empties the list, then inserts every stored entry in order: a text is
    // a group id; an object a stored record (its id the first non-empty of
    // "gid", "id" and "name"), built and then overwritten by its stored
    // fields. `unreadable` is called for an object without an id (dropped),
    // and for a field of the wrong kind (the built value stays). Other
    // entries are skipped.
    void load(const boost::json::array& entries, const MetaBuilder& build, const std::function<void()>& unreadable);
    // The rows' records, in order.
    std::vector<SkillMeta> extract() const;
    boost::json::array extract_json() const;
    // Every row's record rebuilt for its group id (with its name and its
    // role 101 as fallbacks); rows keep their place and icon.
    void refresh(const MetaBuilder& build);

    const SkillMeta& meta(int row) const { return rows_[static_cast<std::size_t>(row)].meta; }
    int find(const QString& gid) const;
    const std::vector<SkillRow>& engine_rows() const { return engine_; }

private:
    struct Row {
        SkillMeta meta;
        QString icon_name;  // role 101, as set when the row was made
        QIcon icon;
    };
    void sync_engine_row(std::size_t i);

    IconLookup icons_;
    std::vector<Row> rows_;
    std::vector<SkillRow> engine_;
};

// Converts stored list entries into the records `load` would insert (used
// for the per-type and per-mode stores, which hold records, not rows).
std::vector<SkillMeta> metas_from_entries(const boost::json::array& entries, const MetaBuilder& build,
                                          const std::function<void()>& unreadable);
boost::json::array metas_to_json(const std::vector<SkillMeta>& metas);

}  // namespace orvex::skills
