/*
 * Builds the protection tab and gives it the main window's operations and state as callbacks. Each
 * hook captures the window by reference, so it sees the state of the moment it is called, and the
 * window must outlive the hooks. The walk hooks are filled by a function of their own, which the
 * page factory calls before it moves the whole set into the tab.
 */
#include "ui/tabs/protection/protection_page_factory.h"

#include "ui/main_window.h"
#include "ui/page_registry.h"

namespace orvex {

void fill_protection_walk_hooks(OrvexMainWindow& w, ProtectionTab::Hooks& h) {
    h._action_navigate_to = [&w](double x, double z) { w._action_navigate_to(x, z); };
    h.training_center = [&w] { return w.training_center(); };
    h.returned_from_spot = [&w] { return w._returned_from_spot; };
    h.resume_bot_after_town = [&w] { return w._resume_bot_after_town; };
    // Read only: the two flags beside it also get a clearing hook, the saved spot does not.
    h.saved_spot_before_town = [&w] { return w._saved_spot_before_town; };
    h.clear_returned_from_spot = [&w] { w._returned_from_spot = false; };
    h.clear_resume_bot_after_town = [&w] { w._resume_bot_after_town = false; };
}

QWidget* make_protection_page(OrvexMainWindow& w, std::optional<std::vector<ScrollCatalogEntry>> scrolls) {
    ProtectionTab::Hooks h;
    h._apply_protection_settings = [&w] { w._apply_protection_settings(); };
    h._action_start_bot = [&w] { w._action_start_bot(); };
    h.is_bot_running = [&w] { return w.is_bot_running; };
    h.inventory_records = [&w] { return w.inventory_records(); };
    fill_protection_walk_hooks(w, h);
    return new ProtectionTab(w.ws.get(), std::move(h), page_parent(w), std::move(scrolls));
}

}  // namespace orvex
