/*
 * Turns server messages into changes of the stores behind a WorldContext, then fires the callback
 * slots with the result. A zone entry runs as a row of guarded steps, while deltas and combat
 * events edit the entity table in place. Reader converts the values and reports unreadable ones,
 * leaving the field as it was. The own entity id read at zone entry must be in place before
 * entities are added or combat is judged. A hit on the player fills last_attacker, from which
 * record_player_death later names the killer.
 */
#include "core/world/world_ops.h"

#include <QUrl>
#include <QUrlQuery>
#include <cmath>
#include <limits>
#include <variant>

#include "core/errors.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "core/world/wire_keys.h"

namespace orvex::world {

namespace bj = boost::json;

namespace {

// Reads server values into typed fields. A value that does not convert
// leaves the field unchanged and is logged once per (where, key).
class Reader {
public:
    Reader(WorldContext& c, QString where) : c_(c), where_(std::move(where)) {}

    void fault(std::string_view key, const bj::value* v) const {
        // The joined name, such as "mount.hp", is both the once-per-session key and part of the
        // logged text, so a second bad value under that name stays silent even if it differs from
        // the first.
        const QString k = where_ + QLatin1Char('.') + to_qstring(key);
        c_.report_fault(k, SourceText(QStringLiteral("Okunamayan sunucu değeri ({1}): {2}"), {plain(k), plain(log_value(v))}));
    }

    // Absent and null values change nothing and are no fault.
    template <class I>
    bool int_into(I& field, const bj::value* v, std::string_view key) const {
        // True comes back only when the field was written, and callers build on that: a mount hit,
        // for one, falls back to subtracting the damage when this returns false.
        if (!v || v->is_null()) return false;
        const auto n = json::try_int(v);
        if (!n) {
            fault(key, v);
            return false;
        }
        // Narrowing goes through clamp, so 3000000000 sent for an int field is stored as
        // 2147483647 instead of wrapping.
        field = clamp<I>(*n);
        return true;
    }

    bool float_into(double& field, const bj::value* v, std::string_view key) const {
        if (!v || v->is_null()) return false;
        const auto d = json::try_float(v);
        if (!d) {
            fault(key, v);
            return false;
        }
        field = *d;
        return true;
    }

    // A coordinate: a number within the world bound, else a fault.
    bool coordinate_into(double& field, const bj::value* v, std::string_view key) const {
        if (!v || v->is_null()) return false;
        const auto d = try_coordinate(v);
        if (!d) {
            fault(key, v);
            return false;
        }
        field = *d;
        return true;
    }

    template <class I>
    static I clamp(std::int64_t n) {
        if (n < std::numeric_limits<I>::min()) return std::numeric_limits<I>::min();
        if (n > std::numeric_limits<I>::max()) return std::numeric_limits<I>::max();
        return static_cast<I>(n);
    }

private:
    WorldContext& c_;
    QString where_;
};

// Runs one step of a message; whatever it throws skips only that step.
template <class F>
void guarded(WorldContext& c, const char* where, F&& f) {
    // What f changed before it threw stays changed, as nothing is rolled back. The step name forms
    // the fault key, so the same step failing again at a later zone entry is not logged a second
    // time.
    try {
        f();
    } catch (const std::exception& e) {
        const QString k = QLatin1String(where);
        c.report_fault(QStringLiteral("step.") + k, SourceText(QStringLiteral("{1} adımı atlandı: {2}"),
                                                       {plain(k), error_text(e)}));
    }
}

// Stands in for a missing "self" record, so that the zone steps can look up keys without a null
// check and simply find nothing.
const bj::object kEmptyObject;

// A null pointer means the key is absent; a key sent as JSON null gives a valid pointer to a null
// value. Callers that treat the two differently have to test both.
const bj::value* member(const bj::object& o, std::string_view k) { return o.if_contains(k); }

// ---- zone.init steps ----------------------------------------------------

void zone_identity(WorldContext& c, const bj::object& self, const Reader& r) {
    auto& s = c.stats;
    // Later steps and messages rely on this id: it is handed to entity_from_record for each added
    // object, and combat events compare their targets with it, 0 meaning that it is not known yet.
    r.int_into(s.entity_id, json::first_non_empty(self, wire::kSelfEntityId), "entityId");
    if (auto* v = member(self, wire::kSelfCharId); v && !v->is_null()) s.char_id = qtext_of(v);
    if (auto* v = member(self, wire::kSelfName); !json::is_empty(v)) s.name = qtext_of(v);
    r.int_into(s.level, member(self, wire::kSelfLevel), "level");
}

void zone_vitals(WorldContext& c, const bj::object& self, const Reader& r) {
    auto& s = c.stats;
    // HP goes through report_hp rather than straight into a field, so it is read into a local
    // first and passed on only if it converted.
    if (qint64 hp = 0; r.int_into(hp, json::first_present(self, wire::kSelfHp), "hp")) s.report_hp(hp);
    r.int_into(s.max_hp, json::first_present(self, wire::kSelfMaxHp), "maxHp");
    r.int_into(s.current_mp, json::first_present(self, wire::kSelfMp), "mp");
    r.int_into(s.max_mp, json::first_present(self, wire::kSelfMaxMp), "maxMp");
    r.int_into(s.exp, json::first_present(self, wire::kSelfExp), "exp");
    if (r.int_into(s.exp_to_next, json::first_present(self, wire::kSelfExpToNext), "expToNext") && s.exp_to_next < 1)
        s.exp_to_next = 1;
    r.int_into(s.sp, member(self, wire::kSelfSp), "sp");
    r.int_into(s.gold, member(self, wire::kSelfGold), "gold");
    r.int_into(s.silk, member(self, wire::kSelfSilk), "silk");
    r.int_into(s.gift_silk, json::first_present(self, wire::kSelfGiftSilk), "giftSilk");

    // Base attributes flat on the record or in its "base" map.
    const bj::object* base = json::as_object(member(self, wire::kSelfBase));
    // The "base" map is read second and so wins: str 20 on the record and 25 in "base" end as 25.
    // Stat points go the other way and look in "base" only if the record has none.
    for (const bj::object* src : {&self, base}) {
        if (!src) continue;
        r.int_into(s.str_stat, member(*src, wire::kSelfStr), "str");
        r.int_into(s.int_stat, member(*src, wire::kSelfInt), "int");
    }
    const bj::value* pts = json::first_not_null(self, wire::kSelfStatPoints);
    if (!pts && base) pts = json::first_not_null(*base, wire::kSelfStatPoints);
    r.int_into(s.stat_points, pts, "statPoints");
    // Derived attributes come last and so replace a maxHp or maxMp read above from the flat
    // record.
    if (auto* derived = json::as_object(member(self, wire::kSelfDerived)); derived && !derived->empty())
        apply_derived_stats(c, *derived);
}

// The player's position, by the rule of entity positions; a missing or
// unreadable one keeps the old position until "world.ready" brings one.
void zone_position(WorldContext& c, const bj::object& self) {
    // The prefix keeps faults of the player's own position apart from those of other objects,
    // which add_entity_from_dict reports under the bare key.
    const FaultSink sink = [&c](const QString& key, const SourceText& text) {
        c.report_fault(QStringLiteral("zone.init.self.") + key, text);
    };
    if (const auto p = record_position(self, wire::kSelfPos, sink)) c.stats.position = *p;
}

// Each hook that is set gets called even if no source has content; it then receives an empty
// object. The player's own lists go before those of the message. kEmpty is static because pick
// hands out a reference to it.
void zone_skills(WorldContext& c, const bj::object& d, const bj::object& self) {
    static const bj::value kEmpty = bj::object();
    auto pick = [](std::initializer_list<const bj::value*> vs) -> const bj::value& {
        for (auto* v : vs)
            if (!json::is_empty(v)) return *v;
        return kEmpty;
    };
    if (c.hooks.ingest_masteries)
        c.hooks.ingest_masteries(pick({member(self, wire::kSelfMasteries), member(d, wire::kZoneMasteries)}));
    if (c.hooks.ingest_skills)
        c.hooks.ingest_skills(pick({member(self, wire::kSelfSkills[0]), member(self, wire::kSelfSkills[1]),
                                    member(d, wire::kZoneSkills[0]), member(d, wire::kZoneSkills[1])}));
}

void zone_job(WorldContext& c, const bj::object& d, const bj::object& self, const Reader& r) {
    const bj::object* self_job = json::as_object(member(self, wire::kSelfJob));
    if (self_job && self_job->empty()) self_job = nullptr;
    // One record is picked for the hook: the job map of self, then that of the message, then self
    // itself when it carries flat job keys. The hook runs before the assignments below so that
    // those can override what it derived.
    if (c.hooks.ingest_job_payload) {
        const bj::object* job = self_job;
        if (!job)
            if (auto* dj = json::as_object(member(d, wire::kZoneJob)); dj && !dj->empty()) job = dj;
        if (!job && json::has_any(self, wire::kSelfJobFlatKeys)) job = &self;
        if (job) c.hooks.ingest_job_payload(*job, json::first_non_empty(d, wire::kServerNow));
    }
    if (!self_job) return;
    // The job record's own keys take over what they name; keys it does not
    // carry leave what the ingest derived.
    const bj::object& j = *self_job;
    auto& s = c.stats;
    if (auto* v = member(j, wire::kJobType)) s.job_type = job_label_exact(json::is_empty(v) ? QString() : qtext_of(v));
    if (auto* v = member(j, wire::kJobActive)) s.job_active = json::truthy(v);
    // A non-empty jobName wins, then alias if that key is there. A jobName sent empty without an
    // alias clears the name, and with neither key the old name stays.
    if (auto* v = member(j, wire::kJobName); !json::is_empty(v))
        s.job_name = qtext_of(v);
    else if (auto* a = member(j, wire::kJobAlias))
        s.job_name = qtext_of(a);
    else if (v)
        s.job_name.clear();
    r.int_into(s.job_level, member(j, wire::kJobLevel), "job.level");
    r.int_into(s.job_rank, member(j, wire::kJobRank), "job.rank");
}

// First present value along self keys, then data keys, then the data's
// "hwan" object; a null found stops the search (the field stays).
const bj::value* zerk_value(const bj::object& self, std::span<const std::string_view> self_keys, const bj::object& d,
                            std::string_view data_key, std::string_view hwan_key) {
    if (auto* v = json::first_present(self, self_keys)) return v;
    // With "hwanCount" sent as null here and {"count": 3} under "hwan", the null is returned and
    // the 3 is not looked at.
    if (auto* v = member(d, data_key)) return v;
    if (auto* h = json::as_object(member(d, wire::kZoneHwan))) return member(*h, hwan_key);
    return nullptr;
}

void zone_berserk(WorldContext& c, const bj::object& d, const bj::object& self, const Reader& r) {
    auto& s = c.stats;
    r.int_into(s.zerk_points, zerk_value(self, wire::kSelfZerkPoints, d, wire::kZoneHwanCount, "count"), "hwanCount");
    r.int_into(s.max_zerk, zerk_value(self, wire::kSelfZerkMax, d, wire::kZoneHwanMax, "max"), "hwanMax");
    if (auto* v = zerk_value(self, wire::kSelfZerkOn, d, wire::kZoneHwanOn, "on"); v && !v->is_null())
        s.zerk_active = json::truthy(v);
    // Read through a local because the sent value still has to pass epoch_seconds before it is
    // stored; a failed read keeps the old end time.
    double until = 0.0;
    if (r.float_into(until, json::first_present(self, wire::kSelfZerkUntil), "hwanUntil"))
        s.zerk_until = json::epoch_seconds(until);
}

void zone_devil(WorldContext& c, const bj::object& self) {
    // The hook runs first, so a filled avatarDevil slot found below has the last word on the two
    // stats fields. The code below only ever sets devil_worn; an absent or empty slot leaves it as
    // it was.
    if (c.hooks.ingest_devil_payload) c.hooks.ingest_devil_payload(self);
    const bj::object* inv = json::as_object(member(self, wire::kSelfInventory));
    const bj::object* equip = inv ? json::as_object(member(*inv, wire::kInvEquip)) : nullptr;
    const bj::object* devil = equip ? json::as_object(member(*equip, wire::kAvatarDevil)) : nullptr;
    if (!devil || devil->empty()) return;
    const bj::value* id = json::first_non_empty(*devil, wire::kAvatarDevilId);
    if (!id) return;
    c.stats.devil_worn = true;
    c.stats.devil_item_id = qtext_of(id);
}

void zone_inventory(WorldContext& c, const bj::object& self) {
    const bj::object* inv = json::as_object(member(self, wire::kSelfInventory));
    // Without an inventory map the record itself is searched. That is why storage is retried on
    // self only when inv exists: otherwise self has already been searched.
    const bj::object& src = inv ? *inv : self;
    const bj::value* bag = member(src, wire::kInvBag);
    const bj::value* items = member(src, wire::kInvItems);
    const bj::value* equip = member(src, wire::kInvEquip);
    const bj::value* storage = json::first_not_null(src, wire::kInvStorage);
    if (!storage && inv) storage = json::first_not_null(self, wire::kInvStorage);
    const bj::value* gold = member(src, wire::kInvGold);
    if (!gold) gold = member(self, wire::kSelfGold);

    bj::object out;
    out.reserve(6);
    // An empty bag gives way to the items list: bag [] with items [5] stores [5] under "bag". With
    // no items key the empty bag is kept in the form it was sent, so a {} stays a {}.
    if (!json::is_empty(bag))
        out[wire::kInvBag] = *bag;
    else if (items)
        out[wire::kInvBag] = *items;
    else
        out[wire::kInvBag] = bag ? *bag : bj::value(bj::array());
    out[wire::kInvEquip] = equip && !equip->is_null() ? *equip : bj::value(bj::object());
    out[wire::kInvItems] = items && !items->is_null() ? *items : bj::value(bj::array());
    out[wire::kInvStorage[0]] = storage ? *storage : bj::value(bj::object());
    out[wire::kInvGold] = gold ? *gold : bj::value(0);
    out[wire::kInvFull] = true;
    // A capacity the entry states is kept as a bag update's is; without one
    // the client's own fallback applies.
    if (const std::optional<std::int64_t> cap = json::try_int(json::first_non_empty(src, {"capacity", "bagCapacity", "bagSlots"}));
        cap && *cap > 0)
        out["bag_capacity"] = *cap;
    // The object is built aside and moved in whole, so a throw while copying leaves the previous
    // inventory intact. The hook takes no arguments, so it has to run after this assignment to
    // find the new bag.
    c.inventory = std::move(out);
    if (c.hooks.auto_detect_pot_slots) c.hooks.auto_detect_pot_slots();
}

void zone_entities(WorldContext& c, const bj::object& d) {
    // A new zone: nothing of the previous one stays.
    c.entities.clear();
    // Emptying the set lets on_drop_seen fire again for an id that the new zone reuses. Both
    // stores are cleared before the list is looked up, so a message without a usable list still
    // leaves no old objects behind.
    c.seen_drop_ids.clear();
    const bj::array* list = json::as_array(json::first_non_empty(d, wire::kZoneEntities));
    if (!list) return;
    for (const auto& rec : *list) add_entity_from_dict(c, rec);
}

// The result tells parse_zone_init whether to fire on_guild_state. Only penaltyUntil is written;
// the rest of the stored guild state is kept.
bool zone_guild(WorldContext& c, const bj::object& self) {
    const bj::value* v = member(self, wire::kSelfGuildPenaltyUntil);
    if (!v || v->is_null()) return false;
    c.guild_state["penaltyUntil"] = *v;
    return true;
}

bool zone_buffs(WorldContext& c, const bj::object& d, const bj::object& self) {
    // Only the first non-empty candidate counts: if it is not an array, the step ends without
    // trying the next. With none found, the stored buffs and their time stamp stay and the slot is
    // not fired.
    const bj::value* list = nullptr;
    for (auto* v : {member(self, wire::kSelfBuffs), member(d, wire::kZoneBuffs), member(self, wire::kSelfStatuses),
                    member(d, wire::kZoneStatuses)})
        if (!json::is_empty(v)) {
            list = v;
            break;
        }
    const bj::array* a = json::as_array(list);
    if (!a) return false;
    c.active_buffs = *a;
    c.active_buffs_at = c.now();
    return true;
}

// ---- combat helpers ------------------------------------------------------

std::optional<Entity> entity_for(const WorldContext& c, const bj::value* id_value) {
    // Hands back a copy, so the caller's entity stays valid whatever happens to the table. An
    // empty or unreadable id, or one not in the table, gives nullopt.
    if (json::is_empty(id_value)) return std::nullopt;
    const auto id = json::try_int(id_value);
    if (!id) return std::nullopt;
    if (const Entity* e = c.entities.find(*id)) return *e;
    return std::nullopt;
}

void fire_entities(const WorldContext& c) {
    if (c.slots.on_entities_update) c.slots.on_entities_update(c.entities);
}

void fire_stats(const WorldContext& c) {
    if (c.slots.on_stats_update) c.slots.on_stats_update(c.stats);
}

QString one_decimal(double v) { return QString::number(v, 'f', 1); }

// a - b without overflow (damage values come from the server).
qint64 minus(qint64 a, qint64 b) {
    // An overflow stops at the bound it ran past: -2 minus the largest qint64 gives the smallest
    // one, which the callers then raise to 0. Without this, a huge damage could wrap round into a
    // large positive HP.
    qint64 out = 0;
    if (__builtin_sub_overflow(a, b, &out)) return b > 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------

void apply_derived_stats(WorldContext& c, const bj::object& derived) {
    using IntField = int CharacterStats::*;
    using BigField = qint64 CharacterStats::*;
    // Row i here belongs to row i of wire::kDerivedKeys. The assertion below checks only that the
    // lengths agree, so a reordering on one side alone would compile and write values into the
    // wrong stats. The variant is needed because the fields are of two integer widths.
    static const std::variant<IntField, BigField> kFields[] = {
        &CharacterStats::max_hp,      &CharacterStats::max_mp,      &CharacterStats::phys_atk_min,
        &CharacterStats::phys_atk_max, &CharacterStats::phys_atk_inc, &CharacterStats::mag_atk_min,
        &CharacterStats::mag_atk_max, &CharacterStats::mag_atk_inc, &CharacterStats::phys_def,
        &CharacterStats::mag_def,     &CharacterStats::hit_rate,    &CharacterStats::parry_ratio,
        &CharacterStats::phys_balance, &CharacterStats::mag_balance,
    };
    static_assert(std::size(kFields) == std::size(wire::kDerivedKeys));
    const Reader r(c, QStringLiteral("derived"));
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        const auto& row = wire::kDerivedKeys[i];
        std::visit(
            [&](auto field) {
                auto& f = c.stats.*field;
                using T = std::remove_reference_t<decltype(f)>;
                // An absent key is replaced by the field's present value, which then takes the
                // same path as a sent one. A key sent empty takes the row's fallback instead, so
                // an empty physBalancePct gives 100.
                const bj::value current(static_cast<std::int64_t>(f));
                const bj::value* v = derived.if_contains(row.key);
                if (!v) v = &current;
                double d = row.fallback;
                if (!json::is_empty(v)) {
                    const auto got = json::try_float(v);
                    if (!got) {
                        r.fault(row.key, v);
                        return;
                    }
                    d = *got;
                }
                // Rounding follows the current mode, by default half to even, so 2.5 becomes 2 and
                // 3.5 becomes 4. The bounds are tested with >= and <= because the qint64 maximum
                // becomes 2^63 as a double, and casting that back would be undefined.
                const double rounded = std::nearbyint(d);
                f = rounded >= double(std::numeric_limits<T>::max())   ? std::numeric_limits<T>::max()
                    : rounded <= double(std::numeric_limits<T>::min()) ? std::numeric_limits<T>::min()
                                                                       : static_cast<T>(rounded);
            },
            kFields[i]);
    }
}

// Null and false mean no mount and reset the state; any other non-object is refused with false and
// changes nothing. An object always sets the active and riding flags, but touches name, HP and
// entity id only where it carries them. clear_walk makes a reset end the trade walk too, which the
// zone entry does not ask for.
bool apply_mount_record(WorldContext& c, const bj::value& mount, bool clear_walk) {
    auto& s = c.stats;
    if (mount.is_null() || (mount.is_bool() && !mount.get_bool())) {
        s.mount_active = false;
        s.mount_riding = false;
        s.mount_name.clear();
        s.mount_hp = 0;
        s.mount_max_hp = 0;
        s.mount_statuses = bj::array();
        if (clear_walk) {
            s.trade_walk_phase.clear();
            s.trade_walk_progress = 0.0;
        }
        return true;
    }
    const bj::object* m = mount.if_object();
    if (!m) return false;
    const Reader r(c, QStringLiteral("mount"));
    const bj::value* transport = member(*m, wire::kMountTransport);
    const bool has_transport = transport && !transport->is_null();
    const bj::value* active = json::first_present(*m, wire::kMountActive);
    // A transport id alone implies both active and riding. The two key lists overlap: {"mounted":
    // true} sets both flags, whereas {"active": true} without a transport leaves riding false.
    s.mount_active = active ? json::truthy(active) : has_transport;
    const bj::value* riding = json::first_present(*m, wire::kMountRiding);
    s.mount_riding = riding ? json::truthy(riding) : has_transport;
    if (has_transport)
        if (auto id = json::try_int(transport)) s.mount_entity_id = *id;
    if (auto* name = json::first_non_empty(*m, wire::kMountName)) s.mount_name = qtext_of(name);
    auto hp_into = [&](qint64& field, std::span<const std::string_view> keys, std::string_view key) {
        const bj::value* v = json::first_present(*m, keys);
        if (!v) return;
        // An empty value is taken as 0 HP, so it does not keep the old figure as an absent key
        // does.
        if (json::is_empty(v))
            field = 0;
        else
            r.int_into(field, v, key);
    };
    hp_into(s.mount_hp, wire::kMountHp, "hp");
    hp_into(s.mount_max_hp, wire::kMountMaxHp, "maxHp");
    return true;
}

void apply_character_appearance(WorldContext& c, const bj::object& rec, bool race_needs_words) {
    auto& s = c.stats;
    const Reader r(c, QStringLiteral("appearance"));
    // race_needs_words decides what a record without race words means: true, as the zone entry
    // passes, keeps the stored race, while false falls through to Chinese. Any text with "eu" in
    // it counts as European.
    const QString race = qtext_of(json::first_non_empty(rec, wire::kSelfRace)).toLower();
    if (!race.isEmpty() || !race_needs_words)
        s.race = (race.contains(u"eu") || race.contains(u"europe")) ? QStringLiteral("European") : QStringLiteral("Chinese");
    const QString gender = qtext_of(json::first_non_empty(rec, wire::kSelfGender)).toLower();
    // The female words are tested first because "woman" contains "man" and "female" contains
    // "male"; in the other order both would be read as Erkek. No match keeps the stored gender.
    if (gender.contains(u"woman") || gender.contains(u"female") || gender.contains(u"kadın"))
        s.gender = QStringLiteral("Kadın");
    else if (gender.contains(u"man") || gender.contains(u"male") || gender.contains(u"erkek"))
        s.gender = QStringLiteral("Erkek");
    const QString style = qtext_of(json::first_non_empty(rec, wire::kSelfStyle)).trimmed();
    if (!style.isEmpty()) s.style = style;
    r.int_into(s.ref_obj_id, json::first_non_empty(rec, wire::kSelfRefObjId), "refObjId");
    // Runs last, since the icon is chosen from the four fields settled above, including those kept
    // from before.
    if (c.hooks.portrait_icon) s.portrait_icon = c.hooks.portrait_icon(s.style, s.ref_obj_id, s.race, s.gender);
}

// Gives the word back untouched, so the job type in the stats keeps the server's spelling;
// job_title is what makes a readable title.
QString job_label_exact(const QString& word) { return word; }

SourceText job_title(const QString& word) {
    const QString w = word.trimmed().toLower();
    if (w == u"hunter") return SourceText(QStringLiteral("Avcı (Hunter)"));
    if (w == u"thief") return SourceText(QStringLiteral("Hırsız (Thief)"));
    if (w == u"merchant" || w == u"trader") return SourceText(QStringLiteral("Tüccar (Trader)"));
    if (w.isEmpty() || w == u"yok" || w == u"-" || w == u"none") return SourceText(QStringLiteral("Yok"));
    const QString shown = word.trimmed();
    // A first character outside the basic plane takes two QChars, and cutting after one would
    // split the pair. In the plain case "guard" becomes "Guard". The empty word has returned
    // above, so at least one QChar is present.
    const int head = (shown.size() > 1 && shown.at(0).isHighSurrogate()) ? 2 : 1;
    return as_given(shown.left(head).toUpper() + shown.mid(head));
}

QString channel_label(const QString& ws_url) {
    // A query with ch=3 gives "CH 3"; an invalid address, a missing query or an empty ch gives
    // "-".
    const QUrl url(ws_url);
    if (!url.isValid() || !url.hasQuery()) return QStringLiteral("-");
    const QString ch = QUrlQuery(url).queryItemValue(QStringLiteral("ch"), QUrl::FullyDecoded);
    return ch.isEmpty() ? QStringLiteral("-") : QStringLiteral("CH ") + ch;
}

QString skill_display_text(const WorldContext& c, const QString& kind, const QString& skill_id) {
    // The kind "attack" settles the text whatever skill id came along. record_player_death relies
    // on this when it passes "attack" with an empty id to learn the basic attack's text.
    if (kind == u"attack" || skill_id.isEmpty() || skill_id == u"?" || skill_id == u"normal_attack")
        return QStringLiteral("Normal Saldırı");
    if (c.hooks.skill_display_name)
        if (QString n = c.hooks.skill_display_name(skill_id); !n.isEmpty()) return n;
    return skill_id;
}

bool matches_plain(const bj::value* v, qint64 id) { return json::equals_id(v, id); }

bool matches_text(const bj::value* v, qint64 id) {
    // Written forms are compared, not numbers, so the text "007" does not match id 7. Null and
    // absent values match no id.
    if (!v || v->is_null()) return false;
    return json::text_of(v) == std::to_string(id);
}

// ---------------------------------------------------------------------------

const Entity* add_entity_from_dict(WorldContext& c, const bj::value& rec) {
    const FaultSink sink = [&c](const QString& key, const SourceText& text) { c.report_fault(key, text); };
    // Tells a position that was sent but cannot be read from one that was not sent at all; only
    // the unreadable case is treated specially below.
    PositionRead how = PositionRead::Absent;
    auto e = entity_from_record(rec, c.stats.entity_id, sink, &how);
    if (!e) return nullptr;
    if (how == PositionRead::Unreadable) {
        // No made-up place: a known object stays where it was, a new one
        // without a readable position is not stored.
        const Entity* known = c.entities.find(e->entity_id);
        if (!known) return nullptr;
        e->position = known->position;
    }
    // The new record replaces the stored one as a whole, so whatever it did not carry takes what
    // entity_from_record filled in, not the old value.
    const Entity& stored = c.entities.insert_or_assign(std::move(*e));
    // Testing for != 0 rather than > 0 lets a negative HP, the mark of one never reported, count
    // as alive too.
    if (stored.is_alive && stored.hp != 0 && c.hooks.on_seen_alive) c.hooks.on_seen_alive(stored.entity_id);
    // An item sent again in the same zone is stored again but announced once; zone_entities
    // empties the set at the next entry.
    if (stored.entity_type == u"drop" && !c.seen_drop_ids.contains(stored.entity_id)) {
        c.seen_drop_ids.insert(stored.entity_id);
        if (c.hooks.on_drop_seen) c.hooks.on_drop_seen(stored);
    }
    return c.entities.find(stored.entity_id);
}

void parse_zone_init(WorldContext& c, const bj::object& d) {
    const bj::object* self_p = json::as_object(member(d, wire::kSelf));
    const bj::object& self = self_p ? *self_p : kEmptyObject;
    const Reader r(c, QStringLiteral("zone.init"));
    ++c.stats.zone_entries;

    // The steps that change state all come before the slots, so receivers see the finished state.
    // Identity leads because the entity step passes the own id on.
    guarded(c, "zone.init/identity", [&] { zone_identity(c, self, r); });
    guarded(c, "zone.init/appearance", [&] { apply_character_appearance(c, self, true); });
    guarded(c, "zone.init/vitals", [&] { zone_vitals(c, self, r); });
    guarded(c, "zone.init/position", [&] { zone_position(c, self); });
    guarded(c, "zone.init/skills", [&] { zone_skills(c, d, self); });
    guarded(c, "zone.init/job", [&] { zone_job(c, d, self, r); });
    guarded(c, "zone.init/mount", [&] {
        if (auto* m = member(self, wire::kSelfMount)) apply_mount_record(c, *m, false);
    });
    guarded(c, "zone.init/berserk", [&] { zone_berserk(c, d, self, r); });
    guarded(c, "zone.init/devil", [&] { zone_devil(c, self); });
    guarded(c, "zone.init/inventory", [&] { zone_inventory(c, self); });
    guarded(c, "zone.init/entities", [&] { zone_entities(c, d); });
    // The flags stay false when their step throws, so these two slots fire only after a step that
    // ran to its end and stored something.
    bool guild = false;
    bool buffs = false;
    guarded(c, "zone.init/guild", [&] { guild = zone_guild(c, self); });
    guarded(c, "zone.init/buffs", [&] { buffs = zone_buffs(c, d, self); });

    // Each slot has a guard of its own, so one failing receiver does not keep the next from being
    // called.
    guarded(c, "zone.init/on_stats_update", [&] { fire_stats(c); });
    guarded(c, "zone.init/on_entities_update", [&] { fire_entities(c); });
    guarded(c, "zone.init/on_inventory_update", [&] {
        if (c.slots.on_inventory_update) c.slots.on_inventory_update(c.inventory);
    });
    if (guild)
        guarded(c, "zone.init/on_guild_state", [&] {
            if (c.slots.on_guild_state) c.slots.on_guild_state(c.guild_state);
        });
    if (buffs)
        guarded(c, "zone.init/on_buffs_update", [&] {
            if (c.slots.on_buffs_update) c.slots.on_buffs_update(c.active_buffs);
        });
}

void parse_state_delta(WorldContext& c, const bj::object& d) {
    const Reader r(c, QStringLiteral("state.delta"));
    // Absent and null lists are normal and give a null pointer in silence. Any other non-array is
    // reported and then skipped as well, since if_array yields null for it.
    auto list = [&](std::string_view key) -> const bj::array* {
        const bj::value* v = member(d, key);
        if (!v || v->is_null()) return nullptr;
        if (!v->is_array()) r.fault(key, v);
        return v->if_array();
    };
    const bj::array* rem = list(wire::kDeltaRem);
    const bj::array* add = list(wire::kDeltaAdd);
    const bj::array* upd = list(wire::kDeltaUpd);

    // Removals go before additions and updates, so an id in both "rem" and "add" ends up stored
    // afresh, and "upd" can reach an object added by the same message.
    if (rem) {
        std::vector<qint64> ids;
        ids.reserve(rem->size());
        for (const auto& entry : *rem) {
            const bj::value* idv = entry.is_object() ? member(entry.get_object(), "id") : &entry;
            if (auto id = json::try_int(idv)) ids.push_back(*id);
        }
        c.entities.erase_all(ids);
    }
    if (add)
        for (const auto& rec : *add) add_entity_from_dict(c, rec);
    if (upd)
        for (const auto& rec : *upd) {
            const bj::object* o = rec.if_object();
            if (!o) {
                r.fault("upd", &rec);
                continue;
            }
            // An update does not create an object: an id that is unknown or unreadable is skipped
            // without a fault.
            const auto id = json::try_int(json::first_not_null(*o, wire::kEntityId));
            Entity* e = id ? c.entities.find(*id) : nullptr;
            if (!e) continue;
            r.int_into(e->hp, member(*o, wire::kEntityHp), "hp");
            r.int_into(e->max_hp, member(*o, wire::kEntityMaxHp), "maxHp");
            const bj::value* x = member(*o, wire::kX);
            const bj::value* z = member(*o, wire::kZ);
            // The point is gathered in p and stored only when complete, so a bad z cannot leave an
            // object with a new x and an old z. An absent or null y gives height 0, while an
            // unreadable one keeps the old position whole.
            if (x && z) {
                Vector3 p;
                const bj::value* y = member(*o, wire::kY);
                if (r.coordinate_into(p.x, x, "x") && r.coordinate_into(p.z, z, "z") &&
                    (!y || y->is_null() || r.coordinate_into(p.y, y, "y")))
                    e->position = p;
            }
        }
    // One notice goes out per message, however many records it held. Lists are counted, not
    // effects, so removing an id that was not in the table still fires.
    const bool any = (rem && !rem->empty()) || (add && !add->empty()) || (upd && !upd->empty());
    if (any) fire_entities(c);
}

void handle_combat_event(WorldContext& c, const bj::value& dv) {
    const bj::object* dp = dv.if_object();
    if (!dp) return;
    const bj::object& d = *dp;
    const Reader r(c, QStringLiteral("combat.event"));
    auto& s = c.stats;

    const QString kind = qtext_of(member(d, wire::kCombatKind), "?");
    const bj::value* src = member(d, wire::kCombatSrc);
    const bj::value* dst = member(d, wire::kCombatDst);
    const bj::value* dmgv = member(d, wire::kCombatDmg);
    const QString skill_id = qtext_of(member(d, wire::kCombatSkillId), "?");
    const QString dmg_text = qtext_of(dmgv, "0");

    // Only hits by or on the player are logged. Ids are compared as text here, so the line can
    // appear even for a dst that fails to convert below.
    if ((kind == u"attack" || kind == u"skill") && s.entity_id != 0) {
        const std::string own = std::to_string(s.entity_id);
        if ((src && !src->is_null() && json::text_of(src) == own) || (dst && !dst->is_null() && json::text_of(dst) == own))
            c.log(SourceText(QStringLiteral("[⚔] {1}→{2} {3} DMG:{4}"),
                             {plain(text::plain_line(qtext_of(src, "?"))), plain(text::plain_line(qtext_of(dst, "?"))),
                              plain(text::plain_line(skill_id)), plain(text::plain_line(dmg_text))}));
    }

    if (!dst || dst->is_null()) return;
    const auto target = json::try_int(dst);
    if (!target) {
        r.fault("dst", dst);
        return;
    }
    // A missing or unreadable damage counts as 0 and the hit is still handled, since the lethal
    // flag alone can kill.
    qint64 dmg = 0;
    r.int_into(dmg, dmgv, "dmg");
    const bool lethal = json::truthy(member(d, wire::kCombatLethal));

    if (s.entity_id != 0 && *target == s.entity_id) {
        if (!json::truthy(member(d, wire::kCombatMountHit))) {
            // Built afresh for each hit, so an attacker not in the table leaves name, type and
            // level at their defaults instead of inheriting those of the previous one.
            LastAttacker a;
            if (auto e = entity_for(c, src)) {
                const auto cls = classify_attacker_entity(*e);
                a.name = cls.name;
                a.type = cls.type;
                a.level = cls.level;
            }
            a.dmg = dmg;
            a.skill = skill_display_text(c, kind, skill_id);
            a.ts = c.now();
            if (src && !src->is_null()) a.entity_id = json::try_int(src).value_or(0);
            c.last_attacker = a;
            // Must follow the assignment above, because record_player_death takes the killer,
            // damage and skill from last_attacker.
            if (lethal) record_player_death(c, &dv);
            return;
        }
        const bj::value* mhp = member(d, wire::kCombatMountHp);
        // The server's figure wins; without a readable one the damage is subtracted, so 500 HP and
        // a hit of 120 give 380. The next line sets the floor at 0.
        if (!(mhp && !mhp->is_null() && r.int_into(s.mount_hp, mhp, "mountHp"))) s.mount_hp = minus(s.mount_hp, dmg);
        if (s.mount_hp < 0) s.mount_hp = 0;
        if (auto* mmax = member(d, wire::kCombatMountMaxHp); json::truthy(mmax)) r.int_into(s.mount_max_hp, mmax, "mountMaxHp");
        fire_stats(c);
        return;
    }

    Entity* e = c.entities.find(*target);
    if (!e) return;
    if (e->hp >= 0 || e->max_hp > 0) {
        // With HP at 0 or unknown but a known maximum, the hit is taken from full health: HP -1,
        // maximum 300 and damage 40 leave 260.
        const qint64 start = (e->hp <= 0 && e->max_hp > 0) ? e->max_hp : e->hp;
        e->hp = std::max<qint64>(0, minus(start, dmg));
    }
    // An entity whose HP was never reported dies only by a lethal hit.
    const bool killed = lethal || (e->hp == 0);
    if (!killed) return;
    e->hp = 0;
    e->is_alive = false;
    // The erase ends the life of *e, so from here on only the id is used. Both calls below come
    // after it and find the object gone from the table.
    c.entities.erase(*target);
    fire_entities(c);
    if (c.hooks.on_target_lost) c.hooks.on_target_lost(*target);
}

void record_player_death(WorldContext& c, const bj::value* death_pkt) {
    const double now = c.now();
    // Within 3.5 s of the last one it is the same death. A clock that was
    // set back must not silence deaths until it catches up again.
    if (now >= c.last_player_death_ts && now - c.last_player_death_ts < 3.5) return;
    // Stamped before the record is built, so the first report of a death wins even if a second one
    // carries more detail. After a stamp of 100.0, a report at 102.0 is dropped, while one at
    // 104.0 or at 90.0 is recorded.
    c.last_player_death_ts = now;
    const auto& s = c.stats;

    DeathRecord rec;
    // The killer's and the zone's defaults are the client's own words; a
    // name taken from the world is shown as given.
    bool killer_named = false;
    bool zone_named = false;
    // Sources are laid over one another: the defaults, an attacker of at most 15 s ago, the
    // packet's killer id if it is in the table, then its killer name. A killer name replaces only
    // the name, so type and level stay as the earlier sources set them.
    if (c.last_attacker && now - c.last_attacker->ts <= 15.0) {
        const LastAttacker& a = *c.last_attacker;
        if (!a.name.isEmpty()) {
            rec.killer = a.name;
            killer_named = true;
        }
        if (!a.type.isEmpty()) rec.killer_type = a.type;
        if (a.level != 0) rec.killer_level = a.level;
        if (a.dmg != 0) rec.dmg = a.dmg;
        if (!a.skill.isEmpty()) rec.skill = a.skill;
    }
    if (const bj::object* pkt = death_pkt ? death_pkt->if_object() : nullptr) {
        if (auto e = entity_for(c, json::first_non_empty(*pkt, wire::kDeathKillerId))) {
            const auto cls = classify_attacker_entity(*e);
            rec.killer = cls.name;
            rec.killer_type = cls.type;
            rec.killer_level = cls.level;
            killer_named = true;
        }
        if (auto* n = json::first_non_empty(*pkt, wire::kDeathKillerName)) {
            rec.killer = qtext_of(n);
            killer_named = true;
        }
        if (auto dmg = json::try_int(member(*pkt, wire::kDeathDmg)); dmg && *dmg != 0) rec.dmg = *dmg;
    }
    if (c.hooks.current_zone)
        if (QString z = c.hooks.current_zone(); !z.isEmpty()) {
            rec.zone = z;
            zone_named = true;
        }
    rec.channel = channel_label(c.ws_url);
    // Kept to one decimal: 123.456 becomes 1234.56, rounds to 1235 and is stored as 123.5, so the
    // record and the log line show the same place.
    rec.x = std::round(s.position.x * 10.0) / 10.0;
    rec.z = std::round(s.position.z * 10.0) / 10.0;
    // A date the user reads: the real local time, not the automation clock.
    rec.ts = c.local_time_text(c.wall_now());
    rec.char_name = s.name.isEmpty() ? QStringLiteral("-") : s.name;
    rec.char_level = s.level;

    // The client's own words go in as a SourceText and names from the world as plain arguments, so
    // a name that happens to equal a client phrase is not taken for one.
    const auto word_or_name = [](const QString& value, bool ours) -> SourceText::Arg {
        return ours ? SourceText::Arg(SourceText(value)) : SourceText::Arg(plain(text::plain_line(value)));
    };
    // A basic attack is named by the client ("Normal Saldırı"), a skill by
    // the game's data.
    const bool basic_attack = rec.skill == skill_display_text(c, QStringLiteral("attack"), {});
    c.log(SourceText(QStringLiteral("[💀 Ölüm Kaydı] {1} öldü! Öldüren: {2} ({3}) | Hasar: {4} ({5}) | Konum: {6} ({7}, {8})"),
                     {plain(text::plain_line(rec.char_name)), word_or_name(rec.killer, !killer_named),
                      SourceText(rec.killer_type), plain(QString::number(rec.dmg)), word_or_name(rec.skill, basic_attack),
                      word_or_name(rec.zone, !zone_named), plain(one_decimal(rec.x)), plain(one_decimal(rec.z))}));
    if (c.slots.on_player_death) {
        try {
            c.slots.on_player_death(rec);
        } catch (...) {
            // A failing receiver must not undo the recorded death.
        }
    }
}

}  // namespace orvex::world
