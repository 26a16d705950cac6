// The guild log sub-page: one server page of the guild's history at a
// time, with paging.

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/tabs/guild/guild_tab.h"

namespace orvex {

namespace bj = boost::json;

// Skeleton: the widgets exist so the panel runs; layout, texts and
// connections come with the page.
QWidget* GuildTab::_build_log_subtab() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    tbl_log = new QTableWidget(0, 4, page);
    btn_log_prev = new QPushButton(page);
    lbl_log_page = new QLabel(page);
    btn_log_next = new QPushButton(page);
    btn_log_refresh = new QPushButton(page);
    for (QWidget* w : std::initializer_list<QWidget*>{tbl_log, btn_log_prev, lbl_log_page, btn_log_next, btn_log_refresh})
        lay->addWidget(w);
    return page;
}

void GuildTab::update_guild_log(const bj::object&) {}
void GuildTab::_load_log_page(int) {}

}  // namespace orvex
