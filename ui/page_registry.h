#pragma once

// The one table of the window's 21 pages, in page (stack) order: the index,
// the window attribute, the sidebar text and position, and the factory that
// builds the page. A row without a factory gets the plain placeholder page
// (ui/unavailable_page.h) and its attribute stays null. A tab that lands
// sets its own row's factory and touches nothing else of the shell.

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace orvex {

class OrvexMainWindow;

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
};

// The 21 rows, in page order.
const std::vector<PageRow>& page_rows();

// The rows in sidebar order.
std::vector<const PageRow*> sidebar_rows();

// The row of an attribute name; null when unknown.
const PageRow* page_row(const char* attribute);

}  // namespace orvex
