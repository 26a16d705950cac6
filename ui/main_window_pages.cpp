// The central area: sidebar with the bot controls and the navigation, the
// page stack built from the page registry, page switches and their hooks,
// and the binding of the pages' contracts.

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
#include <type_traits>

#include "bot/bot_engine.h"
#include "ui/widgets/page_scroll.h"
#include "bot/engine_input_defaults.h"
#include "core/client/vavuvo_ws_client.h"
#include "ui/main_window.h"
#include "ui/page_registry.h"
#include "ui/page_sight.h"
#include "ui/training_area.h"
#include "ui/unavailable_page.h"
#include "ui/window_walk_control.h"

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

std::vector<QWidget*> OrvexMainWindow::built_pages() {
    std::vector<QWidget*> out;
    for (const PageRow& row : page_rows())
        if (QWidget** field = page_field(row.attribute); field && *field) out.push_back(*field);
    return out;
}

std::function<QWidget*(QWidget*)> OrvexMainWindow::hosted_page_factory(const char* host, const char* attribute) {
    const auto own = options_.hosted_page_factories.find(std::string(host) + '.' + attribute);
    std::function<QWidget*(OrvexMainWindow&, QWidget*)> make;
    if (own != options_.hosted_page_factories.end()) {
        make = own->second;
    } else if (const HostedPageRow* row = hosted_page_row(host, attribute)) {
        make = row->factory;
    }
    if (!make) return {};
    return [this, make](QWidget* parent) { return make(*this, parent); };
}

void OrvexMainWindow::_init_ui() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* lay = new QHBoxLayout(central);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(6);
    lay->addWidget(_create_left_sidebar());

    stacked_pages = new_page_stack(central);
    // A page wider or taller than the window scrolls, its widgets whole.
    // The stack enters its scroll area while it is empty: entering it
    // full, the area's size hint would style every widget of every page
    // here, most of the construction's time. The pages are built in the
    // stack (moved in, each would be styled whole as it entered); every
    // page but the first is polished at its first show.
    QScrollArea* page_area = scroll_current_page(stacked_pages, central);
    for (const PageRow& row : page_rows()) {
        const auto own = options_.page_factories.find(row.attribute);
        QWidget* page = own != options_.page_factories.end() ? (own->second ? own->second(*this) : nullptr)
                        : row.factory                        ? row.factory(*this)
                                                             : nullptr;
        QWidget** field = page_field(row.attribute);
        if (page) {
            if (field) *field = page;
            if (row.after_build) row.after_build(*this, page);
            // A page that misses a contract its row requires is told here,
            // not found out by a handler that never runs.
            for (const QString& missing : missing_contracts(row, page))
                _append_log(SourceText(QStringLiteral("[!] Sayfa sözleşmesi eksik: {1}"), {plain(missing)}));
        } else {
            page = new UnavailablePage(QString::fromUtf8(row.sidebar_text));
        }
        stacked_pages->addWidget(page);
        if (stacked_pages->currentWidget() != page) hold_styling_until_first_show(page);
        // What the style sheet cached while the page was built goes before
        // the next page is built over it: the heap stays near what the
        // pages keep.
        drop_style_sheet_caches();
    }
    stacked_pages->setCurrentIndex(0);
    lay->addWidget(page_area, 1);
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
    // Leaving the party page runs its leave hook first; the page entered
    // then runs its own hook as from any other page.
    const PageContracts& p = pages_;
    if (prev == 5 && page_idx != 5 && p.party_leave) p.party_leave->on_leave_tab();
    if (page_idx == 5) {
        if (p.party_enter) p.party_enter->on_enter_tab();
    } else if (page_idx == 2) {
        if (p.inv && ws && !ws->inventory.empty()) p.inv->update_inventory(ws->inventory);
    } else if (page_idx == 19) {
        if (p.rankings) p.rankings->refresh_current();
    } else if (page_idx == 20) {
        if (p.commerce_enter) p.commerce_enter->on_enter_tab();
    } else if (page_idx == 9) {
        if (p.events_enter) p.events_enter->on_enter_tab();
    }
}

const InventoryRecordsView* OrvexMainWindow::inventory_records() const {
    return dynamic_cast<const InventoryRecordsView*>(page_inv);
}

void OrvexMainWindow::bind_page_contracts() {
    PageContracts& p = pages_;
    auto bind = [](auto*& slot, QObject* page) {
        using I = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
        slot = page ? dynamic_cast<I*>(page) : nullptr;
    };
    bind(p.party_enter, page_party);
    bind(p.party_leave, page_party);
    bind(p.inv, page_inv);
    bind(p.rankings, page_rankings);
    bind(p.commerce_enter, page_commerce);
    bind(p.events_enter, page_events);
    bind(p.char_position, page_char);
    bind(p.char_kills, page_char);
    bind(p.logs, page_item_logs);
    if (!p.logs) p.logs = &session_kills_;
    bind(p.job_caravan, page_job);
    bind(p.shop_walks, page_shop);
    bind(p.alchemy_mode, page_alchemy);
    bind(p.lure, page_skills);
    bind(p.commerce_flags, page_commerce);
    bind(p.follow, page_follow);
    bind(p.follow_engine, page_follow);
    bind(p.follow_channels, page_follow);
    bind(p.party, page_party);
    p.taxi = p.party ? p.party->taxi_tab() : nullptr;
    page_taxi = dynamic_cast<QObject*>(p.taxi);
    auto* guild_host = dynamic_cast<GuildHost*>(page_char);
    p.guild = guild_host ? guild_host->guild_tab() : nullptr;
    p.guild_page = dynamic_cast<QObject*>(p.guild);
    bind(p.radar_stats, radar_widget);
    bind(p.radar_entities, radar_widget);
    bind(p.radar_zone, radar_widget);
    bind(p.training_sync, page_training);
    bind(p.char_stats, page_char);
    bind(p.job_stats, page_job);
    bind(p.skills_stats, page_skills);
    bind(p.training_stats, page_training);
    bind(p.training_entities, page_training);
    bind(p.training_walk_back, page_training);
    bind(p.inv_card, page_inv);
    bind(p.teleport_walk, this);
    bind(p.map_party_panel, this);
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
    // The window's training area in place of the defaults (a test's page
    // that implements the interface itself still takes its place).
    if (training_area) in.page_training = training_area.get();
    take(in.page_training, page_training);
    take(in.page_loot, page_loot);
    take(in.page_events, page_events);
    take(in.page_quests, page_quests);
    // The map leads the engine's routes: it follows the rest of each path.
    if (radar_widget) take(in.page_radar, radar_widget);
    if (!walk_control_) walk_control_ = std::make_unique<WindowWalkControl>(*this);
    in.main_win = walk_control_.get();
    bot_engine->attach_ui(in);
}

}  // namespace orvex
