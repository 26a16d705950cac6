// The page walk's rules on small widget trees: a kept text without its row
// fails, a server's name never does (even one spelt like a key of the
// table), a placeholder is read even on an editor that shows outside text,
// a table of the server's is read for the program's own words, a word of
// ours is the reader's, never the English one, and in Arabic a pair of
// figures must be one left-to-right isolate.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

#include "core/i18n/i18n.h"
#include "core/i18n/source_text.h"
#include "tests/ui/page_walk.h"
#include "tests/ui/scoped_language.h"
#include "tests/ui/window_fixture.h"
#include "ui/window_translator.h"

namespace orvex {
namespace {

using namespace orvex::test;

struct RuleCase {
    const char* name;
    const char* lang;
    // Builds what the walk reads under `host`.
    std::function<void(QWidget* host)> build;
    const char* fails;  // a part of the one failure expected, or "" for none
    QStringList names = {};
};

QLabel* label(QWidget* host, const SourceText& text) {
    auto* l = new QLabel(host);
    host->layout()->addWidget(l);
    set_source_text(l, text);
    return l;
}

QTableWidget* server_table(QWidget* host, const char* cell) {
    auto* t = new QTableWidget(1, 1, host);
    t->setProperty(NO_I18N_CELLS_PROP, true);
    t->setItem(0, 0, new QTableWidgetItem(QString::fromUtf8(cell)));
    host->layout()->addWidget(t);
    return t;
}

class PageWalkRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(PageWalkRules, TellMissingRowsFromNames) {
    const RuleCase& c = GetParam();
    ScopedLanguage keep;
    set_language_code(QString::fromLatin1(c.lang));
    QWidget host;
    host.setObjectName(QStringLiteral("host"));
    new QVBoxLayout(&host);
    c.build(&host);
    host.show();
    drain();
    Look look;
    look_at(&host, look);
    const QStringList failures = rule_failures(look, &host, QString::fromLatin1(c.lang), c.names, false);
    if (*c.fails) {
        ASSERT_EQ(failures.size(), 1) << failures.join(u'\n').toStdString();
        EXPECT_TRUE(failures[0].contains(QString::fromUtf8(c.fails))) << failures[0].toStdString();
    } else {
        EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Walk, PageWalkRules,
    ::testing::Values(
        // A language file row missing: the source shows, the walk says so.
        RuleCase{"missing_row", "es",
                 [](QWidget* h) { label(h, SourceText(QStringLiteral("Bu satirin cevirisi yok: {1}"), {plain("x")})); },
                 "(no row)"},
        // Words of ours in the reader's language, never the English one
        // where it has its own: the search field's example names the data's
        // items ("Elixir, Magic Stone"), which a label of ours does not.
        RuleCase{"english_elixir_in_arabic", "ar",
                 [](QWidget* h) { label(h, SourceText(QStringLiteral("Örn: Elixir, Magic Stone, Seal of Star..."))); },
                 "the English Elixir"},
        RuleCase{"the_datas_example_names_in_arabic", "ar",
                 [](QWidget* h) {
                     auto* e = new QLineEdit(h);
                     h->layout()->addWidget(e);
                     set_source_text(e, SourceText(QStringLiteral("Örn: Elixir, Magic Stone, Seal of Star...")),
                                     TextRole::Placeholder);
                 },
                 ""},
        // A placeholder that is only places needs no row; one with words does.
        RuleCase{"placeholder_of_places", "es",
                 [](QWidget* h) {
                     auto* e = new QLineEdit(h);
                     h->layout()->addWidget(e);
                     set_source_text(e, SourceText(QStringLiteral("{1}"), {plain("Ayla")}), TextRole::Placeholder);
                 },
                 ""},
        RuleCase{"placeholder_without_row", "es",
                 [](QWidget* h) {
                     auto* e = new QLineEdit(h);
                     h->layout()->addWidget(e);
                     set_source_text(e, SourceText(QStringLiteral("Aranacak ad yaz: {1}"), {plain("Ayla")}),
                                     TextRole::Placeholder);
                 },
                 "(no row)"},
        // A server's name spelt like a key: as a plain argument, on a widget
        // showing only outside text, in a server table among the names.
        RuleCase{"name_in_a_template", "es",
                 [](QWidget* h) { label(h, SourceText(QStringLiteral("Konum: {1}"), {plain("Canavar")})); }, ""},
        RuleCase{"name_on_an_outside_widget", "es",
                 [](QWidget* h) {
                     auto* l = new QLabel(QStringLiteral("Sistem"), h);
                     l->setProperty(NO_I18N_PROP, true);
                     h->layout()->addWidget(l);
                 },
                 ""},
        RuleCase{"name_in_a_server_table", "es", [](QWidget* h) { server_table(h, "Canavar"); }, "", {"Canavar"}},
        // The program's own word left in a server table fails.
        RuleCase{"own_word_in_a_server_table", "es", [](QWidget* h) { server_table(h, "Canavar"); },
                 "a Turkish key in a server table"},
        // The placeholder of an editor showing the user's text is ours.
        RuleCase{"bare_placeholder_of_an_opted_out_editor", "es",
                 [](QWidget* h) {
                     auto* e = new QPlainTextEdit(h);
                     e->setProperty(NO_I18N_PROP, true);
                     e->setPlaceholderText(QStringLiteral("Bir eğitim scripti yükleyin"));
                     h->layout()->addWidget(e);
                 },
                 "rule 4"},
        RuleCase{"kept_placeholder_of_an_opted_out_editor", "es",
                 [](QWidget* h) {
                     auto* e = new QPlainTextEdit(h);
                     e->setProperty(NO_I18N_PROP, true);
                     set_source_text(e, SourceText(QStringLiteral("Örnek VavUVO Lure Script Formatı:")),
                                     TextRole::Placeholder);
                     h->layout()->addWidget(e);
                 },
                 ""},
        // Arabic: a pair is one left-to-right isolate.
        RuleCase{"pair_as_one_isolate", "ar", [](QWidget* h) { label(h, as_given_ltr(QStringLiteral("970 / 1,200"))); },
                 ""},
        // Two values around a pair's separator render as one isolate, inside
        // the template's brackets.
        RuleCase{"pair_of_two_values", "ar",
                 [](QWidget* h) {
                     label(h, SourceText(QStringLiteral("Karakter: ({1}, {2})"),
                                         {plain(QStringLiteral("9685.5")), plain(QStringLiteral("1438.5"))}));
                 },
                 ""},
        RuleCase{"pair_bare", "ar", [](QWidget* h) { label(h, as_given(QStringLiteral("970 / 1,200"))); }, "rule 7"},
        RuleCase{"pair_split_in_two", "ar",
                 [](QWidget* h) {
                     label(h, as_given(QChar(0x2066) + QStringLiteral("9685.5") + QChar(0x2069) + QStringLiteral(", ") +
                                       QChar(0x2066) + QStringLiteral("1438.5") + QChar(0x2069)));
                 },
                 "rule 7"},
        // An isolate holding the brackets: Qt draws the closing one at the
        // far end.
        RuleCase{"brackets_inside_the_isolate", "ar",
                 [](QWidget* h) {
                     label(h, as_given(QChar(0x2066) + QStringLiteral("(9685.5, 1438.5)") + QChar(0x2069)));
                 },
                 "rule 7"},
        RuleCase{"thousands_are_no_pair", "ar", [](QWidget* h) { label(h, as_given(QStringLiteral("1,200"))); }, ""},
        // Arabic: a word glued to a figure is one isolate with it.
        RuleCase{"word_and_figure_as_one_unit", "ar",
                 [](QWidget* h) {
                     label(h, SourceText(QStringLiteral("{1} ({2} DG)"), {plain(QStringLiteral("Silah")), plain(QStringLiteral("1"))}));
                 },
                 ""},
        RuleCase{"figure_isolated_from_its_unit", "ar",
                 [](QWidget* h) { label(h, as_given(QChar(0x2066) + QStringLiteral("1") + QChar(0x2069) + QStringLiteral(" DG)"))); },
                 "rule 9"},
        RuleCase{"figure_isolated_from_its_word", "ar",
                 [](QWidget* h) { label(h, as_given(QStringLiteral("(Lv.") + QChar(0x2066) + QStringLiteral("38") + QChar(0x2069) + u')')); },
                 "rule 9"},
        RuleCase{"figure_isolated_from_its_count", "ar",
                 [](QWidget* h) { label(h, as_given(QChar(0x2066) + QStringLiteral("0") + QChar(0x2069) + QStringLiteral("/9"))); },
                 "rule 9"},
        RuleCase{"an_unknown_figure_bare_after_its_word", "ar", [](QWidget* h) { label(h, as_given(QStringLiteral("Hero Lv.?"))); },
                 "rule 9"},
        // A name beside a word is no figure; a label of the next value is
        // no unit of the one before.
        RuleCase{"a_name_beside_a_word", "ar",
                 [](QWidget* h) { label(h, as_given(QChar(0x2066) + QStringLiteral("Hero") + QChar(0x2069) + QStringLiteral(" Lv"))); },
                 ""},
        RuleCase{"the_next_values_label", "ar",
                 [](QWidget* h) {
                     label(h, SourceText(QStringLiteral("(HP: {1} MP: {2})"), {plain(QStringLiteral("1200")), plain(QStringLiteral("80"))}));
                 },
                 ""},
        // Arabic: the figures a text writes itself, held as units; bare, a
        // sign, a dash's range and a figure before its word swap where no
        // Latin word leads them, and an arrow between figures points back.
        RuleCase{"a_fixed_texts_figures", "ar",
                 [](QWidget* h) {
                     label(h, SourceText(QStringLiteral("⚗️ Oto Artı (+1 → +10)")));
                     label(h, SourceText(QStringLiteral("3–16 karakter (harf ile başlamalı, ör. ShadowOrder)")));
                 },
                 ""},
        RuleCase{"a_sign_bare_before_its_figure", "ar",
                 [](QWidget* h) { label(h, as_given(QStringLiteral(u"ترقية تلقائية (+1)"))); }, "rule 9"},
        RuleCase{"a_range_bare", "ar", [](QWidget* h) { label(h, as_given(QStringLiteral(u"3–16 حرفاً"))); }, "rule 9"},
        RuleCase{"a_figure_bare_before_its_word", "ar", [](QWidget* h) { label(h, as_given(QStringLiteral("3 DG · Lv.1"))); },
                 "rule 9"},
        RuleCase{"a_figure_led_by_a_latin_word", "ar",
                 [](QWidget* h) { label(h, as_given(QStringLiteral(u"Astral +4 · Lv. 11–13"))); }, ""},
        RuleCase{"an_arrow_pointing_back", "ar",
                 [](QWidget* h) {
                     label(h, as_given(QStringLiteral(u"(\u2066+1\u2069 → \u2066+10\u2069)")));
                 },
                 "rule 9"},
        // Words of ours in the reader's language: the alchemy's materials,
        // a word given beside the reader's in brackets aside.
        RuleCase{"the_materials_in_the_readers_words", "es",
                 [](QWidget* h) {
                     label(h, SourceText(QStringLiteral("Uygun Simya Malzemeleri (Elixir · Powder · Stone · Adv)")));
                     label(h, SourceText(QStringLiteral("Taş (Stone)")));
                     label(h, SourceText(QStringLiteral("💎 Blue ({1}/9): {2}"), {plain(QStringLiteral("0")), plain(QStringLiteral("—"))}));
                 },
                 ""}),
    [](const ::testing::TestParamInfo<RuleCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace orvex
