#pragma once

// The lists that are not shown: the attack rotation per monster type and
// the buff list per buff mode. A store maps a Turkish key (the combo item's
// data, whatever the interface language) to its records; the shown list is
// the active key's, saved into the store after every edit. No widgets here.

#include <QSet>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <initializer_list>
#include <vector>

#include "core/world/ordered_map.h"
#include "ui/tabs/skills/skill_list_model.h"

namespace orvex::skills {

inline const QString NORMAL_KEY = QStringLiteral("Normal");
// The monster types' and the buff modes' keys, in the combos' order.
inline const QStringList MOB_TYPE_KEYS = {QStringLiteral("Normal"), QStringLiteral("Şampiyon (Champion)"),
                                          QStringLiteral("Dev / Parti (Giant)"), QStringLiteral("Unique (Boss)")};
inline const QStringList BUFF_MODE_KEYS = {QStringLiteral("Normal"), QStringLiteral("Parti Modu"),
                                           QStringLiteral("Unique / Boss")};

class RotationStore {
public:
    explicit RotationStore(const QStringList& keys);

    const QString& active_key() const { return active_; }
    const OrderedMap<QString, std::vector<SkillMeta>>& entries() const { return entries_; }

    // The shown list's records under the active key.
    void save(const SkillListModel& shown);
    // Saves the shown list, makes `key` active and shows its entry; an
    // empty entry of a key other than "Normal" shows a copy of "Normal"'s.
    // An empty key changes nothing.
    void switch_to(const QString& key, SkillListModel& shown);
    // Makes `key` active without saving or showing (a restored record).
    void set_active(const QString& key) { active_ = key; }

    // The stored form: key -> list of records.
    boost::json::object to_json() const;
    // Replaces the entries from a stored object; a value that is not a list
    // is skipped and reported with its key. False (nothing changes) for a
    // value that is not an object.
    bool load(const boost::json::value& stored, const MetaBuilder& build,
              const std::function<void(const QString& key)>& unreadable);

    // Adds every group id the store holds.
    void gather_gids(QSet<QString>& into) const;

private:
    OrderedMap<QString, std::vector<SkillMeta>> entries_;
    QString active_ = NORMAL_KEY;
};

// Every group id assigned on the page: the lists' rows, the stores'
// records and the imbue choice's data (unless empty or "none").
QSet<QString> assigned_gids(std::initializer_list<const SkillListModel*> lists,
                            std::initializer_list<const RotationStore*> stores, const QString& imbue_data);

}  // namespace orvex::skills
