/*
 * Holds the schedule of events and world uniques, reads server reports into it and derives the
 * texts, colours and buttons shown for it. The constructor fills in the default entries; the
 * `apply_` functions then update them or add new ones through `held_entry`, which caps each map
 * and counts what it refuses. Reports may come in several shapes and time units, so the readers
 * bring keys, numbers and times to one form before they touch an entry. `AutoRegister` separately
 * paces and limits registration attempts per event id, and `damage_board` turns one damage report
 * into rows without using the schedule.
 */
#include "ui/tabs/events/event_schedule.h"

#include <algorithm>
#include <cmath>

#include "core/i18n/units.h"
#include "core/row_cap.h"
#include "core/text.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/world/qjson.h"

namespace orvex::events {

// The order here is the order in which the constructor adds the events. The ids must be
// lower-case, because ids from reports are lower-cased before the lookup.
const DefaultEvent DEFAULT_EVENTS[15] = {
    {"ctf", "Capture the Flag (So-Ok)"},
    {"ctf_arena", "Capture the Flag (Battle Arena)"},
    {"battle_arena_score", "Battle Arena (Score)"},
    {"battle_arena_random", "Battle Arena (Random)"},
    {"arena_1v1", "Arena 1v1"},
    {"defend_tower", "Defend the Tower"},
    {"survival", "Survival Arena (Solo/Party)"},
    {"guild_survival", "Guild Survival"},
    {"styria_clash", "Styria Clash (Job)"},
    {"solo_unique", "Solo Unique (STR/INT)"},
    {"guild_boss", "Guild Boss (Flame Cow King)"},
    {"job_unique", "Job Unique (Zealots Hideout)"},
    {"kalia_hideout", "Kalia's Hideout"},
    {"unique_status", "World Uniques (Unique Event)"},
    {"pvp_mode", "PvP Mode (Pelerin — CH 1)"},
};

// Ids use "_" for blanks, the form `unique_key` gives, and their order matters: a report's key
// goes to the first id that matches in part.
const DefaultUnique DEFAULT_UNIQUES[8] = {
    {"tiger_girl", "Tiger Girl", "Lv. 20", "Jangan"},
    {"cerberus", "Cerberus", "Lv. 24", "Constantinople"},
    {"captain_ivy", "Captain Ivy", "Lv. 30", "Asia Minor"},
    {"uruchi", "Uruchi", "Lv. 40", "Tarim Basin"},
    {"isyutaru", "Isyutaru", "Lv. 60", "Karakoram"},
    {"lord_yarkan", "Lord Yarkan", "Lv. 80", "Taklamakan"},
    {"demon_shaitan", "Demon Shaitan", "Lv. 90", "Roc Mountain"},
    {"medusa", "BeakYung (Medusa)", "Lv. 105", "Tomb of Qin-Shi"},
};

SourceText event_name_text(const QString& id, const QString& name) {
    // Both id and name must equal a default. Once a report renames a default event, its name is
    // shown as given, like that of an event not in the table.
    for (const DefaultEvent& d : DEFAULT_EVENTS)
        if (id == QLatin1String(d.id) && name == QString::fromUtf8(d.name)) return SourceText(name);
    return as_given(text::shown_line(name));
}

namespace {

// The entry of `id` in `map`; a new one (its id and name `id`, put at the
// end of `order`) while fewer than ROW_CAP are held, else null and counted
// in `refused`.
template <class Entry>
Entry* held_entry(std::unordered_map<QString, Entry>& map, QStringList& order, qint64& refused, const QString& id) {
    // Looking up comes before the cap test, so a full map still serves and updates the entries it
    // holds.
    if (auto it = map.find(id); it != map.end()) return &it->second;
    if (map.size() >= std::size_t(ROW_CAP)) {
        ++refused;
        return nullptr;
    }
    // The returned pointer outlives later insertions, since an `unordered_map` keeps its elements
    // in place when it grows.
    Entry& e = map[id];
    e.id = id;
    e.name = id;
    order.append(id);
    return &e;
}

}  // namespace

Schedule::Schedule() {
    // The entry pointers are used without a null test, which needs a ROW_CAP of at least 15, the
    // longer of the two default tables.
    for (const DefaultEvent& d : DEFAULT_EVENTS) event_entry(QString::fromUtf8(d.id))->name = QString::fromUtf8(d.name);
    for (const DefaultUnique& d : DEFAULT_UNIQUES) {
        UniqueEntry& u = *unique_entry(QString::fromUtf8(d.id));
        u.name = QString::fromUtf8(d.name);
        u.level = QString::fromUtf8(d.level);
        u.zone = QString::fromUtf8(d.zone);
    }
}

const EventEntry* Schedule::event(const QString& id) const {
    auto it = events_.find(id);
    return it == events_.end() ? nullptr : &it->second;
}

const UniqueEntry* Schedule::unique(const QString& id) const {
    auto it = uniques_.find(id);
    return it == uniques_.end() ? nullptr : &it->second;
}

EventEntry* Schedule::event_entry(const QString& id) { return held_entry(events_, event_order_, refused_, id); }

UniqueEntry* Schedule::unique_entry(const QString& id) {
    // This must be asked before `held_entry`, which would make a new id known. Only a new entry
    // gets its id as monster id; a known one keeps what a report gave it.
    const bool known = uniques_.count(id) > 0;
    UniqueEntry* u = held_entry(uniques_, unique_order_, refused_, id);
    if (u && !known) u->monsterId = id;
    return u;
}

// Compares exactly, so callers lower-case the word first.
bool is_open_state(const QString& w) {
    return w == u"open" || w == u"register" || w == u"registering" || w == u"queue";
}

StateLook state_look(const QString& word) {
    const QString w = word.toLower();
    if (is_open_state(w)) return {"🟢 Kayıt Açık", "#10B981"};
    if (w == u"active" || w == u"running" || w == u"in_progress") return {"⚔️ Devam Ediyor", "#FBBF24"};
    if (w == u"closed") return {"⚪ Kapalı", "#94A3B8"};
    // "waiting", an empty word and words not listed above all end here.
    return {"⏳ Beklemede", "#38BDF8"};
}

SourceText event_countdown_text(double next, const QString& word, double now) {
    // A time still ahead wins over the state word, so an event already open for registration shows
    // its countdown as long as one runs.
    if (next > now) return units::countdown(next - now);
    const QString w = word.toLower();
    if (w == u"open" || w == u"register" || w == u"registering") return SourceText(QStringLiteral("Kayıt Açık!"));
    return as_given(QStringLiteral("-"));
}

const char* event_button_text(const QString& id, bool mine) {
    // These ids are tested before `mine`, so their button keeps its text even when the user is
    // registered.
    if (id == u"unique_status") return "👑 Sekmeye Git";
    if (id == u"pvp_mode") return "🧣 Sekmeye Git";
    if (id == u"guild_boss") return "Odaya Gir";
    if (id == u"job_unique" || id == u"zealot_hideout" || id == u"kalia_hideout") return "İçeri Gir";
    return mine ? "✕ İptal Et" : "Kaydol";
}

ButtonLook event_button_look(const QString& word, bool mine) {
    // Being registered comes first, so an open event the user already joined looks like theirs and
    // not like one to join.
    if (mine) return ButtonLook::mine;
    if (is_open_state(word.toLower())) return ButtonLook::open;
    return ButtonLook::plain;
}

// ---- Server reports -----------------------------------------------------------------------

namespace {

namespace bj = boost::json;

// The first set value of `keys` as trimmed lower-case text; empty when none.
QString id_of(const bj::object& o, std::initializer_list<std::string_view> keys) {
    const bj::value* v = json::first_non_empty(o, keys);
    // Ids serve as map keys, so " CTF " and "ctf" have to come out the same.
    return v ? qtext_of(v).trimmed().toLower() : QString();
}

// A whole number from a number or a numeric text; 0 when not set or not a number.
int whole(const bj::value* v) {
    if (!json::truthy(v)) return 0;
    if (v->is_bool()) return 1;
    std::optional<double> d = json::try_float(v);
    if (!d) return 0;
    // Cut toward zero, so 2.9 gives 2, and clamped before the cast, because converting a double
    // outside the range of int is undefined.
    return static_cast<int>(std::clamp(std::trunc(*d), -2147483648.0, 2147483647.0));
}

}  // namespace

// Brings a start time to seconds on the same clock as `now`; 0 means none. With `now` at
// 1,700,000,000 a number 90 becomes 1,700,000,090, 1,700,000,500,000 is taken as milliseconds and
// becomes 1,700,000,500, and 1,700,000,500 stays as it is.
double event_next_at(const bj::value* raw, double now) {
    if (!json::truthy(raw) || raw->is_bool()) return 0.0;
    std::optional<double> d = json::try_float(raw);
    if (!d) return 0.0;
    // The text "90" therefore stays 90 and is not counted from now, unlike the number 90.
    if (raw->is_string()) return *d;  // a numeric text is taken as given
    if (*d > 1e11) return *d / 1000.0;
    if (*d > 0 && *d < 604800) return now + *d;
    return *d;
}

QString apply_list_element(Schedule& s, const bj::value& element, double now) {
    const bj::object* o = element.if_object();
    if (!o) return {};
    const QString id = id_of(*o, {"id", "event", "eventId"});
    if (id.isEmpty()) return {};
    const bj::value* t = json::first_present(*o, {"nextAt", "next_at"});
    EventEntry* entry = s.event_entry(id);
    // Null means the schedule is full. The empty id returned is the same answer as for an element
    // that can't be read, and the refusal has been counted.
    if (!entry) return {};
    EventEntry& e = *entry;
    const bj::value* name = json::get(*o, "name");
    // Only the name survives an element that doesn't carry it. State, time, count and own
    // registration are overwritten each time, falling back to "waiting", 0, 0 and false.
    if (json::truthy(name)) e.name = qtext_of(name);
    if (e.name.isEmpty()) e.name = id;
    const bj::value* st = json::get(*o, "state");
    e.state = json::truthy(st) ? qtext_of(st).toLower() : QStringLiteral("waiting");
    e.nextAt = event_next_at(t, now);
    e.registered = whole(json::first_present(*o, {"registered", "count"}));
    e.registeredMe = json::truthy(json::first_present(*o, {"registeredMe", "registered_me"}));
    return id;
}

QueueUpdate read_queue_update(const bj::object& data) {
    QueueUpdate q;
    q.id = id_of(data, {"event", "id", "eventId"});
    const bj::value* st = json::get(data, "state");
    if (json::truthy(st)) q.state = qtext_of(st).toLower();
    q.queued = json::truthy(json::first_present(data, {"queued", "registered"}));
    return q;
}

bool apply_queue_update(Schedule& s, const QueueUpdate& q, const bj::object& data) {
    // A queue update never adds an event; false tells the caller that nothing changed.
    if (q.id.isEmpty() || !s.event(q.id)) return false;
    EventEntry& e = *s.event_entry(q.id);  // known: never refused
    // A state that says the user left wins over a "queued" flag that is still true.
    e.registeredMe = q.queued && q.state != u"cancelled" && q.state != u"unregistered" && q.state != u"left";
    // The same key comes as a flag or as a count. A flag sets the count to 1 or 0, a whole number
    // such as 12 or 12.0 sets it, and a text, a null or a fraction leaves the old count.
    if (const bj::value* r = json::get(data, "registered")) {
        if (r->is_bool())
            e.registered = r->as_bool() ? 1 : 0;
        else if (r->is_int64() || r->is_uint64())
            e.registered = whole(r);
        else if (r->is_double() && std::isfinite(r->as_double()) && r->as_double() == std::trunc(r->as_double()))
            e.registered = whole(r);
    }
    return true;
}

QString message_of(const bj::object& data, std::initializer_list<std::string_view> keys) {
    if (const bj::value* v = json::first_non_empty(data, keys)) return qtext_of(v);
    // With none of the keys set, the whole message is shown as compact JSON, cut to 300
    // characters.
    QString s = to_qstring(json::dump_compact(bj::value(data)));
    if (s.size() > 300) s.truncate(300);
    return s;
}

// ---- Automatic registration ---------------------------------------------------------------

AutoBox auto_box_for(const QString& raw) {
    const QString id = raw.toLower();
    // The order of the tests matters, as ids match by part. "ctf_arena" needs its exact test
    // before the "ctf" one, "arena_1v1" and "battle_arena_random" must be caught before the plain
    // "arena" test, and "guild_survival" before "survival".
    if (id == u"ctf_arena") return AutoBox::ctf_arena;
    if (id.contains(u"ctf")) return AutoBox::ctf;
    if (id.contains(u"1v1")) return AutoBox::arena_1v1;
    if (id.contains(u"random") && id.contains(u"arena")) return AutoBox::arena_random;
    if (id.contains(u"arena")) return AutoBox::arena;
    if (id.contains(u"tdefend") || id.contains(u"tower")) return AutoBox::tdefend;
    if (id.contains(u"guild_survival")) return AutoBox::guild_survival;
    if (id.contains(u"survival")) return AutoBox::survival;
    if (id.contains(u"styria")) return AutoBox::styria;
    if (id.contains(u"solo")) return AutoBox::solo;
    if (id.contains(u"guild_boss")) return AutoBox::guild_boss;
    if (id.contains(u"zealot") || id.contains(u"job_unique")) return AutoBox::zealot;
    if (id.contains(u"kalia")) return AutoBox::kalia;
    return AutoBox::none;
}

QString wire_id(const QString& id) {
    // Two list ids share one id here, so the result can't be turned back into the list's own id.
    // Ids without a mapping pass unchanged.
    if (id == u"ctf" || id == u"ctf_arena") return QStringLiteral("sook_ctf");
    if (id == u"battle_arena_random") return QStringLiteral("arena");
    if (id == u"battle_arena_score") return QStringLiteral("arena_score");
    return id;
}

bool is_registrable_state(const QString& word) {
    const QString w = word.toLower();
    return is_open_state(w) || w == u"active";
}

// An explicit "str" or "int" is final; another choice is settled by the stats. The pair (80, 120)
// gives "int", while a tie or unknown stats give "str".
QString resolve_solo_room(const QString& choice, std::optional<std::pair<int, int>> str_int) {
    if (choice == u"str" || choice == u"int") return choice;
    if (!str_int) return QStringLiteral("str");
    return str_int->second > str_int->first ? QStringLiteral("int") : QStringLiteral("str");
}

// Only answers whether to try and counts nothing itself: the caller must call `stamp` for each
// attempt, or the gap and the limit never take effect. An id without a slot has not been tried and
// may go.
AutoRegister::Verdict AutoRegister::check(const QString& id, double now) {
    auto it = slots_.find(id);
    if (it == slots_.end()) return Verdict::attempt;
    Slot& s = it->second;
    // The gap is tested before the limit, so after the last allowed attempt the answer is still
    // `wait` until GAP_S has passed, and giving up is told only then.
    if (s.stamped && now - s.last < GAP_S) return Verdict::wait;
    if (s.count >= GIVE_UP) {
        // `give_up_now` comes once per id, so the caller can announce it once; later calls get
        // `given_up`.
        if (s.told) return Verdict::given_up;
        s.told = true;
        return Verdict::give_up_now;
    }
    return Verdict::attempt;
}

void AutoRegister::stamp(const QString& id, double now) {
    Slot& s = slots_[id];
    s.last = now;
    // The flag tells a slot with a real attempt time from one still at its initial value, so no
    // special time value is needed.
    s.stamped = true;
    ++s.count;
}

int AutoRegister::attempts(const QString& id) const {
    auto it = slots_.find(id);
    return it == slots_.end() ? 0 : it->second.count;
}

// ---- World uniques ------------------------------------------------------------------------

namespace {

// "Tiger Girl" gives "tiger_girl", the form of the default ids. Blanks at the ends become "_" as
// well, since nothing is trimmed.
QString unique_key(const QString& k) { return k.toLower().replace(QLatin1Char(' '), QLatin1Char('_')); }

// "tiger_girl" → "Tiger Girl": blanks for "_", each run of letters capitalised.
QString title_name(const QString& k) {
    QString s = k;
    s.replace(QLatin1Char('_'), QLatin1Char(' '));
    bool in_word = false;
    for (QChar& c : s) {
        if (c.isLetter()) {
            c = in_word ? c.toLower() : c.toUpper();
            in_word = true;
        } else {
            // Digits and signs end a run as blanks do, so the letter after them is a capital
            // again: "gate2b" gives "Gate2B".
            in_word = false;
        }
    }
    return s;
}

std::optional<double> number(const bj::value* v) {
    // Takes JSON numbers only. A numeric text gives nothing here, unlike in `event_next_at`, and
    // neither does a value that isn't finite.
    if (!v || !v->is_number()) return std::nullopt;
    const double d = v->to_number<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// Entries past the cap are counted in `cut`, not read.
void entries_of_list(const bj::array& a, std::vector<std::pair<QString, const bj::value*>>& out, qint64& cut) {
    for (const bj::value& el : a) {
        // The test comes before the element is read, so past the cap even a repeat of a held key
        // counts as cut.
        if (out.size() >= std::size_t(ROW_CAP)) {
            ++cut;
            continue;
        }
        const bj::object* o = el.if_object();
        if (!o) continue;
        const bj::value* k = json::first_non_empty(*o, {"monsterId", "id", "name"});
        const QString key = k ? unique_key(qtext_of(k)) : QString();
        if (key.isEmpty()) continue;
        bool replaced = false;
        for (auto& kv : out)
            if (kv.first == key) {
                // The last element of a key wins but keeps the place of the first. The pointers
                // lead into the report, which must stay alive while `out` is used.
                kv.second = &el;
                replaced = true;
            }
        if (!replaced) out.emplace_back(key, &el);
    }
}

}  // namespace

// Works in two passes: it first gathers key and value pairs from whichever shape the report has,
// then matches each to an entry and updates it. Returns the ids that have just turned alive and
// should be announced; `cut_out`, when given, receives the number of entries left out.
QStringList apply_unique_report(Schedule& s, const bj::object& report, double local, qint64* cut_out) {
    qint64 cut = 0;
    // Clears refusals counted before this report, so that the sum at the end covers this report
    // alone.
    s.take_refused();
    // The server's clock serves only to turn "nextSpawnAt" into seconds remaining; entries store
    // local time. With the server at 1000, a spawn at 1060 and a local time of 400, 60 seconds
    // remain and `spawn_at` is 460, however far the clocks differ.
    double server = local;
    if (std::optional<double> sn = number(json::get(report, "serverNow"))) {
        if (*sn > 1e11)
            server = *sn / 1000.0;
        else if (*sn > 0)
            server = *sn;
    }
    std::vector<std::pair<QString, const bj::value*>> entries;
    const bj::value* uniques = json::get(report, "uniques");
    const bj::value* list = json::get(report, "list");
    if (uniques && uniques->is_object()) {
        for (const auto& kv : uniques->get_object()) {
            if (entries.size() >= std::size_t(ROW_CAP)) {
                ++cut;
                continue;
            }
            entries.emplace_back(to_qstring(kv.key()), &kv.value());
        }
    } else if (uniques && uniques->is_array()) {
        entries_of_list(uniques->get_array(), entries, cut);
    } else if (list && list->is_array()) {
        entries_of_list(list->get_array(), entries, cut);
    } else {
        for (const auto& kv : report) {
            // In the last shape the report itself is the map of uniques, so its own fields must
            // not be read as entries.
            if (kv.key() == "serverNow" || kv.key() == "ts" || kv.key() == "ok") continue;
            if (entries.size() >= std::size_t(ROW_CAP)) {
                ++cut;
                continue;
            }
            entries.emplace_back(to_qstring(kv.key()), &kv.value());
        }
    }

    QStringList spawned;
    for (const auto& [k, vp] : entries) {
        const bj::value& v = *vp;
        const QString kl = unique_key(k);
        if (kl.isEmpty()) continue;
        QString id;
        for (const QString& known : s.unique_order())
            if (kl.contains(known) || known.contains(kl)) {
                id = known;
                break;
            }
        const bj::object* o = v.if_object();
        if (id.isEmpty()) {
            // Without a match the key becomes a new unique. Its fields are filled from the report
            // where present, else from the key or "-", so that each column has something to show.
            id = kl;
            UniqueEntry* added = s.unique_entry(id);
            if (!added) continue;  // the schedule is full: counted as refused
            UniqueEntry& n = *added;
            const bj::value* mid = o ? json::get(*o, "monsterId") : nullptr;
            n.monsterId = mid ? qtext_of(mid) : k;
            const bj::value* nm = o ? json::get(*o, "name") : nullptr;
            n.name = nm ? qtext_of(nm) : title_name(k);
            const bj::value* lv = o ? json::get(*o, "level") : nullptr;
            n.level = json::truthy(lv) ? QStringLiteral("Lv. ") + qtext_of(lv) : QStringLiteral("-");
            const bj::value* z = o ? json::first_non_empty(*o, {"zoneName", "zone"}) : nullptr;
            n.zone = z ? qtext_of(z) : QStringLiteral("-");
        }
        UniqueEntry& u = *s.unique_entry(id);  // known by now
        // Read before the update below, since only the change from not alive to alive is
        // announced.
        const bool was_alive = u.alive;
        // A bare number is the seconds remaining: 300 sets the spawn to `local` + 300, and 0 or
        // less means it is out now.
        if (std::optional<double> secs = number(&v)) {
            if (*secs <= 0) {
                u.alive = true;
                u.spawn_at = 0.0;
            } else {
                u.alive = false;
                u.spawn_at = local + *secs;
                // A running countdown starts a new round, so the next spawn may be announced
                // again.
                u.alerted = false;
            }
        } else if (o) {
            if (const bj::value* m = json::get(*o, "monsterId"); json::truthy(m)) u.monsterId = qtext_of(m);
            if (const bj::value* z = json::first_non_empty(*o, {"zoneName", "zone"})) u.zone = qtext_of(z);
            if (const bj::value* lv = json::get(*o, "level"); json::truthy(lv)) u.level = QStringLiteral("Lv. ") + qtext_of(lv);
            // The clamp keeps the value well inside the range of the integer cast in
            // `unique_look`. A report without it leaves the last percentage in place.
            if (std::optional<double> hp = number(json::get(*o, "hpPct"))) u.hp_pct = std::trunc(std::clamp(*hp, -1e9, 1e9));
            const bool alive = json::truthy(json::first_present(*o, {"alive", "spawned"}));
            const bj::value* rv = json::first_present(*o, {"remainingSec", "remaining", "sec"});
            const bool r_none = !rv || rv->is_null();
            std::optional<double> r = r_none ? std::nullopt : number(rv);
            const bj::value* nv = json::get(*o, "nextSpawnAt");
            const bool n_none = !nv || nv->is_null();
            // "nextSpawnAt" is read only when no remaining time came at all; a remaining time that
            // is present but not a number doesn't fall back to it.
            if (r_none) {
                if (std::optional<double> n = number(nv); n && *n > 0) {
                    const double at = *n > 1e11 ? *n / 1000.0 : *n;
                    r = std::max(0.0, at - server);
                }
            }
            // Zero seconds remaining counts as alive only without a "nextSpawnAt". When one is
            // given and already past, the unique isn't taken to be out unless the report says so.
            if (alive || (r && *r <= 0 && n_none)) {
                u.alive = true;
                u.spawn_at = 0.0;
            } else if (r && *r > 0) {
                u.alive = false;
                u.spawn_at = local + *r;
                u.alerted = false;
            } else {
                // `spawn_at` and `alerted` stay as they were, so a unique that drops out and
                // returns without a countdown between isn't announced twice.
                u.alive = false;
            }
        } else {
            // A text, a flag, a list or a null carries no state, so the entry keeps what it had,
            // though a new one added above remains in the schedule.
            continue;
        }
        // The first report of a living unique announces it as well, if its entry had not been
        // alive before.
        if (u.alive && !was_alive && !u.alerted) {
            u.alerted = true;
            spawned << id;
        }
    }
    // Two kinds of loss are added up: entries past the cap of this report and new uniques the full
    // schedule refused.
    if (cut_out) *cut_out = cut + s.take_refused();
    return spawned;
}

UniqueLook unique_look(const UniqueEntry& u, double now) {
    if (u.alive) {
        const SourceText st =
            u.hp_pct ? SourceText(QStringLiteral("🟢 CANLI ({1})"),
                                  {units::percent(QString::number(static_cast<long long>(*u.hp_pct)))})
                     : SourceText(QStringLiteral("🟢 CANLI / Aranıyor"));
        return {SourceText(QStringLiteral("00:00 (ÇIKTI!)")), st, "#10B981"};
    }
    // Once the stored spawn time has passed without a report of the unique alive, the look falls
    // back to waiting for data; passing time alone never shows it as alive.
    if (u.spawn_at && *u.spawn_at > now)
        return {units::countdown(*u.spawn_at - now), SourceText(QStringLiteral("⏳ Bekleniyor")), "#38BDF8"};
    return {as_given(QStringLiteral("-")), SourceText(QStringLiteral("⚪ Veri Bekleniyor")), "#94A3B8"};
}

// ---- Unique damage board --------------------------------------------------------------------

QString grouped(double v) {
    if (!std::isfinite(v)) v = 0.0;
    // The clamp keeps the value within `long long` for the cast below. `nearbyint` follows the
    // current rounding mode, by default half to even, so 2.5 gives 2.
    const double r = std::nearbyint(std::clamp(v, -9e18, 9e18));
    QString digits = QString::number(static_cast<long long>(std::fabs(r)));
    // Goes from the right so that earlier positions stay valid: 1234567 becomes 1234,567 at
    // position 4, then 1,234,567 at position 1. The sign is added afterwards and so never counts
    // as a digit.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    return r < 0 ? QLatin1Char('-') + digits : digits;
}

QString fmt_damage(double v) {
    if (!std::isfinite(v)) v = 0.0;
    // One decimal, dropped when it is zero: 1,500,000 gives "1.5M" and 2,000,000 gives "2M".
    // Values below 1,000, negative ones included, are written out in full.
    if (v >= 1e6) return QString::number(v / 1e6, 'f', 1).append(QLatin1Char('M')).replace(QStringLiteral(".0M"), QStringLiteral("M"));
    if (v >= 1e3) return QString::number(v / 1e3, 'f', 1).append(QLatin1Char('K')).replace(QStringLiteral(".0K"), QStringLiteral("K"));
    return grouped(v);
}

namespace {

double damage_of(const bj::object& o) {
    const bj::value* d = json::first_present(o, {"dmg", "damage"});
    // A flag, a missing value or one that doesn't convert counts as no damage, so the row still
    // appears and adds nothing to the total.
    if (!json::truthy(d) || d->is_bool()) return 0.0;
    return json::try_float(d).value_or(0.0);
}

QString player_of(const bj::object& o) {
    const bj::value* n = json::get(o, "name");
    return json::truthy(n) ? qtext_of(n) : QStringLiteral("?");
}

}  // namespace

// `own_name` must come trimmed and lower-cased, as it is compared with names brought to that form.
// The shares are parts of the damage listed in this report, not of the unique's health.
DamageBoard damage_board(const bj::object& data, const QString& own_name) {
    DamageBoard b;
    const bj::value* lv = json::first_non_empty(data, {"top", "rows"});
    const bj::array* list = lv ? lv->if_array() : nullptr;
    b.final = json::truthy(json::get(data, "final"));
    if (const bj::value* n = json::first_non_empty(data, {"name", "uniqueName", "monsterName"}))
        b.unique_name = qtext_of(n).trimmed();
    // The name and the final flag are set before this return, so a report without a list still
    // yields a usable heading.
    if (!list) return b;
    b.listed = static_cast<int>(list->size());
    // A pass of its own, because the first row's share already needs the full total.
    for (const bj::value& el : *list)
        if (const bj::object* o = el.if_object()) b.total += damage_of(*o);
    int p = 0;
    for (const bj::value& el : *list) {
        // The position advances for elements that are skipped too, so a row without a rank gets
        // its true place in the list.
        const int pos = p++;
        const bj::object* o = el.if_object();
        if (!o) continue;
        DamageRow r;
        const bj::value* rank = json::get(*o, "rank");
        std::optional<long long> place;
        // A missing or zero rank takes the list position, counted from 1. A numeric one, also as
        // text, is cut to a whole number, and one that can't be read shows "?".
        if (!json::truthy(rank))
            place = pos + 1;
        else if (!rank->is_bool())
            if (std::optional<double> d = json::try_float(rank)) place = static_cast<long long>(std::trunc(std::clamp(*d, -1e15, 1e15)));
        if (!place)
            r.place = QStringLiteral("?");
        else if (*place == 1)
            r.place = QStringLiteral("🥇 1");
        else if (*place == 2)
            r.place = QStringLiteral("🥈 2");
        else if (*place == 3)
            r.place = QStringLiteral("🥉 3");
        else
            r.place = QLatin1Char('#') + QString::number(*place);
        r.first = place && *place == 1;
        const QString name = player_of(*o);
        const QString low = name.trimmed().toLower();
        // A row named "you" counts as the user's own even when no own name is known; the test for
        // an empty name keeps nameless rows from matching an unset one.
        r.own = (!own_name.isEmpty() && low == own_name) || low == u"you";
        const QString shown = text::shown_line(name);
        r.player = r.own ? SourceText(QStringLiteral("★ {1} (Sen)"), {plain(shown)}) : as_given(shown);
        const double dmg = damage_of(*o);
        // Gives the short and the exact figure together, as in "1.5M  (1,500,000)".
        r.damage = fmt_damage(dmg) + QStringLiteral("  (") + grouped(dmg) + QLatin1Char(')');
        // 250 of a total of 1,000 gives 25.0. A total of zero, as when no row reports damage,
        // gives 0.0 and avoids the division.
        const double share = b.total > 0 ? dmg / b.total * 100.0 : 0.0;
        r.share = units::percent(QString::number(share, 'f', 1));
        b.rows.append(r);
    }
    // The leader is the first element as listed, whatever its rank says; if that element isn't an
    // object, there is no leader.
    if (!list->empty())
        if (const bj::object* o = list->front().if_object()) b.leader = std::make_pair(player_of(*o), damage_of(*o));
    return b;
}

}  // namespace orvex::events
