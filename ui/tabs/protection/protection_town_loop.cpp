// The town supply plan table and the start and stop of the client's town
// supply trip, with the trip's hooks (navigation, status, arrival).

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include "core/client/vavuvo_ws_client.h"
#include "ui/refused_start.h"
#include "ui/tabs/protection/protection_tab.h"
#include "ui/window_translator.h"
#include "core/i18n/units.h"
#include "ui/tabs/protection/town_plan.h"

namespace orvex {

namespace {

// The town trip's status line: "Durum: " and the trip's own status.
SourceText status_line(const SourceText& status) { return SourceText(QStringLiteral("Durum: {1}"), {status}); }

}  // namespace

void ProtectionTab::_refresh_town_loop_table() {
    if (plan_posted_) return;
    plan_posted_ = true;
    // A held spin button or a restored record changes many purchase widgets
    // in one turn: the plan is rebuilt once, after them.
    QTimer::singleShot(0, this, [this] {
        plan_posted_ = false;
        _rebuild_town_loop_table();
    });
}

void ProtectionTab::show_return_warning() {
    if (!ui.lbl_return_warning) return;
    const std::optional<SourceText> warning = protection::unreachable_return_warning(fields_);
    set_source_text(ui.lbl_return_warning, warning.value_or(SourceText()));
    ui.lbl_return_warning->setVisible(warning.has_value());
}

void ProtectionTab::_rebuild_town_loop_table() {
    show_return_warning();
    if (!ui.tbl_town_plan) return;
    ++plan_rebuilds_;
    for (int r = 0; r < int(protection::PLAN_ROWS.size()); ++r) put_plan_row(r, plan_have(r));
}

void ProtectionTab::refresh_plan_counts() {
    if (!ui.tbl_town_plan) return;
    // Only the rows whose count moved; a purchase edit rebuilds them all.
    for (int r = 0; r < int(protection::PLAN_ROWS.size()); ++r) {
        const std::int64_t have = plan_have(r);
        if (have != plan_shown_have_[std::size_t(r)]) put_plan_row(r, have);
    }
}

std::int64_t ProtectionTab::plan_have(int r) {
    const protection::PlanRow& row = protection::PLAN_ROWS[std::size_t(r)];
    const QString key = QString::fromLatin1(row.key.data(), qsizetype(row.key.size()));
    if (_last_supply_counts && _last_supply_counts->contains(key) && protection::plan_uses_scan_count(row.key))
        return _last_supply_counts->value(key);
    if (ws_) {
        // Asked again only after the client's bag changed.
        const QString item_id = fields_.item(protection::PLAN_SLOTS[std::size_t(r)].cmb);
        const QString asked = key + QLatin1Char('\n') + item_id;
        auto it = client_supply_.constFind(asked);
        if (it == client_supply_.cend()) it = client_supply_.insert(asked, ws_->count_town_supply(key, item_id));
        return *it;
    }
    return _last_supply_counts ? _last_supply_counts->value(key) : 0;
}

void ProtectionTab::put_plan_row(int r, std::int64_t have) {
    QTableWidget* t = ui.tbl_town_plan;
    const protection::PlanRow& row = protection::PLAN_ROWS[std::size_t(r)];
    plan_shown_have_[std::size_t(r)] = have;
    const protection::PlanSlots& slots = protection::PLAN_SLOTS[std::size_t(r)];
    const bool enabled = fields_.on(slots.chk);
    const int target = fields_.whole(slots.spn);
    // The chosen item's text, as its combo shows it.
    const SourceText cells[5] = {SourceText(QString::fromUtf8(protection::plan_status_text(enabled))),
                                 SourceText(QString::fromUtf8(row.category)), SourceText(fields_.item_text(slots.cmb)),
                                 protection::plan_count_text(have, target, enabled), SourceText(QString::fromUtf8(row.npc))};
    for (int c = 0; c < 5; ++c) {
        QTableWidgetItem* it = t->item(r, c);
        if (!it) {
            it = new QTableWidgetItem;
            t->setItem(r, c, it);
        }
        set_source_text(it, cells[c]);
    }
}

void ProtectionTab::set_town_status(const SourceText& text) { put_label(QStringLiteral("lbl_town_loop_status"), text); }

void ProtectionTab::_on_start_button() {
    // The button asks the window whether the character came from its spot.
    bool from_spot = hooks_.returned_from_spot && hooks_.returned_from_spot();
    if (!from_spot) from_spot = hooks_.is_bot_running && hooks_.is_bot_running();
    _on_start_town_loop(from_spot);
}

void ProtectionTab::_on_start_town_loop(bool from_spot) {
    if (!ws_ || !ws_->requests_reach_server()) {
        set_town_status(status_line(SourceText(QStringLiteral("Oyuna bağlı değil"))));
        return;
    }
    // The client holds the current settings and purchase plan first.
    if (hooks_._apply_protection_settings) hooks_._apply_protection_settings();

    std::function<void(double, double)> nav;
    if (hooks_._action_navigate_to) nav = [nav_to = hooks_._action_navigate_to](double x, double z) { nav_to(x, z); };

    std::optional<Spot> spot;
    std::function<void()> arrived;
    if (from_spot && fields_.on(protection::slot("chk_town_return_to_spot"))) {
        if (hooks_.training_center) spot = hooks_.training_center();
        if (!spot && hooks_.saved_spot_before_town) spot = hooks_.saved_spot_before_town();
        if (spot) {
            const QPointer<ProtectionTab> self(this);
            arrived = [self] {
                if (self) self->_resume_after_spot();
            };
        }
    }

    const QPointer<ProtectionTab> self(this);
    int status_calls = 0;
    auto status_calls_seen = std::make_shared<int>(0);
    auto status = [self, status_calls_seen](const SourceText& text) {
        ++*status_calls_seen;
        if (self) self->set_town_status(status_line(text));
    };
    const bool was_running = ws_->_town_loop_running;
    start_trip({ws_->auto_buy_cfg, std::move(nav), std::move(status), spot, std::move(arrived)});
    // Only a trip that started says so, and never over what it has said.
    if (!was_running && ws_->_town_loop_running && *status_calls_seen == status_calls)
        set_town_status(status_line(SourceText(QStringLiteral("🏰 Şehir döngüsü başlatıldı..."))));
    // Refused because another owner steers (the client logged it): the
    // owner's line here and on the status bar.
    if (!was_running && !ws_->_town_loop_running)
        if (const std::optional<SteeringOwner> owner = ws_->steering_owner()) {
            const SourceText line(QStringLiteral("[-] Şehir Döngüsü başlamadı: karakteri şu an {1} yönetiyor"),
                                  {steering_owner_text(*owner)});
            set_town_status(status_line(line));
            show_refused_start(this, line);
        }
}

void ProtectionTab::start_trip(TripStart s) {
    ws_->start_town_loop(std::move(s.buy_cfg), std::move(s.nav), std::move(s.status), s.return_spot,
                         std::move(s.arrived));
}

void ProtectionTab::_resume_after_spot() {
    if (hooks_.clear_returned_from_spot) hooks_.clear_returned_from_spot();
    // A bot the user stopped while the trip walked back stays stopped.
    if (!hooks_.is_bot_running || !hooks_.is_bot_running()) return;
    if (hooks_.clear_resume_bot_after_town) hooks_.clear_resume_bot_after_town();
    // Called inside the trip's task: the start waits for the next turn.
    QTimer::singleShot(0, this, [this] {
        if (hooks_._action_start_bot) hooks_._action_start_bot();
    });
}

void ProtectionTab::_on_stop_town_loop() {
    if (ws_) ws_->stop_town_loop();
    set_town_status(status_line(SourceText(QStringLiteral("⏹️ Durduruldu"))));
}

}  // namespace orvex
