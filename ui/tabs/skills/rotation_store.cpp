/*
 * Keeps one skill list per key while a single SkillListModel shows the active one. Edits live in
 * the shown model until save copies them back under active_, so save must run before the key
 * changes. Loading replaces the entries but touches neither the active key nor the shown list.
 */
#include "ui/tabs/skills/rotation_store.h"

namespace orvex::skills {

namespace bj = boost::json;

RotationStore::RotationStore(const QStringList& keys) {
    for (const QString& k : keys) entries_.insert_or_assign(k, {});
}

void RotationStore::save(const SkillListModel& shown) { entries_.insert_or_assign(active_, shown.extract()); }

void RotationStore::switch_to(const QString& key, SkillListModel& shown) {
    if (key.isEmpty()) return;
    // Must come before active_ changes, or the old key's list would be stored under the new key.
    save(shown);
    active_ = key;
    const std::vector<SkillMeta>* saved = entries_.find(key);
    std::vector<SkillMeta> show = saved ? *saved : std::vector<SkillMeta>{};
    // The borrowed list becomes the key's own at the next save: an empty "Unique (Boss)" shows the
    // records of "Normal", and leaving it stores them under "Unique (Boss)".
    if (show.empty() && key != NORMAL_KEY)
        if (const std::vector<SkillMeta>* normal = entries_.find(NORMAL_KEY)) show = *normal;
    shown.clear();
    for (const SkillMeta& m : show) shown.insert_or_refresh(m);
}

bj::object RotationStore::to_json() const {
    bj::object o;
    for (const auto& [k, v] : entries_) o[k.toStdString()] = metas_to_json(v);
    return o;
}

bool RotationStore::load(const bj::value& stored, const MetaBuilder& build,
                         const std::function<void(const QString&)>& unreadable) {
    const bj::object* o = stored.if_object();
    if (!o) return false;
    // Filled aside and moved in at the end. Keys missing from the stored object are gone
    // afterwards, which switch_to handles by treating an unknown key as an empty list.
    OrderedMap<QString, std::vector<SkillMeta>> next;
    for (const auto& kv : *o) {
        const QString key = QString::fromUtf8(kv.key().data(), static_cast<int>(kv.key().size()));
        const bj::array* list = kv.value().if_array();
        if (!list) {
            if (unreadable) unreadable(key);
            continue;
        }
        next.insert_or_assign(key, metas_from_entries(*list, build, [&] {
                                  if (unreadable) unreadable(key);
                              }));
    }
    entries_ = std::move(next);
    return true;
}

void RotationStore::gather_gids(QSet<QString>& into) const {
    for (const auto& [k, v] : entries_)
        for (const SkillMeta& m : v)
            if (!m.gid.isEmpty()) into.insert(m.gid);
}

QSet<QString> assigned_gids(std::initializer_list<const SkillListModel*> lists,
                            std::initializer_list<const RotationStore*> stores, const QString& imbue_data) {
    // Being a set, it counts a skill once even when it is both shown and stored. Null lists and
    // stores are skipped.
    QSet<QString> out;
    for (const SkillListModel* l : lists)
        if (l)
            for (const SkillRow& r : l->engine_rows())
                if (!r.data.isEmpty()) out.insert(r.data);
    for (const RotationStore* s : stores)
        if (s) s->gather_gids(out);
    if (!imbue_data.isEmpty() && imbue_data != QLatin1String("none")) out.insert(imbue_data);
    return out;
}

}  // namespace orvex::skills
