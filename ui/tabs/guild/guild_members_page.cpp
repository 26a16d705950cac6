// The members sub-page: the members table, the selection kept by id
// across refills, and the member actions (rank steps, hand-over of the
// mastership, expulsion, permissions).

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/tabs/guild/guild_rules.h"
#include "ui/tabs/guild/guild_tab.h"

namespace orvex {

// Skeleton: the widgets exist so the panel runs; layout, texts and
// connections come with the page.
QWidget* GuildTab::_build_members_subtab() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    tbl_members = new QTableWidget(0, 6, page);
    lbl_sel_member = new QLabel(page);
    btn_promote = new QPushButton(page);
    btn_demote = new QPushButton(page);
    btn_transfer = new QPushButton(page);
    btn_kick = new QPushButton(page);
    for (QWidget* w :
         std::initializer_list<QWidget*>{tbl_members, lbl_sel_member, btn_promote, btn_demote, btn_transfer, btn_kick})
        lay->addWidget(w);
    _perm_checks.clear();
    for (const guild::PermDef& d : guild::PERM_DEFS) {
        auto* c = new QCheckBox(d.label.toString(), page);
        _perm_checks[d.bit] = c;
        lay->addWidget(c);
    }
    btn_save_perms = new QPushButton(page);
    lay->addWidget(btn_save_perms);
    return page;
}

void GuildTab::_populate_members_table() {}
void GuildTab::_on_member_selected() {}
void GuildTab::_update_member_action_buttons() {}
void GuildTab::_on_change_rank(int) {}
void GuildTab::_on_transfer_master() {}
void GuildTab::_on_kick_member() {}
void GuildTab::_on_save_perms() {}

}  // namespace orvex
