// The controls that nothing acts on, in the window with their real pages:
// each is greyed with a tool tip, and its stored key still goes through
// the page's record both ways unchanged.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QSpinBox>
#include <boost/json.hpp>
#include <optional>

#include "core/settings/section_page.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"
#include "ui/tabs/protection/protection_tab.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

TEST(NotInEffectControls, AreGreyedWithATipAndTheirKeysRoundTrip) {
    MainWindowOptions o = fake_window_options({.protect = false});
    o.page_factories.erase("page_follow");
    std::optional<OrvexMainWindow> w;
    w.emplace(std::move(o));
    // The protection tab builds its pages at their first show.
    if (auto* protect = dynamic_cast<ProtectionTab*>(w->page_protect)) protect->build_pages();
    const struct {
        QWidget* page;
        const char* widget;
        const char* key;
    } rows[] = {
        {w->page_training, "chk_walk_back", "walk_back"},
        {w->page_training, "chk_avoid_obstacles", "avoid_obstacles"},
        {w->page_follow, "chk_assist_leader", "assist_leader"},
        {w->page_protect, "spn_pet_hp", "pet_hp_threshold"},
        {w->page_protect, "spn_pet_hgp", "pet_hgp_threshold"},
        {w->page_pets, "chk_grab_potion", "grab_potion"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.widget);
        ASSERT_NE(r.page, nullptr);
        QWidget* c = r.page->findChild<QWidget*>(QLatin1String(r.widget));
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->isEnabled());
        EXPECT_FALSE(c->toolTip().isEmpty());
        auto* page = dynamic_cast<settings::SectionPage*>(r.page);
        ASSERT_NE(page, nullptr);
        bj::object rec = page->get_settings().as_object();
        ASSERT_TRUE(rec.contains(r.key));
        bj::value& v = rec[r.key];
        if (v.is_bool())
            v = !v.as_bool();
        else
            v = v.to_number<std::int64_t>() == 33 ? 34 : 33;
        const bj::value wanted = v;
        page->apply_settings(rec);
        EXPECT_EQ(page->get_settings().as_object().at(r.key), wanted);
        if (auto* b = qobject_cast<QAbstractButton*>(c)) { EXPECT_EQ(b->isChecked(), wanted.as_bool()); }
        if (auto* s = qobject_cast<QSpinBox*>(c)) { EXPECT_EQ(s->value(), wanted.to_number<std::int64_t>()); }
    }
    // The switches that only count among the reasons for a town trip say so.
    for (const char* name : {"chk_pet_hp", "chk_pet_feed"}) {
        QWidget* c = w->page_protect->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(c->isEnabled()) << name;
        const QString tip = c->toolTip();
        EXPECT_TRUE(tip.contains("reason to go to town") || tip.contains("şehre dönüş nedeni")) << tip.toStdString();
    }
    w->close();
}

}  // namespace
