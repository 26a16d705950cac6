// The card list: telemetry, the refresh of every card, the rebuild and the
// selection.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

#include "core/telemetry/manager_telemetry_reader.h"
#include "manager/character_card.h"
#include "manager/manager_texts.h"
#include "manager/manager_window.h"

namespace orvex {

// Keeps the list of cards in step with the stored profiles and with what each bot last reported.
// _rebuild_groups makes one card per profile in store order; _refresh_cards then pairs every card
// with its telemetry record and the supervisor's run state, and repaints only where something
// differs. cards_ and seen_ run parallel by index, so both are cleared together. Other
// per-character state is keyed by uid: known deaths, statistics baselines and the process ids of
// runs that still play a replaced character.
manager::CharacterCard* OrvexManagerWindow::card(const QString& uid) const {
    for (const auto& [u, c] : cards_)
        if (u == uid) return c;
    return nullptr;
}

QString OrvexManagerWindow::_tele_path(const QString& uid) const { return supervisor_->tele_path(uid); }

boost::json::object OrvexManagerWindow::_read_telemetry(const QString& uid) {
    return supervisor_->read_telemetry(uid);
}

// Turns a raw record into what is displayed, in two steps: the known deaths are filled in first,
// then the baseline is subtracted. The order matters because _reset_profile_stats takes its
// baseline from a record completed with deaths the same way. Looking up known_deaths_ makes a
// default entry for a uid that had none.
boost::json::object OrvexManagerWindow::_shown_record(const QString& uid, const boost::json::object& rec) {
    const BotProfile* p = _find_profile(uid);
    boost::json::object shown = with_known_deaths(rec, p ? p->char_name : QString(), known_deaths_[uid]);
    const auto it = stats_baselines_.find(uid);
    if (it == stats_baselines_.end()) return shown;
    std::optional<StatsBaseline> b = it->second;
    shown = less_baseline(shown, b);
    // less_baseline works on a copy and may empty it; an emptied copy means the baseline is done
    // with, so it leaves the map as well.
    if (!b) stats_baselines_.erase(it);
    return shown;
}

void OrvexManagerWindow::_drop_record_file(const QString& uid) {
    const QString path = _tele_path(uid);
    if (QFile::exists(path)) QFile::remove(path);
    // The reader is told even if there was no file, so that it does not go on serving a record it
    // read earlier.
    supervisor_->reader().forget(path);
}

// Run by _edit_profile once the new profile is in the list. A stopped bot's record is dropped at
// once. A running bot still plays the old character and may write again, so only its process id is
// noted and _drop_ended_old_character_record finishes the work later.
void OrvexManagerWindow::_forget_old_character(const BotProfile& before, const BotProfile& after) {
    const QString& uid = after.uid;
    if (before.same_account(after) && before.char_name == after.char_name) return;
    // A record that names the character the profile now names is its own
    // (a name given to the character its bot had picked).
    if (before.same_account(after) && !after.char_name.isEmpty() &&
        telemetry_value::text(_read_telemetry(uid), "name") == after.char_name)
        return;
    // Both figures belong to the old character, so they go at once, even while its run continues.
    known_deaths_.erase(uid);
    stats_baselines_.erase(uid);
    if (const BotProcess* proc = supervisor_->process(uid); proc && proc->running()) {
        old_character_runs_[uid] = proc->pid();
        return;
    }
    old_character_runs_.erase(uid);
    _drop_record_file(uid);
}

// Finishes a change of character made during a run. Say process 4120 was noted: while 4120 runs
// nothing happens; once no process runs, the record goes; if 4380 runs instead, the record stays
// only if it already carries 4380.
void OrvexManagerWindow::_drop_ended_old_character_record(const QString& uid) {
    const auto it = old_character_runs_.find(uid);
    if (it == old_character_runs_.end()) return;
    const BotProcess* proc = supervisor_->process(uid);
    const bool running = proc && proc->running();
    if (running && proc->pid() == it->second) return;  // still playing the old character
    // Erased before the next test, so the decision is made once for each noted run.
    old_character_runs_.erase(it);
    // A later run plays the profile's character: a record of its own stays.
    if (running && telemetry_value::pid(_read_telemetry(uid)) == proc->pid()) return;
    // Erased a second time because _shown_record may have made a new entry while the old run was
    // still on display.
    known_deaths_.erase(uid);
    _drop_record_file(uid);
}

void OrvexManagerWindow::_refresh_cards() {
    const double now = supervisor_->now();
    // The sizes differ after a rebuild that made cards; fresh entries are not valid, which forces
    // a full update of every card.
    if (seen_.size() != cards_.size()) seen_.assign(cards_.size(), CardSeen{});
    ManagerTelemetryReader& reader = supervisor_->reader();
    for (size_t i = 0; i < cards_.size(); ++i) {
        const auto& [uid, c] = cards_[i];
        CardSeen& seen = seen_[i];
        if (seen.tele_path.isEmpty()) seen.tele_path = _tele_path(uid);
        // Comes before the inputs are read, so that a record dropped here is not shown in this
        // same pass.
        if (!old_character_runs_.empty()) _drop_ended_old_character_record(uid);
        const BotSupervisor::CardInputs in = supervisor_->card_inputs(uid, now);
        // The reader opens the file only when its stamp changed; a running
        // bot's record was just read for its inputs.
        const ManagerTelemetryReader::Record& rec = in.record ? *in.record : reader.read(seen.tele_path);
        // Everything that changes a card's look is compared here, the language included. A new
        // input to update_view has to be added to CardSeen and to this test, or the card keeps its
        // old look until something else changes.
        if (seen.valid && seen.version == rec.version && seen.running == in.is_running && seen.queued == in.is_queued &&
            seen.restarting == in.is_restarting && seen.unresponsive == in.is_unresponsive &&
            seen.this_run == in.record_is_this_run && seen.starting == in.is_starting && seen.lang == lang) {
            // Uptime grows on each pass and is left out of the comparison; it alone is updated on
            // an otherwise unchanged card.
            c->update_uptime(in.is_running, in.uptime_sec);
            continue;
        }
        // The values stand in the order of CardSeen's fields. The path is carried over so that it
        // is looked up once per card.
        seen = CardSeen{rec.version, in.is_running, in.is_queued, in.is_restarting, in.is_unresponsive,
                        in.record_is_this_run, in.is_starting, lang, true, seen.tele_path};
        c->lang = lang;
        boost::json::object shown = _shown_record(uid, rec.values);
        // A record left by an earlier run does not say this run is online.
        if (in.is_running && !in.record_is_this_run) shown.erase("online");
        c->update_view(shown, in.is_running, in.is_queued, in.is_restarting, in.uptime_sec, in.is_unresponsive,
                       in.is_starting);
    }
    _update_slot_badges();
}

void OrvexManagerWindow::_rebuild_groups() {
    // Emptied before the widgets go, so that card() cannot hand out one that is due for deletion.
    cards_.clear();
    seen_.clear();
    // Old cards go once control is back in the event loop: the rebuild may
    // run inside a handler of one of them.
    while (QLayoutItem* item = groups_layout->takeAt(0)) {
        // The closing stretch is a layout item without a widget, hence the test.
        if (QWidget* w = item->widget()) {
            w->deleteLater();
        }
        // takeAt passes the item to the caller, and deleting it does not delete its widget.
        delete item;
    }
    if (store_.profiles().empty()) {
        auto* hint = new QLabel(_s(QStringLiteral("empty_hint")), groups_host);
        hint->setObjectName(QStringLiteral("emptyHint"));
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral(
            "font-family:'Segoe UI', sans-serif; color: #8491A7; font-size: 13px; padding: 48px; border: 1px dashed #262C40; border-radius: 10px;"));
        groups_layout->addWidget(hint);
        groups_layout->addStretch();
        return;
    }
    for (const BotProfile& p : store_.profiles()) {
        auto* c = new manager::CharacterCard(p, lang, groups_host);
        // The selection is held as a uid, not as a card, so it survives the rebuild.
        c->set_selected(selected_uid && p.uid == *selected_uid);
        connect(c, &manager::CharacterCard::selected_signal, this, &OrvexManagerWindow::_select_card);
        connect(c, &manager::CharacterCard::toggle_run_signal, this, &OrvexManagerWindow::_toggle_bot);
        connect(c, &manager::CharacterCard::headless_changed_signal, this, &OrvexManagerWindow::_on_headless_toggled);
        connect(c, &manager::CharacterCard::stats_signal, this, &OrvexManagerWindow::_open_stats_dialog);
        connect(c, &manager::CharacterCard::edit_signal, this, &OrvexManagerWindow::_edit_profile);
        connect(c, &manager::CharacterCard::remove_signal, this, &OrvexManagerWindow::_remove_profile);
        connect(c, &manager::CharacterCard::show_window_signal, this, &OrvexManagerWindow::_bring_bot_to_front);
        cards_.emplace_back(p.uid, c);
        groups_layout->addWidget(c);
    }
    groups_layout->addStretch();
    // Fills the new cards immediately instead of leaving them blank until the next refresh.
    _refresh_cards();
}

// Exactly the cards with this uid end up selected and all others are switched off; a uid without a
// card leaves none marked.
void OrvexManagerWindow::_select_card(const QString& uid) {
    selected_uid = uid;
    for (const auto& [u, c] : cards_) c->set_selected(u == uid);
}

// Stores the choice in the profile and saves it at once; a uid whose profile is gone is ignored.
void OrvexManagerWindow::_on_headless_toggled(const QString& uid, bool checked) {
    BotProfile* p = _find_profile(uid);
    if (!p) return;
    p->start_minimized = checked;
    _save_profiles();
}

}  // namespace orvex
