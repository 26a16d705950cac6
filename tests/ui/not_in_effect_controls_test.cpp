// The controls that nothing acts on, in the window with their real pages:
// each is greyed with a tool tip, and its stored key still goes through
// the page's record both ways unchanged; as drawn, in either look, a spin
// box has the theme's disabled face and a box stored on still shows ticked.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <boost/json.hpp>
#include <optional>

#include "core/settings/section_page.h"
#include "tests/ui/contrast_probe.h"
#include "tests/ui/scoped_look.h"
#include "tests/ui/window_fixture.h"
#include "ui/theme.h"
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

// Shows the page (and the tab of it) that holds `c`.
void bring_into_view(QWidget* c) {
    for (QWidget* p = c; p && p->parentWidget(); p = p->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget())) stack->setCurrentWidget(p);
    drain();
}

// The colour at the centre of a check box's indicator, as drawn.
QColor indicator_fill(QCheckBox* box) {
    bring_into_view(box);
    QStyleOptionButton opt;
    opt.initFrom(box);
    const QRect ind = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
    QImage img = box->grab().toImage();
    img.setDevicePixelRatio(1.0);
    return QColor(img.pixel(ind.center()));
}

Rgb rgb(const QColor& c) { return Rgb{c.red(), c.green(), c.blue()}; }

TEST(NotInEffectControls, DrawnDisabledInBothLooksAndATickedBoxStaysTicked) {
    ScopedLook restore;
    MainWindowOptions o = fake_window_options({.protect = false});
    o.page_factories.erase("page_follow");
    std::optional<OrvexMainWindow> w;
    w.emplace(std::move(o));
    if (auto* protect = dynamic_cast<ProtectionTab*>(w->page_protect)) protect->build_pages();
    w->resize(1220, 650);
    w->show();
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        set_application_look(qApp, false);
        apply_app_theme(qApp, &*w, QStringLiteral("dark"));
        if (light) apply_app_theme(qApp, &*w, QStringLiteral("light"));
        drain();
        // A disabled spin box's face is not an enabled one's of its page.
        const auto face = [](QSpinBox* s) {
            bring_into_view(s);
            const QImage img = s->grab().toImage().convertToFormat(QImage::Format_RGB32);
            return dominant_colour(img, img.rect());
        };
        auto* on = w->page_protect->findChild<QSpinBox*>(QStringLiteral("spn_hp"));
        ASSERT_NE(on, nullptr);
        ASSERT_TRUE(on->isEnabled());
        const QColor on_face = face(on);
        for (const char* name : {"spn_pet_hp", "spn_pet_hgp"}) {
            auto* s = w->page_protect->findChild<QSpinBox*>(QLatin1String(name));
            ASSERT_NE(s, nullptr) << name;
            const QColor off_face = face(s);
            EXPECT_NE(off_face.name(), on_face.name()) << name;
        }
        const std::pair<QWidget*, const char*> boxes[] = {{w->page_training, "chk_walk_back"},
                                                          {w->page_training, "chk_avoid_obstacles"},
                                                          {w->page_follow, "chk_assist_leader"},
                                                          {w->page_pets, "chk_grab_potion"}};
        for (const auto& [page, name] : boxes) {
            auto* box = page->findChild<QCheckBox*>(QLatin1String(name));
            ASSERT_NE(box, nullptr) << name;
            ASSERT_FALSE(box->isEnabled()) << name;
            const bool was = box->isChecked();
            box->ensurePolished();
            box->setChecked(true);
            const QColor ticked = indicator_fill(box);
            box->setChecked(false);
            const QColor unticked = indicator_fill(box);
            box->setChecked(was);
            // A non-text mark: 3:1 tells the two apart at a glance.
            EXPECT_GE(contrast_ratio(rgb(ticked), rgb(unticked)), 3.0)
                << name << ": ticked " << ticked.name().toStdString() << ", unticked " << unticked.name().toStdString();
        }
    }
    w->close();
}

}  // namespace
