/*
 * Keeps quest definitions and states, turns them into table rows and texts, picks automatic claim
 * and accept requests, and finds hunting spots for quest targets. Server records enter through
 * ingest, which routes each to a catalogue, state-list or progress reader; these write the book
 * that the other parts read. For automation, the caller asks next for a request and reports it
 * through sent once it went out, which feeds the pacing and give-up counts. There, now is the
 * clock for pacing, while wall_now is compared with the server's cooldown ends in epoch seconds.
 */
#include "ui/tabs/quests/quest_book.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/i18n/units.h"
#include "core/row_cap.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex::quests {

namespace bj = boost::json;

namespace {

// Lets callers read a missing record by reference as one without members. It is static, so the
// reference stays valid after the call.
const Rec& empty_rec() {
    static const Rec e;
    return e;
}

const Json* member(const Rec& o, std::string_view k) { return json::get(o, k); }

// The first non-empty value of the (record, key) pairs.
const Json* first_non_empty_of(std::initializer_list<std::pair<const Rec*, std::string_view>> keys) {
    for (const auto& [rec, k] : keys)
        if (rec)
            if (const Json* v = member(*rec, k); !json::is_empty(v)) return v;
    return nullptr;
}

// The first value of the pairs that holds a whole number; `dflt` when none.
std::int64_t first_whole_of(std::initializer_list<std::pair<const Rec*, std::string_view>> keys, std::int64_t dflt) {
    // A value that does not convert does not end the search; the next pair is tried.
    // first_present_whole differs on this point.
    for (const auto& [rec, k] : keys)
        if (rec)
            if (auto n = whole_of(member(*rec, k))) return *n;
    return dflt;
}

// The whole number of the first present key (0 when it is empty or does
// not convert); nothing when none is present.
std::optional<std::int64_t> first_present_whole(const Rec& o, std::initializer_list<std::string_view> keys) {
    // Presence alone ends the search: an empty units beside a progress of 5 gives 0, not 5.
    for (std::string_view k : keys)
        if (const Json* v = member(o, k)) return whole_of(v).value_or(0);
    return std::nullopt;
}

QString lower_text(const Json* v) { return qtext_of(v).toLower(); }

QString plainly(const Json* v) { return qtext_of(v); }

bool is_number(const Json* v) { return v && (v->is_int64() || v->is_uint64() || v->is_double()); }

// Needs a value that is_number accepts, since whatever is not an integer is read as a double.
double number_of(const Json& v) {
    if (v.is_int64()) return double(v.get_int64());
    if (v.is_uint64()) return double(v.get_uint64());
    return v.get_double();
}

// Any character that is not a letter ends a word, so "p'ao village" becomes "P'Ao Village".
QString title_case(const QString& s) {
    QString out = s;
    bool in_word = false;
    for (QChar& c : out) {
        if (c.isLetter()) {
            c = in_word ? c.toLower() : c.toUpper();
            in_word = true;
        } else {
            in_word = false;
        }
    }
    return out;
}

}  // namespace

// ---- Reading server values -----------------------------------------------------

std::optional<std::int64_t> whole_of(const Json* v) {
    if (json::is_empty(v)) return std::nullopt;
    // A boolean is refused before the conversion, so a flag cannot pass for a count.
    if (v->is_bool()) return std::nullopt;
    return json::try_int(v);
}

// A stored 0 is a whole number and is returned as such; dflt stands in only when no key converts.
// Callers that take 0 as "not stated" must handle it themselves, as level_window does.
std::int64_t first_whole(const Rec& obj, std::initializer_list<std::string_view> keys, std::int64_t dflt) {
    for (std::string_view k : keys)
        if (auto n = whole_of(member(obj, k))) return *n;
    return dflt;
}

// The result refers into def or to the shared empty record, so def must outlive its use.
const Rec& objective_of(const Rec& def) {
    const Rec* o = json::as_object(member(def, "objective"));
    return o ? *o : empty_rec();
}

QString quest_id_of(const QString& given) {
    const QString id = given.trimmed();
    // An id that is too long, or that plain_line would alter, is refused whole instead of being
    // shortened, so two different ids cannot collapse into one. Callers take the empty result as
    // "no id".
    if (id.size() > MAX_QUEST_ID_CHARS || text::plain_line(id) != id) return {};
    return id;
}

QString quest_id_of(const Json* v) {
    if (json::is_empty(v)) return {};
    // The number 7 and the text "7" give the same id. Negative numbers, fractions, booleans and
    // containers give none.
    if (v->is_int64()) return v->get_int64() >= 0 ? QString::number(v->get_int64()) : QString();
    if (v->is_uint64()) return QString::number(v->get_uint64());
    if (const bj::string* s = v->if_string()) return quest_id_of(QString::fromUtf8(s->data(), qsizetype(s->size())));
    return {};
}

QString state_text(const Rec* st) {
    if (!st) return {};
    const Json* v = member(*st, "state");
    return json::is_empty(v) ? QString() : lower_text(v);
}

bool state_is(const Rec* st, std::string_view word) {
    // A missing record or an empty state matches only the empty word, in line with state_text
    // giving an empty text for both.
    if (!st) return word.empty();
    const Json* v = member(*st, "state");
    if (json::is_empty(v)) return word.empty();
    // The book keeps its states as lower-cased texts: compared in place,
    // without a text built for it (the automation's pass reads every
    // quest). Anything else goes the long way.
    if (const bj::string* s = v->if_string()) {
        // Only the stored side is folded to lower case, and only for ASCII letters, so word must
        // be passed in lower case: a stored "Active" matches "active".
        if (s->size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const char c = (*s)[i];
            if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != word[i]) return false;
        }
        return true;
    }
    return state_text(st) == QLatin1String(word.data(), qsizetype(word.size()));
}

// ---- The catalogue and the states ----------------------------------------------

const Rec* QuestBook::def(const QString& id) const {
    // The returned pointer leads into the book's own container. Copy the record before changing
    // the catalogue; the same holds for state() and the states.
    auto it = catalog.constFind(id);
    return it == catalog.cend() ? nullptr : &*it;
}

const Rec* QuestBook::state(const QString& id) const {
    auto it = states.constFind(id);
    return it == states.cend() ? nullptr : &*it;
}

bool QuestBook::put_state(const QString& id, Rec st) {
    // The cap stops only new ids, so a known quest can still be updated when the book is full. An
    // id joins state_order once, which keeps its place on later updates.
    if (!states.contains(id)) {
        if (states.size() >= ROW_CAP) {
            ++cut;
            return false;
        }
        state_order.append(id);
    }
    states.insert(id, std::move(st));
    return true;
}

void QuestBook::clear_states() {
    // The catalogue and the state_lists counter are left as they are; the automation compares that
    // counter with a value it remembered.
    states.clear();
    state_order.clear();
    cut = 0;
}

QStringList QuestBook::listing() const {
    // Catalogue ids come first, then ids known only from states, so no quest is listed twice.
    QStringList all = catalog_order;
    for (const QString& id : state_order)
        if (!catalog.contains(id)) all.append(id);
    return all;
}

namespace {

// False, and counted, for a new id while the catalogue is full.
bool add_definition(QuestBook& b, const QString& id, const Rec& def) {
    // A known id gets its definition replaced and keeps its place in catalog_order.
    if (!b.catalog.contains(id)) {
        if (b.catalog.size() >= ROW_CAP) {
            ++b.cut;
            return false;
        }
        b.catalog_order.append(id);
    }
    b.catalog.insert(id, def);
    return true;
}

// Definitions are added or replaced one by one; one that this record leaves out stays in the book.
void ingest_catalog(QuestBook& b, const Rec& d) {
    const RecordRows read = read_record_rows(d, "quests");
    b.reader_line = rows_reader_line(QStringLiteral("quest.catalog"), read);
    b.cut = read.cut;  // a catalogue counts afresh
    for (const Json& e : read.kept) {
        const Rec* q = &e.get_object();
        const QString id = quest_id_of(json::first_non_empty(*q, {"id", "questId"}));
        if (id.isEmpty()) continue;
        if (!add_definition(b, id, *q)) continue;
        // A cooldownUntil on its own does not create or change a state; state or units must be
        // there too.
        if (!q->contains("state") && !q->contains("units")) continue;
        // Starts from a copy of the held state, so fields the entry leaves out keep their values.
        Rec st = b.state(id) ? *b.state(id) : Rec();
        if (const Json* s = member(*q, "state")) st["state"] = to_json_string(json::is_empty(s) ? QString() : lower_text(s));
        if (const Json* u = member(*q, "units")) st["units"] = whole_of(u).value_or(0);
        if (const Json* c = member(*q, "cooldownUntil")) st["cooldownUntil"] = *c;
        b.put_state(id, std::move(st));
    }
}

Json cooldown_or_zero(const Rec& e) {
    const Json* c = member(e, "cooldownUntil");
    return c ? *c : Json(0);
}

// Merges the listed states into the book. A quest the list leaves out keeps its old state unless
// clear_states ran before.
void ingest_states(QuestBook& b, const Rec& d) {
    const Json* raw = json::first_non_empty(d, {"quests", "states", "mine", "active"});
    // A list with nothing in it still says what the character holds.
    ++b.state_lists;
    // The lookup above passes over empty values, so an active list with nothing in it is picked up
    // here and still resets the cut count.
    if (!raw) raw = member(d, "active");
    if (!raw) return;
    b.cut = 0;  // a state list counts afresh
    // Keyed by quest id, a record of records is a list of its own kind.
    if (!raw->is_object()) {
        const RecordRows read = read_record_rows(raw);
        b.reader_line = rows_reader_line(QStringLiteral("quest.state"), read);
        b.cut += read.cut + rows_cut_before(d);
        for (const Json& e : read.kept) {
            const Rec* el = &e.get_object();
            const QString id = quest_id_of(json::first_non_empty(*el, {"questId", "id"}));
            if (id.isEmpty()) continue;
            // A definition that comes with a state only fills a gap; it does not replace one the
            // catalogue has.
            if (const Rec* def = json::as_object(member(*el, "def")); def && !b.catalog.contains(id))
                add_definition(b, id, *def);
            const Json* s = member(*el, "state");
            QString state = json::is_empty(s) ? QString() : lower_text(s);
            // Being listed implies the quest is held, so without a state it is active unless the
            // completed flag says otherwise.
            if (state.isEmpty())
                state = json::truthy(member(*el, "completed")) ? QStringLiteral("completed") : QStringLiteral("active");
            // Built from scratch, unlike in the catalogue and progress readers: units and cooldown
            // missing from the entry become 0 instead of keeping older values.
            Rec st;
            st["questId"] = to_json_string(id);
            st["state"] = to_json_string(state);
            st["units"] = first_present_whole(*el, {"units", "progress", "cur"}).value_or(0);
            st["cooldownUntil"] = cooldown_or_zero(*el);
            b.put_state(id, std::move(st));
        }
    } else {
        for (const auto& kv : raw->get_object()) {
            const Rec* el = kv.value().if_object();
            if (!el) continue;
            const QString id = quest_id_of(QString::fromUtf8(kv.key().data(), qsizetype(kv.key().size())));
            if (id.isEmpty()) continue;
            const Json* s = member(*el, "state");
            const QString state = json::is_empty(s) ? QStringLiteral("active") : lower_text(s);
            Rec st;
            st["questId"] = to_json_string(id);
            st["state"] = to_json_string(state);
            st["units"] = first_present_whole(*el, {"units", "progress"}).value_or(0);
            st["cooldownUntil"] = cooldown_or_zero(*el);
            b.put_state(id, std::move(st));
        }
    }
}

// Applies an update for one quest on top of its held state, changing only the fields the record
// brings. An unknown quest starts as active with 0 units.
void ingest_progress(QuestBook& b, const Rec& d) {
    const QString id = quest_id_of(json::first_non_empty(d, {"questId", "id"}));
    if (id.isEmpty()) return;
    Rec st;
    if (const Rec* old = b.state(id)) {
        st = *old;
    } else {
        st["questId"] = to_json_string(id);
        st["state"] = "active";
        st["units"] = 0;
        st["cooldownUntil"] = 0;
    }
    if (auto u = first_present_whole(d, {"units", "progress", "cur"})) st["units"] = *u;
    if (const Json* s = member(d, "state"))
        st["state"] = to_json_string(json::is_empty(s) ? QString() : lower_text(s));
    else if (json::truthy(member(d, "completed")))
        st["state"] = "completed";
    if (const Json* c = member(d, "cooldownUntil")) st["cooldownUntil"] = *c;
    const Rec* def = b.def(id);
    // unit_count gives 0 when no target is stated, which turns the completion step below off.
    // target_of would give 1 and complete such a quest at its first unit.
    const std::int64_t tgt = def ? unit_count(*def) : 0;
    const std::int64_t units = whole_of(member(st, "units")).value_or(0);
    // Reaching the target completes an active quest even if the record names no new state: 20
    // units of 20 do, 19 do not. Other states are left alone.
    if (tgt > 0 && units >= tgt && state_text(&st) == QLatin1String("active")) st["state"] = "completed";
    b.put_state(id, std::move(st));
}

}  // namespace

// False means only that the value is not an object; an object of an unknown kind is accepted and
// changes no quest.
bool ingest(QuestBook& book, const Json& data) {
    const Rec* d = data.if_object();
    return d && ingest(book, *d);
}

bool ingest(QuestBook& book, const Rec& rec) {
    const Rec* d = &rec;
    // Cleared first, so a line from an earlier record is not reported again for this one.
    book.reader_line = {};
    const Json* p = member(*d, "_pkt");
    const QString pkt = json::is_empty(p) ? QString() : lower_text(p);
    const Json* quests = member(*d, "quests");
    // An array under quests marks a catalogue even without a packet name, but a state list may use
    // the same key, so the quest.state name has to rule this branch out first. For the other
    // kinds, telltale keys stand in for a missing name.
    if (pkt == QLatin1String("quest.catalog") ||
        (quests && quests->is_array() && pkt != QLatin1String("quest.state")))
        ingest_catalog(book, *d);
    else if (pkt == QLatin1String("quest.state") || d->contains("states") || d->contains("active") ||
             d->contains("mine"))
        ingest_states(book, *d);
    else if (pkt == QLatin1String("quest.progress") || d->contains("questId"))
        ingest_progress(book, *d);
    return true;
}

std::int64_t unit_count(const Rec& def) {
    // The definition's own target comes before the objective's count; 0 means that neither holds a
    // whole number, or that 0 was stated.
    return first_whole_of({{&def, "targetUnits"}, {&objective_of(def), "count"}}, 0);
}

std::int64_t target_of(const Rec& def) {
    const std::int64_t n = unit_count(def);
    // A target of 0 is raised to 1 so that progress has something to count against. A negative one
    // passes through, hence the tgt > 0 tests at the callers.
    return n != 0 ? n : 1;
}

namespace {

// How the definition repeats, read once for the predicate and the label.
struct RepeatRule {
    enum Kind { once, unlimited, cooldown, repeated } kind = once;
    // Filled only for the cooldown kind, where 0 means that no usable length was given.
    double cooldown_sec = 0.0;
};

RepeatRule repeat_rule(const Rec& def) {
    const Json* rep = member(def, "repeat");
    if (const Rec* r = json::as_object(rep)) {
        const Json* t = member(*r, "type");
        const QString type = json::is_empty(t) ? QString() : lower_text(t);
        if (type == QLatin1String("unlimited")) return {RepeatRule::unlimited};
        if (type == QLatin1String("cooldown")) {
            // The server gives the wait in hours, fractions too ("0.01"):
            // shown as a length of time, not as a bare figure.
            const Json* h = member(*r, "hours");
            const double hours = json::is_empty(h) ? 0.0 : json::try_float(h).value_or(0.0);
            // Missing, negative and non-finite hours give 0, and the cap keeps the product
            // bounded. For example, 0.01 hours become 36 seconds.
            const double sec = std::isfinite(hours) && hours > 0 ? std::min(hours, 1e9) * 3600.0 : 0.0;
            return {RepeatRule::cooldown, sec};
        }
        // An unfamiliar type still counts as repeating; only an empty one or "none" means once.
        if (!type.isEmpty() && type != QLatin1String("none")) return {RepeatRule::repeated};
        return {RepeatRule::once};
    }
    // A bare true also means repeating, without details. Any other value that is not a record is
    // read as once.
    if (rep && rep->is_bool() && rep->get_bool()) return {RepeatRule::repeated};
    return {RepeatRule::once};
}

}  // namespace

bool repeats(const Rec& def) { return repeat_rule(def).kind != RepeatRule::once; }

namespace {

// A cooldown end as epoch seconds (milliseconds taken as such); none when
// it is no number.
std::optional<double> epoch_seconds(const Json* v) {
    if (!is_number(v)) return std::nullopt;
    const double x = number_of(*v);
    if (!std::isfinite(x)) return std::nullopt;
    // Seconds above 1e11 would lie thousands of years ahead, so such a value must be milliseconds:
    // 1700000000000 becomes 1700000000.
    return x > 1e11 ? x / 1000.0 : x;
}

}  // namespace

// The flag agrees with repeats(), and the label goes into the status cell of an available quest. A
// cooldown of unknown length still counts as repeatable.
std::pair<bool, SourceText> is_repeatable(const Rec& def) {
    const RepeatRule r = repeat_rule(def);
    switch (r.kind) {
        case RepeatRule::unlimited: return {true, SourceText(QStringLiteral("🔁 Sınırsız"))};
        case RepeatRule::cooldown:
            return {true, SourceText(QStringLiteral("🔁 {1} Tekrar"), {units::duration(r.cooldown_sec)})};
        case RepeatRule::repeated: return {true, SourceText(QStringLiteral("🔁 Tekrarlı"))};
        case RepeatRule::once: break;
    }
    return {false, SourceText(QStringLiteral("Tek Seferlik"))};
}

// now must be in epoch seconds, since it is subtracted from the server's end time. A missing,
// unreadable or past end gives 0.
double cooldown_remaining_sec(const Rec* st, double now) {
    if (!st) return 0.0;
    const Json* cd = member(*st, "cooldownUntil");
    if (!is_number(cd)) return 0.0;
    double v = number_of(*cd);
    // Written as a negation so that a NaN also ends here.
    if (!(v > 0)) return 0.0;
    if (v > 1e11) v /= 1000.0;
    return std::max(0.0, v - now);
}

// An active quest may be claimed as soon as its units reach the target, before any record calls it
// completed. Without a definition the target is 1.
bool claimable(const Rec* def, const Rec* st) {
    if (state_is(st, "completed")) return true;
    if (!state_is(st, "active")) return false;
    const std::int64_t tgt = target_of(def ? *def : empty_rec());
    const std::int64_t units = st ? whole_of(member(*st, "units")).value_or(0) : 0;
    return tgt > 0 && units >= tgt;
}

// ---- Texts -----------------------------------------------------------------------

SourceText fmt_objective(const Rec& def) {
    const Rec& obj = objective_of(def);
    // A count in the definition itself is a last resort used only for this text; target_of does
    // not look at it.
    const std::int64_t cnt = first_whole_of({{&def, "targetUnits"}, {&obj, "count"}, {&def, "count"}}, 1);
    const PlainArg n = plain(QString::number(cnt));
    // The most specific wording wins: a named monster, then a level band, then the server's own
    // text, then a general line with the count. A name made of blanks counts as missing.
    const Json* name = first_non_empty_of({{&obj, "mobName"}, {&def, "mobName"}});
    const QString mob = name ? plainly(name).trimmed() : QString();
    if (!mob.isEmpty()) {
        if (const Json* lv = first_non_empty_of({{&obj, "mobLevel"}, {&def, "mobLevel"}}))
            return SourceText(QStringLiteral("{1}x {2} (Lv.{3})"), {n, plain(mob), plain(plainly(lv))});
        return SourceText(QStringLiteral("{1}x {2}"), {n, plain(mob)});
    }
    const Json* bmin = first_non_empty_of({{&obj, "bandMin"}, {&obj, "minMobLevel"}, {&def, "minMobLevel"}});
    const Json* bmax = first_non_empty_of({{&obj, "bandMax"}, {&obj, "maxMobLevel"}, {&def, "maxMobLevel"}});
    // One end of the band is not enough; the text below is tried instead.
    if (bmin && bmax)
        return SourceText(QStringLiteral("{1}x Canavar (Lv.{2}-{3})"), {n, plain(plainly(bmin)), plain(plainly(bmax))});
    const Json* txt = first_non_empty_of({{&obj, "text"}, {&def, "description"}});
    if (txt) {
        const QString t = plainly(txt).trimmed();
        if (!t.isEmpty()) return as_given(t);
    }
    return SourceText(QStringLiteral("{1}x Canavar Avla"), {n});
}

SourceText fmt_rewards(const Rec& def) {
    const Rec* rwp = json::as_object(member(def, "rewards"));
    const Rec& rw = rwp ? *rwp : empty_rec();
    // Each part joins the ones before it ("{1} · {2}"), so any number of
    // rewards keeps its words translatable.
    std::optional<SourceText> all;
    const auto add = [&all](SourceText part) {
        all = all ? SourceText(QStringLiteral("{1} · {2}"), {*all, std::move(part)}) : std::move(part);
    };
    const auto amount = [&](const Json* v, const char* unit) {
        // Zero and unreadable amounts add no part, so the line names only what the quest pays.
        if (auto n = whole_of(v); n && *n != 0) add(as_given(text::grouped(*n) + QLatin1String(unit)));
    };
    amount(json::first_non_empty(rw, {"xp", "exp"}), " EXP");
    amount(member(rw, "sp"), " SP");
    if (auto n = whole_of(member(rw, "gold")); n && *n != 0) add(units::gold(*n));
    if (const bj::array* items = json::as_array(member(rw, "items"))) {
        for (const Json& e : *items) {
            const Rec* it = e.if_object();
            if (!it) continue;
            const Json* nm = json::first_non_empty(*it, {"name", "itemDefId"});
            // An item without a name or id still gets a part, under a general word.
            const SourceText::Arg name = nm ? SourceText::Arg(plain(plainly(nm))) : SourceText::Arg(SourceText("Eşya"));
            const std::int64_t qty = whole_of(member(*it, "qty")).value_or(1);
            // A missing, unreadable or zero quantity is shown as 1, because the item is listed as
            // a reward.
            add(SourceText(QStringLiteral("{1}x {2}"), {plain(QString::number(qty == 0 ? 1 : qty)), name}));
        }
    }
    return all ? *all : as_given(QStringLiteral("-"));
}

QString title_of(const Rec& def, const QString& id) {
    const Json* t = json::first_non_empty(def, {"title", "name"});
    return t ? plainly(t) : id;
}

// ---- The tables ------------------------------------------------------------------

LevelWindow level_window(const Rec& def) {
    LevelWindow w;
    w.min = first_whole(def, {"minLevel"}, 1);
    w.max = first_whole(def, {"maxLevel"}, 80);
    // A stated 0 means no limit here, just like a missing value, so the window falls back to 1 and
    // 80.
    if (w.min == 0) w.min = 1;
    if (w.max == 0) w.max = 80;
    return w;
}

// Sorts each listed quest into the character's own rows or the available ones. now is in epoch
// seconds, as cooldown_remaining_sec needs.
TableRows table_rows(const QuestBook& book, int my_level, double now) {
    TableRows out;
    for (const QString& id : book.listing()) {
        const Rec* dp = book.def(id);
        // Declared outside the branch because def may refer to it until the end of this pass. It
        // gives a quest known only by its state a title, namely its id.
        Rec placeholder;
        if (!dp) {
            placeholder["id"] = to_json_string(id);
            placeholder["title"] = to_json_string(id);
        }
        const Rec& def = dp ? *dp : placeholder;
        const Rec* st = book.state(id);
        const QString s = state_text(st);
        const auto [rep, rep_label] = is_repeatable(def);
        if (s == QLatin1String("active") || s == QLatin1String("completed")) {
            MineRow r;
            r.id = id;
            r.title = title_of(def, id);
            r.objective = fmt_objective(def);
            const std::int64_t tgt = target_of(def);
            const std::int64_t units = st ? whole_of(member(*st, "units")).value_or(0) : 0;
            r.progress = SourceText(QStringLiteral("{1} / {2}"), {plain(QString::number(units)), plain(QString::number(tgt))});
            r.rewards = fmt_rewards(def);
            // Units can finish a quest whose state still says active, as in claimable; the
            // completed count follows this flag, not the state.
            r.done = s == QLatin1String("completed") || (tgt > 0 && units >= tgt);
            if (r.done) ++out.completed;
            out.mine.push_back(std::move(r));
            continue;
        }
        // A claimed quest that does not repeat has nothing left to offer and appears in neither
        // table.
        if (s == QLatin1String("claimed") && !rep) continue;
        AvailRow r;
        r.id = id;
        r.title = title_of(def, id);
        const std::int64_t lo = first_whole(def, {"minLevel"}, 1);
        const std::int64_t hi = first_whole(def, {"maxLevel"}, 80);
        // An upper limit of 0 or less means none, leaving only the lower one to check.
        r.level_ok = hi > 0 ? lo <= my_level && my_level <= hi : my_level >= lo;
        const double cd = cooldown_remaining_sec(st, now);
        r.level_text = hi > lo ? SourceText(QStringLiteral("Lv.{1}-{2}"), {plain(QString::number(lo)), plain(QString::number(hi))})
                               : SourceText(QStringLiteral("Lv.{1}+"), {plain(QString::number(lo))});
        r.objective = fmt_objective(def);
        r.rewards = fmt_rewards(def);
        // The cooldown is named before a level mismatch when both apply.
        if (cd > 0) {
            // Raised to at least one second, so a remainder of 0.4 does not read as no time at
            // all.
            r.status = SourceText(QStringLiteral("⏳ {1}"), {units::duration(std::max(1.0, cd))});
            r.status_colour = "#38BDF8";
        } else if (!r.level_ok) {
            r.status = SourceText(QStringLiteral("🔒 Seviye Uygun Değil"));
            r.status_colour = "#94A3B8";
        } else {
            r.status = rep_label;
            r.status_colour = "#10B981";
        }
        // Both conditions are tested again here, as the status names only one of them.
        r.can_accept = r.level_ok && cd <= 0;
        out.avail.push_back(std::move(r));
    }
    return out;
}

// ---- Automation -------------------------------------------------------------------

QString state_signature(const Rec* st) {
    if (!st) return {};
    return state_text(st) + QLatin1Char('|') + qtext_of(member(*st, "units")) + QLatin1Char('|') +
           qtext_of(member(*st, "cooldownUntil"));
}

SourceText give_up_line(const QString& id) {
    return SourceText(
        QStringLiteral("[📜 Görev] '{1}' için otomatik istek 3 kez sonuçsuz kaldı; görev durumu değişene kadar bekleniyor."),
        {plain(text::plain_line(id))});
}

SourceText cooldown_retry_line(const QString& id, double wait_s) {
    // Rounded up, so the wait announced is not shorter than the real one: 12.2 seconds are shown
    // as 13.
    return SourceText(QStringLiteral("[📜 Görev] '{1}' bekleme süresinde; {2} sonra yeniden istenecek."),
                      {plain(text::plain_line(id)), units::duration(std::ceil(wait_s))});
}

// Trusts the given end only if it lies ahead by no more than MAX_SERVER_WAIT_S. Otherwise the
// definition's cooldown length is used, then a fixed wait. Every path is at least MIN_RETRY_S, so
// an end that is almost reached does not cause an immediate retry.
double Automation::cooldown_wait(const Rec* def, const Json* until, double wall_now) {
    if (const std::optional<double> end = epoch_seconds(until)) {
        const double left = *end - wall_now;
        if (left > 0.0 && left <= MAX_SERVER_WAIT_S) return std::max(MIN_RETRY_S, left);
    }
    const RepeatRule r = def ? repeat_rule(*def) : RepeatRule{};
    const double interval = r.cooldown_sec > 0.0 ? r.cooldown_sec : NO_INTERVAL_WAIT_S;
    return std::max(MIN_RETRY_S, interval);
}

void Automation::await_states(const QuestBook& book, double now) {
    awaiting_states_ = true;
    // Remembers the current list count, so that only a list arriving after this call ends the wait
    // in next. Claims are not held up by it.
    awaited_lists_ = book.state_lists;
    awaited_since_ = now;
}

std::optional<SourceText> Automation::refused(const QuestBook& book, const QString& id, const QString& refusal,
                                              const Json* until, double now, double wall_now) {
    // Other refusals set no wait; their requests stay in the give-up count.
    if (id.isEmpty() || refusal != QLatin1String("err.quest.cooldown")) return std::nullopt;
    // The refusal's own end first, else the one the quest's state holds.
    const Rec* st = book.state(id);
    // A usable end in the refusal is kept; only otherwise does the stored one replace it.
    if (!epoch_seconds(until) && st) until = member(*st, "cooldownUntil");
    const double wait = cooldown_wait(book.def(id), until, wall_now);
    const QString k = key(Kind::accept, id);
    // The wait was worked out on the wall clock but is stored on the now clock, which is the one
    // next compares it with.
    retry_at_.insert(k, now + wait);
    // A cooldown explains the refusal, so it must not count towards giving up on the quest.
    tries_.remove(k);
    return cooldown_retry_line(id, wait);
}

bool Automation::pass_gate(double now, bool force) {
    // A last_tick_ of 0 means no pass has run yet. A forced pass skips the gap but restarts it for
    // the next one.
    if (!force && last_tick_ > 0.0 && now - last_tick_ < TICK_GAP_S) return false;
    last_tick_ = now;
    return true;
}

QString Automation::key(Kind k, const QString& id) {
    // The prefix keeps the pacing, tries and waits of claiming and accepting the same quest apart.
    return (k == Kind::claim ? QStringLiteral("claim:") : QStringLiteral("accept:")) + id;
}

std::optional<double> Automation::stamp(Kind k, const QString& id) const {
    auto it = stamps_.constFind(key(k, id));
    if (it == stamps_.cend()) return std::nullopt;
    return *it;
}

// Tells whether requests under this key are on hold because enough of them left the quest's
// signature unchanged. A changed signature drops the old count, so the quest is asked for again.
bool Automation::given_up(const QString& k, const QString& seen, QStringList* give_ups, const QString& id) {
    auto it = tries_.find(k);
    if (it == tries_.end()) return false;
    if (it->seen != seen) {
        tries_.erase(it);
        return false;
    }
    if (it->n < GIVE_UP_AFTER) return false;
    // Adds the id to give_ups once per hold; without this flag every pass would report it anew.
    if (!it->told) {
        it->told = true;
        if (give_ups) give_ups->append(id);
    }
    return true;
}

// Returns at most one request and records no sending; unless sent follows, the same request comes
// back on the next call. Claims go before accepts.
std::optional<Automation::Request> Automation::next(const QuestBook& book, const AutoOptions& opt, int my_level,
                                                    double now, double wall_now, QStringList* give_ups) {
    // A quest that was never asked for is not paced.
    const auto paced = [&](Kind k, const QString& id, double gap) {
        auto it = stamps_.constFind(key(k, id));
        return it != stamps_.cend() && now - *it < gap;
    };
    if (opt.turnin) {
        for (const QString& id : book.state_order) {
            const Rec* st = book.state(id);
            // This and the checks below skip only the one quest, so a held-back claim does not
            // stop those after it.
            if (!claimable(book.def(id), st)) continue;
            if (paced(Kind::claim, id, CLAIM_GAP_S)) continue;
            if (given_up(key(Kind::claim, id), state_signature(st), give_ups, id)) continue;
            return Request{Kind::claim, id};
        }
    }
    // The time limit lets accepting go on even if no state list arrives.
    if (awaiting_states_ && (book.state_lists > awaited_lists_ || now - awaited_since_ >= STATE_WAIT_S))
        awaiting_states_ = false;
    if ((opt.accept || opt.repeatable) && !awaiting_states_) {
        // Only catalogue quests are offered for accepting; one known only from a state is not.
        for (const QString& id : book.catalog_order) {
            const Rec* dp = book.def(id);
            const Rec& def = dp ? *dp : empty_rec();
            const Rec* st = book.state(id);
            if (state_is(st, "active") || state_is(st, "completed")) continue;
            // Taking a claimed quest again needs both a repeating definition and the repeatable
            // option; the accept option alone covers only quests not yet claimed.
            if (state_is(st, "claimed")) {
                if (!repeats(def) || !opt.repeatable) continue;
            } else if (!opt.accept) {
                continue;
            }
            if (!level_window(def).fits(my_level)) continue;
            const QString k = key(Kind::accept, id);
            // A wait set by a refusal replaces the stored cooldown. Once it has passed, the quest
            // is asked for even if its state still names a later end; otherwise a wrong end would
            // block it.
            const auto held = retry_at_.constFind(k);
            if (held != retry_at_.cend()) {
                if (now < *held) continue;
            } else if (const double cd = cooldown_remaining_sec(st, wall_now); cd > 0 && cd <= MAX_SERVER_WAIT_S) {
                // A cooldown too far ahead to be true is asked about; the
                // refusal then sets the wait.
                continue;
            }
            if (paced(Kind::accept, id, ACCEPT_GAP_S)) continue;
            if (given_up(key(Kind::accept, id), state_signature(st), give_ups, id)) continue;
            return Request{Kind::accept, id};
        }
    }
    return std::nullopt;
}

// Call this only for a request that really went out, with the book as it was at that moment, since
// the signature taken here is what later passes compare against.
void Automation::sent(const QuestBook& book, const Request& r, double now) {
    const QString k = key(r.kind, r.id);
    stamps_.insert(k, now);
    retry_at_.remove(k);  // the one request after a cooldown went out
    const QString seen = state_signature(book.state(r.id));
    Tries& t = tries_[k];
    // A new key or a changed signature starts the count afresh. Three sends with an unchanged
    // signature therefore give n = 3, while progress in between brings it back to 1.
    if (t.seen != seen || t.n == 0) t = Tries{seen, 0, false};
    ++t.n;
}

// Forgets what was learned per quest and any wait for states. last_tick_ stays, so pass_gate still
// spaces the next pass.
void Automation::clear() {
    stamps_.clear();
    tries_.clear();
    retry_at_.clear();
    awaiting_states_ = false;
}

// ---- Hunting spots ----------------------------------------------------------------

const MobSpotRow MOB_SPOTS[19] = {
    {"mangyang", 9651.0, 1445.0, 45, "Jangan — Mangyang"},
    {"weasel", 9651.0, 1445.0, 45, "Jangan — Weasel"},
    {"water ghost", 9351.0, 2511.0, 55, "Jangan — Water Ghost Marshland"},
    {"fox", 9230.0, 1840.0, 55, "Jangan — Fox / Tomb"},
    {"tiger", 7596.0, 738.0, 65, "Tiger Mountain"},
    {"bandit", 7416.0, -189.0, 65, "Bandit's Mountain Stronghold"},
    {"black robber", 3897.0, -207.0, 65, "Black Robber Den"},
    {"chakji", 6800.0, 2400.0, 65, "Donwhang — Chakji"},
    {"earth ghost", 7200.0, 1950.0, 65, "Donwhang — Earth Ghost"},
    {"scorpion", 4653.0, 666.0, 65, "Donwhang — Oasis / Scorpion"},
    {"yeoha", 3564.0, 675.0, 70, "Tarim Basin — Yeoha"},
    {"yeti", -2214.0, 0.0, 75, "Karakoram — Yeti"},
    {"penon", -2214.0, 0.0, 75, "Karakoram — Penon"},
    {"edimmu", -1245.0, 2511.0, 75, "Taklamakan — Edimmu"},
    {"niya", -729.0, 3789.0, 75, "Taklamakan — Niya"},
    {"shakram", -729.0, 3789.0, 75, "Taklamakan — Shakram"},
    {"wing", -6723.0, 1269.0, 75, "Roc Mountain — Wing Tribe"},
    {"kokoru", -10314.0, 3699.0, 70, "Asia Minor — Kokoru"},
    {"ong", -7794.0, 4311.0, 70, "Samarkand — Ong"},
};

// Both ends of a row are inclusive, and the rows join without gaps from 1 to 80.
// resolve_quest_spot clamps to that range, so a gap made here would leave some levels without a
// spot.
const LevelSpotRow LEVEL_SPOTS[13] = {
    {1, 5, 9651.0, 1445.0, 45, "Jangan Güney — Mangyang / Small-Weasel (Lv.1-5)"},
    {6, 10, 9230.0, 1840.0, 55, "Jangan Batı — Tomb / Stone Ghost (Lv.6-10)"},
    {11, 15, 9450.0, 750.0, 60, "Jangan — Grassland / Tiger (Lv.11-15)"},
    {16, 20, 8450.0, 1250.0, 65, "Jangan Batı — Black Robber / Bandit (Lv.16-20)"},
    {21, 25, 6800.0, 2400.0, 65, "Donwhang Doğu — Chakji / Scorpion (Lv.21-25)"},
    {26, 32, 7200.0, 1950.0, 65, "Donwhang — Earth Ghost / Ong (Lv.26-32)"},
    {33, 40, 3564.0, 675.0, 70, "Tarim Basin — Black Robber / Hyeongcheon (Lv.33-40)"},
    {41, 48, 1341.0, -81.0, 70, "Hotan Doğu — P'ao Village / Bunwang (Lv.41-48)"},
    {49, 56, -1100.0, 400.0, 70, "Karakoram Doğu — Ishade / Hashade (Lv.49-56)"},
    {57, 63, -2214.0, 0.0, 75, "Karakoram — Yeti / Penon (Lv.57-63)"},
    {64, 70, -1245.0, 2511.0, 75, "Taklamakan — Edimmu / Niya (Lv.64-70)"},
    {71, 76, -729.0, 3789.0, 75, "Taklamakan Kuzey — Niya General / Shaman (Lv.71-76)"},
    {77, 80, -6723.0, 1269.0, 75, "Roc Mountain — Wing Tribe / Shaitan (Lv.77-80)"},
};

void SeenMobs::record(QStringView name, double x, double z) {
    if (!std::isfinite(x) || !std::isfinite(z)) return;
    // The engine reports every monster in view at each target choice: a
    // spelling seen before finds its key and sighting without a text built
    // for it.
    const QString raw = QString::fromRawData(name.data(), name.size());
    const auto hit = keys_.constFind(raw);
    // Writes straight through the stored pointer into spots_. A null pointer means the sighting
    // was evicted, so the longer path has to enter it again.
    if (hit != keys_.cend() && hit->seen) {
        *hit->seen = Seen{x, z, ++seq_};
        return;
    }
    // An evicted spelling still has its key, which saves normalising the name; a new one is
    // trimmed and lower-cased.
    const auto known = hit != keys_.cend() ? keys_.find(raw) : keys_.end();
    const QString key = known != keys_.end() ? known->key : name.trimmed().toString().toLower();
    if (key.isEmpty()) return;
    auto it = spots_.find(key);
    if (it != spots_.end()) {
        it->second = Seen{x, z, ++seq_};
    } else {
        if (int(spots_.size()) >= MAX_NAMES) {
            // The lowest seq is the sighting refreshed longest ago, because each update takes a
            // new number.
            auto oldest = spots_.begin();
            for (auto i = spots_.begin(); i != spots_.end(); ++i)
                if (i->second.seq < oldest->second.seq) oldest = i;
            // The spellings that led to it look its key up again next time.
            for (Spelling& sp : keys_)
                if (sp.seen == &oldest->second) sp.seen = nullptr;
            // Must come after the pointers above are cleared, or a known spelling would write into
            // an erased entry.
            spots_.erase(oldest);
        }
        it = spots_.emplace(key, Seen{x, z, ++seq_}).first;
    }
    if (known != keys_.end())
        known->seen = &it->second;
    else if (keys_.size() < MAX_NAMES)
        keys_.insert(name.toString(), Spelling{key, &it->second});
}

// Expects a trimmed, lower-cased name, the form in which record keeps its keys.
std::optional<std::pair<double, double>> SeenMobs::find(const QString& normalised) const {
    const auto it = spots_.find(normalised);
    if (it == spots_.end()) return std::nullopt;
    return std::make_pair(it->second.x, it->second.z);
}

QString normalised_name(const Json* v) {
    if (json::is_empty(v)) return {};
    // Must match the normalising in SeenMobs::record, or live sightings would not be found.
    return qtext_of(v).trimmed().toLower();
}

std::optional<HuntingSpot> resolve_quest_spot(const Json& qdef, const SeenMobs& seen, int my_level) {
    const Rec* dp = qdef.if_object();
    if (!dp) return std::nullopt;
    return resolve_quest_spot(*dp, seen, my_level);
}

// Tries the sources from most to least exact: coordinates in the quest, a live sighting, the
// monster table, then the level table.
std::optional<HuntingSpot> resolve_quest_spot(const Rec& def, const SeenMobs& seen, int my_level) {
    const Rec& obj = objective_of(def);
    for (const Rec* src : {&obj, &def}) {
        const Json* x = member(*src, "x");
        const Json* z = member(*src, "z");
        // Both coordinates must come from the same record; an x from the objective is not paired
        // with a z from the definition.
        if (!x || !z) continue;
        const auto fx = json::try_float(x), fz = json::try_float(z);
        if (!fx || !fz || x->is_bool() || z->is_bool()) continue;
        const Json* t = member(def, "title");
        return HuntingSpot{*fx, *fz, 65,
                           json::is_empty(t) ? SourceText(QStringLiteral("Görev Slotu")) : as_given(text::plain_line(plainly(t)))};
    }
    const QString mob = normalised_name(first_non_empty_of({{&obj, "mobName"}, {&def, "mobName"}}));
    if (!mob.isEmpty()) {
        if (auto p = seen.find(mob))
            return HuntingSpot{p->first, p->second, 65,
                               SourceText(QStringLiteral("Canlı Slot ({1})"), {plain(text::plain_line(title_case(mob)))})};
        for (const MobSpotRow& r : MOB_SPOTS) {
            const QString k = QString::fromUtf8(r.key);
            // Matching works in both directions: "small-weasel" contains the key "weasel", and
            // "ghost" is contained in "water ghost". The first matching row wins, so row order
            // matters for short names.
            if (mob.contains(k) || k.contains(mob)) return HuntingSpot{r.x, r.z, r.radius, as_given(QString::fromUtf8(r.label))};
        }
    }
    std::int64_t level = whole_of(first_non_empty_of({{&obj, "mobLevel"}, {&def, "mobLevel"}})).value_or(0);
    if (level <= 0) {
        const Json* lo = first_non_empty_of(
            {{&obj, "bandMin"}, {&obj, "minMobLevel"}, {&def, "minMobLevel"}, {&def, "minLevel"}});
        const Json* hi = first_non_empty_of(
            {{&obj, "bandMax"}, {&obj, "maxMobLevel"}, {&def, "maxMobLevel"}, {&def, "maxLevel"}});
        if (lo && hi) {
            const auto a = whole_of(lo), b = whole_of(hi);
            // The middle of the band, rounded down: 10 and 15 give 12. Adding as doubles avoids
            // integer overflow on extreme values.
            level = a && b ? std::int64_t(std::floor((double(*a) + double(*b)) / 2.0)) : 0;
        } else if (lo) {
            // A lower end alone serves as the level; an upper end alone does not, and the
            // character's level is used below.
            level = whole_of(lo).value_or(0);
        }
    }
    if (level <= 0) level = my_level;
    // Keeps the level within the rows of LEVEL_SPOTS: 95 is looked up as 80.
    level = std::clamp<std::int64_t>(level, 1, 80);
    for (const LevelSpotRow& r : LEVEL_SPOTS)
        if (r.lo <= level && level <= r.hi) return HuntingSpot{r.x, r.z, r.radius, as_given(QString::fromUtf8(r.label))};
    return std::nullopt;
}

// ---- Engine guidance -------------------------------------------------------------

MobHints active_mob_hints(const QuestBook& book) {
    MobHints h;
    for (const QString& id : book.state_order) {
        if (state_text(book.state(id)) != QLatin1String("active")) continue;
        const Rec* dp = book.def(id);
        if (!dp) continue;
        const Rec& obj = objective_of(*dp);
        const QString name = normalised_name(first_non_empty_of({{&obj, "mobName"}, {dp, "mobName"}}));
        if (!name.isEmpty()) h.names.insert(name);
        const QString mid = normalised_name(first_non_empty_of({{&obj, "mobId"}, {dp, "mobId"}}));
        if (!mid.isEmpty()) h.ids.insert(mid);
        const Json* lo = first_non_empty_of({{&obj, "bandMin"}, {&obj, "minMobLevel"}, {dp, "minMobLevel"}});
        const Json* hi = first_non_empty_of({{&obj, "bandMax"}, {&obj, "maxMobLevel"}, {dp, "maxMobLevel"}});
        if (!lo || !hi) continue;
        const auto a = whole_of(lo), b = whole_of(hi);
        // The bands hold int, so a value outside its range drops the band instead of being
        // narrowed to a different number.
        if (a && b && *a >= std::numeric_limits<int>::min() && *a <= std::numeric_limits<int>::max() &&
            *b >= std::numeric_limits<int>::min() && *b <= std::numeric_limits<int>::max())
            h.bands.emplace_back(int(*a), int(*b));
    }
    return h;
}

// The selected quest wins if it is active; otherwise the first active one in listing order is
// taken.
std::optional<TargetSpot> active_target_spot(const QuestBook& book, const QString& selected_id,
                                             const SeenMobs& seen, int my_level) {
    QString chosen;
    for (const QString& id : book.listing()) {
        if (state_text(book.state(id)) != QLatin1String("active")) continue;
        if (chosen.isEmpty()) chosen = id;
        if (id == selected_id) {
            chosen = id;
            break;
        }
    }
    if (chosen.isEmpty()) return std::nullopt;
    const Rec* dp = book.def(chosen);
    // Without a definition the empty record leads to the spot for the character's own level.
    auto spot = resolve_quest_spot(dp ? *dp : empty_rec(), seen, my_level);
    if (!spot) return std::nullopt;
    return TargetSpot{chosen, *spot};
}

}  // namespace orvex::quests
