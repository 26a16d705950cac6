#include "ui/tabs/job/job_tab.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/app_paths.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/sat_math.h"
#include "core/text.h"
#include "core/world/character_stats.h"
#include "ui/page_sight.h"
#include "ui/tabs/job/caravan_tables.h"
#include "ui/tabs/job/job_caravan_port.h"
#include "ui/tabs/job/job_texts.h"
#include "ui/widgets/elided_cells.h"
#include "ui/tabs/job/trade_channel.h"
#include "ui/tabs/job/trade_lookups.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

JobTab::JobTab(VavUvoWsClient* client, Hooks hooks, QWidget* parent, const QString& icons_dir)
    : QWidget(parent),
      ws_(client),
      hooks_(std::move(hooks)),
      caravan_port_(std::make_unique<JobCaravanPort>(*this)),
      caravan_(*caravan_port_) {
    _init_ui(icons_dir.isEmpty() ? join_path(get_bundle_dir(), {QStringLiteral("ui"), QStringLiteral("icons")})
                                 : icons_dir);
    _job_timer = new QTimer(this);
    connect(_job_timer, &QTimer::timeout, this, [this] { _on_job_tick(); });
    _job_timer->start(JOB_TICK_MS);
    // The cast bar's timer runs only while a cast is under way: a delivery
    // or the job tick that finds one starts it, its own tick after the cast
    // stops it (an idle bot had it waking the interface ten times a second).
    _cast_timer = new QTimer(this);
    _cast_timer->setInterval(CAST_TICK_MS);
    connect(_cast_timer, &QTimer::timeout, this, [this] { _on_cast_bar_tick(); });
}

void JobTab::_pace_cast_timer() {
    const CharacterStats* st = current_stats();
    const bool casting = st && st->job_cast_active;
    if (casting && !_cast_timer->isActive())
        _cast_timer->start();
    else if (!casting && _cast_timer->isActive())
        _cast_timer->stop();
}

JobTab::~JobTab() = default;

CharacterStats* JobTab::current_stats() const {
    if (_last_stats) return _last_stats;
    return ws_ ? &ws_->stats : nullptr;
}

double JobTab::now() const { return ws_ ? ws_->now() : 0.0; }

void JobTab::log(const QString& line) const {
    if (ws_) ws_->log(line);
}

bool JobTab::can_send() const { return ws_ && ws_->requests_reach_server(); }

void JobTab::user_edit() { settings_changed(); }

// ---- Writes that skip what did not change ------------------------------------------

void JobTab::set_sheet(QWidget* w, const QString& sheet) {
    if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

void JobTab::set_enabled(QWidget* w, bool on) {
    if (w->testAttribute(Qt::WA_ForceDisabled) == on) w->setEnabled(on);
}

void JobTab::set_bar(QProgressBar* bar, int value, const SourceText& format) {
    if (bar->value() != value) bar->setValue(value);
    set_source_text(bar, format);
}

// ---- Channels and the gate ----------------------------------------------------------

qint64 JobTab::_get_current_channel() const { return job::current_channel(hooks_); }
qint64 JobTab::_get_trade_channel() const { return job::trade_channel(hooks_); }
bool JobTab::_is_caravan_pet_unlocked(const CharacterStats* st) const { return job::caravan_pet_unlocked(st, hooks_); }

// ---- Route, goods and the cost preview -------------------------------------------------

std::pair<QString, QString> JobTab::route_pair() const {
    const QStringList pair = cmb_caravan_route ? cmb_caravan_route->currentData().toStringList() : QStringList();
    if (pair.size() == 2) return {pair[0], pair[1]};
    return {QStringLiteral("Donwhang"), QStringLiteral("Hotan")};
}

std::optional<std::pair<qint64, qint64>> JobTab::_get_live_good_prices(const QString& good_id) const {
    return job::live_good_prices(ws_ ? &ws_->trade_shop_data : nullptr, good_id);
}

void JobTab::_on_caravan_dir_changed() {
    const QString from = route_pair().first;
    const job::CityGoods& goods = job::goods_of(from.toStdString());
    {
        const QSignalBlocker block(cmb_trade_good);
        cmb_trade_good->clear();
        for (const job::TradeGood& g : goods.goods)
            add_source_item(cmb_trade_good, SourceText(QString::fromUtf8(g.label.data(), qsizetype(g.label.size()))),
                            QString::fromUtf8(g.id.data(), qsizetype(g.id.size())));
    }
    _update_trade_cost_preview();
}

void JobTab::_update_trade_cost_preview() {
    ++cost_preview_runs_;
    // The cost of the quantity as typed; beside a text the box cannot
    // take, its line in place of a cost.
    const Held<int> typed = spn_trade_qty->preview();
    if (typed.refusal) {
        set_source_text(lbl_trade_cost, refusal_beside(*typed.refusal));
        return;
    }
    const QVariant data = cmb_trade_good->currentData();
    const QString gid = data.isValid() ? data.toString() : QStringLiteral("trade_wc_01");
    const auto prices = _get_live_good_prices(gid);
    if (!prices) {
        set_source_text(lbl_trade_cost, job::unknown_price_text());
        return;
    }
    // What the purchase takes: the cargo's free slots and the gold. Mid-trip
    // it prices what the trip carries: the whole cargo and the gold the
    // purchase had, the gold left plus what the goods aboard cost (the gold
    // left alone would price a fraction of it, the sale's gold more than
    // the gold let the trip buy).
    std::optional<int> free;
    qint64 gold = 0;
    if (const CharacterStats* st = _last_stats) {
        const qint64 aboard = std::max(0, st->trade_goods_count);
        free = aboard > 0 ? job::cargo_slots(*st) : job::free_cargo_slots(*st);
        gold = sat_add(st->gold, sat_mul(aboard, prices->first));
    }
    const int qty = job::fitted_quantity(typed.number, free, gold, prices->first);
    set_source_text(lbl_trade_cost, job::cost_preview_text(prices->first, prices->second, qty));
}

void JobTab::_on_safe_1star_toggled(bool checked) {
    if (checked) take_value(spn_trade_qty, 1);
    spn_trade_qty->setEnabled(!checked);
    _update_trade_cost_preview();
}

QString JobTab::_detect_current_city_name(const CharacterStats& st) const {
    return job::detect_city_name(ws_ ? ws_->zone_id : QString(), &st.position);
}

void JobTab::_refresh_caravan_stats_banner(const CharacterStats& st) {
    const CaravanRunState& run = caravan_.state();
    set_source_text(lbl_caravan_stats,
                    job::caravan_banner_line(run._caravan_trips_done, st, run._caravan_start_ts, now()));
}

void JobTab::start_for_another_character() {
    _user_stopped_caravan = false;
    caravan_.count_afresh();
    // The trade totals are the record's, which starts afresh with her; the
    // next statistics delivery draws the banner from it.
}

void JobTab::_update_caravan_eta(const CharacterStats& st, double t) {
    const CaravanRunState& run = caravan_.state();
    const bool walking = run._auto_caravan_running && run.phase == CaravanPhase::WALK_SELL_NPC;
    double dist = 0.0;
    if (walking) {
        const job::TradeNpc* npc = job::trade_npc_of(run._caravan_to_city.toStdString());
        if (!npc) npc = &job::TRADE_NPCS[1];
        dist = std::hypot(st.position.x - npc->x, st.position.z - npc->z);
    }
    set_source_text(lbl_caravan_eta, job::caravan_eta_line(walking, dist, st.trade_walk_progress, run._walk_sell_start_ts, t));
}

// ---- The job tick and the pet's care ------------------------------------------------

void JobTab::_on_job_tick() {
    // A cast the server began without a delivery since is followed from here.
    if (!_cast_timer->isActive()) _pace_cast_timer();
    CharacterStats* st = _last_stats;
    if (!st || !ws_ || !ws_->is_running.load()) return;
    // The pet's care and the caravan below run seen or not; the lines that
    // show them only in sight, and at the next show.
    const bool seen = in_sight(this);
    if (seen)
        _refresh_pet_lock_and_pots(*st);
    else
        display_stale_ = true;
    const double t = now();
    const bool unlocked = _is_caravan_pet_unlocked(st);
    if (_pending_remove_suit) _tick_pending_remove_suit(*st, t);
    if (unlocked && chk_auto_pet_hp->isChecked() && st->mount_active && st->mount_max_hp > 0) {
        const double pct = double(st->mount_hp) / double(st->mount_max_hp) * 100.0;
        if (pct <= spn_pet_hp_pct->value() && t >= st->trade_kit_cd_until) ws_->heal_mount();
    }
    // The pill cures the pet's own statuses; three pills that change
    // nothing end the attempts until the statuses change.
    const bj::array& statuses = st->mount_statuses;
    if (statuses != pill_statuses_) {
        pill_statuses_ = statuses;
        pills_for_statuses_ = 0;
    }
    if (unlocked && chk_auto_abnormal->isChecked() && !statuses.empty() && t - _last_abnormal_ts >= PILL_SPACING_S) {
        if (pills_for_statuses_ >= PILLS_PER_STATUS) {
            if (pills_for_statuses_ == PILLS_PER_STATUS) {
                ++pills_for_statuses_;
                log(QStringLiteral("[!] Kervan petinin anormal durumu 3 ilaçla geçmedi; durum değişene kadar yeni ilaç "
                                   "kullanılmayacak."));
            }
        } else {
            _last_abnormal_ts = t;
            if (ws_->cure_abnormal_status(true)) ++pills_for_statuses_;
        }
    }
    // A run a lost connection interrupted resumes once per connection,
    // never after the user's own stop; only once requests reach the server
    // (a refused start would use the connection's one resume up).
    if (!caravan_.running() && unlocked && !_user_stopped_caravan && !_auto_resumed_this_conn && can_send() &&
        caravan_to_resume(*st, t)) {
        _auto_resumed_this_conn = true;
        log(QStringLiteral("[🐪 Oto Kervan] Yarım kalan kervan tespit edildi — otomatik olarak kaldığı yerden devam "
                           "ediliyor!"));
        _on_toggle_auto_caravan();
    }
    // Tested again: a run resumed above takes its first step now.
    if (caravan_.running()) _tick_auto_caravan(*st, t);
    if (!seen) return;
    _refresh_caravan_stats_banner(*st);
    _update_caravan_eta(*st, t);
}

void JobTab::_refresh_pet_lock_and_pots(const CharacterStats& st) {
    const bool unlocked = _is_caravan_pet_unlocked(&st);
    const qint64 ch = _get_current_channel();
    const qint64 trade_ch = _get_trade_channel();
    const QString job_type = job::job_type_text(st);
    set_enabled(pet_body_widget, unlocked);
    if (unlocked) {
        if (!lbl_pet_lock_banner->isHidden()) lbl_pet_lock_banner->setVisible(false);
    } else {
        // At most two reasons: the channel, then the job or the suit.
        std::vector<SourceText> reasons;
        if (ch != trade_ch)
            reasons.emplace_back(QStringLiteral("Kanal: <b>CH {1}</b> (CH {2} - Trader gerekli)"),
                                 std::vector<SourceText::Arg>{plain(ch == 0 ? QStringLiteral("?") : QString::number(ch)),
                                                              plain(QString::number(trade_ch))});
        const QString low = job_type.toLower();
        if (!job::is_trader_job(job_type))
            reasons.emplace_back(QStringLiteral("Meslek: <b>{1}</b> (Tüccar gerekli)"),
                                 std::vector<SourceText::Arg>{job::job_title_markup(st.job_type)});
        else if (!st.job_active)
            reasons.emplace_back(QStringLiteral("Kıyafet: <b>Çıkarılmış</b> (Giyili olmalı)"));
        const SourceText why = reasons.size() == 2 ? SourceText(QStringLiteral("{1} · {2}"), {reasons[0], reasons[1]})
                               : reasons.size() == 1 ? reasons[0]
                                                     : SourceText();
        set_source_text(lbl_pet_lock_banner,
                        SourceText(QStringLiteral("🔒 Kervan Peti Pasif — Kanal {1} (Trader)'da Tüccar kıyafeti giyildiğinde "
                                                  "aktif olur. ({2})"),
                                   {plain(QString::number(trade_ch)), why}));
        if (lbl_pet_lock_banner->isHidden()) lbl_pet_lock_banner->setVisible(true);
    }
    const double t = now();
    if (ws_ && (!supplies_read_ts_ || t - *supplies_read_ts_ >= SUPPLY_LINES_S || t < *supplies_read_ts_)) {
        supplies_read_ts_ = t;
        const VavUvoWsClient::PetItemPick kit = ws_->find_pet_hp_pot();
        set_source_text(lbl_pet_hp_pot_info,
                 kit.total_qty > 0 ? SourceText(QStringLiteral("🧪 <b style='color:#4ADE80;'>{1}</b> <span style='color:#FBBF24;'>(x{2})</span>"),
                                                {plain(kit.name), plain(text::grouped(kit.total_qty))})
                                   : SourceText(QStringLiteral("🧪 <b style='color:#F87171;'>Recovery Kit Yok (x0)</b>")));
        const VavUvoWsClient::PetItemPick pill = ws_->find_abnormal_pill();
        set_source_text(lbl_abnormal_pot_info,
                 pill.total_qty > 0 ? SourceText(QStringLiteral("💊 <b style='color:#38BDF8;'>{1}</b> <span style='color:#FBBF24;'>(x{2})</span>"),
                                                 {plain(pill.name), plain(text::grouped(pill.total_qty))})
                                    : SourceText(QStringLiteral("💊 <b style='color:#F87171;'>Hap Yok (x0)</b>")));
    }
    set_outside_line(lbl_abnormal_status, job::status_names_line(st.mount_statuses));  // the server's names
}

}  // namespace orvex
