#include "ui/tabs/protection/protection_page_factory.h"

#include "ui/main_window.h"

namespace orvex {

void fill_protection_walk_hooks(OrvexMainWindow&, ProtectionTab::Hooks&) {}

QWidget* make_protection_page(OrvexMainWindow& w) {
    ProtectionTab::Hooks h;
    h._apply_protection_settings = [&w] { w._apply_protection_settings(); };
    h._action_start_bot = [&w] { w._action_start_bot(); };
    h.is_bot_running = [&w] { return w.is_bot_running; };
    fill_protection_walk_hooks(w, h);
    return new ProtectionTab(w.ws.get(), std::move(h), &w);
}

}  // namespace orvex
