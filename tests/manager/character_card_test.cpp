/*
 * Drives a bot's card in the manager window by feeding it telemetry records and run flags, then
 * reads back the texts, colours, object names, signals and pixels it shows. Many tests build a
 * CardHost, parse a JSON literal with rec(), pass it to update_view and compare the labels with
 * Turkish texts, the language CardHost picks by default. Other tests skip the widget and check the
 * value helpers: with_known_deaths carries one optional count through a sequence of records, and
 * stats_rows turns a record into the rows of the statistics dialog. The portrait loader is set on
 * the class and the assets are reloaded for the whole process, so the tests that change them put
 * them back before they end.
 */
#include "manager/character_card.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <boost/json/parse.hpp>
#include <functional>
#include <gtest/gtest.h>

#include "core/assets/asset_pack.h"
#include "core/telemetry/manager_telemetry.h"
#include "core/telemetry/manager_telemetry_reader.h"
#include "core/theme/theme_colors.h"
#include "manager/card_values.h"
#include "manager/manager_texts.h"
#include "tests/test_support.h"
#include "manager/default_avatar.h"

namespace orvex {
namespace {

using manager::CharacterCard;

namespace bj = boost::json;

// The uid is fixed by hand, so the signal tests can compare the argument they receive with a
// literal. An empty ch gives a profile that names no character, for which the card falls back to
// the profile's own name.
BotProfile profile(const QString& name = QStringLiteral("Main"), const QString& ch = QStringLiteral("Ayla")) {
    BotProfile p = BotProfile::make(name, QStringLiteral("acc1"), QStringLiteral("pw"));
    p.char_name = ch;
    p.uid = QStringLiteral("abcdef0123");
    return p;
}

// Malformed text throws out of parse and so fails the test that passed it. The object is returned
// by value and outlives the temporary that parse creates.
bj::object rec(const char* json) { return bj::parse(json).as_object(); }

// A card inside a plain host, as in the window (no sheet reaches a card).
struct CardHost {
    // The host is the card's parent and deletes it when the struct is destroyed, which is why the
    // raw pointer below is never deleted by hand.
    QWidget host;
    CharacterCard* card;
    // The default language is Turkish, so a test that expects other texts has to set lang on the
    // card and refresh it.
    explicit CardHost(BotProfile p = profile(), const QString& lang = QStringLiteral("tr")) {
        card = new CharacterCard(std::move(p), lang, &host);
    }
};

// No update_view is called here, so each text comes from construction alone. The EXP line mixes
// two rules: an unknown percentage reads 0%, while an unknown kill count reads as a dash.
TEST(CharacterCard, NewCardShowsTheOfflineStateAndItsFallbacks) {
    CardHost h;
    CharacterCard& c = *h.card;
    EXPECT_EQ(c.objectName(), QStringLiteral("charCard"));
    EXPECT_EQ(c.lbl_name->text(), QStringLiteral("Ayla"));
    EXPECT_EQ(c.lbl_acc->text(), QStringLiteral("Main · acc1"));
    EXPECT_EQ(c.lbl_conn->text(), QStringLiteral("Çevrimdışı"));
    EXPECT_EQ(c.conn_colour(), QStringLiteral("#94A3B8"));
    EXPECT_EQ(c.lbl_bot_st->text(), QStringLiteral("Bot Durumu: Durdu"));
    EXPECT_EQ(c.btn_run->text(), QStringLiteral("▶ Başlat"));
    EXPECT_EQ(c.run_style(), QStringLiteral("start"));
    // isHidden reads the flag of the button itself. isVisible would be false for every child here,
    // because the host is never shown.
    EXPECT_TRUE(c.btn_eye->isHidden());
    EXPECT_EQ(c.lbl_zone->text(), QStringLiteral("—"));
    EXPECT_EQ(c.lbl_lvl->text(), QStringLiteral("Seviye: —"));
    EXPECT_EQ(c.lbl_deaths->text(), QStringLiteral("Ölüm: —"));
    EXPECT_EQ(c.lbl_gold->text(), QStringLiteral("Altın: —"));
    EXPECT_EQ(c.lbl_silk->text(), QStringLiteral("İpek: —"));
    EXPECT_EQ(c.lbl_sp->text(), QStringLiteral("SP: —"));
    EXPECT_EQ(c.lbl_uptime->text(), QStringLiteral("Çalışma Süresi: —"));
    EXPECT_EQ(c.lbl_exp->text(), QStringLiteral("EXP: 0% · Kesilen: —"));
    EXPECT_EQ(c.lbl_hp->text(), QStringLiteral("HP: — / —"));
    EXPECT_EQ(c.chk_headless->text(), QStringLiteral("Headless (Arayüzsüz)"));
    EXPECT_EQ(c.btn_stats->text(), QStringLiteral("İstatistikler"));
    // No widget of the card carries a sheet of its own.
    EXPECT_TRUE(c.styleSheet().isEmpty());
    for (QWidget* w : c.findChildren<QWidget*>()) EXPECT_TRUE(w->styleSheet().isEmpty());
    // Names from the profile and the server are plain text.
    for (QLabel* l : {c.lbl_name, c.lbl_acc, c.lbl_zone, c.lbl_bot_st}) EXPECT_EQ(l->textFormat(), Qt::PlainText);
}

// The rows pin which flag wins. While running, unresponsive comes first, then online, then
// starting, and with none of them the card reads offline. While not running, restarting beats
// queued, queued beats a profile_held record, and without these the card reads offline, whatever
// an old record or the unresponsive flag says.
TEST(CharacterCard, StateTable) {
    struct Case {
        const char* what;
        const char* tele;
        // These reach update_view in this order, with the uptime of 5 seconds passed between
        // restarting and unresponsive.
        bool running, queued, restarting, unresponsive;
        const char* conn;
        const char* colour;
        // Expected status line: while running it shows the activity, or without one the running
        // word if bot_running is set, otherwise the stopped word. An activity left in the record
        // of a bot that is not running is ignored, so "x" with running off still reads "Bot
        // Durumu: Durdu".
        const char* bot;
        // The button reads stop as soon as one of running, queued or restarting is set, so a start
        // that is only waiting already offers a stop.
        const char* run;
        // The eye button follows running alone: the queued and restarting rows keep it hidden
        // although their run button reads stop.
        bool eye;
        bool starting = true;  // the start is not over
    };
    // A row that leaves out the last value describes a start still under way. With running set and
    // online false, that one flag decides between the starting text and the offline one.
    const Case cases[] = {
        {"running online", R"({"online":true,"activity":"Avlanıyor"})", true, false, false, false, "Çevrimiçi",
         "#4ADE80", "Bot Durumu: Avlanıyor", "⏹ Durdur", true},
        {"running, not yet in game", R"({"online":false,"bot_running":true})", true, false, false, false,
         "Başlatılıyor...", "#38BDF8", "Bot Durumu: Çalışıyor", "⏹ Durdur", true},
        {"running, no activity, no engine", R"({"online":true})", true, false, false, false, "Çevrimiçi", "#4ADE80",
         "Bot Durumu: Durdu", "⏹ Durdur", true},
        {"running wins over restarting", "{}", true, true, true, false, "Başlatılıyor...", "#38BDF8",
         "Bot Durumu: Durdu", "⏹ Durdur", true},
        {"not responding, whatever online says", R"({"online":true,"activity":"x"})", true, false, false, true,
         "Yanıt vermiyor", "#FBBF24", "Bot Durumu: x", "⏹ Durdur", true},
        {"restarting wins over queued", R"({"online":true})", false, true, true, false, "Yeniden başlatılıyor...",
         "#FBBF24", "Bot Durumu: Durdu", "⏹ Durdur", false},
        {"queued", "{}", false, true, false, false, "Başlatılıyor...", "#38BDF8", "Bot Durumu: Durdu", "⏹ Durdur",
         false},
        {"offline with an old online record", R"({"online":true,"activity":"x"})", false, false, false, true,
         "Çevrimdışı", "#94A3B8", "Bot Durumu: Durdu", "▶ Başlat", false},
        // Past its start and not online (logged out elsewhere, reconnect
        // given up): offline, with the running bot's buttons.
        {"running, not online, start over", R"({"online":false,"activity":"Giriş bekleniyor"})", true, false, false,
         false, "Çevrimdışı", "#94A3B8", "Bot Durumu: Giriş bekleniyor", "⏹ Durdur", true, false},
        {"running, no record, start over", "{}", true, false, false, false, "Çevrimdışı", "#94A3B8",
         "Bot Durumu: Durdu", "⏹ Durdur", true, false},
        {"online wins over a start that is over", R"({"online":true})", true, false, false, false, "Çevrimiçi",
         "#4ADE80", "Bot Durumu: Durdu", "⏹ Durdur", true, false},
        {"not responding wins over a start that is over", "{}", true, false, false, true, "Yanıt vermiyor",
         "#FBBF24", "Bot Durumu: Durdu", "⏹ Durdur", true, false},
        {"queued is not a running start", "{}", false, true, false, false, "Başlatılıyor...", "#38BDF8",
         "Bot Durumu: Durdu", "⏹ Durdur", false, false},
        // Refused its profile: its last record says so until it runs again.
        {"ended, its profile held elsewhere", R"({"online":false,"end_reason":"profile_held","held_by_pid":7})", false,
         false, false, false, "Profil kullanımda", "#FBBF24", "Bot Durumu: Durdu", "▶ Başlat", false},
        {"started again after a held profile", R"({"online":false,"end_reason":"profile_held"})", true, false, false,
         false, "Başlatılıyor...", "#38BDF8", "Bot Durumu: Durdu", "⏹ Durdur", true},
        {"queued after a held profile", R"({"end_reason":"profile_held"})", false, true, false, false,
         "Başlatılıyor...", "#38BDF8", "Bot Durumu: Durdu", "⏹ Durdur", false},
    };
    // Each row gets a fresh card, since a card keeps some of its look from the state before, as
    // the run button does while a start is queued.
    for (const Case& k : cases) {
        CardHost h;
        h.card->update_view(rec(k.tele), k.running, k.queued, k.restarting, 5, k.unresponsive, k.starting);
        EXPECT_EQ(h.card->lbl_conn->text(), QString::fromUtf8(k.conn)) << k.what;
        EXPECT_EQ(h.card->conn_colour(), QString::fromLatin1(k.colour)) << k.what;
        EXPECT_EQ(h.card->lbl_bot_st->text(), QString::fromUtf8(k.bot)) << k.what;
        EXPECT_EQ(h.card->btn_run->text(), QString::fromUtf8(k.run)) << k.what;
        EXPECT_EQ(!h.card->btn_eye->isHidden(), k.eye) << k.what;
        // The colour reaches the label through the one sheet.
        h.card->lbl_conn->ensurePolished();
        // QColor::name gives lower-case hex digits while the table holds upper-case ones, hence
        // the toUpper.
        EXPECT_EQ(h.card->lbl_conn->palette().color(QPalette::WindowText).name(QColor::HexRgb).toUpper(),
                  QString::fromLatin1(k.colour))
            << k.what;
    }
}

// A record written before the world (a bot refused its profile, or one
// still starting) holds no figures: the card and the statistics show each
// as unknown, never as a zero, and the card says the profile is in use. A
// record of the world shows its figures.
TEST(CharacterCard, ARecordBeforeTheWorldShowsItsFiguresAsUnknown) {
    // The record goes through the writer and the parser instead of a JSON literal, so the test
    // also covers which fields the writer leaves out.
    ManagerTelemetry r;
    r.name = QStringLiteral("Ayla");
    r.figures_known = false;
    // A non-zero figure while figures_known is false: if it got through to the card, the HP line
    // below would end in 1 instead of a dash.
    r.max_hp = 1;
    r.pid = 7;
    r.end_reason = QString::fromLatin1(END_PROFILE_HELD);
    const QByteArray bytes = manager_telemetry_bytes(r);
    // The view only borrows the bytes, so they sit in a named variable that lives until the parse
    // is done.
    const bj::object before = parse_telemetry_record(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    CardHost h;
    CharacterCard& c = *h.card;
    c.update_view(before, false, false, false, 0);
    EXPECT_EQ(c.lbl_conn->text(), QStringLiteral("Profil kullanımda"));
    EXPECT_EQ(c.lbl_zone->text(), QStringLiteral("—"));
    EXPECT_EQ(c.lbl_lvl->text(), QStringLiteral("Seviye: —"));
    EXPECT_EQ(c.lbl_gold->text(), QStringLiteral("Altın: —"));
    EXPECT_EQ(c.lbl_silk->text(), QStringLiteral("İpek: —"));
    EXPECT_EQ(c.lbl_sp->text(), QStringLiteral("SP: —"));
    EXPECT_EQ(c.lbl_hp->text(), QStringLiteral("HP: — / —"));
    // No count known: unknown, not a 0 (the window gives the card the
    // count last known, ManagerWindow.TheDeathsShownNeverFallAtAStart).
    EXPECT_EQ(c.lbl_deaths->text(), QStringLiteral("Ölüm: —"));
    // Only the end of the line is compared: the kill count must be unknown here, and the
    // percentage before it is left open.
    EXPECT_TRUE(c.lbl_exp->text().endsWith(QStringLiteral("Kesilen: —"))) << c.lbl_exp->text().toStdString();
    const ProfileNames names{QStringLiteral("Demo 1"), QStringLiteral("demo1"), QStringLiteral("Ayla")};
    // stats_rows takes its language as an argument and does not touch the card, so these rows read
    // in English while the card above stays Turkish.
    for (const auto& [k, v] : stats_rows(names, before, QStringLiteral("en"))) {
        if (k == QLatin1String("stat_money")) EXPECT_EQ(v, QStringLiteral("— Gold  •  — Silk  •  — SP"));
        if (k == QLatin1String("stat_hp_mp")) EXPECT_EQ(v, QStringLiteral("— / —   |   — / —"));
        if (k == QLatin1String("stat_kills")) EXPECT_EQ(v, QStringLiteral("—  /  —"));
    }

    // The same struct goes on as a record of the world. end_reason has to be cleared along with
    // it, so that the record no longer speaks of a held profile.
    r.figures_known = true;
    r.end_reason.clear();
    r.online = true;
    r.zone = QStringLiteral("Jangan");
    r.level = 40;
    r.gold = 148775;
    r.hp = 690;
    r.max_hp = 1200;
    const QByteArray in_world = manager_telemetry_bytes(r);
    c.update_view(parse_telemetry_record(std::string_view(in_world.constData(), std::size_t(in_world.size()))), true,
                  false, false, 5);
    EXPECT_EQ(c.lbl_conn->text(), QStringLiteral("Çevrimiçi"));
    EXPECT_EQ(c.lbl_zone->text(), QStringLiteral("Jangan"));
    EXPECT_EQ(c.lbl_gold->text(), QStringLiteral("Altın: 148,775"));
    // silk was never assigned, so this is the field's initial value: once the figures are known, a
    // zero is shown as 0 and not as a dash.
    EXPECT_EQ(c.lbl_silk->text(), QStringLiteral("İpek: 0"));
    EXPECT_EQ(c.lbl_hp->text(), QStringLiteral("HP: 690 / 1,200"));
}

// The card's colours come from its own palettes: the connection line
// follows the state, the fixed lines keep theirs.
TEST(CharacterCard, LineColoursFollowTheState) {
    CardHost h;
    CharacterCard& c = *h.card;
    // Unlike in the state table, the name is not raised to upper case, so the expected palette
    // colours here are written in lower case. conn_colour still gives its own upper-case form.
    const auto text_colour = [](QWidget* w) { return w->palette().color(QPalette::WindowText).name(QColor::HexRgb); };
    EXPECT_EQ(text_colour(c.lbl_conn), QStringLiteral("#94a3b8"));
    EXPECT_EQ(text_colour(c.lbl_name), QStringLiteral("#f8fafc"));
    EXPECT_EQ(text_colour(c.lbl_acc), QStringLiteral("#8391a7"));
    EXPECT_EQ(text_colour(c.lbl_gold), QStringLiteral("#e2e8f0"));
    EXPECT_EQ(text_colour(c.lbl_hp), QStringLiteral("#94a3b8"));
    // The offline connection line and the HP line share the colour #94a3b8; the bold font sets the
    // first apart.
    EXPECT_TRUE(c.lbl_conn->font().bold());
    EXPECT_FALSE(c.lbl_hp->font().bold());
    c.update_view(rec(R"({"online":true})"), true, false, false, 5);
    EXPECT_EQ(c.conn_colour(), QStringLiteral("#4ADE80"));
    EXPECT_EQ(text_colour(c.lbl_conn), QStringLiteral("#4ade80"));
    // An empty record with every flag off must take the line back to the offline colour, so
    // nothing of the online state sticks to the card.
    c.update_view({}, false, false, false, 0);
    EXPECT_EQ(text_colour(c.lbl_conn), QStringLiteral("#94a3b8"));
}

// Every line of the card reads at the text contrast on each of the card's
// fills (plain, hovered, selected), in every state it shows.
TEST(CharacterCard, EveryLineReadsOnEveryFillOfTheCard) {
    // Written as 0xRRGGBB with no alpha, since only the red, green and blue parts are read:
    // 0x1A1E2B gives 26, 30 and 43. The first and last are the colours SelectionLooks finds in a
    // rendered card, so a change of the card's fills has to be made in both tests.
    const QRgb fills[] = {0x161923, 0x1A1E2B, 0x1D2233};
    struct State {
        const char* what;
        const char* tele;
        bool running, queued, restarting, unresponsive;
    };
    const State states[] = {
        {"offline", "{}", false, false, false, false},
        {"online", R"({"online":true,"activity":"x"})", true, false, false, false},
        {"starting", "{}", true, false, false, false},
        {"not responding", "{}", true, false, false, true},
    };
    for (const State& st : states) {
        CardHost h;
        h.card->update_view(rec(st.tele), st.running, st.queued, st.restarting, 5, st.unresponsive, true);
        // findChildren searches at every depth, so a label added to the card later is checked
        // without a change here. Widgets that are neither a label nor a check box are passed over.
        for (QWidget* w : h.card->findChildren<QWidget*>()) {
            if (!qobject_cast<QLabel*>(w) && !qobject_cast<QCheckBox*>(w)) continue;
            // Null for a check box, which is why the next line tests l before it asks for the
            // text.
            const auto* l = qobject_cast<QLabel*>(w);
            if (l && l->text().isEmpty()) continue;  // a portrait
            const QColor c = w->palette().color(QPalette::WindowText);
            for (QRgb f : fills)
                EXPECT_GE(contrast_ratio(Rgb{c.red(), c.green(), c.blue()}, Rgb{qRed(f), qGreen(f), qBlue(f)}),
                          MIN_TEXT_CONTRAST)
                    << st.what << " " << w->objectName().toStdString() << " " << c.name().toStdString();
        }
    }
}

// The card and the statistics dialog name the money with the same words
// in every language, each in that language.
TEST(CardValues, TheCardAndTheStatisticsNameTheMoneyAlike) {
    for (const char* lang : {"tr", "en", "ar", "vi", "es"}) {
        SCOPED_TRACE(lang);
        const QString l = QString::fromLatin1(lang);
        const QString label = manager_text(l, QStringLiteral("stat_money"));
        for (const char* key : {"gold", "silk"}) {
            // The word is what stands before the first colon of the card's text: one that starts
            // with "Altın:" gives "Altın", and the label of the statistics row must contain
            // exactly that, in the same letter case.
            const QString word = manager_text(l, QString::fromLatin1(key)).section(QLatin1Char(':'), 0, 0).trimmed();
            EXPECT_TRUE(label.contains(word)) << key << ": " << word.toStdString() << " / " << label.toStdString();
        }
    }
}

// The button's text and its look follow different rules. The text turns to stop once a start is
// queued, while the look changes only when the bot runs or is stopped. One card is carried through
// all the steps because the look it keeps depends on the state before.
TEST(CharacterCard, QueuedAndRestartingKeepTheRunButtonsLook) {
    CardHost h;
    CharacterCard& c = *h.card;
    c.update_view({}, false, true, false, 0);  // offline -> queued
    EXPECT_EQ(c.btn_run->text(), QStringLiteral("⏹ Durdur"));
    EXPECT_EQ(c.run_style(), QStringLiteral("start"));
    EXPECT_EQ(c.btn_run->objectName(), QStringLiteral("cardRunStart"));
    c.update_view({}, true, false, false, 0);  // running
    EXPECT_EQ(c.run_style(), QStringLiteral("stop"));
    // Restarting was entered from running, so the stop look stays. The queued step above was
    // entered from offline and kept the start look, under the same button text.
    c.update_view({}, false, false, true, 0);  // running -> restarting
    EXPECT_EQ(c.run_style(), QStringLiteral("stop"));
    EXPECT_EQ(c.btn_run->objectName(), QStringLiteral("cardRunStop"));
}

// Whole numbers are grouped by thousands with their sign kept, 0 is a real value, and a missing
// value or one of the wrong kind reads as a dash. The two halves of the HP line are judged apart,
// so hp without max_hp gives "12,500 / —". Markup in a zone name stays as written, and a line
// break becomes a space to keep the label on one line.
TEST(CharacterCard, ValueForms) {
    struct Case {
        const char* tele;
        // A pointer to member, so that a row can name the label it is about before the card
        // exists.
        QLabel* CharacterCard::*label;
        const char* shown;
    };
    const Case cases[] = {
        {R"({"gold":1234567})", &CharacterCard::lbl_gold, "Altın: 1,234,567"},
        {R"({"gold":-4500})", &CharacterCard::lbl_gold, "Altın: -4,500"},
        {R"({"gold":0})", &CharacterCard::lbl_gold, "Altın: 0"},
        {R"({"gold":"lots"})", &CharacterCard::lbl_gold, "Altın: —"},
        {R"({"gold":null})", &CharacterCard::lbl_gold, "Altın: —"},
        {R"({"silk":999})", &CharacterCard::lbl_silk, "İpek: 999"},
        {R"({"level":0})", &CharacterCard::lbl_lvl, "Seviye: 0"},
        {R"({"level":[1]})", &CharacterCard::lbl_lvl, "Seviye: —"},
        {R"({"exp_pct":45.5,"kills":12})", &CharacterCard::lbl_exp, "EXP: 45.5% · Kesilen: 12"},
        {R"({"exp_pct":100.0})", &CharacterCard::lbl_exp, "EXP: 100.0% · Kesilen: —"},
        {R"({"hp":12500,"max_hp":30000})", &CharacterCard::lbl_hp, "HP: 12,500 / 30,000"},
        {R"({"hp":12500})", &CharacterCard::lbl_hp, "HP: 12,500 / —"},
        {R"({"zone":""})", &CharacterCard::lbl_zone, "—"},
        {R"({"zone":"Kasaba"})", &CharacterCard::lbl_zone, "Kasaba"},
        {R"({"zone":"<b>x</b>\nline"})", &CharacterCard::lbl_zone, "<b>x</b> line"},
        {R"({"name":""})", &CharacterCard::lbl_name, "Ayla"},
        {R"({"name":"Hero"})", &CharacterCard::lbl_name, "Hero"},
        {R"({"deaths":3})", &CharacterCard::lbl_deaths, "Ölüm: 3"},
    };
    for (const Case& k : cases) {
        CardHost h;
        h.card->update_view(rec(k.tele), false, false, false, 0);
        // The inner brackets are needed: ->* binds more loosely than the -> that follows it.
        EXPECT_EQ((h.card->*k.label)->text(), QString::fromUtf8(k.shown)) << k.tele;
    }
    // The name is looked for in three places: the record, then the profile's character, then the
    // profile itself. The rows above stop at "Ayla", the second; with no character the third is
    // reached.
    CardHost no_char(profile(QStringLiteral("OnlyName"), QString()));
    no_char.card->update_view(rec(R"({"name":""})"), false, false, false, 0);
    EXPECT_EQ(no_char.card->lbl_name->text(), QStringLiteral("OnlyName"));
    // A long name is cut where it is shown.
    CardHost long_name;
    // Built as an object instead of a literal because of its length: 300 characters go in and the
    // label must hold exactly 200.
    long_name.card->update_view(bj::object{{"name", std::string(300, 'x')}}, false, false, false, 0);
    EXPECT_EQ(long_name.card->lbl_name->text().size(), 200);
}

// Hours are not wrapped at a day: 90000 seconds are 25 hours and read 25:00:00, and 360000 take a
// third digit. 3725 seconds split into 1 hour, 2 minutes and 5 seconds. A bot that is not running
// shows a dash even when seconds are passed.
TEST(CharacterCard, Uptime) {
    struct Case {
        bool running;
        qint64 secs;
        const char* shown;
    };
    for (const Case& k : {Case{true, 3725, "01:02:05"}, Case{true, 0, "00:00:00"}, Case{true, 90000, "25:00:00"},
                          Case{true, 360000, "100:00:00"}, Case{false, 3725, "—"}}) {
        CardHost h;
        h.card->update_view({}, k.running, false, false, k.secs);
        EXPECT_EQ(h.card->lbl_uptime->text(), QStringLiteral("Çalışma Süresi: ") + QString::fromUtf8(k.shown));
        // update_uptime sets this line without a record, so it must give the same text as the full
        // refresh just before it.
        h.card->update_uptime(k.running, k.secs);
        EXPECT_EQ(h.card->lbl_uptime->text(), QStringLiteral("Çalışma Süresi: ") + QString::fromUtf8(k.shown));
    }
}

// Counts the layout requests a widget is sent.
struct LayoutRequests : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        // The comparison adds 1 or 0. Returning false lets the event go on to the widget;
        // returning true would swallow the request, and the layout being measured would not run.
        n += e->type() == QEvent::LayoutRequest;
        return false;
    }
};

// Every second gives every running card a new uptime, and most records a
// new figure of the same width: such a line is drawn anew, but neither the
// card's layout nor the list's around it runs again. A line that changes
// its width still lays the card out.
TEST(CharacterCard, ALineThatKeepsItsWidthLeavesTheLayoutsBe) {
    CardHost h;
    CharacterCard& c = *h.card;
    // Host and card get the same generous width before they are shown, so the lines have room and
    // a request counted below comes from a changed line, not from a resize.
    h.host.resize(1100, 120);
    c.resize(1100, 120);
    h.host.show();
    const bj::object hunting = rec(R"({"online":true,"bot_running":true,"hp":1234,"max_hp":2000,"kills":12})");
    // A request is delivered in the round after the one that made it (the
    // card's layout asks the list's).
    const auto settle = [] {
        // One round for the card's request, one for the request it passes on to the list, and one
        // to spare.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    };
    c.update_view(hunting, true, false, false, 83);
    settle();
    // The filters go in only after the first refresh has settled, otherwise the requests made by
    // showing the host would be counted too.
    LayoutRequests card_requests, host_requests;
    c.installEventFilter(&card_requests);
    h.host.installEventFilter(&host_requests);
    // Both counters are cleared before the change and added up after it, so 0 means that neither
    // the card nor the host was asked for a layout, while a larger number means that at least one
    // of them was.
    const auto requests_after = [&](const std::function<void()>& change) {
        card_requests.n = host_requests.n = 0;
        change();
        settle();
        return card_requests.n + host_requests.n;
    };
    // The fractional metrics are used so that texts less than a pixel apart do not pass as equally
    // wide.
    const auto width = [](const QLabel* l, const QString& s) { return QFontMetricsF(l->font()).horizontalAdvance(s); };

    // The same record again: nothing is set.
    EXPECT_EQ(requests_after([&] { c.update_view(hunting, true, false, false, 83); }), 0);
    // The same digits in another order take the same width.
    const QString was = QStringLiteral("Çalışma Süresi: 00:01:23"), now = QStringLiteral("Çalışma Süresi: 00:01:32");
    ASSERT_EQ(c.lbl_uptime->text(), was);
    // Kerning could still make a reordered text wider in some font. The equal width is asserted
    // first, so that a request counted below is the card's doing and not the font's.
    ASSERT_EQ(width(c.lbl_uptime, was), width(c.lbl_uptime, now));
    // 83 seconds were shown and 92 follow: 00:01:23 becomes 00:01:32, a new text made of the same
    // digits.
    EXPECT_EQ(requests_after([&] { c.update_uptime(true, 92); }), 0);
    EXPECT_EQ(c.lbl_uptime->text(), now);
    ASSERT_EQ(width(c.lbl_hp, QStringLiteral("HP: 1,234 / 2,000")), width(c.lbl_hp, QStringLiteral("HP: 1,432 / 2,000")));
    // Uptime stays at 92 seconds and kills at 12, as already shown, so the HP line is the only one
    // that changes.
    EXPECT_EQ(requests_after([&] {
                  c.update_view(rec(R"({"online":true,"bot_running":true,"hp":1432,"max_hp":2000,"kills":12})"), true,
                                false, false, 92);
              }),
              0);
    EXPECT_EQ(c.lbl_hp->text(), QStringLiteral("HP: 1,432 / 2,000"));
    // The sizes the lines give are those of their texts, also of a text
    // set on the label itself.
    c.lbl_zone->setText(QStringLiteral("Kasaba Meydanı"));
    for (const QLabel* l : {c.lbl_uptime, c.lbl_hp, c.lbl_zone}) {
        // A stock QLabel with the same text, font and format is the reference. A line of the card
        // that skips a layout run must still report the size Qt would work out afresh, or the next
        // layout would use a stale one.
        QLabel fresh(l->text());
        fresh.setFont(l->font());
        fresh.setTextFormat(Qt::PlainText);
        EXPECT_EQ(l->sizeHint(), fresh.sizeHint()) << l->text().toStdString();
        EXPECT_EQ(l->minimumSizeHint(), fresh.minimumSizeHint()) << l->text().toStdString();
    }

    // A wider line: the card is laid out again, and the list around it.
    EXPECT_GT(width(c.lbl_uptime, QStringLiteral("Çalışma Süresi: 100:00:00")), width(c.lbl_uptime, now));
    // 360000 seconds give a three-digit hour, so the text grows from eight to nine clock
    // characters and the line cannot keep its width.
    EXPECT_GT(requests_after([&] { c.update_uptime(true, 360000); }), 0);
    EXPECT_EQ(c.lbl_uptime->text(), QStringLiteral("Çalışma Süresi: 100:00:00"));
    // requests_after has already let the layout run, so this checks that the line was really given
    // the room and the longer text is not cut off.
    EXPECT_GE(c.lbl_uptime->width(), c.lbl_uptime->sizeHint().width());
    QLabel wider(c.lbl_uptime->text());
    wider.setFont(c.lbl_uptime->font());
    EXPECT_EQ(c.lbl_uptime->sizeHint(), wider.sizeHint());
    // So is a line whose font changed with its look, whatever its width.
    EXPECT_GT(requests_after([&] { c.update_view({}, false, false, false, 0); }), 0);
    EXPECT_EQ(c.lbl_conn->objectName(), QStringLiteral("cardConnOffline"));
}

TEST(CharacterCard, PortraitIsTriedWithPngThenBareLoadedOncePerKeyAndKeptOnFailure) {
    // Every path the loader is asked for, in order. The test reads it to tell a fresh load from a
    // picture that was kept.
    std::vector<QString> asked;
    QPixmap red(8, 8);
    red.fill(Qt::red);
    QPixmap blue(8, 8);
    blue.fill(Qt::blue);
    // Each key answers to one form only: "warrior" to the bare path and "mage" to the .png one, so
    // both steps of the search are passed through. A null pixmap stands for a picture that was not
    // found.
    CharacterCard::set_portrait_loader([&](const QString& path) -> QPixmap {
        asked.push_back(path);
        if (path == QStringLiteral("data/portraits/warrior")) return red;
        if (path == QStringLiteral("data/portraits/mage.png")) return blue;
        return {};
    });
    // Declared after asked, red and blue and therefore destroyed before them: the loader holds
    // references to these locals and must be gone first, also when the test is left early. An
    // empty function brings back the built-in loader.
    struct Reset {
        ~Reset() { CharacterCard::set_portrait_loader({}); }
    } reset;
    CardHost h;
    CharacterCard& c = *h.card;
    // Taken before the first record, so it is the default avatar that a card without a portrait
    // must keep.
    const QImage avatar = c.lbl_portrait->pixmap().toImage();
    // The blanks around the key are trimmed before the paths are built, and the trimmed form is
    // also what _loaded_portrait remembers.
    c.update_view(rec(R"({"portrait_icon":"  warrior "})"), false, false, false, 0);
    EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("data/portraits/warrior.png"),
                                           QStringLiteral("data/portraits/warrior")}));
    EXPECT_EQ(c._loaded_portrait, QStringLiteral("warrior"));
    EXPECT_EQ(c.lbl_portrait->pixmap().toImage(), red.toImage());
    asked.clear();
    // The key equals the loaded one, and the next record has an empty key. Neither asks the
    // loader, so a record that names no portrait does not take the picture away.
    c.update_view(rec(R"({"portrait_icon":"warrior"})"), false, false, false, 0);
    c.update_view(rec(R"({"portrait_icon":""})"), false, false, false, 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(c.lbl_portrait->pixmap().toImage(), red.toImage());
    // A key that gives no picture keeps the current one and is asked again.
    c.update_view(rec(R"({"portrait_icon":"ghost"})"), false, false, false, 0);
    c.update_view(rec(R"({"portrait_icon":"ghost"})"), false, false, false, 0);
    // Two refreshes with two paths each. A failed key is not remembered as loaded, so a picture
    // that turns up later is found at the next refresh.
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(c._loaded_portrait, QStringLiteral("warrior"));
    EXPECT_EQ(c.lbl_portrait->pixmap().toImage(), red.toImage());
    // A new key that does give a picture replaces the old one, here already at the .png path.
    c.update_view(rec(R"({"portrait_icon":"mage"})"), false, false, false, 0);
    EXPECT_EQ(c.lbl_portrait->pixmap().toImage(), blue.toImage());
    // A fresh card that never finds its key keeps the default avatar.
    CardHost fresh;
    fresh.card->update_view(rec(R"({"portrait_icon":"ghost"})"), false, false, false, 0);
    EXPECT_EQ(fresh.card->lbl_portrait->pixmap().toImage(), avatar);
}

TEST(CharacterCard, PortraitThatFailsToDecodeThroughTheAssetPack) {
    // The real loader: a file that is no picture, no such file, or one
    // outside the bundle.
    {
        // The inner block limits the life of this directory: it has to be gone before the reload
        // at the end of the test.
        test::ScopedUserDir home;
        test::write_all(home.file("data/portraits/bad.png"), "not a picture");
        // Both forms of the key exist, so neither the .png step nor the bare one can succeed by
        // finding a proper picture.
        test::write_all(home.file("data/portraits/bad"), "not a picture either");
        QImage good(8, 8, QImage::Format_ARGB32);
        good.fill(Qt::green);
        ASSERT_TRUE(good.save(home.file("data/portraits/good.png"), "PNG"));
        // Must come after the files are written, so that the reloaded assets include them.
        reload_assets();
        CardHost h;
        const QImage avatar = h.card->lbl_portrait->pixmap().toImage();
        // One card takes all three keys in turn, and after each the key must still be empty and
        // the avatar unchanged, so a failed load leaves nothing behind for the next.
        for (const char* key : {"bad", "../../etc/passwd", "no_such_portrait"}) {
            h.card->update_view(bj::object{{"portrait_icon", key}}, false, false, false, 0);
            EXPECT_TRUE(h.card->_loaded_portrait.isEmpty()) << key;
            EXPECT_EQ(h.card->lbl_portrait->pixmap().toImage(), avatar) << key;
        }
        h.card->update_view(rec(R"({"portrait_icon":"good"})"), false, false, false, 0);
        EXPECT_EQ(h.card->_loaded_portrait, QStringLiteral("good"));
        // The file that cannot be decoded is now tried over a loaded portrait: the key stays
        // "good" instead of being emptied.
        h.card->update_view(rec(R"({"portrait_icon":"bad"})"), false, false, false, 0);
        EXPECT_EQ(h.card->_loaded_portrait, QStringLiteral("good"));
    }
    // home is out of scope by now, so this drops its portraits from the loaded assets and later
    // tests do not see them.
    reload_assets();
}

TEST(CharacterCard, LanguageSwitchShowsAtTheNextRefresh) {
    CardHost h;
    // lang is a plain field and assigning it redraws nothing. update_view writes all the card's
    // words again, including the check box and the statistics button, which do not depend on the
    // record.
    h.card->lang = QStringLiteral("en");
    h.card->update_view(rec(R"({"online":true,"bot_running":true})"), true, false, false, 1);
    EXPECT_EQ(h.card->lbl_conn->text(), QStringLiteral("Online"));
    EXPECT_EQ(h.card->lbl_bot_st->text(), QStringLiteral("Bot Status: Running"));
    EXPECT_EQ(h.card->btn_run->text(), QStringLiteral("⏹ Stop"));
    EXPECT_EQ(h.card->chk_headless->text(), QStringLiteral("Headless (No UI)"));
    EXPECT_EQ(h.card->btn_stats->text(), QStringLiteral("Statistics"));
    EXPECT_EQ(h.card->lbl_uptime->text(), QStringLiteral("Uptime: 00:00:01"));
    h.card->lang = QStringLiteral("de");
    // For "de" the lookup gives the Turkish entry, so a language the manager has no words for
    // still shows a readable text.
    EXPECT_EQ(h.card->_s(QStringLiteral("ctx_edit")), QStringLiteral("✏️ Düzenle"));
}

TEST(CharacterCard, TheActivityReadsInTheCardsLanguageWithItsNamesAsWritten) {
    // The bot records its status line's source form; the card shows that
    // line as the bot window would in the card's language.
    struct Case {
        const char* activity;
        const char* lang;
        const char* shown;
    };
    // Only the fixed words are translated. A name after the colon or in brackets stays as written,
    // so "Aktif" is still "Aktif" in the Spanish row. In the Arabic one, U+200E marks the whole
    // activity as left to right, and U+2066 and U+2069 open and close an isolated run around the
    // name.
    const Case cases[] = {
        {"🧭 Takip", "en", "Bot Status: 🧭 Follow"},
        {"⚪ Çevrimdışı", "es", "Estado Bot: ⚪ Desconectado"},
        {"🛒 Dükkan yürüyüşü", "en", "Bot Status: 🛒 Shop walk"},
        {"🧭 Takip", "tr", "Bot Durumu: 🧭 Takip"},
        {"⚔️ Farm (Wild Boar)", "en", "Bot Status: ⚔️ Farm (Wild Boar)"},
        // A line with a name in it: the row in the card's language.
        {"🚶 NPC yürüyüşü: Bakkal", "en", "Bot Status: 🚶 NPC walk: Bakkal"},
        {"🛒 Dükkan yürüyüşü: Aktif", "es", "Estado Bot: 🛒 Caminata a la tienda: Aktif"},
        // In Arabic a Latin activity is held left to right inside the
        // line (it read "(Lang) Farm ⚔"); an Arabic one is left as it is.
        {"⚔️ Farm (Lang)", "ar", "حالة البوت: \u200E⚔️ Farm (\u2066Lang\u2069)\u200E"},
        {"🧭 Takip", "ar", "حالة البوت: 🧭 المتابعة"},
    };
    for (const Case& c : cases) {
        CardHost h;
        h.card->lang = QString::fromLatin1(c.lang);
        // The activity is spliced into the JSON without escaping, so a row must not contain a
        // quote or a backslash.
        const std::string tele = std::string(R"({"online":true,"bot_running":true,"activity":")") + c.activity + "\"}";
        h.card->update_view(rec(tele.c_str()), true, false, false, 1);
        EXPECT_EQ(h.card->lbl_bot_st->text(), QString::fromUtf8(c.shown)) << c.activity << " " << c.lang;
    }
}

TEST(CharacterCard, Signals) {
    BotProfile p = profile();
    // The headless box shows this flag. It is set so that the box begins checked and the click at
    // the end of the test has something to clear.
    p.start_minimized = true;
    QWidget host;
    host.resize(1000, 100);
    auto* c = new CharacterCard(p, QStringLiteral("tr"), &host);
    c->setGeometry(0, 0, 1000, 90);
    // One list for several signals, because their order matters and separate spies would each see
    // only their own. Every entry also carries the uid that came with the signal.
    std::vector<QString> order;
    QSignalSpy headless(c, &CharacterCard::headless_changed_signal);
    QObject::connect(c, &CharacterCard::selected_signal, [&](const QString& u) { order.push_back("sel:" + u); });
    QObject::connect(c, &CharacterCard::edit_signal, [&](const QString& u) { order.push_back("edit:" + u); });
    QObject::connect(c, &CharacterCard::toggle_run_signal, [&](const QString& u) { order.push_back("run:" + u); });
    QObject::connect(c, &CharacterCard::stats_signal, [&](const QString& u) { order.push_back("stats:" + u); });
    QObject::connect(c, &CharacterCard::show_window_signal, [&](const QString& u) { order.push_back("eye:" + u); });
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_TRUE(c->chk_headless->isChecked());
    EXPECT_EQ(headless.count(), 0);  // construction emits nothing

    // A person's double click: the first press and release, then the
    // double-click event (QTest's double click sends only the latter).
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(c->width() / 2, 4));
    QTest::mouseDClick(c, Qt::LeftButton, {}, QPoint(c->width() / 2, 4));
    // The first selection belongs to the single click. The double-click event then sends the edit
    // signal before it selects again, so a receiver of edit_signal is called ahead of that second
    // selection.
    EXPECT_EQ(order, (std::vector<QString>{"sel:abcdef0123", "edit:abcdef0123", "sel:abcdef0123"}));
    order.clear();

    // A right press selects; the context menu request selects once more.
    QTest::mousePress(c, Qt::RightButton, {}, QPoint(c->width() / 2, 4));
    QTest::mouseRelease(c, Qt::RightButton, {}, QPoint(c->width() / 2, 4));
    // A menu that runs its own event loop holds the emit below until it is closed. The timer is
    // armed beforehand so that it fires inside that loop and closes the popup; without it the test
    // would wait for a person.
    QTimer::singleShot(50, [] {
        if (QWidget* m = QApplication::activePopupWidget()) m->close();
    });
    Q_EMIT c->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(order, (std::vector<QString>{"sel:abcdef0123", "sel:abcdef0123"}));
    order.clear();

    // Buttons take their own presses and do not select.
    QTest::mouseClick(c->btn_run, Qt::LeftButton);
    QTest::mouseClick(c->btn_stats, Qt::LeftButton);
    // The eye button is hidden while the bot is stopped, so the card has to be running before that
    // button is clicked.
    c->update_view({}, true, false, false, 0);
    QTest::mouseClick(c->btn_eye, Qt::LeftButton);
    EXPECT_EQ(order, (std::vector<QString>{"run:abcdef0123", "stats:abcdef0123", "eye:abcdef0123"}));

    QTest::mouseClick(c->chk_headless, Qt::LeftButton);
    // The box was checked, so one click sends one signal with the uid and the new state, false.
    ASSERT_EQ(headless.count(), 1);
    EXPECT_EQ(headless.at(0).at(0).toString(), QStringLiteral("abcdef0123"));
    EXPECT_FALSE(headless.at(0).at(1).toBool());
}

// Flattens a menu into its texts, with "-" for a separator, so that one comparison covers the
// entries, their order and the place of the separator.
std::vector<QString> entries(QMenu& m) {
    std::vector<QString> out;
    for (QAction* a : m.actions()) out.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

TEST(CharacterCard, ContextMenuEntriesFollowTheRunButton) {
    CardHost h;
    CharacterCard& c = *h.card;
    auto stopped = c.make_context_menu();
    EXPECT_EQ(entries(*stopped), (std::vector<QString>{"▶ Başlat", "✏️ Düzenle", "-", "🗑️ Kaldır"}));
    c.update_view({}, true, false, false, 0);
    // The menu is a snapshot of the state at this moment. It is kept and used again at the end,
    // after the card has moved on to other states.
    auto running = c.make_context_menu();
    EXPECT_EQ(entries(*running),
              (std::vector<QString>{"⏹ Durdur", "👁 Bot Penceresini Göster", "✏️ Düzenle", "-", "🗑️ Kaldır"}));
    // Queued and restarting: the first entry reads what the button reads.
    for (auto [queued, restarting] : {std::pair{true, false}, std::pair{false, true}}) {
        // The entry for the bot's window is missing here although the first one reads stop: like
        // the eye button, it depends on running alone.
        c.update_view({}, false, queued, restarting, 0);
        auto waiting = c.make_context_menu();
        EXPECT_EQ(entries(*waiting), (std::vector<QString>{"⏹ Durdur", "✏️ Düzenle", "-", "🗑️ Kaldır"}));
    }
    // Each entry sends its signal.
    QSignalSpy run(&c, &CharacterCard::toggle_run_signal), edit(&c, &CharacterCard::edit_signal),
        remove(&c, &CharacterCard::remove_signal), eye(&c, &CharacterCard::show_window_signal);
    // These are the entries of the menu built while running: run, show window, edit and, after the
    // separator at index 3, remove. They still send their signals although the card has been
    // queued and restarting since.
    running->actions()[0]->trigger();
    running->actions()[1]->trigger();
    running->actions()[2]->trigger();
    running->actions()[4]->trigger();
    EXPECT_EQ(run.count() + edit.count() + remove.count() + eye.count(), 4);
    EXPECT_EQ(remove.at(0).at(0).toString(), QStringLiteral("abcdef0123"));
}

TEST(CharacterCard, SelectionLooks) {
    CardHost h;
    CharacterCard& c = *h.card;
    h.host.show();
    c.ensurePolished();
    // Renders the card and reads one pixel in the middle, three rows above the bottom edge, where
    // the fill shows. The image starts out black, so a card that painted no background would give
    // #000000 and fail.
    auto background = [&] {
        QImage img(c.size(), QImage::Format_ARGB32);
        img.fill(Qt::black);
        c.render(&img);
        return img.pixelColor(c.width() / 2, c.height() - 3).name().toUpper();
    };
    EXPECT_EQ(background(), QStringLiteral("#161923"));
    c.set_selected(true);
    EXPECT_TRUE(c._selected);
    EXPECT_EQ(background(), QStringLiteral("#1D2233"));
    // Selecting a card that is already selected must leave its look alone.
    c.set_selected(true);
    EXPECT_EQ(background(), QStringLiteral("#1D2233"));
    c.set_selected(false);
    EXPECT_EQ(background(), QStringLiteral("#161923"));
}

TEST(DefaultAvatar, LetterAndCorners) {
    auto letter_pixels = [](const QString& letter) { return _make_default_avatar(letter).toImage(); };
    // Draws the expected avatar with the same frame, colours and font, so the comparisons below
    // are pixel for pixel. A change to the frame, the font or the order of drawing in
    // _make_default_avatar must be repeated here.
    auto drawn = [](const QString& ch) {
        QPixmap pm = _make_default_avatar(QStringLiteral("x"));  // the same frame
        QPixmap ref(40, 40);
        ref.fill(Qt::transparent);
        QPainter p(&ref);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setBrush(QColor(0x1E, 0x29, 0x3B));
        p.setPen(QPen(QColor(0x33, 0x41, 0x55), 1));
        p.drawRoundedRect(QRectF(1, 1, 38, 38), 8, 8, Qt::AbsoluteSize);
        // The pen is changed only after the frame is drawn, since drawText takes its colour from
        // the pen and the frame needs the earlier one.
        p.setPen(QColor(0xFA, 0xCC, 0x15));
        QFont f(QStringLiteral("Segoe UI"), 14);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, ch);
        p.end();
        (void)pm;
        return ref.toImage();
    };
    // Only the first letter is used, in upper case. An empty name has none and falls back to "O".
    EXPECT_EQ(letter_pixels(QStringLiteral("zeynep")), drawn(QStringLiteral("Z")));
    EXPECT_EQ(letter_pixels(QString()), drawn(QStringLiteral("O")));
    EXPECT_EQ(letter_pixels(QStringLiteral("ilker")), drawn(QStringLiteral("I")));
    // Turkish upper-casing would turn "i" into U+0130, the dotted capital. The avatar must show
    // the plain "I" whatever the language.
    EXPECT_NE(letter_pixels(QStringLiteral("ilker")), drawn(QString(QChar(0x0130))));
    const QImage img = letter_pixels(QStringLiteral("a"));
    EXPECT_EQ(img.size(), QSize(40, 40));
    // The rounded frame starts one pixel in and has a radius of 8, so the corners must stay fully
    // transparent for the card's fill to show through.
    for (QPoint corner : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 39), QPoint(39, 39)})
        EXPECT_EQ(qAlpha(img.pixel(corner)), 0);
    // A point inside the frame and above the centred letter, so it shows the plain fill 1E 29 3B.
    EXPECT_EQ(img.pixelColor(20, 4).name(), QStringLiteral("#1e293b"));
}

}  // namespace
}  // namespace orvex

namespace orvex {
namespace {

// A record written before the world (bytes as the bot writes them) leaves
// the death count out: it is shown with the count last read of the same
// character, so a start never shows fewer deaths; a record's own count
// stands whatever it is, and another character's count is never shown.
TEST(CardValues, ARecordWithoutADeathCountShowsTheCountLastKnownOfItsCharacter) {
    ManagerTelemetry pre;
    pre.figures_known = false;
    pre.deaths = 0;  // what the bot holds before the world: never written
    pre.pid = 9;
    const QByteArray pre_bytes = manager_telemetry_bytes(pre);
    // Built with the explicit size and kept as a std::string, so that it can stand in the lists of
    // records beside the hand-written ones.
    const std::string before_world(pre_bytes.constData(), std::size_t(pre_bytes.size()));
    const auto in_world = [](const char* name, int deaths) {
        return QStringLiteral(R"({"name":"%1","online":true,"level":3,"deaths":%2})").arg(QLatin1String(name)).arg(deaths).toStdString();
    };
    struct Case {
        const char* what;
        const char* char_name;  // the profile's
        // Fed in this order to one running state, so each expected count depends on the records
        // before it as well as on its own.
        std::vector<std::string> records;
        std::vector<const char*> shown;  // the death count shown after each
    };
    // In the row with a switch of character, 4 is shown first because the record itself holds it.
    // The record without a count then gives a dash, since that 4 belongs to "Kaan" and the profile
    // names "Ayla". In the last row the written 0 replaces the known 2, so the record after it
    // shows 0 as well.
    const Case cases[] = {
        {"a start after a run with deaths", "Ayla", {in_world("Ayla", 2), before_world, before_world, in_world("Ayla", 2)},
         {"2", "2", "2", "2"}},
        {"nothing known yet", "Ayla", {before_world, in_world("Ayla", 0)}, {"—", "0"}},
        {"a record's own count stands, also a lower one (a cleared log)", "Ayla",
         {in_world("Ayla", 5), in_world("Ayla", 0), before_world}, {"5", "0", "0"}},
        {"another character's count (a switch in the window) is not the profile's", "Ayla",
         {in_world("Kaan", 4), before_world, in_world("Ayla", 1)}, {"4", "—", "1"}},
        {"a profile that names no character takes the last one's", "", {in_world("Kaan", 4), before_world}, {"4", "4"}},
        {"a record naming the character, without a count", "Ayla", {in_world("Ayla", 3), R"({"name":"Ayla"})"},
         {"3", "3"}},
        {"a count of the wrong kind is none", "Ayla", {in_world("Ayla", 3), R"({"name":"Ayla","deaths":"x"})"},
         {"3", "3"}},
        {"an older bot's count before the world stands as written", "Ayla",
         {in_world("Ayla", 2), R"({"name":"","deaths":0})", before_world}, {"2", "0", "0"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The loop indexes both lists with one counter, so a row with lists of different lengths
        // must stop the test before it reads past the shorter one.
        ASSERT_EQ(k.records.size(), k.shown.size());
        // Starts empty for each row and is handed to every call within it: with_known_deaths takes
        // the last count from here and leaves a newer one behind for the next record.
        std::optional<KnownDeaths> known;
        for (std::size_t i = 0; i < k.records.size(); ++i) {
            const bj::object shown = with_known_deaths(parse_telemetry_record(k.records[i]),
                                                       QString::fromLatin1(k.char_name), known);
            // The dash is what plain_value gives when the object still has no count after the
            // known one was considered.
            EXPECT_EQ(plain_value(shown, "deaths", QStringLiteral("—")), QString::fromUtf8(k.shown[i])) << i;
        }
    }
}

// The statistics rows read in the dialog's language: the words around
// the figures from the manager's table, a pair of figures one
// left-to-right value in Arabic.
TEST(CardValues, StatisticsRowsReadInTheirLanguage) {
    const ProfileNames names{QStringLiteral("Demo 1"), QStringLiteral("demo1"), QStringLiteral("Ayla")};
    // This local object hides the rec() helper inside the test, which is why the parse is written
    // out.
    const boost::json::object rec = boost::json::parse(
        R"({"level":7,"exp_pct":37.5,"hp":970,"max_hp":1200,"mp":10,"max_mp":50,"gold":1000000,"silk":3,"sp":40})")
                                        .as_object();
    // Looks up one row by its key. A key that no row has gives an empty string, so a missing row
    // fails its comparison instead of going unnoticed.
    const auto value = [&](const char* lang, const char* key) {
        for (const auto& [k, v] : stats_rows(names, rec, QString::fromLatin1(lang)))
            if (k == QLatin1String(key)) return v;
        return QString();
    };
    struct Case {
        const char* lang;
        const char* level;
        const char* money;
    };
    // The place of the percent sign belongs to the language: "37.5%" in English, "37.5 %" with a
    // space in Spanish and "%37.5" in Turkish. The thousands are grouped with commas in all three.
    const Case cases[] = {
        {"en", "Lv. 7  (37.5%)", "1,000,000 Gold  •  3 Silk  •  40 SP"},
        {"es", "Nv. 7  (37.5 %)", "1,000,000 Oro  •  3 Seda  •  40 SP"},
        {"tr", "Lv. 7  (%37.5)", "1,000,000 Altın  •  3 İpek  •  40 SP"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value(c.lang, "stat_level"), QString::fromUtf8(c.level)) << c.lang;
        EXPECT_EQ(value(c.lang, "stat_money"), QString::fromUtf8(c.money)) << c.lang;
    }
    EXPECT_EQ(value("en", "stat_hp_mp"), QStringLiteral("970 / 1,200   |   10 / 50"));
    // Each pair sits between U+2066 and U+2069, so right-to-left text cannot turn "970 / 1,200"
    // into "1,200 / 970". The bar between the pairs is outside both, so the pairs themselves may
    // still follow the direction of the line.
    EXPECT_EQ(value("ar", "stat_hp_mp"), QString::fromUtf8("\u2066" "970 / 1,200\u2069   |   \u2066" "10 / 50\u2069"));
}

}  // namespace
}  // namespace orvex
