// World entry of the window: prepares the client's live record for the
// chosen character (from its defaults for another one), picks the channel
// and runs the world-entry worker on the window's pool. The worker asks
// for the ticket; the start of the client happens back on the interface
// thread, in the same step as the last test of the entry number, so only
// the newest entry starts it.

#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QTimer>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/net/vavuvo_api_client.h"
#include "core/session/char_choice_rules.h"
#include "core/session/char_prepare.h"
#include "core/session/char_record.h"
#include "core/session/world_entry_rules.h"
#include "core/session/world_entry_worker.h"
#include "ui/bridge_signals.h"
#include "ui/login_page.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/startup.h"
#include "core/text.h"

namespace orvex {

void OrvexMainWindow::_action_enter_selected_char() {
    auto* page = qobject_cast<LoginPage*>(page_login);
    if (!page) return;
    // The hint entry of an empty account carries no record.
    const std::optional<boost::json::object> rec = page->current_character();
    if (!rec) {
        MsgBox::warning(this, QString::fromUtf8(session::NOTHING_SELECTED_TITLE),
                        QString::fromUtf8(session::NOTHING_SELECTED_TEXT));
        return;
    }
    // The automatic-character setting stays as it is; nothing is saved.
    _enter_character_world(*rec);
}

void OrvexMainWindow::refuse_held_profile(const QString& name, const settings::ProfileLock::Holder& holder) {
    const QString shown = text::shown_line(name);
    const QString app = holder.app.trimmed().isEmpty() ? QStringLiteral("?") : text::shown_line(holder.app);
    const QString pid = holder.pid > 0 ? QString::number(holder.pid) : QStringLiteral("?");
    // Another character asked for inside a window that plays one: the
    // window keeps its character, its session and its lock. A start on a
    // held profile, or the played one's lock taken by another program,
    // ends the window.
    const QString playing = _last_entered_char_name.trimmed();
    const bool keeps = !playing.isEmpty() && playing != name.trimmed();
    if (keeps)
        _append_log(SourceText(
            QStringLiteral("[!] {1} profili başka bir programda açık: {2} (işlem {3}). Bu pencere {4} ile devam ediyor."),
            {plain(shown), plain(app), plain(pid), plain(text::shown_line(playing))}));
    else
        _append_log(SourceText(QStringLiteral("[!] {1} profili başka bir programda açık: {2} (işlem {3}). Bu pencere kapanıyor."),
                               {plain(shown), plain(app), plain(pid)}));
    if (!keeps) {
        // The manager learns it from the last record (and starts it no more).
        profile_held_by_ = holder;
        // Nothing more goes out on the held profile: the bot stops and the
        // session ends (with its last record) before any box waits for the
        // user, however long it stays unanswered.
        closing_ = true;
        run_close_path();
    }
    // The box is for a user who sees the window: one sentence; once it is
    // answered the window closes, unless it keeps its character.
    if (!started_by_manager() && !started_out_of_sight())
        MsgBox::plain(QMessageBox::Warning, this, SourceText(QStringLiteral("Profil kullanımda")),
                      SourceText(QStringLiteral("{1} profili başka bir programda açık: {2} (işlem {3})."),
                                 {plain(shown), plain(app), plain(pid)}));
    if (!keeps) QTimer::singleShot(0, this, [this] { close(); });
}

void OrvexMainWindow::_enter_character_world(const boost::json::object& rec) {
    // Two programs on one profile overwrite each other's settings. Asked
    // before the live record changes: a refused switch leaves the window's
    // character as it was.
    const session::CharacterRecord chosen = session::read_character_record(rec);
    if (const auto holder = profile_lock_.take(chosen.name)) {
        refuse_held_profile(chosen.name, *holder);
        return;
    }
    // Another character's session figures, run, party and bag slots are not
    // this one's; a relogin or a reconnect of the same character keeps them.
    // The pages end what they keep first, while her session still carries
    // what they send (the alchemy wears her piece again).
    const bool another = session::another_character(selected_char_id, _last_entered_char_name, chosen.id, chosen.name);
    if (another) {
        for (QWidget* page : built_pages())
            if (auto* change = dynamic_cast<CharacterChange*>(page)) change->start_for_another_character();
        // The shell's own kill count, while no item log page offers one.
        if (pages_.logs == &session_kills_) session_kills_.start_for_another_character();
    }
    // The entry ends the running session below: what it stops says why.
    if (ws->is_running.load()) entry_end_ = EntryEnd{ws->session_generation(), another};
    // The client's and the engine's record of the character: nothing of
    // the last one's stays (nor of a session before the run's first entry),
    // and her session is retired with it; the same one again keeps them.
    if (!session::same_character(selected_char_id, _last_entered_char_name, chosen.id, chosen.name)) {
        ws->start_for_another_character();
        if (bot_engine) bot_engine->start_for_another_character();
    }
    // Preparing the live record: server data never throws here.
    const session::PreparedCharacter prep = session::prepare_live_record(rec, ws->stats);
    for (const QString& line : prep.lines) _append_log(line);
    // No lock could be made, and nobody holds one: the entry goes on, told.
    if (!profile_lock_.unheld_why().is_empty()) _append_log(profile_lock_.unheld_why());
    selected_char_id = prep.record.id;
    _last_entered_char_name = prep.record.name;
    if (prep.fill_auto_char)
        if (auto* page = qobject_cast<LoginPage*>(page_login); page && page->txt_auto_char)
            page->txt_auto_char->setText(prep.record.name);
    // The account's record of her skills replaces what the client held: it
    // keeps the highest level per key and never drops one (a relogin too).
    ws->stats.masteries.clear();
    ws->stats.skills.clear();
    if (const boost::json::value* skills = session::known_skills_of(rec)) ws->_ingest_skills(*skills);
    if (const boost::json::value* masteries = session::masteries_of(rec)) ws->_ingest_masteries(*masteries);
    if (pages_.skills_stats) pages_.skills_stats->update_stats(ws->stats);
    if (pages_.guild) pages_.guild->reset_guild_state();
    _load_character_profile(prep.record.name);

    // The channel.
    const int trade_ch = _get_trader_channel_id();
    std::optional<std::int64_t> candidate;
    if (cmb_map_channel && cmb_map_channel->currentIndex() >= 0) {
        bool ok = false;
        const qint64 v = cmb_map_channel->currentData().toLongLong(&ok);
        if (ok) candidate = v;
    }
    const int channel = session::choose_entry_channel(prep.record.job_active, trade_ch, candidate, channels_data);
    if (cmb_map_channel) {
        const int idx = cmb_map_channel->findData(QVariant::fromValue<qint64>(channel));
        if (idx >= 0) cmb_map_channel->setCurrentIndex(idx);
    }

    const int my_seq = ++*_enter_seq;
    _append_log(session::entry_start_line(prep.record.name, prep.record.level_text, channel,
                                          channel_role_shown(channels_data, channel)));

    session::WorldEntryJob job;
    job.api = api;
    job.char_id = selected_char_id;
    job.channel = channel;
    job.trade_channel = trade_ch;
    job.my_seq = my_seq;
    job.enter_seq = _enter_seq;
    job.cancel = session_cancel_.get_token();

    // The pool's threads end before the bridge and the client go (the close
    // path and the pool's own end wait for them).
    BridgeSignals* bridge = signals.get();
    VavUvoWsClient* client = ws.get();
    session::WorldEntryHooks hooks;
    hooks.log = [bridge](const SourceText& line) { bridge->log_signal(line); };
    // A running session is ended here, off the interface thread and before
    // the first ticket request, so the server no longer holds the character.
    hooks.end_running_session = [client] {
        if (client->is_running.load()) client->stop();
    };
    hooks.granted = [this](const session::WorldTicket& ticket) {
        QMetaObject::invokeMethod(
            this,
            [this, ticket] {
                if (closing_) return;
                session::WorldStartHooks start;
                start.log = [this](const SourceText& line) { _append_log(line); };
                start.start = [this](const QString& t, const QString& url, const QString& build) {
                    ws->start(t, url, build);
                };
                start.show_channel = [this](int ch) { _update_channel_display(ch); };
                session::start_world_session(ticket, *_enter_seq, start);
            },
            Qt::QueuedConnection);
    };
    hooks.failed = [this](const SourceText&) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (_in_auto_reconnect.load())
                    signals->reconnect_retry_signal(QString::fromUtf8(session::WORLD_ENTRY_RETRY_REASON));
            },
            Qt::QueuedConnection);
    };

    worker_pool_.start([this, job = std::move(job), hooks = std::move(hooks)] {
        session::run_world_entry(job, hooks);
        QMetaObject::invokeMethod(this, [this] { end_busy(); }, Qt::QueuedConnection);
    });
    // After the start: its end is posted, so it runs after this line.
    begin_busy();
}

}  // namespace orvex
