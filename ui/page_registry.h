#pragma once

// The one table of the window's 21 pages, in page (stack) order: the index,
// the window attribute, the sidebar text and position, and the factory that
// builds the page, and the page contracts (ui/page_contracts.h) the shell
// binds on it. A row without a factory gets the plain placeholder page
// (ui/unavailable_page.h) and its attribute stays null. A tab that lands
// sets its own row's factory (which builds the tab from the client and the
// window's hooks, never from the window itself) and touches nothing else of
// the shell.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QObject;
class QWidget;

namespace orvex {

class OrvexMainWindow;

// One contract the shell binds on a page: its name ("ChatView", or
// "taxi_tab.TaxiView" for one of the page's own pages), whether the built
// page implements it, and whether the page must (the bridge's "always"
// handlers) or may offer it.
struct PageContract {
    const char* name;
    bool (*implemented)(QObject* page);
    bool required;
};

struct PageRow {
    int index;
    const char* attribute;     // "page_login" ... "page_commerce"
    const char* sidebar_text;  // Turkish source text of the navigation button
    int sidebar_position;      // 1-based, top to bottom
    // Builds the page with the window as its parent; empty = not built yet.
    std::function<QWidget*(OrvexMainWindow&)> factory;
    // Called right after the page is built (the pages that are handed the
    // client); empty = nothing.
    std::function<void(OrvexMainWindow&, QWidget*)> after_build;
    // Every contract the shell binds on this page, required ones first.
    std::vector<PageContract> contracts;
};

// The parent a row's page is built under: the window's page stack once it
// exists (a page built elsewhere and moved in would be styled again whole
// as it entered), else the window.
QWidget* page_parent(OrvexMainWindow& w);

// The 21 rows, in page order.
const std::vector<PageRow>& page_rows();

// Pages that live inside another page's sub-page stack (the character
// page's guild, friend and block pages; the party page's taxi page): the
// host, the attribute, the place in the host's stack and the title of its
// sub-tab. The window makes each row's factory into one the host calls with
// the parent alone (`OrvexMainWindow::hosted_page_factory`); a row without a
// factory gives the host the plain placeholder with the title. A tab that
// lands sets its own row's factory and touches nothing else.
struct HostedPageRow {
    const char* host;       // "page_char", "page_party"
    const char* attribute;  // "guild_tab", "friends_tab", "block_tab", "taxi_tab"
    int index;              // its place in the host's sub-page stack
    const char* title;      // Turkish source of the sub-tab's title
    // Builds the page under `parent` from the client and the window's
    // hooks (never from the window itself); empty = not built yet.
    std::function<QWidget*(OrvexMainWindow&, QWidget* parent)> factory;
};
const std::vector<HostedPageRow>& hosted_page_rows();
// The row of a host and attribute; null when unknown.
const HostedPageRow* hosted_page_row(const char* host, const char* attribute);

// The rows in sidebar order.
std::vector<const PageRow*> sidebar_rows();

// The row of an attribute name; null when unknown.
const PageRow* page_row(const char* attribute);

// For every built page (`page_of` not null), the required contracts it does
// not implement, as "page_attribute.Contract".
QStringList missing_always_handlers(const std::function<QObject*(const PageRow&)>& page_of);

// The required contracts `page` lacks for `row`, as above (the window's
// registration reports these).
QStringList missing_contracts(const PageRow& row, QObject* page);

}  // namespace orvex
