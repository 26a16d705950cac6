// The central area: sidebar with the bot controls and the navigation, the
// page stack built from the page registry, page switches and their hooks,
// and the page contracts the shell reads by name.

#include <QLabel>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cstring>

#include "bot/bot_engine.h"
#include "bot/engine_input_defaults.h"
#include "core/client/vavuvo_ws_client.h"
#include "ui/main_window.h"
#include "ui/page_registry.h"
#include "ui/unavailable_page.h"

namespace orvex {

QWidget** OrvexMainWindow::page_field(const char* a) {
    struct Field {
        const char* name;
        QWidget* OrvexMainWindow::*member;
    };
    static const Field fields[] = {
        {"page_login", &OrvexMainWindow::page_login},       {"page_char", &OrvexMainWindow::page_char},
        {"page_inv", &OrvexMainWindow::page_inv},           {"page_skills", &OrvexMainWindow::page_skills},
        {"page_protect", &OrvexMainWindow::page_protect},   {"page_party", &OrvexMainWindow::page_party},
        {"page_training", &OrvexMainWindow::page_training}, {"page_map", &OrvexMainWindow::page_map},
        {"page_loot", &OrvexMainWindow::page_loot},         {"page_events", &OrvexMainWindow::page_events},
        {"page_quests", &OrvexMainWindow::page_quests},     {"page_alchemy", &OrvexMainWindow::page_alchemy},
        {"page_pets", &OrvexMainWindow::page_pets},         {"page_chat", &OrvexMainWindow::page_chat},
        {"page_follow", &OrvexMainWindow::page_follow},     {"page_shop", &OrvexMainWindow::page_shop},
        {"page_item_logs", &OrvexMainWindow::page_item_logs}, {"page_settings", &OrvexMainWindow::page_settings},
        {"page_job", &OrvexMainWindow::page_job},           {"page_rankings", &OrvexMainWindow::page_rankings},
        {"page_commerce", &OrvexMainWindow::page_commerce},
    };
    for (const Field& f : fields)
        if (std::strcmp(f.name, a) == 0) return &(this->*(f.member));
    return nullptr;
}

void OrvexMainWindow::_init_ui() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* lay = new QHBoxLayout(central);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(6);
    lay->addWidget(_create_left_sidebar());

    stacked_pages = new QStackedWidget(central);
    for (const PageRow& row : page_rows()) {
        const auto own = options_.page_factories.find(row.attribute);
        QWidget* page = own != options_.page_factories.end() ? (own->second ? own->second(*this) : nullptr)
                        : row.factory                        ? row.factory(*this)
                                                             : nullptr;
        QWidget** field = page_field(row.attribute);
        if (page) {
            if (field) *field = page;
            if (row.after_build) row.after_build(*this, page);
        } else {
            page = new UnavailablePage(QString::fromUtf8(row.sidebar_text));
        }
        stacked_pages->addWidget(page);
        if (std::strcmp(row.attribute, "page_party") == 0 && page_party)
            page_taxi = page_party->findChild<QObject*>(QStringLiteral("taxi_tab"));
    }
    stacked_pages->setCurrentIndex(0);
    lay->addWidget(stacked_pages, 1);
    _init_status_bar();
}

QWidget* OrvexMainWindow::_create_left_sidebar() {
    auto* side = new QWidget;
    side->setFixedWidth(165);
    auto* lay = new QVBoxLayout(side);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(6);

    auto* box = new QGroupBox(QStringLiteral("BOT KONTROLLERİ"), side);
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(6, 12, 6, 8);
    bl->setSpacing(5);
    struct Control {
        QPushButton* OrvexMainWindow::*field;
        const char* text;
        const char* cls;
        void (OrvexMainWindow::*action)();
    };
    const Control controls[] = {
        {&OrvexMainWindow::btn_bot_start, "Botu Başlat", "green-btn", &OrvexMainWindow::_action_start_bot},
        {&OrvexMainWindow::btn_bot_stop, "Botu Durdur", "red-btn", &OrvexMainWindow::_action_stop_bot},
        {&OrvexMainWindow::btn_save_cfg, "Ayarları Kaydet", "action-btn", &OrvexMainWindow::_action_save_settings},
    };
    for (const Control& c : controls) {
        auto* b = new QPushButton(QString::fromUtf8(c.text), box);
        b->setProperty("class", QString::fromLatin1(c.cls));
        const auto action = c.action;
        connect(b, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        bl->addWidget(b);
        this->*(c.field) = b;
    }
    lay->addWidget(box);

    nav_group = new QButtonGroup(this);
    auto* scroll = new QScrollArea(side);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    auto* content = new QWidget;
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(1);
    for (const PageRow* row : sidebar_rows()) {
        const QString text = QString::fromUtf8(row->sidebar_text);
        auto* b = new QPushButton(text, content);
        b->setObjectName(QStringLiteral("nav_") + QString::fromLatin1(row->attribute));
        b->setProperty("class", QStringLiteral("nav-btn"));
        b->setCheckable(true);
        b->setFixedHeight(27);
        if (row->index == 0 && text.contains(QStringLiteral("Giriş"))) b->setChecked(true);
        const int idx = row->index;
        connect(b, &QPushButton::clicked, this, [this, idx, b] { _on_nav_clicked(idx, b); });
        nav_group->addButton(b);
        cl->addWidget(b);
    }
    cl->addStretch(1);
    scroll->setWidget(content);
    lay->addWidget(scroll, 1);
    return side;
}

void OrvexMainWindow::_on_nav_clicked(int page_idx, QAbstractButton* btn) {
    if (btn) btn->setChecked(true);
    const int prev = stacked_pages->currentIndex();
    stacked_pages->setCurrentIndex(page_idx);
    // At most one hook: the first matching row.
    if (prev == 5 && page_idx != 5) {
        call_bound(pages_.party_leave);
    } else if (page_idx == 5) {
        call_bound(pages_.party_enter);
    } else if (page_idx == 2) {
        if (ws && !ws->inventory.empty()) call_bound(pages_.inv_update, ws->inventory);
    } else if (page_idx == 19) {
        call_bound(pages_.rankings_refresh);
    } else if (page_idx == 20) {
        call_bound(pages_.commerce_enter);
    }
}

void OrvexMainWindow::resolve_page_contracts() {
    PageContracts& p = pages_;
    p.party_enter = resolve_method<>(page_party, "on_enter_tab");
    p.party_leave = resolve_method<>(page_party, "on_leave_tab");
    p.inv_update = resolve_method<boost::json::object>(page_inv, "update_inventory");
    p.rankings_refresh = resolve_method<>(page_rankings, "refresh_current");
    p.commerce_enter = resolve_method<>(page_commerce, "on_enter_tab");
    p.char_update_position = resolve_method<double, double>(page_char, "update_position");
    p.char_record_kill = resolve_method<>(page_char, "record_kill");
    p.char_record_drop = resolve_method<>(page_char, "record_drop");
    p.logs_update_tick = resolve_method<>(page_item_logs, "update_tick");
    p.logs_add_drop = resolve_method<QString, QString, QString, QString>(page_item_logs, "add_drop");
    p.logs_total_kills = resolve_property(page_item_logs, "total_kills");
    p.job_caravan = resolve_property(page_job, "_auto_caravan_running");
    p.alchemy_mode = resolve_property(page_alchemy, "_running_mode");
    p.commerce_stall = resolve_property(page_commerce, "_stall_active");
    p.commerce_trade = resolve_property(page_commerce, "_trade_active");
    p.follow_following = resolve_property(page_follow, "_following");
    p.taxi_active = resolve_property(page_taxi, "_taxi_active");
    auto find_box = [](QObject* page, const char* name) -> QAbstractButton* {
        return page ? page->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
    };
    p.chk_follow_attack = find_box(page_follow, "chk_follow_attack");
    p.chk_follow_buffs = find_box(page_follow, "chk_follow_buffs");
    p.chk_follow_ress = find_box(page_follow, "chk_follow_ress");
    p.chk_auto_ltp_join = find_box(page_party, "chk_auto_ltp_join");
    QObject* guild = page_char ? page_char->findChild<QObject*>(QStringLiteral("guild_tab")) : nullptr;
    p.guild_append_chat = resolve_method<QString, QString>(guild, "append_guild_chat");
    p.radar_update_stats = resolve_method<CharacterStats>(radar_widget, "update_stats");
    p.radar_update_entities = resolve_method<EntityTable>(radar_widget, "update_entities");
    p.teleport_arrived_walk = resolve_method<>(this, "_on_teleport_arrived_walk");
    p.map_party_panel = resolve_method<>(this, "_update_map_party_panel");
    p.profile_card_status = resolve_method<>(this, "_update_profile_card_status");
    p.apply_protection_settings = resolve_method<>(this, "_apply_protection_settings");
    p.training_sync_radar = resolve_method<>(page_training, "_sync_radar_training_area");
    p.char_update_stats = resolve_method<CharacterStats>(page_char, "update_stats");
    p.job_update_stats = resolve_method<CharacterStats>(page_job, "update_stats");
    p.skills_update_stats = resolve_method<CharacterStats>(page_skills, "update_stats");
    p.training_update_stats = resolve_method<CharacterStats>(page_training, "update_stats");
    p.training_update_entities = resolve_method<EntityTable>(page_training, "update_entities");
    p.radar_clear_waypoints = resolve_method<>(radar_widget, "clear_waypoints");
    p.radar_set_zone = resolve_method<QString>(radar_widget, "set_zone");
    p.inv_gold = page_inv ? page_inv->findChild<QLabel*>(QStringLiteral("lbl_bag_gold")) : nullptr;
    QObject* paperdoll = page_inv ? page_inv->findChild<QObject*>(QStringLiteral("paperdoll")) : nullptr;
    // name, level, race, gender, portrait icon, style, reference object id
    p.paperdoll_update =
        resolve_method<QString, int, QString, QString, QString, QString, int>(paperdoll, "update_character");
}

void OrvexMainWindow::attach_engine() {
    // Each page that implements its interface is handed over; the others
    // keep the engine's defaults. The window's own walk control joins once
    // the map page (its route planner) exists.
    EngineInputs in = default_engine_inputs();
    auto take = [](auto*& slot, QWidget* page) {
        using I = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
        if (auto* impl = dynamic_cast<I*>(page)) slot = impl;
    };
    take(in.page_skills, page_skills);
    take(in.page_protect, page_protect);
    take(in.page_training, page_training);
    take(in.page_loot, page_loot);
    take(in.page_events, page_events);
    take(in.page_quests, page_quests);
    if (radar_widget) take(in.page_radar, radar_widget);
    in.main_win = nullptr;
    bot_engine->attach_ui(in);
}

}  // namespace orvex
