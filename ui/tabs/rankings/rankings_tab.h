#pragma once

// The rankings page ("🥇 Sıralamalar"): the game server's player, unique,
// job, guild, rich and arena boards, asked for on demand and shown as a
// searchable table. The category and job buttons and the refresh button
// ask for the shown board (rankings_requests.cpp); every answer is filed in
// a bounded cache under its kind and drawn when it is the shown one
// (rankings_render.cpp, the texts in rankings_rules.h). Nothing is stored.
// Interface thread only.

#include <QMap>
#include <QString>
#include <QWidget>
#include <functional>

#include "ui/page_contracts.h"
#include "ui/tabs/rankings/rankings_rules.h"

class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orvex {

class VavUvoWsClient;

// The client's request, in place of the client's own (tests record it).
struct RankingsHooks {
    std::function<bool()> running;  // the client runs
    std::function<void(const QString& rank_type, const QString& job_type)> request_rankings;
};

class RankingsTab : public QWidget, public RankingsView, public StatsView {
    Q_OBJECT
public:
    using Hooks = RankingsHooks;

    explicit RankingsTab(VavUvoWsClient* client, Hooks hooks = {}, QWidget* parent = nullptr);

    void set_ws_client(VavUvoWsClient* client) { ws = client; }
    VavUvoWsClient* ws = nullptr;

    // ---- Page contracts ------------------------------------------------------
    void update_rankings(const boost::json::object& payload) override;
    void refresh_current() override;
    // The own row shows the character's level: a new level redraws the
    // shown board (the server's board is only asked for on demand).
    void update_stats(const CharacterStats& st) override;

    QString _current_key() const { return rankings::current_key(_active_main, _active_job); }
    void _select_main(const QString& key);
    void _select_job(const QString& jkey);
    void _render_current();
    const rankings::RankingsCache& cache() const { return _cache; }

public Q_SLOTS:
    void on_theme_changed(bool is_light);

public:
    QString _active_main = QStringLiteral("player");
    QString _active_job = QStringLiteral("thief");

    QLineEdit* txt_search = nullptr;
    QPushButton* btn_refresh = nullptr;
    QButtonGroup* _main_group = nullptr;
    QMap<QString, QPushButton*> _main_btns;
    QFrame* job_bar_frame = nullptr;
    QButtonGroup* _job_group = nullptr;
    QMap<QString, QPushButton*> _job_btns;
    QLabel* lbl_self_rank = nullptr;
    QLabel* lbl_updated = nullptr;
    QTableWidget* table = nullptr;
    QLabel* lbl_cut = nullptr;  // "… N more not shown" under the table
    QLabel* lbl_empty = nullptr;

private:
    void _init_ui();
    void set_headers(const QStringList& sources);
    // The own character's and guild's names, trimmed and lower-cased.
    std::pair<QString, QString> own_identity() const;
    // The level the own row was last drawn with (0: not drawn from it).
    int drawn_own_level_ = 0;

    Hooks hooks_;
    rankings::RankingsCache _cache;
};

}  // namespace orvex
