// The alchemy tab's runs: start, single steps, the advanced elixir, the
// loop timer, the steps carried out over the client and the answers.

#include <QCheckBox>
#include <QSpinBox>
#include <QTimer>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "ui/refused_start.h"
#include "ui/tabs/alchemy/alchemy_tab.h"
#include "ui/widgets/typed_amount.h"

namespace orvex {

namespace bj = boost::json;
using alchemy::Action;
using alchemy::ItemData;

namespace {

// The resume of a take-off that a stop overtook: the piece is worn again
// once it lies in the bag.
const QString WEAR_AGAIN = QStringLiteral("wear_again");

bj::value slot_value(const QString& source, const QString& key) {
    if (source == QLatin1String("equip")) return bj::value(bj::string(key.toStdString()));
    return bj::value(key.toLongLong());
}

}  // namespace

void AlchemyTab::sync_timer() {
    if (loop_.needs_timer()) {
        if (!_loop_timer->isActive()) _loop_timer->start();
    } else {
        _loop_timer->stop();
        // Nothing pending: the piece is worn again or stays in the bag.
        wheel_.release();
    }
}

bool AlchemyTab::worn_run_refused(const std::optional<TargetItem>& t) {
    if (!t || t->source != QLatin1String("equip") || !ws || wheel_) return false;
    const std::optional<SteeringOwner> owner = ws->steering_owner();
    if (!owner) return false;
    const SourceText line(QStringLiteral("[!] Simya başlamadı: karakteri şu an {1} yönetiyor (giyili ekipman çıkarılamaz)."),
                          {steering_owner_text(*owner)});
    show_refused_start(this, line);
    show_run_refused(line);
    return true;
}

bool AlchemyTab::typed_run_refused(bool stone) {
    const std::optional<SourceText> why = stone ? refused_typing_line({spn_stone_max, spn_delay_ms})
                                                : refused_typing_line({spn_target_plus, spn_delay_ms, spn_powder_min_plus});
    if (!why) return false;
    show_run_refused(SourceText(QStringLiteral("[!] Simya başlamadı: {1}"), {*why}));
    return true;
}

void AlchemyTab::show_run_refused(const SourceText& line) {
    _append_log(line);
    // Where the user pressed too: the log is a sub-tab away.
    _set_state_text(SourceText(QStringLiteral("<span style='color:#F87171; font-weight:bold;'>{1}</span>"), {line}));
}

alchemy::Target AlchemyTab::target_facts(const std::optional<TargetItem>& t) const {
    alchemy::Target f;
    if (!t) return f;
    f.present = true;
    f.worn = t->source == QLatin1String("equip");
    f.equip_key = t->key;
    const bj::value* p = json::get(*t->it, "plus");
    f.plus = json::is_empty(p) ? 0 : int(alchemy::whole(p).value_or(0));
    f.degree = alchemy::infer_item_degree(t->iid, *t->it, *t->def);
    f.equip_type = alchemy::infer_equip_type(*t->it, *t->def);
    f.counters = alchemy::item_counters(*t->it, ItemData::game().alchemy);
    return f;
}

alchemy::Materials AlchemyTab::materials_for(const alchemy::Views& v, const alchemy::Target& t) const {
    const ItemData& d = ItemData::game();
    alchemy::Materials m;
    m.immortal = alchemy::find_counter_stone_slot(v, d, QStringLiteral("immortal"), t.degree);
    m.astral = alchemy::find_counter_stone_slot(v, d, QStringLiteral("astral"), t.degree);
    m.lucky = alchemy::find_counter_stone_slot(v, d, QStringLiteral("lucky"), t.degree);
    m.elixir = alchemy::find_matching_elixir_slot(v, d, t.equip_type);
    m.powder = alchemy::find_matching_powder_slot(v, d, t.degree);
    // The lowest free bag slot within the capacity (96 when none is given).
    const bj::object* inv = inventory();
    qint64 cap = inv ? alchemy::whole(json::get(*inv, "bag_capacity")).value_or(0) : 0;
    if (cap <= 0) cap = 96;
    for (int s = 0; s < cap && s < 10000; ++s)
        if (!v.bag.count(s)) {
            m.free_slot = s;
            break;
        }
    return m;
}

void AlchemyTab::carry_out(const Action& a, const QString& resume) {
    const auto t = _get_selected_target_item();
    switch (a.kind) {
    case Action::None:
        return;
    case Action::Stop:
        stop_alchemy(a.reason);
        return;
    case Action::TakeOff: {
        // From here until the piece is worn again the run steers.
        if (ws && !wheel_) {
            if (worn_run_refused(t)) {
                stop_alchemy();
                return;
            }
            wheel_ = ws->claim_steering(SteeringKind::Alchemy, t->key);
        }
        const bool went = hooks_.unequip_item ? hooks_.unequip_item(t->key, a.slot)
                                              : (ws && ws->unequip_item(bj::value(bj::string(t->key.toStdString())), a.slot));
        if (!went) {
            stop_alchemy(alchemy::reason_disconnected());
            return;
        }
        const QString key = t->key;
        _re_equip = alchemy::TakenOff{a.slot, t->iid, key};
        _going_on.reset();
        _selected_target = std::make_pair(QStringLiteral("bag"), QString::number(a.slot));
        loop_.took_off(key, a.slot, now(), resume);
        _append_log(SourceText(QStringLiteral("🛡️ VavUVO kuralı: Giyili ekipman ({1}) otomatik çanta #{2} slotuna çıkarılıyor..."),
                               {plain(key), plain(QString::number(a.slot))}));
        sync_timer();
        return;
    }
    case Action::SendEnhance:
    case Action::SendStone: {
        // The gate and the send in one turn: nothing is counted for a
        // request that cannot go out.
        if (!gate()) {
            stop_alchemy(alchemy::reason_disconnected());
            return;
        }
        loop_.sent(now(), a.run_stone);
        const bj::value src(bj::string(t->source.toStdString()));
        const bj::value key = slot_value(t->source, t->key);
        if (a.kind == Action::SendEnhance) {
            ++_stat_elixir;
            if (a.powder) ++_stat_powder;
            _update_stats_ui();
            const bj::value elixir(a.slot);
            const bj::value powder = a.powder ? bj::value(*a.powder) : bj::value(nullptr);
            if (hooks_.enhance_item) hooks_.enhance_item(src, key, elixir, powder);
            else if (ws) ws->enhance_item(src, key, elixir, powder);
        } else {
            ++_stat_stone;
            _update_stats_ui();
            const bj::value stone(a.slot);
            if (hooks_.apply_stone) hooks_.apply_stone(src, key, stone);
            else if (ws) ws->apply_stone(src, key, stone);
        }
        _append_log(a.line);
        return;
    }
    }
}

// ---- Actions ----------------------------------------------------------------------------------

void AlchemyTab::_action_start_enhance() {
    if (!gate()) {
        _append_log(QStringLiteral("[!] Oyuna bağlı olmadan simya başlatılamaz."));
        return;
    }
    if (typed_run_refused(false)) return;
    if (!_get_selected_target_item()) {
        refresh_inventory_items();
        if (!_get_selected_target_item()) {
            _append_log(QStringLiteral("[!] Soldaki envanterden hedef ekipman seçin."));
            return;
        }
    }
    if (worn_run_refused(_get_selected_target_item())) return;
    loop_.start(QStringLiteral("enhance"));
    _set_state_text(SourceText(QStringLiteral("<span style='color:#10B981; font-weight:bold;'>⚗️ Otomatik Artı Basma Çalışıyor...</span>")));
    _append_log(SourceText(QStringLiteral("Otomatik Artı Basma başlatıldı (Hedef: +{1})."),
                           {plain(QString::number(spn_target_plus->value()))}));
    sync_timer();
}

void AlchemyTab::end_run_quietly() {
    // A single step ends a run without a stop line, and says so. The piece
    // the run took off stays off for the step, which wears it again at its
    // end (the claim stays meanwhile: the caller's step comes first).
    const bool was_running = !loop_.mode.isEmpty();
    loop_.stop();
    if (was_running) _set_state_text(SourceText(QStringLiteral("<span style='color:#FBBF24;'>Durduruldu</span>")));
}

void AlchemyTab::_action_single_enhance() {
    if (!gate() || typed_run_refused(false)) return;
    end_run_quietly();
    _try_one_enhance_step(true);
    sync_timer();
}

void AlchemyTab::_action_start_stone() {
    if (!gate()) {
        _append_log(QStringLiteral("[!] Oyuna bağlı olmadan taş basılamaz."));
        return;
    }
    if (typed_run_refused(true)) return;
    if (!_selected_stone_slot) {
        _append_log(QStringLiteral("[!] Soldaki envanterden bir taş seçin."));
        return;
    }
    if (worn_run_refused(_get_selected_target_item())) return;
    loop_.start(QStringLiteral("stone"));
    _set_state_text(SourceText(QStringLiteral("<span style='color:#38BDF8; font-weight:bold;'>💎 Otomatik Taş Basma Çalışıyor...</span>")));
    _append_log(QStringLiteral("Otomatik Taş Basma başlatıldı."));
    sync_timer();
}

void AlchemyTab::_action_single_stone() {
    if (!gate() || typed_run_refused(true)) return;
    end_run_quietly();
    _try_one_stone_step();
    sync_timer();
}

void AlchemyTab::_action_apply_adv() {
    if (!gate()) return;
    const auto t = _get_selected_target_item();
    if (t && t->source == QLatin1String("equip")) {
        // A worn target goes to the bag first; the elixir follows once it is there.
        const alchemy::Materials m = materials_for(_get_bag_and_equip(), target_facts(t));
        Action a;
        if (m.free_slot) {
            a.kind = Action::TakeOff;
            a.slot = *m.free_slot;
        } else {
            a.kind = Action::Stop;
            a.reason = QStringLiteral("Çantada boş yer yok — giyili ekipman çıkarılamadı!");
        }
        carry_out(a, QStringLiteral("adv"));
        return;
    }
    if (!t || !_selected_adv_slot) {
        _append_log(QStringLiteral("[!] Hedef ekipman veya Advanced Elixir seçilmedi."));
        return;
    }
    const bj::value src(bj::string(t->source.toStdString()));
    const bj::value key = slot_value(t->source, t->key);
    const bj::value adv(*_selected_adv_slot);
    if (hooks_.apply_advanced_elixir) hooks_.apply_advanced_elixir(src, key, adv);
    else if (ws) ws->apply_advanced_elixir(src, key, adv);
    // Outside a run the elixir is a single step: its answer (or its
    // give-up) ends it and wears a piece taken off for it again.
    if (loop_.mode.isEmpty()) loop_.sent(now(), false);
    _append_log(SourceText(QStringLiteral("Advanced Elixir uygulanıyor (Slot #{1})..."),
                           {plain(QString::number(*_selected_adv_slot))}));
    sync_timer();
}

void AlchemyTab::stop_alchemy(const SourceText& reason) {
    std::optional<alchemy::TakeOff> on_its_way = loop_.take_off;
    loop_.stop();
    _set_state_text(reason.is_empty()
                        ? SourceText(QStringLiteral("<span style='color:#FBBF24;'>Durduruldu</span>"))
                        : SourceText(QStringLiteral("<span style='color:#FBBF24;'>Durduruldu ({1})</span>"), {reason}));
    if (!reason.is_empty()) _append_log(SourceText(QStringLiteral("[⏹] {1}"), {reason}));
    // A piece still on its way to the bag is worn again once it is there,
    // within the take-off's own bound (whose give-up ends the wait).
    if (on_its_way && now() - on_its_way->sent_at < alchemy::TAKE_OFF_GIVE_UP_S && _re_equip &&
        chk_re_equip_after->isChecked() && gate()) {
        on_its_way->resume = WEAR_AGAIN;
        loop_.take_off = on_its_way;
    } else {
        wear_taken_off_again();
    }
    // Last: the claim goes once the piece is asked back on.
    sync_timer();
}

void AlchemyTab::wear_taken_off_again() {
    // The option off: the piece stays in the bag, remembered.
    if (!_re_equip || !chk_re_equip_after->isChecked()) return;
    const alchemy::TakenOff piece = *std::exchange(_re_equip, std::nullopt);
    if (!alchemy::still_holds(_get_bag_and_equip(), piece) || !gate()) return;
    // Wearing is an action on the character: asked of the steering claim
    // like every other, unless the run already holds it.
    if (ws && !wheel_) {
        wheel_ = ws->claim_steering(SteeringKind::Alchemy, piece.equip_key);
        if (!wheel_) {
            _re_equip = piece;  // the next end tries again
            const std::optional<SteeringOwner> owner = ws->steering_owner();
            _append_log(SourceText(QStringLiteral("[!] Giyili ekipman geri kuşanılmadı: karakteri şu an {1} yönetiyor (çanta #{2})."),
                                   {owner ? SourceText::Arg(steering_owner_text(*owner)) : SourceText::Arg(plain(QStringLiteral("?"))),
                                    plain(QString::number(piece.bag_slot))}));
            return;
        }
    }
    if (hooks_.use_item) hooks_.use_item(piece.bag_slot);
    else if (ws) ws->use_item(piece.bag_slot);
    _append_log(SourceText(QStringLiteral("🛡️ Simya tamamlandı — çanta #{1} ekipmanı otomatik geri kuşanılıyor!"),
                           {plain(QString::number(piece.bag_slot))}));
    // The next step takes the same piece off again, not the grid's first item.
    if (_selected_target == std::make_pair(QStringLiteral("bag"), QString::number(piece.bag_slot))) {
        _going_on = piece;
        _going_on_at = now();
    }
}

void AlchemyTab::on_bot_stopped() {
    if (loop_.needs_timer()) stop_alchemy();
}

void AlchemyTab::on_world_entered() {
    _re_equip.reset();
    _going_on.reset();
}

void AlchemyTab::start_for_another_character() { on_world_entered(); }

// ---- The loop -----------------------------------------------------------------------------------

void AlchemyTab::_auto_tick() {
    bool arrived = false;
    if (loop_.take_off) {
        const alchemy::Views v = _get_bag_and_equip();
        arrived = v.bag_at(loop_.take_off->bag_slot) && !v.equip_at(loop_.take_off->equip_key);
    }
    const alchemy::TickResult r = loop_.tick(now(), options(), gate(), arrived);
    switch (r.kind) {
    case alchemy::TickResult::Nothing:
        break;
    case alchemy::TickResult::Stop:
        stop_alchemy(r.reason);
        break;
    case alchemy::TickResult::Resume:
        resume(r.resume);
        break;
    case alchemy::TickResult::Step:
        if (loop_.mode == QLatin1String("enhance")) _try_one_enhance_step(false);
        else if (loop_.mode == QLatin1String("stone")) _try_one_stone_step();
        break;
    }
    sync_timer();
}

void AlchemyTab::resume(const QString& action) {
    if (action == QLatin1String("single_enhance")) _try_one_enhance_step(true);
    else if (action == QLatin1String("single_stone")) _try_one_stone_step();
    else if (action == QLatin1String("adv")) _action_apply_adv();
    else if (action == WEAR_AGAIN) wear_taken_off_again();
}

void AlchemyTab::_try_one_enhance_step(bool single) {
    const auto t = _get_selected_target_item();
    const alchemy::Target f = target_facts(t);
    const alchemy::Views v = _get_bag_and_equip();
    carry_out(loop_.enhance_step(f, materials_for(v, f), options(), single),
              single ? QStringLiteral("single_enhance") : QString());
}

void AlchemyTab::_try_one_stone_step() {
    const auto t = _get_selected_target_item();
    const alchemy::Target f = target_facts(t);
    const alchemy::Views v = _get_bag_and_equip();
    const bool stone_in_bag = _selected_stone_slot && v.bag_at(*_selected_stone_slot);
    carry_out(loop_.stone_step(f, stone_in_bag, _selected_stone_slot.value_or(-1), materials_for(v, f).free_slot, options()),
              loop_.mode.isEmpty() ? QStringLiteral("single_stone") : QString());
}

// ---- Answers ------------------------------------------------------------------------------------

void AlchemyTab::on_alchemy_event(const QString& pkt_type, const Json& data) {
    if (pkt_type == QLatin1String("alchemy.rates")) {
        // Any shape is kept as it came; the in-flight mark stays.
        _rates = data;
        _update_forge_preview();
        return;
    }
    bool hunt_owned = false;
    if (pkt_type == QLatin1String("err"))
        if (const bj::object* d = data.if_object())
            hunt_owned = hooks_.hunt_owns_error ? hooks_.hunt_owns_error(*d) : (ws && ws->error_taken_by_hunt(*d, now()));
    const bool single_in_flight = loop_.mode.isEmpty() && loop_.waiting;
    const alchemy::EventResult r = loop_.on_event(pkt_type, data, now(), options(), hunt_owned);
    if (!r.handled) return;
    _stat_ok += r.ok;
    _stat_fail += r.fail;
    if (!r.line.is_empty()) _append_log(r.line);
    // A destroyed piece is nothing to wear again.
    if (r.destroyed) _re_equip.reset();
    if (r.stop) stop_alchemy(*r.stop);
    // A single step's answer ends it.
    else if (single_in_flight && !loop_.waiting) wear_taken_off_again();
    if (r.refresh) {
        _update_stats_ui();
        refresh_inventory_items();
    }
    sync_timer();
}

}  // namespace orvex
