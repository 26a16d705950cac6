// The no-guild page: the leave-penalty banner, the find-guild sub-page
// (directory and applying), the own applications and founding a guild.

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/tabs/guild/guild_tab.h"

namespace orvex {

namespace bj = boost::json;

// Skeleton: the widgets exist so the panel runs; layout, texts and
// connections come with the page.
QWidget* GuildTab::_build_no_guild_page() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    penalty_banner = new QFrame(page);
    penalty_banner->setObjectName(QStringLiteral("penalty_banner"));
    auto* pl = new QHBoxLayout(penalty_banner);
    lbl_penalty = new QLabel(penalty_banner);
    lbl_penalty->setObjectName(QStringLiteral("lbl_penalty"));
    pl->addWidget(lbl_penalty);
    penalty_banner->setVisible(false);
    lay->addWidget(penalty_banner);
    noguild_tabs = new QTabWidget(page);
    noguild_tabs->setObjectName(QStringLiteral("noguild_tabs"));
    noguild_tabs->addTab(_build_find_guild_subtab(), QStringLiteral("🔍 Lonca Bul"));
    noguild_tabs->addTab(_build_my_apps_subtab(), QStringLiteral("📨 Başvurularım (0)"));
    noguild_tabs->addTab(_build_create_guild_subtab(), QStringLiteral("🏰 Lonca Kur"));
    connect(noguild_tabs, &QTabWidget::currentChanged, this, &GuildTab::_on_noguild_tab_changed);
    lay->addWidget(noguild_tabs, 1);
    return page;
}

QWidget* GuildTab::_build_find_guild_subtab() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    txt_dir_search = new QLineEdit(page);
    tbl_directory = new QTableWidget(0, 6, page);
    lbl_dir_sel = new QLabel(page);
    txt_apply_msg = new QLineEdit(page);
    btn_send_apply = new QPushButton(page);
    btn_dir_prev = new QPushButton(page);
    lbl_dir_page = new QLabel(page);
    btn_dir_next = new QPushButton(page);
    for (QWidget* w : std::initializer_list<QWidget*>{txt_dir_search, tbl_directory, lbl_dir_sel, txt_apply_msg,
                                                      btn_send_apply, btn_dir_prev, lbl_dir_page, btn_dir_next})
        lay->addWidget(w);
    return page;
}

QWidget* GuildTab::_build_my_apps_subtab() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lbl_my_apps_info = new QLabel(page);
    tbl_my_apps = new QTableWidget(0, 3, page);
    btn_withdraw_app = new QPushButton(page);
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_my_apps_info, tbl_my_apps, btn_withdraw_app})
        lay->addWidget(w);
    return page;
}

QWidget* GuildTab::_build_create_guild_subtab() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    txt_create_name = new QLineEdit(page);
    txt_create_name->setObjectName(QStringLiteral("txt_create_name"));
    btn_create_guild = new QPushButton(page);
    btn_create_guild->setObjectName(QStringLiteral("btn_create_guild"));
    btn_refresh_noguild = new QPushButton(page);
    lbl_create_hint = new QLabel(page);
    for (QWidget* w :
         std::initializer_list<QWidget*>{txt_create_name, btn_create_guild, btn_refresh_noguild, lbl_create_hint})
        lay->addWidget(w);
    return page;
}

void GuildTab::_load_directory(int) {}
void GuildTab::update_guild_directory(const bj::object&) {}
void GuildTab::_on_dir_selected() {}
void GuildTab::_on_send_apply() {}
void GuildTab::_on_noguild_tab_changed(int) {}
void GuildTab::_on_refresh_my_apps() {}
void GuildTab::update_my_applications(const bj::object&) {}
void GuildTab::_on_my_app_selected() {}
void GuildTab::_on_withdraw_app() {}
void GuildTab::_on_create_name_changed() {}
void GuildTab::_on_create_guild() {}

}  // namespace orvex
