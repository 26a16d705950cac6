// The alchemy tab's runs: start, single steps, the advanced elixir, the
// loop timer, the steps carried out over the client and the answers.

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>

#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/item_name_text.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "ui/refused_start.h"
#include "ui/tabs/alchemy/alchemy_tab.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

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
    // The bounded waits of a wear-again keep the timer, not the claim.
    const bool waits = wear_asked_.has_value() || entry_wear_until_.has_value() || wear_due_.has_value();
    if (loop_.needs_timer() || waits) {
        if (!_loop_timer->isActive()) _loop_timer->start();
    } else {
        _loop_timer->stop();
    }
    // Nothing pending: the piece is asked back on or stays in the bag (a
    // wear-again waiting for the bag to settle keeps the claim).
    if (!loop_.needs_timer() && !wear_due_) wheel_.release();
    keep_piece_in_profile();
}

bool AlchemyTab::bag_packing() const {
    if (hooks_.bag_packing) return hooks_.bag_packing();
    return ws && ws->bag_pack_pending(ws->now());
}

bool AlchemyTab::dead() const {
    if (hooks_.dead) return hooks_.dead();
    return ws && ws->stats.is_dead();
}

bool AlchemyTab::refused_while_dead() {
    if (!dead()) return false;
    const SourceText line(QStringLiteral("[!] Karakter ölüyken simya yapılamaz."));
    _append_log(line);
    _set_state_text(SourceText(QStringLiteral("<span style='color:#F87171; font-weight:bold;'>{1}</span>"), {line}));
    return true;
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
        // The piece will be hers: nothing comes off while no character is
        // in play (another one is entering).
        const std::optional<alchemy::Owner> owner = character_in_play();
        if (!owner) {
            stop_alchemy(alchemy::reason_disconnected());
            return;
        }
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
        // A later take-off replaces what the character in play had left.
        (void)piece_in_play();
        _re_equip = alchemy::TakenOff{alchemy::BagPiece::of(a.slot, *t->it), key, *owner, false, now()};
        wear_asked_.reset();
        wear_due_.reset();
        wear_after_revive_ = false;
        _going_on.reset();
        _selected_target = std::make_pair(QStringLiteral("bag"), QString::number(a.slot));
        _target_piece = _re_equip->piece;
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
        sent_on_ = t->source == QLatin1String("bag") ? _target_piece : std::nullopt;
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
    if (refused_while_dead() || typed_run_refused(false)) return;
    if (!_get_selected_target_item()) {
        refresh_inventory_items();
        if (!_get_selected_target_item()) {
            _append_log(QStringLiteral("[!] Soldaki envanterden hedef ekipman seçin."));
            return;
        }
    }
    if (worn_run_refused(_get_selected_target_item())) return;
    note_session();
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
    if (!gate() || refused_while_dead() || typed_run_refused(false) || refused_while_packing()) return;
    end_run_quietly();
    note_session();
    _try_one_enhance_step(true);
    sync_timer();
}

void AlchemyTab::_action_start_stone() {
    if (!gate()) {
        _append_log(QStringLiteral("[!] Oyuna bağlı olmadan taş basılamaz."));
        return;
    }
    if (refused_while_dead() || typed_run_refused(true)) return;
    if (!_selected_stone_slot) {
        _append_log(QStringLiteral("[!] Soldaki envanterden bir taş seçin."));
        return;
    }
    if (worn_run_refused(_get_selected_target_item())) return;
    note_session();
    loop_.start(QStringLiteral("stone"));
    _set_state_text(SourceText(QStringLiteral("<span style='color:#38BDF8; font-weight:bold;'>💎 Otomatik Taş Basma Çalışıyor...</span>")));
    _append_log(QStringLiteral("Otomatik Taş Basma başlatıldı."));
    sync_timer();
}

void AlchemyTab::_action_single_stone() {
    if (!gate() || refused_while_dead() || typed_run_refused(true) || refused_while_packing()) return;
    end_run_quietly();
    note_session();
    _try_one_stone_step();
    sync_timer();
}

void AlchemyTab::_action_apply_adv() {
    if (!gate() || refused_while_dead() || refused_while_packing()) return;
    note_session();
    follow_chosen(_get_bag_and_equip());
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
    sent_on_ = t->source == QLatin1String("bag") ? _target_piece : std::nullopt;
    if (hooks_.apply_advanced_elixir) hooks_.apply_advanced_elixir(src, key, adv);
    else if (ws) ws->apply_advanced_elixir(src, key, adv);
    // Outside a run the elixir is a single step: its answer (or its
    // give-up) ends it and wears a piece taken off for it again.
    if (loop_.mode.isEmpty()) loop_.sent(now(), false);
    _append_log(SourceText(QStringLiteral("Advanced Elixir uygulanıyor (Slot #{1})..."),
                           {plain(QString::number(*_selected_adv_slot))}));
    sync_timer();
}

void AlchemyTab::stop_alchemy(const SourceText& reason) { end_run(reason, true); }

void AlchemyTab::end_run(const SourceText& reason, bool wear) {
    std::optional<alchemy::TakeOff> on_its_way = loop_.take_off;
    loop_.stop();
    paused_for_death_ = false;
    _set_state_text(reason.is_empty()
                        ? SourceText(QStringLiteral("<span style='color:#FBBF24;'>Durduruldu</span>"))
                        : SourceText(QStringLiteral("<span style='color:#FBBF24;'>Durduruldu ({1})</span>"), {reason}));
    if (!reason.is_empty()) _append_log(SourceText(QStringLiteral("[⏹] {1}"), {reason}));
    if (!wear) {
        // The session is over: the piece waits for her next world entry.
        if (alchemy::TakenOff* p = piece_in_play();
            p && (p->piece.follow(_get_bag_and_equip(), now(), bag_reports_) || p->piece.change))
            say_kept_for_next_entry(*p);
    } else if (on_its_way && now() - on_its_way->sent_at < alchemy::TAKE_OFF_GIVE_UP_S && _re_equip &&
               chk_re_equip_after->isChecked() && gate() && !dead()) {
        // A piece still on its way to the bag is worn again once it is
        // there, within the take-off's own bound (whose give-up ends the
        // wait).
        on_its_way->resume = WEAR_AGAIN;
        loop_.take_off = on_its_way;
    } else {
        wear_taken_off_again();
    }
    // Last: the claim goes once the piece is asked back on.
    sync_timer();
}

bool AlchemyTab::in_this_session() const { return !ws || !run_session_ || ws->session_generation() == *run_session_; }

void AlchemyTab::note_session() {
    if (ws) run_session_ = ws->session_generation();
}

void AlchemyTab::say_kept_for_next_entry(const alchemy::TakenOff& p) {
    _append_log(SourceText(
        QStringLiteral("🛡️ {1} çanta #{2} içinde kaldı: oyuna bağlı değil; karakter yeniden girince geri kuşanılacak."),
        {piece_text(p), plain(QString::number(p.piece.slot))}));
}

// ---- The piece taken off ----------------------------------------------------------------------

std::optional<alchemy::Owner> AlchemyTab::character_in_play() const {
    if (switching_) return std::nullopt;
    if (hooks_.character) return hooks_.character();
    if (!ws) return alchemy::Owner{};
    return alchemy::Owner{ws->stats.char_id, ws->stats.name};
}

void AlchemyTab::park_piece() {
    if (!_re_equip) return;
    const alchemy::TakenOff piece = *std::exchange(_re_equip, std::nullopt);
    // One piece per character: a later one replaces hers.
    std::erase_if(kept_for_others,
                  [&](const alchemy::TakenOff& k) { return alchemy::same_character(k.owner, piece.owner); });
    kept_for_others.push_back(piece);
    wear_asked_.reset();
    entry_wear_until_.reset();
    wear_due_.reset();
    wear_after_revive_ = false;
}

std::optional<alchemy::TakenOff> AlchemyTab::piece_for_profile() const {
    const std::optional<alchemy::Owner> me = character_in_play();
    if (!me) return std::nullopt;
    if (_re_equip && alchemy::same_character(_re_equip->owner, *me)) return _re_equip;
    for (const alchemy::TakenOff& k : kept_for_others)
        if (alchemy::same_character(k.owner, *me)) return k;
    return std::nullopt;
}

void AlchemyTab::keep_piece_in_profile() {
    // A take-off, a step's new record, a move by a pack, its end: her
    // profile is saved with it at once, so a kill or a crash that follows
    // still leaves her next entry the piece to wear again.
    const std::optional<alchemy::TakenOff> p = piece_for_profile();
    const bj::value now_kept = p ? alchemy::profile_record(*p) : bj::value(nullptr);
    if (switching_ || now_kept == profile_piece_) return;
    profile_piece_ = now_kept;
    settings_changed_now();
}

alchemy::TakenOff* AlchemyTab::piece_in_play() {
    const std::optional<alchemy::Owner> me = character_in_play();
    if (!me) return nullptr;
    if (_re_equip && !alchemy::same_character(_re_equip->owner, *me)) park_piece();
    if (!_re_equip) {
        const auto hers = std::find_if(kept_for_others.begin(), kept_for_others.end(), [&](const alchemy::TakenOff& k) {
            return alchemy::same_character(k.owner, *me);
        });
        if (hers != kept_for_others.end()) {
            _re_equip = *hers;
            kept_for_others.erase(hers);
        }
    }
    return _re_equip ? &*_re_equip : nullptr;
}

SourceText AlchemyTab::piece_text(const alchemy::TakenOff& p) const {
    const alchemy::Rec& def = alchemy::item_def(ItemData::game(), p.piece.item_id);
    return item_name_text(text::plain_line(alchemy::item_name_of(p.piece.record, def, p.piece.item_id)));
}

bool AlchemyTab::wear_waits(const alchemy::TakenOff& p) const {
    // A pack moves slots, and a step's report gives the piece's new record:
    // both are waited for (each within its own bound).
    return bag_packing() || p.piece.change.has_value();
}

void AlchemyTab::wear_taken_off_again(WearAt at) {
    alchemy::TakenOff* p = piece_in_play();
    // The option off: the piece stays in the bag, remembered.
    if (!p || !chk_re_equip_after->isChecked()) {
        if (std::exchange(wear_due_, std::nullopt)) sync_timer();
        return;
    }
    if (wear_waits(*p)) {
        wear_due_ = at;
        sync_timer();
        return;
    }
    wear_due_.reset();
    const alchemy::Views v = _get_bag_and_equip();
    const SourceText name = piece_text(*p);
    // Wherever the bag holds that very piece now; not there: still on its
    // way, or gone (which the inventory pass says).
    const std::optional<int> found = p->piece.follow(v, now(), bag_reports_);
    if (!found) {
        if (p->arrived) follow_taken_off(v);
        return;
    }
    const PlainArg slot = plain(QString::number(*found));
    p->arrived = true;
    // Found after her world entry: what follows says its own line.
    entry_wear_until_.reset();
    // Asked already and not yet shown worn: once is enough.
    if (wear_asked_) return;
    if (!gate()) {
        say_kept_for_next_entry(*p);
        return;
    }
    if (dead()) {
        if (!wear_after_revive_)
            _append_log(SourceText(QStringLiteral("🛡️ {1} çanta #{2} içinde bekliyor: karakter ölü; dirilince geri kuşanılacak."),
                                   {name, slot}));
        wear_after_revive_ = true;
        return;
    }
    // Wearing is an action on the character: asked of the steering claim
    // like every other, unless the run already holds it.
    if (ws && !wheel_) {
        wheel_ = ws->claim_steering(SteeringKind::Alchemy, p->equip_key);
        if (!wheel_) {
            const std::optional<SteeringOwner> owner = ws->steering_owner();
            _append_log(SourceText(QStringLiteral("[!] {1} geri kuşanılmadı: karakteri şu an {2} yönetiyor (çanta #{3})."),
                                   {name,
                                    owner ? SourceText::Arg(steering_owner_text(*owner)) : SourceText::Arg(plain(QStringLiteral("?"))),
                                    slot}));
            return;
        }
    }
    if (hooks_.use_item) hooks_.use_item(*found);
    else if (ws) ws->use_item(*found);
    switch (at) {
    case WearAt::End:
        _append_log(SourceText(QStringLiteral("🛡️ Simya tamamlandı — çanta #{1} ekipmanı otomatik geri kuşanılıyor!"), {slot}));
        break;
    case WearAt::Entry:
        _append_log(SourceText(
            QStringLiteral("🛡️ {1} önceki oturumda simya için çıkarılmıştı — çanta #{2} içinden geri kuşanılıyor..."), {name, slot}));
        break;
    case WearAt::Revive:
        _append_log(SourceText(QStringLiteral("🛡️ Karakter dirildi — {1} çanta #{2} içinden geri kuşanılıyor..."), {name, slot}));
        break;
    }
    // Remembered until the equipment shows it worn (bounded: the timer).
    wear_asked_ = WearAsked{now(), ws ? ws->session_generation() : 0};
    wear_after_revive_ = false;
    // The next step takes the same piece off again, not the grid's first item.
    if (_selected_target == std::make_pair(QStringLiteral("bag"), QString::number(*found))) {
        _going_on = *p;
        _going_on_at = now();
    }
    sync_timer();
}

void AlchemyTab::follow_taken_off(const alchemy::Views& v) {
    alchemy::TakenOff* p = piece_in_play();
    // A bag the world entry has not filled yet tells nothing, nor one a
    // pack is still moving.
    if (!p || (v.bag.empty() && v.equip.empty()) || bag_packing()) return;
    if (p->piece.follow(v, now(), bag_reports_)) {
        p->arrived = true;
        // A wear-again that waited for the bag to settle, or her world
        // entry: the piece is there, worn again at once.
        if (wear_due_) wear_taken_off_again(*wear_due_);
        else if (entry_wear_until_) wear_taken_off_again(WearAt::Entry);
        return;
    }
    // Changed by a step whose report is still due: not gone.
    if (p->piece.change) return;
    const std::optional<QString> worn = alchemy::worn_at(v, *p);
    if (!p->arrived) {
        // Still on its way to the bag; still worn once a take-off's wait is
        // over, it never came off.
        if (worn && now() - p->taken_at >= alchemy::TAKE_OFF_GIVE_UP_S) {
            _re_equip.reset();
            entry_wear_until_.reset();
            wear_due_.reset();
            sync_timer();
        }
        return;
    }
    const alchemy::TakenOff gone = *std::exchange(_re_equip, std::nullopt);
    wear_asked_.reset();
    entry_wear_until_.reset();
    wear_due_.reset();
    wear_after_revive_ = false;
    // Worn again (asked by this page or put on by hand): nothing to say.
    if (!worn)
        _append_log(SourceText(QStringLiteral("[!] {1} artık çanta #{2} içinde değil; otomatik geri kuşanılmayacak."),
                               {piece_text(gone), plain(QString::number(gone.piece.slot))}));
    sync_timer();
}

void AlchemyTab::check_wear_waits() {
    const double t = now();
    // The bag settled (its pack answered or given up, a step's report come
    // or its bound passed) without an inventory pass: the wear goes now.
    if (wear_due_) {
        alchemy::TakenOff* p = piece_in_play();
        if (!p) wear_due_.reset();
        else if (!bag_packing()) {
            (void)p->piece.follow(_get_bag_and_equip(), t, bag_reports_);
            if (!wear_waits(*p)) wear_taken_off_again(*wear_due_);
        }
    }
    if (wear_asked_ && t - wear_asked_->at >= alchemy::WEAR_CONFIRM_S) {
        const WearAsked asked = *std::exchange(wear_asked_, std::nullopt);
        alchemy::TakenOff* p = piece_in_play();
        // Said only in the session that asked; a later entry tries again.
        const bool same_session = !ws || ws->session_generation() == asked.session;
        if (p && same_session && gate())
            if (const std::optional<int> at = p->piece.follow(_get_bag_and_equip(), t, bag_reports_))
                _append_log(SourceText(QStringLiteral("[!] {1} geri kuşanılamadı: hâlâ çanta #{2} içinde."),
                                       {piece_text(*p), plain(QString::number(*at))}));
    }
    // Her entry's bag, looked at again once its pack is answered or given up.
    if (entry_wear_until_ && !wear_due_ && !bag_packing()) follow_taken_off(_get_bag_and_equip());
    if (entry_wear_until_ && t >= *entry_wear_until_ && !wear_due_) {
        entry_wear_until_.reset();
        const alchemy::Views v = _get_bag_and_equip();
        alchemy::TakenOff* p = piece_in_play();
        // Worn all along: the take-off of the last session never came.
        if (p && alchemy::worn_at(v, *p)) _re_equip.reset();
        else if (p)
            _append_log(SourceText(QStringLiteral("[!] {1} girişten sonra çanta #{2} içinde görülmedi; geri kuşanılmadı."),
                                   {piece_text(*p), plain(QString::number(p->piece.slot))}));
    }
}

void AlchemyTab::on_bot_stopped() {
    if (loop_.needs_timer()) stop_alchemy();
}

void AlchemyTab::end_for_close() {
    // As the Stop does: the piece is asked back on (or waits for its arrival).
    if (loop_.needs_timer()) stop_alchemy();
}

bool AlchemyTab::waits_at_close() const {
    // A wear-again asked and not yet shown worn, one waiting for the bag to
    // settle, or a piece still on its way to the bag to be worn once there.
    return wear_asked_.has_value() || wear_due_.has_value() ||
           (loop_.take_off && loop_.take_off->resume == WEAR_AGAIN);
}

void AlchemyTab::on_world_entered() {
    switching_ = false;
    // A run or step of the session before ends here; the entry below wears
    // the piece it left in the bag.
    if (loop_.needs_timer()) end_run(alchemy::reason_disconnected(), false);
    _going_on.reset();
    paused_for_death_ = false;
    was_dead_ = dead();
    // Her piece of an earlier session: worn again once the bag shows it.
    if (piece_in_play() && chk_re_equip_after->isChecked()) {
        wear_asked_.reset();
        entry_wear_until_ = now() + alchemy::ENTRY_WAIT_S;
        follow_taken_off(_get_bag_and_equip());
    }
    sync_timer();
}

void AlchemyTab::start_for_another_character() {
    // Her run ends in her own session, which wears her piece again while it
    // can; what stays in her bag waits for her next entry, never worn by
    // the character that comes in.
    if (loop_.needs_timer()) stop_alchemy(SourceText(QStringLiteral("Başka bir karaktere geçiliyor")));
    (void)piece_in_play();
    park_piece();
    switching_ = true;
    _going_on.reset();
    paused_for_death_ = false;
    // Her counters and the state line her run left are not his.
    _stat_ok = _stat_fail = _stat_elixir = _stat_powder = _stat_stone = 0;
    _update_stats_ui();
    set_source_text(lbl_alc_state, SourceText(QStringLiteral("Durum: <span style='color:#94A3B8;'>Hazır — soldan eşya seçin</span>")));
    sync_timer();
}

void AlchemyTab::update_stats(const CharacterStats&) { follow_life(); }

void AlchemyTab::follow_life() {
    const bool now_dead = dead();
    if (now_dead == was_dead_) return;
    was_dead_ = now_dead;
    if (now_dead) {
        // A run pauses: nothing is stepped or worn while she is dead.
        if (!loop_.mode.isEmpty() && !paused_for_death_) {
            paused_for_death_ = true;
            _set_state_text(SourceText(QStringLiteral("<span style='color:#FBBF24;'>⏸ Duraklatıldı (karakter öldü)</span>")));
            _append_log(SourceText(QStringLiteral(
                "⏸ Karakter öldü — simya duraklatıldı; dirilince durdurulup giyili ekipman geri kuşanılacak.")));
        }
        return;
    }
    // She lives again: a paused run stops (which wears the piece again); a
    // wear-again that waited for her goes out.
    if (paused_for_death_) stop_alchemy(SourceText(QStringLiteral("Karakter öldüğü için durduruldu")));
    else if (wear_after_revive_) wear_taken_off_again(WearAt::Revive);
    sync_timer();
}

// ---- The loop -----------------------------------------------------------------------------------

void AlchemyTab::_auto_tick() {
    check_wear_waits();
    // A run or step of an ended session goes no further, even where the
    // next one already opened its connection.
    if (loop_.needs_timer() && !in_this_session()) {
        end_run(alchemy::reason_disconnected(), false);
        return;
    }
    // Her death and return to life, also where no record told them.
    follow_life();
    if (dead()) {
        sync_timer();
        return;
    }
    bool arrived = false;
    if (loop_.take_off) {
        // The piece taken off, wherever the bag put it.
        const alchemy::Views v = _get_bag_and_equip();
        const bool in_bag = _re_equip ? _re_equip->piece.follow(v, now(), bag_reports_).has_value()
                                      : v.bag_at(loop_.take_off->bag_slot) != nullptr;
        arrived = in_bag && !v.equip_at(loop_.take_off->equip_key);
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
        // A pack moving the bag's slots, or the last step's report not yet
        // seen (within its own bound): the step waits.
        follow_chosen(_get_bag_and_equip());
        if (bag_packing() || (_target_piece && _target_piece->change)) break;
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

bool AlchemyTab::refused_while_packing() {
    if (!bag_packing()) return false;
    _append_log(SourceText(
        QStringLiteral("[!] Çanta şu an istifleniyor (inv.autostack); simya adımı gönderilmedi, birazdan yeniden deneyin.")));
    return true;
}

void AlchemyTab::_try_one_enhance_step(bool single) {
    // Just before the request: the target and the bag as they stand now.
    const alchemy::Views v = _get_bag_and_equip();
    follow_chosen(v);
    const auto t = _get_selected_target_item();
    const alchemy::Target f = target_facts(t);
    carry_out(loop_.enhance_step(f, materials_for(v, f), options(), single),
              single ? QStringLiteral("single_enhance") : QString());
}

void AlchemyTab::_try_one_stone_step() {
    // Just before the request: the target and the chosen stone found again
    // where they stand now; a stone that is gone is never another one.
    const alchemy::Views v = _get_bag_and_equip();
    follow_chosen(v);
    const auto t = _get_selected_target_item();
    const alchemy::Target f = target_facts(t);
    const bool stone_in_bag = _selected_stone_slot && _stone_piece && _stone_piece->holds(v);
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
    if (r.destroyed) {
        _re_equip.reset();
        wear_asked_.reset();
        wear_due_.reset();
    } else if (r.ok + r.fail > 0) {
        // First: what follows (a stop's wear-again) waits for its record.
        note_step_change(pkt_type, data, r.ok > 0);
    }
    if (r.stop) stop_alchemy(*r.stop);
    // A single step's answer ends it.
    else if (single_in_flight && !loop_.waiting) wear_taken_off_again();
    if (r.refresh) {
        _update_stats_ui();
        refresh_inventory_items();
    }
    sync_timer();
}

void AlchemyTab::note_step_change(const QString& type, const Json& data, bool success) {
    // A failed stone changes nothing; the others say what they left where
    // they can (the plus, the advanced plus).
    if (type == QLatin1String("stone.applied") && !success) return;
    if (!sent_on_) return;
    alchemy::StepChange c;
    c.until = now() + alchemy::STEP_RECORD_S;
    c.reports = bag_reports_;
    if (type == QLatin1String("item.enhanced")) c.plus = alchemy::integer_plus(json::get(data, "plus"));
    else if (type == QLatin1String("item.adv_applied")) c.adv_plus = alchemy::integer_plus(json::get(data, "advPlus"));
    const auto same = [this](const alchemy::BagPiece& b) {
        return b.slot == sent_on_->slot && b.item_id == sent_on_->item_id;
    };
    if (_target_piece && same(*_target_piece)) _target_piece->stepped(c);
    if (alchemy::TakenOff* p = piece_in_play(); p && same(p->piece)) p->piece.stepped(c);
}

}  // namespace orvex
