#pragma once

// One profile of the manager's list: portrait, names, connection and bot
// state, place, wallet, run time and the run, show-window and statistics
// buttons. Every action leaves the card as a signal carrying the profile's
// uid; the window does the work. Interface thread.
//
// No style sheet reaches a card: the card list and its ancestors carry none
// (the style-sheet engine would cost each of the card's widgets several kB).
// The card paints its frame (selection, hover) and its buttons itself, and
// its labels take their font and colour by object name (cardConn*,
// cardRunStart/cardRunStop switch only when the state changes). update_view
// touches a widget only when what it shows differs.

#include <QFrame>
#include <QPixmap>
#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <memory>

#include "manager/bot_profile.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;

namespace orvex {

// In its own namespace: the bot's inventory page has an interface of the
// same name (ui/page_contracts.h), and both live in the manager program.
namespace manager {

class CharacterCard : public QFrame {
    Q_OBJECT
public:
    // The card keeps its own copy of the profile: a card scheduled for
    // deletion by a rebuild may still finish the handler that started it.
    CharacterCard(BotProfile profile, QString lang, QWidget* parent = nullptr);
    ~CharacterCard() override;

    void set_selected(bool sel);
    void _apply_card_style();
    QString _s(const QString& k) const;

    // Brings every line up to date from the bot's record and the
    // supervisor's inputs (the card's state table; a running, unresponsive
    // bot reads "not responding"; one not online reads "starting" only
    // while `is_starting`, else "offline").
    void update_view(const boost::json::object& tele, bool is_running, bool is_queued, bool is_restarting,
                     qint64 uptime_sec, bool is_unresponsive = false, bool is_starting = true);
    // The refresh of a card whose record and state did not change: only
    // the uptime line.
    void update_uptime(bool is_running, qint64 uptime_sec);

    // The context menu as _open_context_menu shows it (tests read it).
    std::unique_ptr<QMenu> make_context_menu();

    // Where portraits come from (default: the asset pack). Tests count.
    using PortraitLoader = std::function<QPixmap(const QString& rel_path)>;
    static void set_portrait_loader(PortraitLoader loader);

    BotProfile profile;
    QString lang;
    bool _selected = false;
    bool _is_running = false;

    QLabel* lbl_portrait = nullptr;
    QLabel* lbl_name = nullptr;
    QLabel* lbl_acc = nullptr;
    QCheckBox* chk_headless = nullptr;
    QLabel* lbl_conn = nullptr;
    QLabel* lbl_bot_st = nullptr;
    QLabel* lbl_zone = nullptr;
    QLabel* lbl_lvl = nullptr;
    QLabel* lbl_deaths = nullptr;
    QLabel* lbl_gold = nullptr;
    QLabel* lbl_silk = nullptr;
    QLabel* lbl_sp = nullptr;
    QLabel* lbl_uptime = nullptr;
    QLabel* lbl_exp = nullptr;
    QLabel* lbl_hp = nullptr;
    QPushButton* btn_run = nullptr;
    QPushButton* btn_eye = nullptr;
    QPushButton* btn_stats = nullptr;

    QString _loaded_portrait;

    // The colour the connection line shows ("#94A3B8" ...).
    QString conn_colour() const { return conn_colour_; }
    // The run button's look: "start" or "stop".
    QString run_style() const { return run_style_; }

Q_SIGNALS:
    void selected_signal(const QString& uid);
    void toggle_run_signal(const QString& uid);
    void headless_changed_signal(const QString& uid, bool checked);
    void stats_signal(const QString& uid);
    void edit_signal(const QString& uid);
    void remove_signal(const QString& uid);
    void show_window_signal(const QString& uid);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    class Row;
    // Sets a line's text (one of the card's lines); one that takes its old
    // width leaves the layout be.
    void set_text(QLabel* l, const QString& s);
    void _open_context_menu(const QPoint& pos);
    void set_conn(const QString& text, const char* colour);
    void set_run_style(int style);

    QString conn_colour_;
    QString run_style_;
    Row* row_ = nullptr;
    // The uptime line's second (-1: "—") and language as last made.
    qint64 uptime_shown_ = -2;
    QString uptime_lang_;
    // The activity as last shown: the record's text, the language, the line.
    QString activity_text_, activity_lang_, activity_shown_;
    bool activity_made_ = false;
};

}  // namespace manager
}  // namespace orvex
