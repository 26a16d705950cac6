// The status bar, the 50 ms motion tick, the one-second status tick, the
// current activity and the manager telemetry record.
//
// Both ticks guard each step on its own: a failing step is reported (at most
// once a minute for a repeating one, see exception_hook) and skips only
// itself, so the telemetry is still written when a page refresh fails.

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSystemTrayIcon>
#include <QLabel>
#include <QStatusBar>
#include <QAbstractButton>
#include <chrono>
#include <utility>

#include "bot/bot_engine.h"
#include "core/errors.h"
#include "core/i18n/text_direction.h"
#include "ui/outside_tip.h"
#include "ui/theme.h"
#include "ui/tabs/map/wrapping_bar_layout.h"
#include "ui/widgets/height_follows_width.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/app_paths.h"
#include "core/crash_log.h"
#include "core/i18n/i18n.h"
#include "core/i18n/units.h"
#include "core/nav/nav_mesh.h"
#include "core/nav/zone_title.h"
#include "core/outside_words.h"
#include "core/text.h"
#include "core/world/bot_state.h"
#include "ui/login_page.h"
#include "ui/main_window.h"
#include "ui/page_sight.h"
#include "ui/teleport_walk.h"
#include "ui/widgets/window_direction.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

// Plain text, as a tile can hold a server's words (a target's name); laid
// in the window's direction whatever letters its text holds
// (ui/widgets/window_direction.h), so a tile's blanks and "│" lead it (in
// Arabic "   │   ⚔️ Farm" too).
QLabel* status_label(QWidget* row, const char* text, const char* sheet, bool written_by_ticks) {
    auto* l = new QLabel(QString::fromUtf8(text), row);
    l->setTextFormat(Qt::PlainText);
    lay_in_window_direction(l);
    l->setStyleSheet(QString::fromLatin1(sheet));
    // The ticks write these in the current language themselves.
    if (written_by_ticks) l->setProperty("_orvex_no_i18n", true);
    row->layout()->addWidget(l);
    return l;
}

QString hp_mp_text(const CharacterStats& st, const QString& sep) {
    return QStringLiteral("HP: ") + QString::number(st.current_hp) + QLatin1Char('/') + QString::number(st.max_hp) +
           sep + QStringLiteral("MP: ") + QString::number(st.current_mp) + QLatin1Char('/') +
           QString::number(st.max_mp);
}

template <class Fn>
void guarded_step(Fn&& fn) {
    run_guarded(std::forward<Fn>(fn));
}

}  // namespace

void OrvexMainWindow::_init_status_bar() {
    status_bar = new QStatusBar(this);
    setStatusBar(status_bar);
    // The tiles wrap onto a second line when the window is too narrow for
    // them in its language; none is cut.
    auto* row = new QWidget(status_bar);
    row->setObjectName(QStringLiteral("status_tiles"));
    auto* tiles = new WrappingBarLayout(row);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(0);
    status_bar->addWidget(row, 1);
    keep_height_for_width(row);
    lbl_st_hp_mp = status_label(row, "HP: 210/210   MP: 200/200", "font-weight: bold; color: #F8FAFC;", true);
    lbl_st_pos = status_label(row, "   Konum: (248.1, 445.1)", "color: #94A3B8;", false);
    lbl_st_zone = status_label(row, "   Bölge: Hotan", "color: #38BDF8; font-weight: bold;", false);
    lbl_st_channel = status_label(row, "   Kanal: CH 2", "color: #C084FC; font-weight: bold;", false);
    lbl_st_state = status_label(row, "   Durum: Hazır", "color: #22C55E; font-weight: bold;", false);
    lbl_st_activity =
        status_label(row, "   Görev: ⚪ Çevrimdışı", "color: #94A3B8; font-weight: bold;", false);
    lbl_st_notice = status_label(row, "", "color: #F87171; font-weight: bold;", false);
    lbl_st_notice->setObjectName(QStringLiteral("lbl_st_notice"));
    lbl_st_notice->hide();
}

void OrvexMainWindow::show_notice(const QString& kind, const SourceText& text) {
    const bool fresh = notice_kind_ != kind;
    notice_kind_ = kind;
    // A notice may carry a server's words: each one plain line of a bounded length.
    const SourceText shown = mended(text, &dialog_line);
    if (lbl_st_notice) {
        set_source_text(lbl_st_notice, SourceText(QStringLiteral("   ⚠️ {1}"), {shown}));
        lbl_st_notice->show();
    }
    if (!fresh) return;
    const bool hidden = isHidden() || isMinimized();
    notices_raised_.push_back({kind, hidden});
    if (!hidden) return;
    const QString title = QStringLiteral("ORVEX");
    const QString message = notification_text(orvex::render(shown));
    if (options_.tray_message) options_.tray_message(title, message);
    else if (_main_tray_icon) _main_tray_icon->showMessage(title, message, QSystemTrayIcon::Warning, 8000);
}

void OrvexMainWindow::clear_notice(const QString& kind) {
    if (notice_kind_ != kind) return;
    notice_kind_.clear();
    if (lbl_st_notice) {
        set_source_text(lbl_st_notice, SourceText());
        lbl_st_notice->hide();
    }
}

void OrvexMainWindow::_check_data_folder() {
    // Read without making it again (get_user_data_path would).
    const QString dir = user_data_path_as_is({});
    // A file the window holds gone from under it: written back below, its
    // folder made first so that the profile is held again before anything
    // is written.
    const bool lost = kept_files_.look();
    if (lost && !QFileInfo(dir).isDir()) {
        try {
            (void)get_user_data_path();
        } catch (const OrvexError&) {
            // The write-back says it failed, and tries again later.
        }
    }
    // The played profile's lock file removed or replaced under the window
    // (a folder emptied by hand that still stands, or one made anew) is
    // taken again at once, at every tick the folder is there.
    if (QFileInfo(dir).isDir()) retake_profile_lock();
    if (closing_) return;
    if (lost) write_back_held_files(dir);
    const bool there = QFileInfo(dir).isDir();
    const bool was_there = std::exchange(data_folder_seen_, there);
    // A write-back tells what it did itself.
    if (lost || there == was_there) return;
    if (there) {
        // Made anew: the settings and logs have their folder again.
        clear_notice(QStringLiteral("data_folder"));
        return;
    }
    // Each loss is a new event, also while the last one's notice is up.
    clear_notice(QStringLiteral("data_folder"));
    show_notice(QStringLiteral("data_folder"),
                SourceText(QStringLiteral("Veri klasörü silindi: {1} — ayarlar ve kayıtlar bir sonraki kayıtta yeniden "
                                          "oluşturulacak."),
                           {plain(QDir::toNativeSeparators(dir))}));
}

void OrvexMainWindow::write_back_held_files(const QString& data_dir) {
    const double now_s = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const KeptFiles::Told t = KeptFiles::told(kept_files_.write_back(now_s));
    if (t.empty()) return;
    const QString written = t.written.join(QStringLiteral(", ")), failed = t.failed.join(QStringLiteral(", "));
    if (!written.isEmpty())
        _append_log(SourceText(QStringLiteral("[+] Silinen dosyalar bellekteki hâliyle yeniden yazıldı: {1}"), {plain(written)}));
    if (!failed.isEmpty())
        _append_log(SourceText(QStringLiteral("[!] Silinen dosyalar yeniden yazılamadı: {1} — {2} sonra yeniden denenecek."),
                               {plain(failed), units::seconds(t.retry_in_s)}));
    // Each loss is a new event, also while the last one's notice is up.
    clear_notice(QStringLiteral("data_folder"));
    if (!failed.isEmpty())
        show_notice(QStringLiteral("data_folder"),
                    SourceText(QStringLiteral("Silinen dosyalar yazılamadı: {1} — {2} sonra yeniden denenecek."),
                               {plain(failed), units::seconds(t.retry_in_s)}));
    else if (t.folders.contains(data_dir))
        show_notice(QStringLiteral("data_folder"),
                    SourceText(QStringLiteral("Veri klasörü silindi: {1} — ayarlar ve kayıtlar yeniden yazıldı."),
                               {plain(QDir::toNativeSeparators(data_dir))}));
    else
        show_notice(QStringLiteral("data_folder"),
                    SourceText(QStringLiteral("Dosya silindi: {1} — yeniden yazıldı."), {plain(written)}));
}

void OrvexMainWindow::retake_profile_lock() {
    const QString name = profile_lock_.held();
    if (name.isEmpty() || closing_) return;
    if (const auto holder = profile_lock_.take(name)) refuse_held_profile(name, *holder);
}

namespace {

// Right to left the pair is one isolate inside its brackets (an isolate
// holding the brackets has Qt draw the closing one at the far end).
void show_position_at(QLabel* label, const Vector3& p) {
    if (!label) return;
    set_source_text(label, SourceText(QStringLiteral("   Konum: ({1}, {2})"),
                                      {plain(text::fixed(p.x, 1)), plain(text::fixed(p.z, 1))}));
}

}  // namespace

void OrvexMainWindow::show_position() { show_position_at(lbl_st_pos, ws->stats.position); }

void OrvexMainWindow::_tick_motions() {
    const auto [self_moved, others_moved] = ws->tick_motions();
    if (self_moved) {
        CharacterStats& st = ws->stats;
        guarded_step([&] {
            // Without navigation data for the point the server's height stays.
            if (auto y = NAV_MESH().sample_floor_y_known(st.position.x, st.position.z, st.position.y))
                st.position.y = *y;
        });
        if (pages_.radar_stats) guarded_step([&] { pages_.radar_stats->update_stats(st); });
        // Each new text lays the whole status bar out again: at the motion
        // tick's rate only while it is seen; out of sight the status tick
        // keeps it current once a second.
        if (lbl_st_pos && in_sight(lbl_st_pos)) guarded_step([&] { show_position(); });
        // The character page's position likewise.
        if (pages_.char_position && in_sight(dynamic_cast<const QWidget*>(pages_.char_position)))
            guarded_step([&] { pages_.char_position->update_position(st.position.x, st.position.z); });
        if (_pending_teleport_walk) {
            guarded_step([&] {
                if (pages_.teleport_walk &&
                    teleport_walk_in_reach(st.position.x, st.position.z, *_pending_teleport_walk))
                    pages_.teleport_walk->_on_teleport_arrived_walk();
            });
        }
    }
    if (others_moved && pages_.radar_entities)
        guarded_step([&] { pages_.radar_entities->update_entities(ws->entities); });
    // This tick wrote the last position of every move that ended: an idle
    // window wakes for nothing until the next motion starts the timer.
    if (_motion_timer && !ws->anything_moving()) _motion_timer->stop();
}

ActivityFacts OrvexMainWindow::activity_facts() const {
    ActivityFacts f;
    const CharacterStats& st = ws->stats;
    f.client_running = ws->is_running.load();
    f.steering_owner = ws->steering_owner();
    f.vitals_known = st.vitals_known;
    f.current_hp = st.current_hp;
    f.max_hp = st.max_hp;
    const PageContracts& p = pages_;
    if (p.lure)
        if (const std::optional<LureView::Progress> lure = p.lure->lure_progress()) {
            f.lure_step = lure->step;
            f.lure_steps = lure->steps;
            f.lure_fights_at_centre = lure->fights_at_centre;
        }
    f.auto_caravan_running = p.job_caravan && p.job_caravan->_auto_caravan_running();
    if (bot_engine && bot_engine->event_ai) {
        const EventAI* ai = bot_engine->event_ai.get();
        f.event_active = [ai] { return ai->is_event_active(); };
    }
    if (p.alchemy_mode) f.alchemy_mode = p.alchemy_mode->_running_mode();
    f.stall_active = p.commerce_flags && p.commerce_flags->_stall_active();
    f.trade_active = p.commerce_flags && p.commerce_flags->_trade_active();
    f.town_loop_running = ws->_town_loop_running;
    f.pending_town_return = bot_engine && bot_engine->_pending_town_return.has_value();
    f.town_trip_short = ws->_town_trip_short.has_value();
    f.town_trip_short_at_area = ws->_town_trip_short_at_area;
    f.town_trip_lost_way = ws->_town_trip_lost_way.has_value();
    f.town_trip_walk_gave_up = ws->_town_trip_walk_gave_up;
    if (p.follow) {
        f.following = p.follow->_following();
        f.follow_attack = p.follow->chk_follow_attack();
        f.follow_buffs = p.follow->chk_follow_buffs();
        f.follow_ress = p.follow->chk_follow_ress();
    }
    f.taxi_active = p.taxi && p.taxi->_taxi_active();
    f.bot_running = is_bot_running;
    if (bot_engine && is_bot_running) {
        f.buffer_only = bot_engine->_is_buffer_only_mode();
        f.now = ws->now();
        f.pb_approaching_until = bot_engine->_pb_approaching_until;
        const std::optional<qint64> tid = bot_engine->current_target_id;
        if (tid && *tid != 0) {
            if (const Entity* e = ws->entities.find(*tid)) f.target_name = e->name;
        }
    }
    f.auto_ltp_join = p.party && p.party->chk_auto_ltp_join();
    f.in_party = ws->in_party;
    if (auto* radar = dynamic_cast<const RadarInputs*>(radar_widget)) f.has_waypoints = !radar->waypoints().empty();
    return f;
}

SourceText OrvexMainWindow::walk_back_line() const {
    if (ws->_town_trip_walk_gave_up) return walk_back_given_up_status(*ws->_town_trip_walk_gave_up, false);
    if (ws->_town_trip_lost_way) return walk_back_given_up_status(*ws->_town_trip_lost_way, true);
    return {};
}

Activity OrvexMainWindow::_compute_current_activity() const { return compute_current_activity(activity_facts()); }

void OrvexMainWindow::_tick_status_bar() {
    const CharacterStats& st = ws->stats;
    guarded_step([&] { _check_data_folder(); });
    Activity act;
    if (lbl_st_hp_mp) guarded_step([&] { lbl_st_hp_mp->setText(hp_mp_text(st, QStringLiteral("   "))); });
    if (lbl_st_pos) guarded_step([&] { show_position(); });
    guarded_step([&] {
        act = _compute_current_activity();
        const SourceText source = act.source_text();
        const QString shown = orvex::render(source);
        std::pair<QString, QString> key{shown, act.colour};
        if (_last_act_key == key) return;
        _last_act_key = key;
        if (lbl_st_activity) {
            // Written right to left, a Latin activity keeps its own order
            // ("🪤 Lure (8/20)", once drawn "(8/20) Lure 🪤"); the line is set
            // again at a switch of language (its render changes).
            const bool marked = is_right_to_left() && held_left_to_right(shown) != shown;
            set_source_text(lbl_st_activity,
                            SourceText(marked ? QStringLiteral("   │   \u200E{1}\u200E") : QStringLiteral("   │   {1}"),
                                       {source}));
            set_themed_sheet(lbl_st_activity, QStringLiteral("color: ") + act.colour + QStringLiteral("; font-weight: bold;"));
        }
        if (lbl_login_activity) {
            set_source_text(lbl_login_activity, source);
            set_themed_sheet(lbl_login_activity, QStringLiteral("color: ") + act.colour +
                                                     QStringLiteral("; font-size: 13px; font-weight: 700; border: none; "
                                                                    "background: transparent;"));
        }
    });
    if (lbl_login_hp_mp) guarded_step([&] {
            const QString t = hp_mp_text(st, QStringLiteral("   │   "));
            if (lbl_login_hp_mp->text() != t) lbl_login_hp_mp->setText(t);
        });
    if (lbl_login_pos) guarded_step([&] {
            const QString t = QLatin1Char('(') +
                              text::ltr_isolate(text::fixed(st.position.x, 1) + QStringLiteral(", ") +
                                                text::fixed(st.position.z, 1)) +
                              QLatin1Char(')');
            if (lbl_login_pos->text() != t) lbl_login_pos->setText(t);
        });
    if (pages_.char_position)
        guarded_step([&] { pages_.char_position->update_position(st.position.x, st.position.z); });
    if (pages_.training_walk_back) guarded_step([&] { pages_.training_walk_back->show_walk_back(walk_back_line()); });
    if (pages_.logs) guarded_step([&] { pages_.logs->update_tick(); });
    if (pages_.map_party_panel) guarded_step([&] { pages_.map_party_panel->_update_map_party_panel(); });
    guarded_step([&] { give_up_stale_teleport_walk(); });
    guarded_step([&] { end_finished_map_walk(); });
    guarded_step([&] { _update_profile_card_status(); });
    if (status_step_hook) guarded_step([&] { status_step_hook(); });
    guarded_step([&] { _write_manager_telemetry(act.text); });
}

ManagerTelemetry OrvexMainWindow::manager_telemetry_record(const QString& act_txt) const {
    const CharacterStats& st = ws->stats;
    ManagerTelemetry r;
    r.name = st.name;
    r.portrait_icon = st.portrait_icon;
    r.online = ws->is_running.load() && !st.name.isEmpty();
    r.bot_running = is_bot_running;
    r.activity = act_txt;
    QString zone = NAV_MESH().current_zone();
    if (zone.trimmed().isEmpty()) zone = ws->zone_id;
    r.zone = zone_title(zone);
    r.level = st.level;
    // This character's deaths: several bots of one folder share the log.
    r.deaths = static_cast<qint64>(death_count(st.name));
    r.gold = st.gold;
    r.silk = st.silk;
    r.gift_silk = st.gift_silk;
    r.sp = st.sp;
    r.hp = st.current_hp;
    r.max_hp = st.max_hp;
    r.mp = st.current_mp;
    r.max_mp = st.max_mp;
    r.exp_pct = telemetry_exp_pct(st.exp, st.exp_to_next);
    r.kills = pages_.logs ? pages_.logs->total_kills() : 0;
    r.pid = QCoreApplication::applicationPid();
    r.updated_at = QDateTime::currentSecsSinceEpoch();
    // Before the world (still starting, or refused its profile) the figures
    // are the empty record's, not the character's.
    r.figures_known = world_figures_known_;
    return r;
}

void OrvexMainWindow::_write_manager_telemetry(const QString& act_txt) {
    // The close path's record is the last: a tick after it writes none.
    if (closed_) return;
    telemetry_writer_.write_if_due(
        telemetry_path_from_env(), ws->now(), [&] { return manager_telemetry_record(act_txt); },
        [this](const SourceText& line) { _append_log(line); });
}

void OrvexMainWindow::_write_final_manager_telemetry() {
    telemetry_writer_.write_final(
        telemetry_path_from_env(),
        [&] {
            ManagerTelemetry r = manager_telemetry_record(QString());
            r.online = false;
            r.bot_running = false;
            if (profile_held_by_) {
                r.end_reason = QString::fromLatin1(END_PROFILE_HELD);
                r.held_by_app = profile_held_by_->app;
                r.held_by_pid = profile_held_by_->pid;
            }
            return r;
        },
        [this](const SourceText& line) { _append_log(line); });
}

// ---- Live status receivers -------------------------------------------------

QLabel* OrvexMainWindow::login_state_label() const {
    auto* login = dynamic_cast<LoginPage*>(page_login);
    return login ? login->lbl_login_state : nullptr;
}

void OrvexMainWindow::render_state_labels() {
    if (!login_failure_.is_empty()) {
        show_login_failure(login_failure_);
        return;
    }
    if (shown_state_.isNull()) return;
    const QString& state_str = shown_state_;
    const bool in_world = state_str == bot_state_text(BotState::IDLE);
    const bool disconnected = state_str == bot_state_text(BotState::DISCONNECTED);
    if (lbl_st_state) {
        // Plain text: the value is ours, but a label that can show outside
        // text never renders markup.
        lbl_st_state->setTextFormat(Qt::PlainText);
        set_source_text(lbl_st_state, SourceText(QStringLiteral("   Durum: {1}"), {SourceText(state_str)}));
        const QString sheet = in_world       ? QStringLiteral("color: #22C55E; font-weight: bold;")
                              : disconnected ? QStringLiteral("color: #EF4444; font-weight: bold;")
                                             : QStringLiteral("color: #F59E0B; font-weight: bold;");
        if (lbl_st_state->styleSheet() != sheet) lbl_st_state->setStyleSheet(sheet);
    }
    if (QLabel* login = login_state_label()) {
        login->setTextFormat(Qt::PlainText);
        set_source_text(login, SourceText(state_str));
        const QString col = in_world ? QStringLiteral("#22C55E")
                            : disconnected ? QStringLiteral("#EF4444")
                                           : QStringLiteral("#F59E0B");
        const QString sheet = QStringLiteral("color: ") + col +
                              QStringLiteral("; font-size: 13px; font-weight: 700; border: none; background: transparent;");
        if (login->styleSheet() != sheet) login->setStyleSheet(sheet);
    }
}

void OrvexMainWindow::_update_state_label(const QString& state_str) {
    shown_state_ = state_str;
    login_failure_ = SourceText();
    render_state_labels();
    const bool in_world = state_str == bot_state_text(BotState::IDLE);
    const bool disconnected = state_str == bot_state_text(BotState::DISCONNECTED);
    if (in_world)
        _on_in_world_reported();
    else if (disconnected)
        _on_disconnect_reported();
}

void OrvexMainWindow::_update_stats_ui(const CharacterStats& st) {
    // Most reports change one figure: each label is rebuilt only when its
    // inputs or its text changed since this receiver last wrote it.
    StatusShown& shown = status_shown_;
    if (!st.name.isEmpty()) guarded_step([&] {
            if (shown.title.unchanged(st.name, windowTitle())) return;
            _update_auth_window_title();
            shown.title.remember(st.name, windowTitle());
        });
    if (pages_.radar_stats) guarded_step([&] { pages_.radar_stats->update_stats(st); });
    for (StatsView* v : {pages_.char_stats, pages_.job_stats, pages_.skills_stats})
        if (v) guarded_step([&] { v->update_stats(st); });
    if (InventoryCard* inv = pages_.inv_card) {
        guarded_step([&] {
            QLabel* gold_label = inv->lbl_bag_gold();
            if (!gold_label) return;
            // Rich text on purpose: the markup is ours and the figure a number.
            set_source_text(gold_label, SourceText(QStringLiteral("Altın: <b style='color:#F59E0B;'>{1} Gold</b>"),
                                                   {plain(text::grouped(st.gold))}));
        });
        guarded_step([&] {
            if (CharacterCard* card = inv->paperdoll())
                card->update_character(st.name, st.level, st.race, st.gender, st.portrait_icon, st.style,
                                       st.ref_obj_id);
        });
    }
    if (lbl_st_zone) guarded_step([&] {
            const QString key = NAV_MESH().current_zone();
            if (key.isEmpty() || shown.zone.unchanged(key, lbl_st_zone->text())) return;
            const QString z = text::shown_line(zone_title(key));
            set_source_text(lbl_st_zone, SourceText(QStringLiteral("   Bölge: {1}"), {plain(z)}));
            shown.zone.remember(key, lbl_st_zone->text());
        });
    if (lbl_st_hp_mp) guarded_step([&] {
            const std::array<qint64, 4> vitals{st.current_hp, st.max_hp, st.current_mp, st.max_mp};
            if (shown.hp_mp.unchanged(vitals, lbl_st_hp_mp->text())) return;
            // Figures only: the label is left out of the translation.
            lbl_st_hp_mp->setText(hp_mp_text(st, QStringLiteral("   ")));
            shown.hp_mp.remember(vitals, lbl_st_hp_mp->text());
        });
    if (lbl_st_pos) guarded_step([&] {
            const std::pair<double, double> at{st.position.x, st.position.z};
            if (shown.pos.unchanged(at, lbl_st_pos->text())) return;
            // The report's own position, which may not be the client's record.
            show_position_at(lbl_st_pos, st.position);
            shown.pos.remember(at, lbl_st_pos->text());
        });
    if (pages_.char_position)
        guarded_step([&] { pages_.char_position->update_position(st.position.x, st.position.z); });
    if (pages_.training_stats) guarded_step([&] { pages_.training_stats->update_stats(st); });
}

void OrvexMainWindow::_update_entities_ui(const EntityTable& ents) {
    if (pages_.radar_entities) guarded_step([&] { pages_.radar_entities->update_entities(ents); });
    if (pages_.training_entities) guarded_step([&] { pages_.training_entities->update_entities(ents); });
}

void OrvexMainWindow::_on_zone_changed(const QString& zone_name) {
    if (lbl_st_zone) {
        // A zone's key as a person reads it ("Donwhang", as the statistics'
        // redraw names it); another name is the server's: one plain line of
        // a bounded length.
        lbl_st_zone->setTextFormat(Qt::PlainText);
        set_source_text(lbl_st_zone, SourceText(QStringLiteral("   Bölge: {1}"), {plain(zone_as_shown(zone_name))}));
    }
    // The route goes at the report, not after the build: the world
    // activation that follows a teleport may start a new walk meanwhile.
    // A walk the teleport's arrival planned in the reported zone, already on
    // the map when the report comes, belongs to that zone and stays; the
    // mark is spent by the first report.
    const QString key = NAV_MESH().normalize_zone_key(zone_name);
    const bool arrival_walk = !arrival_zone_.isEmpty() && key == arrival_zone_ &&
                              ws->now() - arrival_zone_at_ <= TELEPORT_WALK_GIVE_UP_S;
    arrival_zone_.clear();
    if (pages_.radar_zone && !arrival_walk) guarded_step([&] { pages_.radar_zone->clear_waypoints(); });
    // Another zone than the last report's: the walks planned in the old one
    // end; a report of the same zone leaves them alone.
    const bool other_zone = !reported_zone_key_.isEmpty() && !key.isEmpty() && key != reported_zone_key_;
    if (!key.isEmpty()) reported_zone_key_ = key;
    if (other_zone) end_walks_of_old_zone(key, arrival_walk);
    make_zone_current(key, zone_name);
}

void OrvexMainWindow::end_walks_of_old_zone(const QString& key, bool arrival_walk) {
    if (pages_.shop_walks) guarded_step([&] { pages_.shop_walks->end_walks_for_zone_change(); });
    guarded_step([&] { ws->end_npc_walks_for_zone_change(); });
    // A hop or held walk whose target lies in the reported zone is the
    // teleport's own arrival: it stays.
    const auto leads_here = [&](double x, double z) { return NAV_MESH().zone_for_coords(x, z) == key; };
    const bool hop_here = _pending_teleport_walk && leads_here(_pending_teleport_walk->target_x, _pending_teleport_walk->target_z);
    const bool held_here =
        _deferred_walk_after_buff && leads_here(_deferred_walk_after_buff->target_x, _deferred_walk_after_buff->target_z);
    if (!arrival_walk && !hop_here && !held_here) {
        drop_navigation();
        map_walk_claim_.release();
    }
    if (bot_engine) guarded_step([&] { bot_engine->drop_zone_plans(); });
}

Task<> OrvexMainWindow::load_zone_task(QString key, QString zone_name) {
    if (!key.isEmpty()) {
        // The zone is built on the store's workers; the switch itself is
        // quick and runs here, on the interface thread.
        try {
            co_await NAV_MESH().prepare_zone(key);
        } catch (const std::exception& e) {
            _append_log(SourceText(QStringLiteral("[!] Bölge navigasyon verisi hazırlanamadı: {1}"), {error_text(e)}));
        }
        NAV_MESH().load_zone(key);
    }
    if (pages_.radar_zone && !zone_name.isEmpty()) guarded_step([&] { pages_.radar_zone->set_zone(zone_name); });
}

}  // namespace orvex
