#include "ui/tabs/alchemy/alchemy_loop.h"

#include <algorithm>
#include <cmath>

#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex::alchemy {

namespace bj = boost::json;

QString reason_disconnected() { return QStringLiteral("Bağlantı koptu"); }
QString reason_no_answer() { return QStringLiteral("Sunucu yanıt vermiyor"); }
QString reason_take_off_failed() { return QStringLiteral("Giyili ekipman çantaya alınamadı"); }

double LoopOptions::pause_s() const { return std::max(MIN_PAUSE_S, delay_ms / 1000.0); }
double LoopOptions::give_up_s() const { return std::max(MIN_GIVE_UP_S, 3.0 * pause_s()); }

namespace {

QString n(qint64 v) { return QString::number(v); }

Action stop_with(const QString& reason) {
    Action a;
    a.kind = Action::Stop;
    a.reason = reason;
    return a;
}

// A worn target goes to the lowest free bag slot first.
Action take_off_or_stop(const std::optional<int>& free_slot) {
    if (!free_slot) return stop_with(QStringLiteral("Çantada boş yer yok — giyili ekipman çıkarılamadı!"));
    Action a;
    a.kind = Action::TakeOff;
    a.slot = *free_slot;
    return a;
}

Action stone(int slot, const QString& line) {
    Action a;
    a.kind = Action::SendStone;
    a.slot = slot;
    a.line = line;
    return a;
}

}  // namespace

void Loop::start(const QString& run_mode) {
    mode = run_mode;
    waiting = false;
    last_send_ts = 0.0;
    unanswered = 0;
    take_off.reset();
    if (run_mode == QLatin1String("stone")) stone_attempts = 0;
}

void Loop::stop() {
    mode.clear();
    waiting = false;
    take_off.reset();
}

TickResult Loop::tick(double now, const LoopOptions& o, bool connected, bool arrived) {
    if (!needs_timer()) return {};
    if (!connected) return {TickResult::Stop, reason_disconnected(), {}};
    if (take_off) {
        const double since = now - take_off->sent_at;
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
    if (mode.isEmpty()) return {};
    if (waiting) {
        if (now - last_send_ts < o.give_up_s()) return {};
        waiting = false;
        if (++unanswered >= UNANSWERED_LIMIT) return {TickResult::Stop, reason_no_answer(), {}};
    }
    if (now - last_send_ts < o.pause_s()) return {};
    return {TickResult::Step, {}, {}};
}

Action Loop::enhance_step(const Target& t, const Materials& m, const LoopOptions& o, bool single) const {
    if (!t.present) return stop_with(QStringLiteral("Hedef eşya bulunamadı (kırılmış veya taşınmış olabilir)"));
    if (t.worn) return take_off_or_stop(m.free_slot);
    const int plus = t.plus;
    if (!single && plus >= o.target_plus)
        return stop_with(QStringLiteral("Hedef artıya (+") + n(o.target_plus) + QStringLiteral(") ulaşıldı! 🎉"));
    if (plus >= MAX_PLUS) return stop_with(QStringLiteral("Maksimum artı (+10) sınırına ulaşıldı."));
    const Counters& c = t.counters;
    if (plus >= PROTECT_FROM_PLUS && o.immortal && c.immortal <= 0) {
        if (m.immortal)
            return stone(*m.immortal, QStringLiteral("🛡️ +") + n(plus) + QStringLiteral(" öncesi Immortal Taşı basılıyor (Slot #") +
                                          n(*m.immortal) + QStringLiteral(")..."));
        if (o.stop_if_no_protect) return stop_with(QStringLiteral("+4 üstünde Immortal Taşı bitti — güvenli durduruldu"));
    }
    if (plus >= PROTECT_FROM_PLUS && o.astral && c.astral <= 0 && c.immortal > c.astral) {
        if (m.astral)
            return stone(*m.astral, QStringLiteral("🔮 +") + n(plus) + QStringLiteral(" öncesi Astral Taşı basılıyor (Slot #") +
                                        n(*m.astral) + QStringLiteral(")..."));
        if (o.stop_if_no_protect) return stop_with(QStringLiteral("+4 üstünde Astral Taşı bitti — güvenli durduruldu"));
    }
    if (o.lucky_stone && c.lucky <= 0 && m.lucky)
        return stone(*m.lucky, QStringLiteral("🍀 Lucky Taşı basılıyor (Slot #") + n(*m.lucky) + QStringLiteral(")..."));
    if (!m.elixir)
        return stop_with(QStringLiteral("Çantada uygun Elixir (") + t.equip_type + QStringLiteral(") kalmadı"));
    Action a;
    a.kind = Action::SendEnhance;
    a.slot = *m.elixir;
    if (o.lucky_powder && plus >= o.powder_min_plus && m.powder) a.powder = m.powder;
    a.line = QStringLiteral("⚗️ +") + n(plus) + QStringLiteral(" → +") + n(plus + 1) + QStringLiteral(" basılıyor (Elixir #") +
             n(a.slot) + (a.powder ? QStringLiteral(" + Powder #") + n(*a.powder) : QString()) + QStringLiteral(")...");
    return a;
}

Action Loop::stone_step(const Target& t, bool stone_in_bag, int stone_slot, std::optional<int> free_slot,
                        const LoopOptions& o) const {
    if (!t.present) return stop_with(QStringLiteral("Hedef ekipman seçili değil"));
    if (t.worn) return take_off_or_stop(free_slot);
    if (!stone_in_bag) return stop_with(QStringLiteral("Çantada seçili taş kalmadı"));
    if (mode == QLatin1String("stone") && stone_attempts >= o.stone_max)
        return stop_with(QStringLiteral("Maksimum taş deneme sayısına (") + n(o.stone_max) + QStringLiteral(") ulaşıldı"));
    Action a = stone(stone_slot, QStringLiteral("💎 Taş basılıyor (Slot #") + n(stone_slot) + QStringLiteral(", Deneme #") +
                                     n(stone_attempts + 1) + QStringLiteral(")..."));
    a.run_stone = true;
    return a;
}

void Loop::sent(double now, bool run_stone) {
    waiting = true;
    last_send_ts = now;
    if (run_stone) ++stone_attempts;
}

void Loop::took_off(const QString& equip_key, int bag_slot, double now, const QString& resume) {
    take_off = TakeOff{equip_key, bag_slot, now, resume};
    last_send_ts = now;
}

std::optional<qint64> integer_plus(const bj::value* v) {
    if (!v) return std::nullopt;
    if (v->is_int64()) return v->get_int64();
    if (v->is_uint64()) return v->get_uint64() <= 1000000 ? std::optional<qint64>(qint64(v->get_uint64())) : std::nullopt;
    if (v->is_double()) {
        const double d = v->get_double();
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
        const QString text = t ? qtext_of(t) : QStringLiteral("Sunucu hatası");
        r.stop = QStringLiteral("Sunucu reddetti: ") + text::plain_line(text);
        return r;
    }
    const bool was_waiting = waiting;
    waiting = false;
    if (type == QLatin1String("item.enhanced")) {
        unanswered = 0;
        r.refresh = true;
        const auto plus = integer_plus(json::get(*d, "plus"));
        const QString shown = plus ? n(*plus) : QStringLiteral("?");
        if (json::truthy(json::get(*d, "success"))) {
            r.ok = 1;
            r.line = QStringLiteral("🟢 BAŞARILI! Yeni seviye: +") + shown;
            if (mode == QLatin1String("enhance") && plus && *plus >= o.target_plus) {
                r.stop = QStringLiteral("Hedef artıya (+") + n(*plus) + QStringLiteral(") ulaşıldı! 🎉");
                r.re_equip = true;
            }
        } else {
            r.fail = 1;
            if (json::truthy(json::get(*d, "destroyed"))) {
                r.line = QStringLiteral("💥 Eşya KIRILDI (destroyed)!");
                r.stop = QStringLiteral("Eşya kırıldığı için durduruldu");
            } else {
                r.line = QStringLiteral("🔴 Başarısız. Mevcut seviye: +") + shown;
            }
        }
        return r;
    }
    if (type == QLatin1String("stone.applied")) {
        unanswered = 0;
        r.refresh = true;
        const bj::value* s = json::get(*d, "success");
        if (!s || json::truthy(s)) {
            r.ok = 1;
            r.line = QStringLiteral("🟢 Taş basma BAŞARILI!");
            if (mode == QLatin1String("stone") && o.stone_stop_on_success) {
                r.stop = QStringLiteral("Taş başarıyla eklendi!");
                r.re_equip = true;
            }
        } else {
            r.fail = 1;
            r.line = QStringLiteral("🔴 Taş basma başarısız.");
        }
        return r;
    }
    if (type == QLatin1String("item.adv_applied")) {
        unanswered = 0;
        r.refresh = true;
        r.ok = 1;
        r.line = QStringLiteral("✨ Advanced Elixir başarıyla uygulandı!");
        return r;
    }
    // "alchemy.result": an answer that counts nothing.
    if (was_waiting && !mode.isEmpty() && ++unanswered >= UNANSWERED_LIMIT) r.stop = reason_no_answer();
    return r;
}

}  // namespace orvex::alchemy
