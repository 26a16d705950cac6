// The incoming applications sub-page: the recruit settings and the
// applications to the own guild with their answers.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/tabs/guild/guild_tab.h"

namespace orvex {

// Skeleton: the widgets exist so the panel runs; layout, texts and
// connections come with the page.
QWidget* GuildTab::_build_incoming_apps_subtab() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    chk_apps_open = new QCheckBox(page);
    txt_guild_intro = new QLineEdit(page);
    btn_save_recruit = new QPushButton(page);
    tbl_inc_apps = new QTableWidget(0, 4, page);
    lbl_inc_status = new QLabel(page);
    btn_inc_accept = new QPushButton(page);
    btn_inc_reject = new QPushButton(page);
    for (QWidget* w : std::initializer_list<QWidget*>{chk_apps_open, txt_guild_intro, btn_save_recruit, tbl_inc_apps,
                                                      lbl_inc_status, btn_inc_accept, btn_inc_reject})
        lay->addWidget(w);
    return page;
}

void GuildTab::_populate_incoming_apps_table() {}
void GuildTab::_on_inc_app_selected() {}
void GuildTab::_on_respond_inc_app(bool) {}
void GuildTab::_on_save_recruit() {}

}  // namespace orvex
