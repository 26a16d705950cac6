// The in-guild page (header, pills, the five sub-pages) and its info
// sub-page: summary, invite box, guild storage, notice and guild chat.

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/tabs/guild/guild_tab.h"

namespace orvex {

// Skeleton: the widgets exist so the panel runs; layout, texts and
// connections come with the page.
QWidget* GuildTab::_build_in_guild_page() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lbl_guild_name = new QLabel(page);
    pill_level = new QLabel(page);
    pill_rating = new QLabel(page);
    pill_members = new QLabel(page);
    pill_gold = new QLabel(page);
    btn_refresh = new QPushButton(page);
    btn_leave_guild = new QPushButton(page);
    btn_disband_guild = new QPushButton(page);
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_guild_name, pill_level, pill_rating, pill_members, pill_gold,
                                                      btn_refresh, btn_leave_guild, btn_disband_guild})
        lay->addWidget(w);
    inner_tabs = new QTabWidget(page);
    inner_tabs->setObjectName(QStringLiteral("inner_tabs"));
    inner_tabs->addTab(_build_info_subtab(), QStringLiteral("📋 Genel && Duyuru"));
    inner_tabs->addTab(_build_members_subtab(), QStringLiteral("👥 Üyeler && Yetkiler"));
    inner_tabs->addTab(_build_incoming_apps_subtab(), QStringLiteral("📥 Başvurular (0)"));
    inner_tabs->addTab(_build_log_subtab(), QStringLiteral("📜 Lonca Geçmişi"));
    inner_tabs->addTab(_build_rankings_subtab(), QStringLiteral("🏆 Lonca Sıralaması"));
    connect(inner_tabs, &QTabWidget::currentChanged, this, &GuildTab::_on_inner_tab_changed);
    lay->addWidget(inner_tabs, 1);
    return page;
}

QWidget* GuildTab::_build_info_subtab() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    for (const char* key : {"master", "online", "my_rank", "my_perms", "gold"}) {
        auto* l = new QLabel(QStringLiteral("—"), page);
        _meta_labels[QString::fromLatin1(key)] = l;
        lay->addWidget(l);
    }
    txt_invite_name = new QLineEdit(page);
    btn_invite = new QPushButton(page);
    btn_open_gbank = new QPushButton(page);
    txt_notice = new QPlainTextEdit(page);
    txt_notice->setReadOnly(true);
    btn_notice_edit = new QPushButton(page);
    btn_notice_cancel = new QPushButton(page);
    btn_notice_save = new QPushButton(page);
    txt_guild_chat = new QPlainTextEdit(page);
    txt_guild_chat->setReadOnly(true);
    txt_guild_msg = new QLineEdit(page);
    btn_send_gchat = new QPushButton(page);
    for (QWidget* w : std::initializer_list<QWidget*>{txt_invite_name, btn_invite, btn_open_gbank, txt_notice,
                                                      btn_notice_edit, btn_notice_cancel, btn_notice_save,
                                                      txt_guild_chat, txt_guild_msg, btn_send_gchat})
        lay->addWidget(w);
    return page;
}

void GuildTab::_on_inner_tab_changed(int) {}
void GuildTab::append_guild_chat(const QString&, const QString&) {}
void GuildTab::_on_send_guild_chat() {}
void GuildTab::_on_refresh_info() {}
void GuildTab::_on_invite_member() {}
void GuildTab::_on_open_guild_bank() {}
void GuildTab::_on_leave_guild() {}
void GuildTab::_on_disband_guild() {}
void GuildTab::_on_notice_edit_start() {}
void GuildTab::_on_notice_edit_cancel() {}
void GuildTab::_on_notice_save() {}

}  // namespace orvex
