// The berserk and devil's spirit sub-page offscreen: the two panels, their
// records through the skills section (one bad value costing only itself),
// the status tick's lines and when it hands the rules to the client, and
// the requests that reach a loopback peer.

#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <boost/json.hpp>

#include "core/i18n/i18n.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/skills/skills_tab_fixture.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/tabs/skills/berserk_devil_page.h"
#include "ui/window_translator.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;
using skills::BerserkDevilPanel;

// Runs the berserk and devil page inside a skills tab, from stored settings through its widgets to
// the requests a peer receives. The bench attaches the settings section and gathers its messages
// and change notices. Tests then edit boxes or the client's stats, call the tick by hand and read
// the status lines, the buttons, the evaluate hook or the sent requests. Time comes from clocks
// the tests move themselves, so countdowns and the client's throttle need no waiting. The text
// below is the exact form of an untouched record, key order included.
constexpr const char* kFresh =
    R"({"enabled":false,"attackers_enabled":false,"attackers_min":3,"full_enabled":false,"even_no_attackers":false,)"
    R"("mob_champion":false,"mob_giant":false,"mob_party_normal":false,"mob_party_champion":false,)"
    R"("mob_party_giant":false,"mob_elite":false,"mob_strong":false,"mob_event":false,"mob_unique":false})";

// The whole line has to match, not just a part of it, so a message with extra text around it is
// not accepted.
bool contains_line(const std::vector<QString>& lines, const char* line) {
    for (const QString& l : lines)
        if (l == QString::fromUtf8(line)) return true;
    return false;
}

// Bases are built in the order written, so TurkishTexts is in place before SkillsTabBench creates
// the tab whose texts the tests compare. The page and panel pointers are borrowed from the tab and
// hold only as long as it lives.
struct PowerBench : TurkishTexts, SkillsTabBench {
    explicit PowerBench(bool with_client = false) : SkillsTabBench(with_client) {
        // Both callbacks write into this bench. The lines collect what the settings reader
        // reports, and changes counts the notices that something was edited. Because they capture
        // this, the bench must stay where it was built.
        tab->attach_settings("skills", [this](const QString& l) { lines << l; }, [this] { ++changes; });
        page = tab->bd_page;
        zerk = page->_zerk_ui;
        devil = page->_devil_ui;
    }
    // Goes through the tab's full settings instead of asking the panel, so the section's own
    // handling is tested too. at() throws if the key is absent, which fails the test.
    bj::value stored(const char* key) const { return tab->get_settings().as_object().at(key); }
    QString status(BerserkDevilPanel* p) const { return p->refs.status_lbl->text(); }
    skills::BerserkDevilPage* page;
    BerserkDevilPanel* zerk;
    BerserkDevilPanel* devil;
    QStringList lines;
    int changes = 0;
};

TEST(BerserkDevilPage, TwoPanelsTheirStartAndTheTimer) {
    PowerBench b;
    EXPECT_EQ(b.tab->tabs->widget(2), b.tab->tab_berserk_devil);
    EXPECT_EQ(b.tab->tab_berserk_devil, b.page);
    EXPECT_EQ(b.tab->tabs->tabText(2), QStringLiteral("⚡ Berserk & Devil"));
    struct Look {
        BerserkDevilPanel* p;
        const char* enable;
        const char* full;
        const char* button;
        const char* status;
    };
    // The two panels have the same controls and limits and differ only in these texts. Their
    // status is the waiting text because no tick has run yet.
    for (const Look& l : {Look{b.zerk, "Berserk otomasyonu açık", "Dolu", "⚡ Zerk Aç", "Berserk: Beklemede"},
                          Look{b.devil, "Devil's Spirit otomasyonu açık", "Hazır olunca", "😈 Devil Aç",
                               "Devil's Spirit: Beklemede"}}) {
        const skills::BerserkDevilPanelRefs& r = l.p->refs;
        EXPECT_EQ(r.enabled->text(), QString::fromUtf8(l.enable));
        EXPECT_EQ(r.full_enabled->text(), QString::fromUtf8(l.full));
        EXPECT_EQ(r.button->text(), QString::fromUtf8(l.button));
        EXPECT_EQ(r.status_lbl->text(), QString::fromUtf8(l.status));
        EXPECT_EQ(r.attackers_min->minimum(), 1);
        EXPECT_EQ(r.attackers_min->maximum(), 20);
        EXPECT_EQ(r.attackers_min->value(), 3);
        QStringList tiers;
        // The labels are read in array order, which also fixes which tier an index means. Later
        // tests rely on mobs[7] being the event box and mobs[8] the unique one.
        for (QCheckBox* c : r.mobs) tiers << c->text();
        EXPECT_EQ(tiers, (QStringList{"Şampiyon (Champion)", "Dev (Giant)", "Parti Normal", "Parti Şampiyonu",
                                      "Parti Devi", "Seçkin (Elite)", "Güçlü (Strong)", "Etkinlik (Event)",
                                      "Benzersiz (Unique)"}));
    }
    // A fresh page stores both records with their fourteen keys in order.
    EXPECT_EQ(bj::serialize(b.stored("berserk")), kFresh);
    // The records are compared as text because boost::json compares objects without regard to key
    // order, and the order is part of what is checked.
    EXPECT_EQ(bj::serialize(b.stored("devil")), kFresh);
    // The one-second tick, the tab's own, runs from the start.
    ASSERT_NE(b.tab->_bd_timer, nullptr);
    // As a child of the tab the timer is deleted with it, so no tick can arrive after the tab is
    // gone.
    EXPECT_EQ(b.tab->_bd_timer->parent(), b.tab.get());
    EXPECT_EQ(b.tab->_bd_timer->interval(), 1000);
    EXPECT_TRUE(b.tab->_bd_timer->isActive());
}

TEST(BerserkDevilPage, StoredRecordsApplyKeyByKey) {
    struct Case {
        const char* rec;
        int shown_min;   // the spin box afterwards (it starts at 3)
        bool line;       // the reader's line for the key
    };
    // Limits apply silently: 0, -4 and 35 end at 1, 1 and 20 with no message. Only text without a
    // number and a list are reported, and the spin box then stays at its starting 3.
    const Case cases[] = {
        {R"({"attackers_min": 0})", 1, false},    {R"({"attackers_min": 35})", 20, false},
        {R"({"attackers_min": 7.9})", 7, false},  {R"({"attackers_min": "5"})", 5, false},
        {R"({"attackers_min": -4})", 1, false},   {R"({"attackers_min": "abc", "enabled": 1})", 3, true},
        {R"({"attackers_min": [2], "mob_event": "x"})", 3, true},
    };
    for (const Case& c : cases) {
        PowerBench b;
        b.tab->apply_settings(bj::parse(std::string(R"({"berserk": )") + c.rec + "}"));
        EXPECT_EQ(b.zerk->refs.attackers_min->value(), c.shown_min) << c.rec;
        // The message names the record, skills.berserk, and not the key inside it that could not
        // be read.
        EXPECT_EQ(b.lines.contains(QStringLiteral("[!] Ayar okunamadı, önceki değer kalıyor: skills.berserk")), c.line)
            << c.rec;
        EXPECT_EQ(b.changes, 0) << c.rec;  // applying is no edit
    }
    // The keys beside an unreadable threshold still apply.
    PowerBench b;
    b.tab->apply_settings(bj::parse(R"({"berserk": {"attackers_min": "abc", "enabled": 1, "mob_event": "x"}})"));
    EXPECT_TRUE(b.zerk->refs.enabled->isChecked());
    EXPECT_TRUE(b.zerk->refs.mobs[7]->isChecked());
    // Missing keys leave their boxes; keys that name no box are kept and
    // written back after the fourteen.
    b.zerk->refs.mobs[7]->setChecked(true);
    // The record leaves out mob_event, so its box has to keep its tick. The empty list for the
    // devil's "enabled" counts as off and is not reported as an error.
    b.tab->apply_settings(
        bj::parse(R"({"berserk": {"full_enabled": true, "mob_unique": 0, "future": {"a": 1}}, "devil": {"enabled": []}})"));
    EXPECT_TRUE(b.zerk->refs.mobs[7]->isChecked());
    EXPECT_TRUE(b.zerk->refs.full_enabled->isChecked());
    EXPECT_FALSE(b.devil->refs.enabled->isChecked());
    const bj::object z = b.stored("berserk").as_object();
    EXPECT_EQ(z.size(), 15u);
    // Unknown keys go to the end, so the fourteen own keys keep their places whatever a record
    // brings along.
    EXPECT_EQ(std::prev(z.end())->key(), "future");
    EXPECT_EQ(z.at("future"), bj::parse(R"({"a": 1})"));
    // A value that is not a record changes nothing, with one line per key
    // and run.
    PowerBench c;
    // A switch moved off its default shows that the old state is kept. On an untouched page, a
    // reset to defaults would look the same.
    c.zerk->refs.full_enabled->setChecked(true);
    // Two passes bring four kinds of non-record: a list, text, null and a number. Each key fails
    // twice, yet the counts below expect one message for each.
    for (const char* rec : {R"({"berserk": [1], "devil": "on"})", R"({"berserk": null, "devil": 5})"})
        c.tab->apply_settings(bj::parse(rec));
    EXPECT_TRUE(c.zerk->refs.full_enabled->isChecked());
    EXPECT_EQ(bj::serialize(c.stored("devil")), kFresh);
    EXPECT_EQ(c.lines.count(QStringLiteral("[!] Ayar okunamadı, önceki değer kalıyor: skills.berserk")), 1);
    EXPECT_EQ(c.lines.count(QStringLiteral("[!] Ayar okunamadı, önceki değer kalıyor: skills.devil")), 1);
}

TEST(BerserkDevilPage, ARecordMovesToAFreshPageWholeAndEditsNotifyTheSection) {
    PowerBench b;
    skills::BerserkDevilPanelRefs& r = b.devil->refs;
    r.enabled->click();
    r.attackers_enabled->click();
    r.attackers_min->setValue(9);
    r.even_no_attackers->click();
    r.mobs[0]->click();
    r.mobs[8]->click();
    // Five clicks and one spin box change make six notices, one for each edit. A control that
    // notified twice, or not at all, would change the sum.
    EXPECT_EQ(b.changes, 6);
    const bj::value rec = b.tab->get_settings();
    PowerBench fresh;
    // The complete section is handed over, berserk included, so the check on the fresh berserk
    // record also shows that the devil's values do not spill into the other panel.
    fresh.tab->apply_settings(rec);
    EXPECT_EQ(bj::serialize(fresh.stored("devil")), bj::serialize(rec.at("devil")));
    EXPECT_EQ(bj::serialize(fresh.stored("berserk")), kFresh);
    EXPECT_EQ(fresh.devil->refs.attackers_min->value(), 9);
    EXPECT_TRUE(fresh.devil->refs.mobs[8]->isChecked());
    EXPECT_FALSE(fresh.devil->refs.full_enabled->isChecked());
}

TEST(BerserkDevilTick, LinesFollowTheClientAndSurviveALanguagePass) {
    PowerBench none;
    // Without a client the tick still writes the lines, so the waiting text gives way to the
    // not-connected one.
    none.page->_on_berserk_devil_tick();
    EXPECT_EQ(none.status(none.zerk), QStringLiteral("Berserk: <span style='color:#8491A7;'>Bağlı değil</span>"));
    EXPECT_EQ(none.status(none.devil), QStringLiteral("Devil's Spirit: <span style='color:#8491A7;'>Bağlı değil</span>"));

    PowerBench b(true);
    // A reference into the running client's stats, so each change made through it is seen by the
    // next tick without any further step.
    CharacterStats& st = b.h->ws->stats;
    st.zerk_points = 3;
    st.max_zerk = 0;  // shown and used as 5
    st.devil_worn = true;
    st.devil_cooldown_until = b.clock + 90;
    b.page->_on_berserk_devil_tick();
    EXPECT_EQ(b.status(b.zerk), QStringLiteral("Berserk: <b style='color:#FBBF24;'>3/5 Diş</b>"));
    EXPECT_EQ(b.status(b.devil), QStringLiteral("Devil's Spirit: <b style='color:#4ADE80;'>VAR</b> | "
                                                "<b style='color:#FBBF24;'>PASİF (Bekleme: 1 dk 30 sn)</b>"));
    // The tick reads the tab's clock afresh each second.
    st.zerk_active = true;
    // 0.3 s ahead rounds to 0 but still counts as remaining, so the line shows 0 seconds. After
    // the clock moves on by 1 the end is past and the remaining part disappears, although
    // zerk_active is still set.
    st.zerk_until = b.clock + 0.3;
    b.page->_on_berserk_devil_tick();
    EXPECT_EQ(b.status(b.zerk), QStringLiteral("Berserk: <b style='color:#38BDF8;'>⚡ ZERKLİ (AKTİF — 0 sn kaldı)</b>"));
    b.clock += 1.0;
    b.page->_on_berserk_devil_tick();
    EXPECT_EQ(b.status(b.zerk), QStringLiteral("Berserk: <b style='color:#38BDF8;'>⚡ ZERKLİ (AKTİF)</b>"));

    // In English the line is shown translated, and a later language pass
    // keeps the current line instead of putting the first one back.
    const QString was = get_language();
    apply_language(b.tab.get(), QStringLiteral("en"));
    st.zerk_active = false;
    st.zerk_points = 5;
    st.max_zerk = 5;
    b.page->_on_berserk_devil_tick();
    const QString english = b.status(b.zerk);
    EXPECT_FALSE(english.contains(QStringLiteral("DOLU"))) << english.toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("5/5"))) << english.toStdString();
    // Running the same language again has to leave the line as it is. A pass that started from the
    // text the label was built with would bring back the waiting line.
    apply_language(b.tab.get(), QStringLiteral("en"));
    EXPECT_EQ(b.status(b.zerk), english);
    // No tick runs between the switch and the check, so the Turkish line has to come from the
    // source text of the current status and not from the English shown before.
    apply_language(b.tab.get(), QStringLiteral("tr"));
    EXPECT_EQ(b.status(b.zerk), QStringLiteral("Berserk: <b style='color:#4ADE80;'>5/5 Diş (DOLU — Hazır)</b>"));
    set_language_code(was);
}

TEST(BerserkDevilTick, TheRulesGoToTheClientOnlyWithASwitchOn) {
    PowerBench b(true);
    std::vector<std::pair<bj::object, bj::object>> calls;
    // The hook replaces the hand-over to the client, so the test sees both records just as the
    // page passes them and nothing is sent.
    b.page->evaluate = [&calls](const bj::object& z, const bj::object& d) { calls.emplace_back(z, d); };
    b.page->_on_berserk_devil_tick();
    EXPECT_TRUE(calls.empty());  // both switched off; the lines are still written
    EXPECT_EQ(b.status(b.zerk), QStringLiteral("Berserk: <b style='color:#FBBF24;'>0/5 Diş</b>"));
    b.zerk->refs.enabled->click();
    b.zerk->refs.full_enabled->click();
    // One switch is enough for the hand-over, and both records go along. The devil's arrives
    // unchanged and still switched off.
    b.page->_on_berserk_devil_tick();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first.at("enabled"), true);
    EXPECT_EQ(calls[0].first.at("full_enabled"), true);
    EXPECT_EQ(calls[0].first.size(), 14u);
    EXPECT_EQ(bj::serialize(calls[0].second), kFresh);
    // A stopped client: not connected, nothing evaluated.
    b.h->ws->stop();
    // The client does not stop at once, so the test waits until it no longer runs. A tick before
    // that could still find it connected and evaluate the rules.
    ASSERT_TRUE(wait_until([&] { return !b.h->ws->is_running.load(); }, 5000));
    b.page->_on_berserk_devil_tick();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(b.status(b.zerk), QStringLiteral("Berserk: <span style='color:#8491A7;'>Bağlı değil</span>"));
}

TEST(BerserkDevilTick, RequestsReachTheServerThrottledByTheClient) {
    PowerBench b(true);
    CharacterStats& st = b.h->ws->stats;
    // Full points together with the full and even-without-attackers switches let the rule fire
    // although nobody attacks, so the first tick already asks.
    st.zerk_points = 5;
    st.max_zerk = 5;
    b.zerk->refs.enabled->click();
    b.zerk->refs.full_enabled->click();
    b.zerk->refs.even_no_attackers->click();
    b.page->_on_berserk_devil_tick();
    b.page->_on_berserk_devil_tick();  // within 2 s: the client holds it back
    // sent_types() hands out only what has arrived since it was last called. That is why the later
    // list does not contain this first request again.
    EXPECT_EQ(b.sent_types(), (std::vector<QString>{"hwan.activate"}));
    EXPECT_TRUE(contains_line(b.logs(), "[⚡ Berserk] Zerk aktif ediliyor (hwan.activate)..."));
    // The buttons of powers the status says ready ask at once; the same
    // throttle holds.
    b.h->clock += 2.5;
    // This second click turns the berserk rule off. Berserk would otherwise be requested by the
    // tick as well, and the test could not tell it from the button's request.
    b.zerk->refs.enabled->click();
    st.devil_worn = true;
    st.devil_permanent = true;
    // The devil button is enabled only by a tick that sees the new stats, and click() does nothing
    // on a disabled button.
    b.page->_on_berserk_devil_tick();
    b.devil->refs.button->click();
    b.zerk->refs.button->click();
    // This repeat falls within the throttle time, so only one hwan.activate is expected below.
    b.zerk->refs.button->click();
    EXPECT_EQ(b.sent_types(), (std::vector<QString>{"devil.activate", "hwan.activate"}));
    // Without a client the buttons do nothing.
    PowerBench none;
    none.zerk->refs.button->click();
    none.devil->refs.button->click();
    // No tick has run on this bench, so the untouched waiting text shows that the clicks did not
    // write a status either.
    EXPECT_EQ(none.status(none.zerk), QStringLiteral("Berserk: Beklemede"));
}

TEST(BerserkDevilButtons, AreDisabledWithTheStatusAsTheirTipWhileNotReady) {
    PowerBench b(true);
    // Checked before the first tick: the buttons start disabled and already give the waiting
    // status as the reason.
    for (BerserkDevilPanel* p : {b.zerk, b.devil}) {
        EXPECT_FALSE(p->refs.button->isEnabled());
        EXPECT_EQ(p->refs.button->toolTip(), "Hazır değil: " + b.status(p));
    }
    CharacterStats& st = b.h->ws->stats;
    const double now = b.clock;
    // Berserk is ready at its own maximum, so 3 points are enough when max_zerk is 3, but not
    // while it is already running. The spirit has to be worn and either permanent or awake past
    // now. A cooldown still ahead or an active spirit blocks it even when it is permanent.
    const struct {
        const char* name;
        std::function<void(CharacterStats&)> set;
        bool zerk, devil;
    } cases[] = {
        {"no points, no spirit", [](CharacterStats&) {}, false, false},
        {"4 of 5", [](CharacterStats& s) { s.zerk_points = 4; }, false, false},
        {"full", [](CharacterStats& s) { s.zerk_points = 5; }, true, false},
        {"full of 3", [](CharacterStats& s) { s.zerk_points = 3; s.max_zerk = 3; }, true, false},
        {"berserk on", [now](CharacterStats& s) { s.zerk_points = 5; s.zerk_active = true; s.zerk_until = now + 9; }, false, false},
        {"spirit for good", [](CharacterStats& s) { s.devil_worn = true; s.devil_permanent = true; }, false, true},
        {"spirit awake", [now](CharacterStats& s) { s.devil_worn = true; s.devil_awakened_until = now + 60; }, false, true},
        {"spirit run out", [now](CharacterStats& s) { s.devil_worn = true; s.devil_awakened_until = now - 1; }, false, false},
        {"spirit cooling", [now](CharacterStats& s) { s.devil_worn = true; s.devil_permanent = true; s.devil_cooldown_until = now + 5; }, false, false},
        {"spirit on", [](CharacterStats& s) { s.devil_worn = true; s.devil_permanent = true; s.devil_active = true; }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning fresh stats clears what the previous case set, so the order of the cases does
        // not matter. The object itself stays the client's, and the tick keeps reading it.
        st = CharacterStats{};
        c.set(st);
        b.page->_on_berserk_devil_tick();
        for (const auto& [p, ready] : {std::pair{b.zerk, c.zerk}, std::pair{b.devil, c.devil}}) {
            EXPECT_EQ(p->refs.button->isEnabled(), ready);
            // A button that becomes ready must also lose its tip, or the old reason for being
            // disabled would stay on it.
            EXPECT_EQ(p->refs.button->toolTip(), ready ? QString() : "Hazır değil: " + b.status(p));
        }
    }
    // Greyed as it paints, not only disabled: at 0/5 it looks unlike the
    // ready button.
    st = CharacterStats{};
    st.zerk_points = 5;
    b.page->_on_berserk_devil_tick();
    ASSERT_TRUE(b.zerk->refs.button->isEnabled());
    const QImage ready = b.zerk->refs.button->grab().toImage();
    st = CharacterStats{};
    b.page->_on_berserk_devil_tick();
    ASSERT_FALSE(b.zerk->refs.button->isEnabled());
    const QImage greyed = b.zerk->refs.button->grab().toImage();
    // Rows of different widths would differ in any case, so equal sizes are required before the
    // pixels say anything about the colour.
    ASSERT_EQ(ready.size(), greyed.size());
    // One line of pixels through the middle crosses both the background and the label, which is
    // enough to show a different look without fixing any colour.
    const auto centre_row = [](const QImage& img) {
        QList<QRgb> row;
        for (int x = 0; x < img.width(); ++x) row << img.pixel(x, img.height() / 2);
        return row;
    };
    EXPECT_NE(centre_row(ready), centre_row(greyed));
    EXPECT_EQ(b.zerk->refs.button->toolTip(), "Hazır değil: " + b.status(b.zerk));
    // A greyed button sends nothing.
    st = CharacterStats{};
    b.page->_on_berserk_devil_tick();
    // A real mouse event goes through the widget's own event handling, where a disabled button
    // ignores it. The rules are switched off on this bench, so any request would have come from
    // these clicks.
    QTest::mouseClick(b.zerk->refs.button, Qt::LeftButton);
    QTest::mouseClick(b.devil->refs.button, Qt::LeftButton);
    EXPECT_TRUE(b.sent_types().empty());
}

TEST(BerserkDevilPage, ItsTextsAreTranslated) {
    PowerBench b(true);
    // A worn, permanent spirit makes the tick write its longer status line, so those words are
    // checked too and not only the fixed labels.
    b.h->ws->stats.devil_worn = true;
    b.h->ws->stats.devil_permanent = true;
    b.page->_on_berserk_devil_tick();
    // The powers' names are written alike in every language.
    EXPECT_EQ(untranslated_sources(b.page, {QStringLiteral("Berserk"), QStringLiteral("Devil's Spirit")}), QStringList());
}

}  // namespace
}  // namespace orvex::test
