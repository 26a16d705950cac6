#pragma once

// The page row's factory of the protection tab: the tab over the window's
// client with the window's operations as its hooks.

#include "ui/tabs/protection/protection_tab.h"

class QWidget;

namespace orvex {

class OrvexMainWindow;

// `scrolls`: the scroll list in place of the game data's (tests over
// another data set).
QWidget* make_protection_page(OrvexMainWindow& w,
                              std::optional<std::vector<ScrollCatalogEntry>> scrolls = std::nullopt);
// The window's walk control: the route walk, the map's training centre and
// the three town-return fields.
void fill_protection_walk_hooks(OrvexMainWindow& w, ProtectionTab::Hooks& h);

}  // namespace orvex
