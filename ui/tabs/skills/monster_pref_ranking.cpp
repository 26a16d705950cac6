/*
 * Looks up monster names and codes in the rule lists and hands the page's view to the shared
 * ranking template. Hash and Eq both fold ASCII capitals in the probe, so a plain ASCII text is
 * found without a copy; other texts are lowered by Qt and kept in a bounded cache. Ids enter a set
 * in lower case only, which both routes depend on.
 */
#include "ui/tabs/skills/monster_pref_ranking.h"

#include <algorithm>

namespace orvex {

namespace {

char16_t ascii_lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool is_ascii(QStringView v) {
    for (QChar c : v)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// Past this many distinct texts beyond ASCII the lowered copies start again.
constexpr std::size_t MAX_LOWERED = 512;

}  // namespace

// Has to fold exactly as Eq does: "MOB_Bear" and the stored "mob_bear" must hash alike to be
// compared at all.
std::size_t MonsterIdSet::Hash::operator()(QStringView v) const {
    std::size_t h = 1469598103934665603ull;
    for (QChar c : v) h = (h ^ ascii_lower(c.unicode())) * 1099511628211ull;
    return h;
}

bool MonsterIdSet::Eq::operator()(QStringView probe, const QString& id) const {
    if (probe.size() != id.size()) return false;
    const QChar* p = probe.data();
    const QChar* q = id.constData();
    for (qsizetype i = 0; i < probe.size(); ++i)
        if (ascii_lower(p[i].unicode()) != q[i].unicode()) return false;
    return true;
}

void MonsterIdSet::assign(const OrderedMap<QString, QString>& ids) {
    // The lowered copies stay: they depend on the texts alone, not on the ids.
    ids_.clear();
    // An id with capitals (a hand-edited record) never equals a lower-cased
    // text: it is left out.
    for (const auto& [id, label] : ids)
        if (id == id.toLower()) ids_.insert(id);
}

// Const, yet it writes `lowered_`: calls on one set must not run at the same time.
bool MonsterIdSet::contains_lowered(QStringView text) const {
    if (ids_.empty() || text.isEmpty()) return false;
    if (is_ascii(text)) return ids_.find(text) != ids_.end();
    const QString key = text.toString();
    auto it = lowered_.find(key);
    if (it == lowered_.end()) {
        // Emptied before the insert, so `it` points into the new contents.
        if (lowered_.size() >= MAX_LOWERED) lowered_.clear();
        it = lowered_.emplace(key, key.toLower().trimmed()).first;
    }
    return ids_.find(QStringView(it->second)) != ids_.end();
}

PriorityMode priority_mode_of(QStringView key) {
    if (key == QLatin1String("attacker")) return PriorityMode::Attacker;
    if (key == QLatin1String("lowest_hp")) return PriorityMode::LowestHp;
    return PriorityMode::Nearest;
}

bool MonsterPrefView::types_matter() const {
    return std::any_of(type_pref.begin(), type_pref.end(), pref_matters);
}

std::optional<SortKey> evaluate_monster(const MonsterPrefView& page, const Entity& ent, double dist_to_player,
                                        bool is_attacking_me) {
    // The lambdas run only when the ranking gets that far: an ignored monster needs neither its
    // type's preference nor the mode.
    return evaluate_monster_reading(
        page.preferred, page.ignored, page.types_matter(), [&page](int type) { return page.type_pref[std::size_t(type)]; },
        [&page] { return page.mode; }, ent, dist_to_player, is_attacking_me);
}

}  // namespace orvex
