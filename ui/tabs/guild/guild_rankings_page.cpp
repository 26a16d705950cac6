// The guild rankings sub-page: the server's guild ranking list with a
// search that filters as the user types.

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/tabs/guild/guild_tab.h"

namespace orvex {

namespace bj = boost::json;

// Skeleton: the widgets exist so the panel runs; layout, texts and
// connections come with the page.
QWidget* GuildTab::_build_rankings_subtab() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(_build_rankings_panel());
    return page;
}

QWidget* GuildTab::_build_rankings_panel() {
    auto* block = new QWidget(this);
    auto* lay = new QVBoxLayout(block);
    auto* search = new QLineEdit(block);
    auto* status = new QLabel(block);
    auto* table = new QTableWidget(0, 4, block);
    lay->addWidget(search);
    lay->addWidget(status);
    lay->addWidget(table);
    _ranking_search_edits.push_back(search);
    _ranking_status_labels.push_back(status);
    _ranking_tables.push_back(table);
    return block;
}

void GuildTab::update_guild_rankings(const bj::object&) {}
void GuildTab::_apply_rankings_filter(const QString&) {}
void GuildTab::_on_refresh_rankings() {}

}  // namespace orvex
