// The session statistics (running time, gains, kills and deaths, drops,
// entities, the frame bytes, rates and the time to the next level),
// the once-a-second tick, and the currencies of an inventory update with
// the Arena Coin total.

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/i18n/units.h"
#include "core/text.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/character/stat_format.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

void CharacterTab::show_kd() {
    // Each count under its word of "Öldürme / Ölüm", in the reader's order.
    set_source_text(lbl_stat_kd, in_reading_order(as_given(QString::number(session_.kills) + QStringLiteral(" / ") +
                                                          QString::number(session_.deaths))));
}

void CharacterTab::record_kill() {
    session_.record_kill();
    show_kd();
}

void CharacterTab::record_death() {
    session_.record_death();
    show_kd();
}

void CharacterTab::record_drop() {
    session_.record_drop();
    set_source_text(lbl_stat_drops, as_given(QString::number(session_.drops)));
}

std::uint64_t CharacterTab::traffic_total() const { return ws_ ? ws_->bytes_received + ws_->bytes_sent : 0; }

void CharacterTab::reset_session_statistics() { restart_session(last_session_record()); }

void CharacterTab::start_for_another_character() {
    restart_session(std::nullopt);
    // The friend and block lists (and their counts on the buttons) were the
    // last character's; the sub-pages ask for this one's when shown. The
    // client forgets her lists with her record right after the pages are
    // told (what they end still goes out in her session), so the pages
    // read them on the next turn.
    set_source_text(btn_sub_friends, SourceText(QStringLiteral("👥 Arkadaşlar")));
    set_source_text(btn_sub_block, SourceText(QStringLiteral("🚫 Engelliler")));
    QTimer::singleShot(0, this, [this] {
        sync_list_page(2);
        sync_list_page(3);
    });
}

void CharacterTab::restart_session(const std::optional<charpage::SessionRecord>& base) {
    session_.reset(base);
    traffic_base_ = traffic_total();
    set_source_text(lbl_stat_traffic, as_given_ltr(charpage::traffic_text(0)));
    gains_shown_.reset();
    const charpage::Rates none;
    set_source_text(lbl_stat_duration, as_given(charpage::duration_text(0)));
    for (QLabel* l : {lbl_stat_gained_exp, lbl_stat_gained_sp, lbl_stat_gained_gold, lbl_stat_drops})
        set_source_text(l, as_given(QStringLiteral("0")));
    show_kd();
    set_source_text(lbl_stat_exp_min, none.per_minute);
    set_source_text(lbl_stat_exp_hour, none.per_hour);
    set_source_text(lbl_stat_lvl_eta, none.level_eta);
}

void CharacterTab::_on_open_drop_details() {
    if (hooks_.show_item_logs) hooks_.show_item_logs();
}

void CharacterTab::_tick_session_statistics() {
    bool bot_on = false;
    if (hooks_.is_bot_running && hooks_.is_bot_running())
        bot_on = true;
    else if (hooks_.engine_is_active && hooks_.engine_is_active())
        bot_on = true;
    session_.tick(bot_on);
    const std::int64_t secs = session_.bot_running_seconds;
    set_source_text(lbl_stat_duration, as_given(charpage::duration_text(secs)));
    set_source_text(lbl_stat_entities, as_given(QString::number(ws_ ? qint64(ws_->entities.size()) : 0)));
    set_source_text(lbl_stat_traffic, as_given_ltr(charpage::traffic_text(traffic_total() - std::min(traffic_base_, traffic_total()))));
    // No record comes while the connection is down: the word follows the
    // live state here.
    if (const CharacterStats* st = last_stats()) refresh_identity(*st);
    const charpage::Rates r = charpage::session_rates(last_session_record(), secs, session_.gained_exp);
    set_source_text(lbl_stat_exp_min, r.per_minute);
    set_source_text(lbl_stat_exp_hour, r.per_hour);
    set_source_text(lbl_stat_lvl_eta, r.level_eta);
    if (!_server_buffs.empty()) _refresh_active_buffs_table();
    _refresh_arena_coin_label();
}

// ---- Currencies -------------------------------------------------------------

namespace {

std::optional<std::int64_t> currency(const bj::value* v) {
    const auto d = json::try_float(v);
    if (!d || v->is_bool()) return std::nullopt;
    const double r = std::nearbyint(*d);
    if (r >= 9223372036854775808.0 || r < -9223372036854775808.0) return std::nullopt;
    return std::int64_t(r);
}

}  // namespace

void CharacterTab::on_inventory_updated(const bj::object& inv) {
    // The next stats record writes its currencies again (the labels show
    // whichever source wrote last).
    currencies_shown_.reset();
    gains_shown_.reset();
    if (const bj::value* g = inv.if_contains("gold"); g && !g->is_null()) {
        if (const auto gold = currency(g)) {
            set_source_text(lbl_gold, as_given(text::grouped(*gold)));
            session_.take_gold(*gold);
            set_source_text(lbl_stat_gained_gold, as_given(text::grouped(session_.gained_gold)));
        }
    }
    const bj::value* gift = inv.if_contains("giftSilk");
    if (!inv.contains("giftSilk")) gift = inv.contains("gift_silk") ? inv.if_contains("gift_silk") : inv.if_contains("diamond");
    if (gift && !gift->is_null())
        if (const auto v = currency(gift)) set_source_text(lbl_gift_silk, as_given(text::grouped(*v)));
    if (const bj::value* silk = inv.if_contains("silk"); silk && !silk->is_null())
        if (const auto v = currency(silk)) set_source_text(lbl_silk, as_given(text::grouped(*v)));
    _refresh_arena_coin_label();
}

charpage::ArenaCoins CharacterTab::_compute_total_arena_coins() const {
    charpage::ArenaCoinSources s;
    if (const InventoryRecordsView* page = hooks_.inventory_records ? hooks_.inventory_records() : nullptr) {
        s.page_bag = &page->raw_bag_items();
        s.page_bank = &page->raw_storage_items();
    }
    if (ws_) s.client_inventory = &ws_->inventory;
    return charpage::count_arena_coins(s);
}

void CharacterTab::_refresh_arena_coin_label() {
    if (!lbl_arena_coin) return;
    const charpage::ArenaCoins c = _compute_total_arena_coins();
    if (shown_coins_ && *shown_coins_ == c) return;
    shown_coins_ = c;
    set_source_text(lbl_arena_coin, as_given(text::grouped(c.total)));
    set_source_text(lbl_arena_coin,
                    SourceText(QStringLiteral("Envanter: {1}  |  Banka (Depo): {2}  |  Toplam: {3}"),
                               {plain(text::grouped(c.bag)), plain(text::grouped(c.bank)), plain(text::grouped(c.total))}),
                    TextRole::ToolTip);
}

}  // namespace orvex
