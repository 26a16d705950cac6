#pragma once

// The item drop log page: four live counters of the run (run time,
// experience, gold and kills per hour) and the table of drops, newest
// first, capped at 500 rows. Seal drops get a bold gold row and, while the
// box is ticked, a desktop alert. The run is on the automation clock
// `ws.now()` (a monotonic clock without a client). Nothing of the page is
// stored. Interface thread only.

#include <QElapsedTimer>
#include <QWidget>
#include <boost/json/value.hpp>
#include <functional>

#include "ui/desktop_alert.h"
#include "ui/page_contracts.h"
#include "ui/tabs/item_logs/run_counters.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSystemTrayIcon;
class QTableWidget;

namespace orvex {

class VavUvoWsClient;

struct ItemLogsHooks {
    // The window the alert's taskbar step addresses; the page's
    // top-level window when unset.
    QWidget* window = nullptr;
    // The alert's three steps (tests record them here).
    std::function<DesktopAlertSteps(const DesktopAlert&, QSystemTrayIcon*, QWidget*)> raise_alert;
    // The run's clock when there is no client (tests); a monotonic one when unset.
    std::function<double()> now;
};

class ItemLogsTab : public QWidget, public DropLogView, public StatsView, public CharacterChange {
    Q_OBJECT
public:
    using Hooks = ItemLogsHooks;

    explicit ItemLogsTab(VavUvoWsClient* client, Hooks hooks = {}, QWidget* parent = nullptr);

    // DropLogView
    qint64 total_kills() const override { return counters_.total_kills; }
    void set_total_kills(qint64 n) override { counters_.total_kills = n; }
    void update_tick() override;
    void add_drop(const QString& item_name, const SourceText& item_type, const SourceText& rarity,
                  const SourceText& picker) override;
    // StatsView: the run's experience and gold.
    void update_stats(const CharacterStats& st) override { counters_.feed_stats(st); }
    // CharacterChange: another character's run starts as "Reset Counters"
    // starts one (counters and drop rows).
    void start_for_another_character() override { _reset_stats(); }

    boost::json::object get_settings() const;
    void apply_settings(const boost::json::value& cfg);

    static bool _is_seal_rarity(const QString& rarity, const QString& item_name = {});
    QSystemTrayIcon* _ensure_tray_icon();
    void _send_sos_notification(const QString& item_name, const SourceText& item_type, const SourceText& rarity,
                                const SourceText& picker);
    void _test_sos_notification();
    void _reset_stats();

    // Replaces the alert's steps (tests record them).
    void set_alert_seam(decltype(ItemLogsHooks::raise_alert) seam) { hooks_.raise_alert = std::move(seam); }
    const item_logs::RunCounters& counters() const { return counters_; }

    QLabel* lbl_runtime = nullptr;
    QLabel* lbl_exp_h = nullptr;
    QLabel* lbl_gold_h = nullptr;
    QLabel* lbl_kills_h = nullptr;
    QCheckBox* chk_sos_notify = nullptr;
    QPushButton* btn_reset = nullptr;
    QPushButton* btn_test_notify = nullptr;
    QTableWidget* table_drops = nullptr;

private:
    void _init_ui();
    double now() const;
    QWidget* alert_window() const;

    VavUvoWsClient* ws_ = nullptr;
    Hooks hooks_;
    QElapsedTimer monotonic_;
    item_logs::RunCounters counters_;
    QSystemTrayIcon* _tray_icon = nullptr;
};

}  // namespace orvex
