/*
 * Decides what an enhancement or stone run does next, returning answers and sending nothing
 * itself. tick() turns the clock, the connection and the arrival of a taken-off piece into wait,
 * step, stop or resume; enhance_step() and stone_step() then pick one request from the target and
 * the materials. The outcome must come back through sent(), took_off() and on_event(), because the
 * waiting mark, the last send time and the unanswered count they keep are what the next tick()
 * reads. BagPiece and worn_at() find the same piece again as the inventory reports change, and
 * TakenOff round-trips through the profile.
 */
#include "ui/tabs/alchemy/alchemy_loop.h"

#include <algorithm>
#include <cmath>

#include "core/i18n/source_text.h"
#include "core/json/json_read.h"
#include "core/session/world_entry_rules.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex::alchemy {

namespace bj = boost::json;

SourceText reason_disconnected() { return SourceText(QStringLiteral("Bağlantı koptu")); }
SourceText reason_no_answer() { return SourceText(QStringLiteral("Sunucu yanıt vermiyor")); }
SourceText reason_take_off_failed() { return SourceText(QStringLiteral("Giyili ekipman çantaya alınamadı")); }

double LoopOptions::pause_s() const { return std::max(MIN_PAUSE_S, delay_ms / 1000.0); }
// At least three pauses long, so a request that is given up has also outlasted the pause. With a
// pause of 4 s the wait is 12 s, unless MIN_GIVE_UP_S is larger.
double LoopOptions::give_up_s() const { return std::max(MIN_GIVE_UP_S, 3.0 * pause_s()); }

namespace {

PlainArg n(qint64 v) { return plain(QString::number(v)); }

Action stop_with(const SourceText& reason) {
    Action a;
    a.kind = Action::Stop;
    a.reason = reason;
    return a;
}

// A worn target goes to the lowest free bag slot first.
Action take_off_or_stop(const std::optional<int>& free_slot) {
    if (!free_slot) return stop_with(SourceText(QStringLiteral("Çantada boş yer yok — giyili ekipman çıkarılamadı!")));
    Action a;
    a.kind = Action::TakeOff;
    // Here the slot is the destination in the bag; for SendEnhance it is the elixir's slot and for
    // SendStone the stone's.
    a.slot = *free_slot;
    return a;
}

// Leaves run_stone unset, which keeps the protective and lucky stones of an enhancement apart from
// the counted attempts of a stone run; stone_step() sets it on its own action.
Action stone(int slot, const SourceText& line) {
    Action a;
    a.kind = Action::SendStone;
    a.slot = slot;
    a.line = line;
    return a;
}

// The kind of equipment an elixir serves, in the reader's language; a
// kind of the data's own as given.
SourceText equip_type_text(const QString& type) {
    static const std::pair<const char*, const char*> words[] = {
        {"weapon", "Silah"}, {"shield", "Kalkan"}, {"armor", "Zırh"}, {"accessory", "Takı"}};
    for (const auto& [key, word] : words)
        if (type == QLatin1String(key)) return SourceText(QString::fromUtf8(word));
    return as_given(type);
}

}  // namespace

void Loop::start(const QString& run_mode) {
    mode = run_mode;
    waiting = false;
    // Puts the last send far in the past, so the first tick need not sit out a pause.
    last_send_ts = 0.0;
    unanswered = 0;
    take_off.reset();
    // A start in another mode leaves the count of stone attempts as it was.
    if (run_mode == QLatin1String("stone")) stone_attempts = 0;
}

void Loop::stop() {
    mode.clear();
    waiting = false;
    take_off.reset();
}

// Most verdicts leave the run's state in place: a Stop does not clear mode or take_off, so the run
// ends when stop() is called. Times are seconds on the same clock as sent() and took_off().
TickResult Loop::tick(double now, const LoopOptions& o, bool connected, bool arrived) {
    if (!needs_timer()) return {};
    if (!connected) return {TickResult::Stop, reason_disconnected(), {}};
    if (take_off) {
        const double since = now - take_off->sent_at;
        // Arrival alone is not enough; RESUME_AFTER_S must also have passed since the request.
        // With no mode to resume, the take-off is dropped and control falls through to the
        // ordinary checks below.
        if (arrived && since >= RESUME_AFTER_S) {
            const QString resume = take_off->resume;
            take_off.reset();
            if (!resume.isEmpty()) return {TickResult::Resume, {}, resume};
        } else if (since >= TAKE_OFF_GIVE_UP_S) {
            return {TickResult::Stop, reason_take_off_failed(), {}};
        } else {
            return {};
        }
    }
    if (mode.isEmpty()) {
        // A single step's request: given up like a run's, which ends the step.
        if (!waiting || now - last_send_ts < o.give_up_s()) return {};
        waiting = false;
        return {TickResult::Stop, reason_no_answer(), {}};
    }
    if (waiting) {
        if (now - last_send_ts < o.give_up_s()) return {};
        waiting = false;
        // Below the limit the request is written off and the run goes on: the give-up time covers
        // the pause, so the test below passes and a new step is due in this same tick.
        if (++unanswered >= UNANSWERED_LIMIT) return {TickResult::Stop, reason_no_answer(), {}};
    }
    if (now - last_send_ts < o.pause_s()) return {};
    return {TickResult::Step, {}, {}};
}

// Yields one request per call, in a fixed order: immortal, astral, lucky, then the elixir. A piece
// lacking all three counters therefore takes several steps, each judged anew from the counters the
// caller passes in. `single` lifts the target limit but not the MAX_PLUS one.
Action Loop::enhance_step(const Target& t, const Materials& m, const LoopOptions& o, bool single) const {
    if (!t.present) return stop_with(SourceText(QStringLiteral("Hedef eşya bulunamadı (kırılmış veya taşınmış olabilir)")));
    if (t.worn) {
        // A worn piece comes off only for a request: a run that would stop
        // at once (target reached, no elixir, no protective stone) leaves
        // it worn rather than take it off and put it on again.
        Target in_bag = t;
        // Clearing the flag on the copy makes the nested call take the bag path, so the recursion
        // is one level deep.
        in_bag.worn = false;
        const Action a = enhance_step(in_bag, m, o, single);
        return a.kind == Action::Stop ? a : take_off_or_stop(m.free_slot);
    }
    const int plus = t.plus;
    if (!single && plus >= o.target_plus)
        return stop_with(SourceText(QStringLiteral("Hedef artıya (+{1}) ulaşıldı! 🎉"), {n(o.target_plus)}));
    if (plus >= MAX_PLUS) return stop_with(SourceText(QStringLiteral("Maksimum artı (+10) sınırına ulaşıldı.")));
    const Counters& c = t.counters;
    // The counter is tested before the bag, so a piece that still holds a charge uses no stone.
    // Without a stone the step goes on unprotected unless stop_if_no_protect is set.
    if (plus >= PROTECT_FROM_PLUS && o.immortal && c.immortal <= 0) {
        if (m.immortal)
            return stone(*m.immortal, SourceText(QStringLiteral("🛡️ +{1} öncesi Immortal Taşı basılıyor (Slot #{2})..."),
                                                 {n(plus), n(*m.immortal)}));
        if (o.stop_if_no_protect) return stop_with(SourceText(QStringLiteral("+4 üstünde Immortal Taşı bitti — güvenli durduruldu")));
    }
    // Astral is asked for when the immortal counter is ahead of it: immortal 1 and astral 0 calls
    // for a stone, while 0 and 0 skips this block, including its stop.
    if (plus >= PROTECT_FROM_PLUS && o.astral && c.astral <= 0 && c.immortal > c.astral) {
        if (m.astral)
            return stone(*m.astral, SourceText(QStringLiteral("🔮 +{1} öncesi Astral Taşı basılıyor (Slot #{2})..."),
                                               {n(plus), n(*m.astral)}));
        if (o.stop_if_no_protect) return stop_with(SourceText(QStringLiteral("+4 üstünde Astral Taşı bitti — güvenli durduruldu")));
    }
    // Unlike the protective stones, a missing lucky stone does not stop the run; the step moves on
    // to the elixir.
    if (o.lucky_stone && c.lucky <= 0 && m.lucky)
        return stone(*m.lucky, SourceText(QStringLiteral("🍀 Lucky Taşı basılıyor (Slot #{1})..."), {n(*m.lucky)}));
    if (!m.elixir)
        return stop_with(SourceText(QStringLiteral("Çantada uygun Elixir ({1}) kalmadı"), {equip_type_text(t.equip_type)}));
    Action a;
    a.kind = Action::SendEnhance;
    a.slot = *m.elixir;
    // Powder is optional: below powder_min_plus, or with none in the bag, the elixir goes alone.
    if (o.lucky_powder && plus >= o.powder_min_plus && m.powder) a.powder = m.powder;
    a.line = a.powder ? SourceText(QStringLiteral("⚗️ +{1} → +{2} basılıyor (Elixir #{3} + Powder #{4})..."),
                                   {n(plus), n(plus + 1), n(a.slot), n(*a.powder)})
                      : SourceText(QStringLiteral("⚗️ +{1} → +{2} basılıyor (Elixir #{3})..."),
                                   {n(plus), n(plus + 1), n(a.slot)});
    return a;
}

Action Loop::stone_step(const Target& t, bool stone_in_bag, int stone_slot, std::optional<int> free_slot,
                        const LoopOptions& o) const {
    if (!t.present) return stop_with(SourceText(QStringLiteral("Hedef ekipman seçili değil")));
    if (!stone_in_bag) return stop_with(SourceText(QStringLiteral("Çantada seçili taş kalmadı")));
    // Limits runs, not single steps. With stone_max 5, counts 0 to 4 still send and a count of 5
    // stops.
    if (mode == QLatin1String("stone") && stone_attempts >= o.stone_max)
        return stop_with(SourceText(QStringLiteral("Maksimum taş deneme sayısına ({1}) ulaşıldı"), {n(o.stone_max)}));
    // After the stops: a worn piece comes off only for a request.
    if (t.worn) return take_off_or_stop(free_slot);
    Action a = stone(stone_slot, SourceText(QStringLiteral("💎 Taş basılıyor (Slot #{1}, Deneme #{2})..."),
                                            {n(stone_slot), n(stone_attempts + 1)}));
    // Handed on to sent(), this is what raises stone_attempts, so an attempt counts when it is
    // sent, not when it is planned or answered.
    a.run_stone = true;
    return a;
}

// Call once the request has gone out: it starts both the pause and the give-up clock. The
// unanswered count is left alone, since an answer is what clears it.
void Loop::sent(double now, bool run_stone) {
    waiting = true;
    last_send_ts = now;
    if (run_stone) ++stone_attempts;
}

bool same_character(const Owner& a, const Owner& b) {
    return !session::another_character(a.id, a.name, b.id, b.name);
}

// Keeps its own copy of the record, because the views hold pointers into the client's inventory,
// which can change under them.
BagPiece BagPiece::of(int slot, const Rec& rec) { return BagPiece{slot, item_id_of(rec), rec, std::nullopt}; }

// An empty id matches nothing. Without a remembered record the item id decides alone, so two
// pieces of the same item cannot be told apart.
bool BagPiece::is(const Rec& it) const {
    if (item_id.isEmpty() || item_id_of(it) != item_id) return false;
    return record.empty() || items::same_piece(it, record);
}

namespace {

bool named(const StepChange& c) { return c.plus || c.adv_plus; }

}  // namespace

// Writes the answered values into the remembered record ahead of the inventory report: a record
// with plus 3 and an answer of 4 is compared as plus 4 from here on. A change naming neither value
// leaves the record as it was and is settled in follow().
void BagPiece::stepped(const StepChange& c) {
    change = c;
    if (record.empty()) return;
    if (c.plus) record["plus"] = *c.plus;
    if (c.adv_plus) record["advPlus"] = *c.adv_plus;
}

// Looks at the remembered slot alone and changes nothing. While a change is pending, a record that
// could be the piece after a step is accepted too.
bool BagPiece::holds(const Views& v) const {
    const Rec* at = v.bag_at(slot);
    if (!at) return false;
    if (is(*at)) return true;
    return change && item_id_of(*at) == item_id && (record.empty() || items::same_piece_after_step(record, *at));
}

// Finds the piece again and updates slot and record to what was found. None can mean either gone
// or not yet reported, as a pending change holds the answer back until the report shows it or
// `until` passes.
std::optional<int> BagPiece::follow(const Views& v, double now, std::uint64_t reports) {
    if (empty()) return std::nullopt;
    const auto strict = [&]() -> std::optional<int> {
        // With no record to compare, a moved piece cannot be searched for; it must still be in its
        // slot under the same id.
        if (record.empty()) {
            const Rec* at = v.bag_at(slot);
            return at && is(*at) ? std::optional<int>(slot) : std::nullopt;
        }
        const std::optional<int> found = items::find_piece(v.bag_records(), items::PieceRef::of(slot, record));
        if (!found) return std::nullopt;
        slot = *found;
        record = *v.bag_at(slot);
        return found;
    };
    if (change && named(*change)) {
        // The record says what the answer left: the report must show it.
        if (const std::optional<int> found = strict()) {
            change.reset();
            return found;
        }
        // The deadline drops the change but this call still answers none; the next call does the
        // plain search.
        if (now >= change->until) change.reset();
        return std::nullopt;
    }
    if (change) {
        const Rec* at = v.bag_at(slot);
        const bool stepped_on = at && item_id_of(*at) == item_id && (record.empty() || items::same_piece_after_step(record, *at));
        // An unchanged record may be older than the answer. If the change was noted at report 7,
        // the same record is still doubted at 7 and believed at 8, or once the deadline passes.
        const bool reported = reports > change->reports || now >= change->until;
        if (stepped_on && (record.empty() || !items::same_piece(*at, record) || reported)) {
            record = *at;
            change.reset();
            return slot;
        }
        if (now < change->until) return std::nullopt;
        change.reset();
    }
    return strict();
}

// The bag is checked first, by slot and then throughout, so a match there outranks a like piece
// that is worn. None covers both "in the bag" and "nowhere".
std::optional<QString> worn_at(const Views& v, const TakenOff& t) {
    if (t.piece.holds(v)) return std::nullopt;
    for (const auto& [slot, it] : v.bag)
        if (t.piece.is(*it)) return std::nullopt;
    // Under its own key first: a ring may come back on the other hand.
    if (const Rec* it = v.equip_at(t.equip_key); it && t.piece.is(*it)) return t.equip_key;
    for (const auto& [key, it] : v.equip)
        if (t.piece.is(*it)) return key;
    return std::nullopt;
}

// The counterpart of taken_off_from(), with the same keys. A pending change is not written, so a
// restored piece is looked for by its record as it stood.
bj::value profile_record(const TakenOff& t) {
    return bj::object{{"slot", t.piece.slot},
                      {"itemId", to_json_string(t.piece.item_id)},
                      {"equipKey", to_json_string(t.equip_key)},
                      {"record", t.piece.record},
                      {"arrived", t.arrived},
                      {"owner", bj::object{{"id", to_json_string(t.owner.id)}, {"name", to_json_string(t.owner.name)}}}};
}

std::optional<TakenOff> taken_off_from(const bj::value& v) {
    const bj::object* o = v.if_object();
    if (!o) return std::nullopt;
    const bj::value* slot = json::get(*o, "slot");
    const std::optional<std::int64_t> n = slot && slot->is_number() ? json::try_int(slot) : std::nullopt;
    const bj::value* id = json::get(*o, "itemId");
    // Slot and item id are required, the slot within 0 to 9999, which also keeps the cast to int
    // in range. The remaining fields are lenient: a missing equipKey reads as empty text.
    if (!n || *n < 0 || *n > 9999 || !id || !id->is_string() || id->get_string().empty()) return std::nullopt;
    TakenOff t;
    t.piece.slot = int(*n);
    t.piece.item_id = qtext_of(id);
    if (const bj::object* rec = json::as_object(json::get(*o, "record"))) {
        // A record naming another item contradicts the entry, so the whole entry is refused; an
        // empty record is accepted and leaves matching to the id.
        if (!rec->empty() && item_id_of(*rec) != t.piece.item_id) return std::nullopt;
        t.piece.record = *rec;
    }
    const auto text = [](const bj::value* x) { return x && x->is_string() ? qtext_of(x) : QString(); };
    t.equip_key = text(json::get(*o, "equipKey"));
    t.arrived = json::truthy(json::get(*o, "arrived"));
    const bj::value* owner = json::get(*o, "owner");
    t.owner = Owner{text(json::get(owner, "id")), text(json::get(owner, "name"))};
    return t;
}

// Does not set the waiting mark; tick() times the move by sent_at instead. Moving last_send_ts as
// well makes the next request keep its pause from here.
void Loop::took_off(const QString& equip_key, int bag_slot, double now, const QString& resume) {
    take_off = TakeOff{equip_key, bag_slot, now, resume};
    last_send_ts = now;
}

std::optional<qint64> integer_plus(const bj::value* v) {
    if (!v) return std::nullopt;
    if (v->is_int64()) return v->get_int64();
    // Bounded before the cast, so a huge unsigned value cannot turn negative: 1000000 is accepted,
    // 1000001 is not.
    if (v->is_uint64()) return v->get_uint64() <= 1000000 ? std::optional<qint64>(qint64(v->get_uint64())) : std::nullopt;
    if (v->is_double()) {
        const double d = v->get_double();
        // 7.0 gives 7 and 7.5 gives none. The finite and range checks come with the cast, which is
        // undefined for values a qint64 cannot hold.
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e9) return qint64(d);
        return std::nullopt;
    }
    if (v->is_string()) return whole(v);
    return std::nullopt;
}

EventResult Loop::on_event(const QString& type, const bj::value& data, double now, const LoopOptions& o,
                           bool hunt_owned) {
    EventResult r;
    const bj::object* d = data.if_object();
    if (!d) return r;  // the mark stays until the give-up
    r.handled = true;
    // Returns before the waiting mark is touched, so a rates preview does not pass for the answer
    // to a request in flight.
    if (type == QLatin1String("alchemy.rates")) {
        r.preview = true;
        return r;
    }
    if (type == QLatin1String("err")) {
        // Only the answer to the request in flight, and never one the client
        // gave to the hunt's casts and attacks.
        if (!waiting || now - last_send_ts >= ERROR_ANSWER_S || hunt_owned) return r;
        waiting = false;
        const bj::value* t = json::first_non_empty(*d, {"message", "msg", "code"});
        const SourceText::Arg text = t ? SourceText::Arg(plain(text::plain_line(qtext_of(t))))
                                       : SourceText::Arg(SourceText(QStringLiteral("Sunucu hatası")));
        r.stop = SourceText(QStringLiteral("Sunucu reddetti: {1}"), {text});
        return r;
    }
    const bool was_waiting = waiting;
    // Every type other than the two above clears the mark, so the next tick waits out the pause
    // and not the give-up time.
    waiting = false;
    if (type == QLatin1String("item.enhanced")) {
        unanswered = 0;
        r.refresh = true;
        const auto plus = integer_plus(json::get(*d, "plus"));
        const PlainArg shown = plus ? n(*plus) : plain(QStringLiteral("?"));
        if (json::truthy(json::get(*d, "success"))) {
            r.ok = 1;
            r.line = SourceText(QStringLiteral("🟢 BAŞARILI! Yeni seviye: +{1}"), {shown});
            // Stops on the answer itself, without waiting for the next step to read the new plus
            // from the bag. An answer without a readable plus shows "?" and leaves the decision to
            // that step.
            if (mode == QLatin1String("enhance") && plus && *plus >= o.target_plus) {
                r.stop = SourceText(QStringLiteral("Hedef artıya (+{1}) ulaşıldı! 🎉"), {n(*plus)});
            }
        } else {
            r.fail = 1;
            if (json::truthy(json::get(*d, "destroyed"))) {
                r.line = SourceText(QStringLiteral("💥 Eşya KIRILDI (destroyed)!"));
                r.stop = SourceText(QStringLiteral("Eşya kırıldığı için durduruldu"));
                r.destroyed = true;
            } else {
                r.line = SourceText(QStringLiteral("🔴 Başarısız. Mevcut seviye: +{1}"), {shown});
            }
        }
        return r;
    }
    if (type == QLatin1String("stone.applied")) {
        unanswered = 0;
        r.refresh = true;
        const bj::value* s = json::get(*d, "success");
        // A missing "success" counts as success here, whereas item.enhanced treats it as a
        // failure: {} gives ok 1, {"success": false} gives fail 1.
        if (!s || json::truthy(s)) {
            r.ok = 1;
            r.line = SourceText(QStringLiteral("🟢 Taş basma BAŞARILI!"));
            if (mode == QLatin1String("stone") && o.stone_stop_on_success) {
                r.stop = SourceText(QStringLiteral("Taş başarıyla eklendi!"));
            }
        } else {
            r.fail = 1;
            r.line = SourceText(QStringLiteral("🔴 Taş basma başarısız."));
        }
        return r;
    }
    if (type == QLatin1String("item.adv_applied")) {
        unanswered = 0;
        r.refresh = true;
        r.ok = 1;
        r.line = SourceText(QStringLiteral("✨ Advanced Elixir başarıyla uygulandı!"));
        return r;
    }
    // "alchemy.result": an answer that counts nothing.
    if (was_waiting && !mode.isEmpty() && ++unanswered >= UNANSWERED_LIMIT) r.stop = reason_no_answer();
    return r;
}

}  // namespace orvex::alchemy
