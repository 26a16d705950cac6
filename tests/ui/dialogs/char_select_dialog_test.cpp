// The selection dialog's rows, counter and buttons, entering, the wizard
// it opens, and quick creation against the loopback simulator.
#include "ui/dialogs/char_select_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/json/json_metatype.h"
#include "core/json/json_writer.h"
#include "tests/ui/dialogs/char_dialog_fixture.h"
#include "ui/window_translator.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/dialogs/char_create_dialog.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

bj::array records(const char* text) { return json::parse(text).as_array(); }

QStringList rows(const CharacterSelectDialog& d) {
    QStringList out;
    for (int i = 0; i < d.list_chars->count(); ++i) out << d.list_chars->item(i)->text();
    return out;
}

// The enabled states are compared as one value, in the order enter, wizard, quick creation. The
// back button is left out because it follows a different rule: it is locked during a run but not
// by a full account.
struct Buttons {
    bool enter, open_create, auto_create;
    bool operator==(const Buttons&) const = default;
};
Buttons buttons(const CharacterSelectDialog& d) {
    return {d.btn_enter->isEnabled(), d.btn_open_create->isEnabled(), d.btn_auto_create->isEnabled()};
}

// The records cover what a reply may hold. A level given as "17" is read as 17, while 0, "many"
// and a missing one show as 1. The race is matched in any letter case, and the third record gets
// its EU tag from the style alone. Missing or non-text names become the unknown label, and an
// entry that is no record still takes a row and a slot.
const char* const kFive = R"([
    {"id": 11, "name": "Ayla", "level": 42, "race": "Chinese", "style": "default"},
    {"id": 12, "name": "Kaan", "level": "17", "race": "EUROPEAN", "refObjId": "x", "ref_obj_id": 14875},
    {"level": 0, "style": "eu_fighter"},
    "not a record",
    {"name": 5, "level": "many", "race": null, "style": 7}])";

}  // namespace

class CharSelectDialogTest : public CharDialogTest {};

// Shown as the window shows it: built, passed once in the window's
// language, then switched; the names as given, our words in each language.
TEST_F(CharSelectDialogTest, TheDialogReadsInTheWindowsLanguageAndFollowsASwitch) {
    set_language_code("en");
    CharacterSelectDialog d(api, records(kFive));
    translate_new(&d);
    EXPECT_EQ(d.windowTitle(), "👤 Character Selection — ORVEX");
    // Three rows are enough here: a Chinese one, a European one and one without a name, which adds
    // the translated word for unknown.
    EXPECT_EQ(rows(d).mid(0, 3), (QStringList{"Ayla  —  Lv. 42 (CH)   [Slot 1]", "Kaan  —  Lv. 17 (EU)   [Slot 2]",
                                              "Unknown  —  Lv. 1 (EU)   [Slot 3]"}));
    EXPECT_EQ(d.lbl_slots->text(), "Characters: 5 / 5");
    apply_language(&d, "es");
    EXPECT_EQ(d.lbl_slots->text(), "Personajes: 5 / 5");
    // The row mixes translated words with a level and a slot number, so the switch has to replace
    // the words and keep the values: "Slot 3" becomes "Casilla 3" and level 1 stays.
    EXPECT_EQ(rows(d)[2], "Desconocido  —  Lv. 1 (EU)   [Casilla 3]");
    // The test catalogue's weapons and armours are its own words.
    const QStringList catalogue = {QStringLiteral("Sword"), QStringLiteral("Bow"), QStringLiteral("Armor"),
                                   QStringLiteral("Protector"), QStringLiteral("Garment")};
    EXPECT_EQ(test::untranslated_sources(&d, catalogue), QStringList());
    set_language_code("tr");
}

TEST_F(CharSelectDialogTest, RowsTagsCounterAndButtons) {
    CharacterSelectDialog d(api, records(kFive));
    EXPECT_EQ(d.windowTitle(), "👤 Karakter Seçimi — ORVEX");
    EXPECT_EQ(rows(d), (QStringList{"Ayla  —  Lv. 42 (CH)   [Slot 1]", "Kaan  —  Lv. 17 (EU)   [Slot 2]",
                                    "Bilinmeyen  —  Lv. 1 (EU)   [Slot 3]", "Bilinmeyen  —  Lv. 1 (CH)   [Slot 4]",
                                    "Bilinmeyen  —  Lv. 1 (CH)   [Slot 5]"}));
    EXPECT_EQ(d.lbl_slots->text(), "Karakterler: 5 / 5");
    EXPECT_EQ(d.list_chars->currentRow(), 0);
    // The non-record counts as a character as well, which makes five, and both ways of creating
    // are off. Entering needs no more than a current row.
    EXPECT_EQ(buttons(d), (Buttons{true, false, false}));
    EXPECT_EQ(d.list_chars->item(0)->data(Qt::UserRole).value<bj::object>(), d.characters[0].as_object());
    EXPECT_FALSE(d.list_chars->item(3)->data(Qt::UserRole).isValid());  // not a record: no data

    d.list_chars->setCurrentRow(3);
    // The handler is called directly on the row without data. It has to find out for itself that
    // there is nothing to enter, and leaves the dialog open with nothing selected.
    d._on_enter_clicked();
    EXPECT_EQ(d.result(), 0);
    EXPECT_FALSE(d.selected_character);

    d._busy = true;  // busy: neither entering nor the wizard
    d.list_chars->setCurrentRow(1);
    d._on_enter_clicked();
    d._on_open_create_wizard();
    EXPECT_EQ(d.result(), 0);
    d._busy = false;

    // The row chosen during the busy phase is still current, so the same call that was just
    // ignored now enters Kaan.
    d._on_enter_clicked();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_TRUE(d.selected_character);
    EXPECT_EQ(json::text_of(json::get(*d.selected_character, "name")), "Kaan");

    // An account above the limit is shown with its true number, 6 / 5, and not cut to five;
    // creation stays off for any such count, not just for exactly five.
    const bj::array six = records(R"([{"name": "a"}, {"name": "b"}, {"name": "c"}, {"name": "d"}, {"name": "e"},
                                       {"name": "f"}])");
    CharacterSelectDialog full(api, six);
    EXPECT_EQ(full.lbl_slots->text(), "Karakterler: 6 / 5");
    EXPECT_EQ(buttons(full), (Buttons{true, false, false}));
}

TEST_F(CharSelectDialogTest, AnAccountWithoutCharacters) {
    CharacterSelectDialog d(api, {});
    EXPECT_EQ(rows(d), (QStringList{"Henüz karakter yok — aşağıdan yeni karakter oluşturabilirsiniz."}));
    // The hint is a list item of its own. Without flags it cannot be selected, so the current row
    // stays -1 and the enter button off; the counter goes by the records and shows 0 despite the
    // one row.
    EXPECT_EQ(d.list_chars->item(0)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(d.list_chars->currentRow(), -1);
    EXPECT_EQ(d.lbl_slots->text(), "Karakterler: 0 / 5");
    EXPECT_EQ(buttons(d), (Buttons{false, true, true}));
    d._on_enter_clicked();
    EXPECT_EQ(d.result(), 0);
    d.btn_back->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.selected_character);
}

TEST_F(CharSelectDialogTest, DoubleClickEnters) {
    CharacterSelectDialog d(api, records(kFive));
    d.show();
    QListWidgetItem* item = d.list_chars->item(0);
    Q_EMIT d.list_chars->itemDoubleClicked(item);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(json::text_of(json::get(*d.selected_character, "name")), "Ayla");
}

TEST_F(CharSelectDialogTest, QuickPanelRefillsOncePerRaceChange) {
    CharacterSelectDialog d(api, {});
    EXPECT_EQ(d.cmb_ac_weapon->count(), 2);
    EXPECT_EQ(d.cmb_ac_armor->count(), 3);
    int refills = 0;
    // Connected after the dialog has filled its boxes, so the first fill is not counted. An
    // insertion at row 0 marks one refill, however many armours follow.
    QObject::connect(d.cmb_ac_armor->model(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int) { refills += first == 0; });
    d.cmb_ac_race->setCurrentIndex(1);
    // The race change also moves the weapon box to a new first entry, which could refill the
    // armour a second time; one refill is the limit. The dagger then leaves light as the one
    // armour, and the harp below leaves clothes.
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(d.cmb_ac_weapon->currentData().toString(), "eu_dagger");
    EXPECT_EQ(d.cmb_ac_armor->count(), 1);
    EXPECT_EQ(d.cmb_ac_armor->currentData().toString(), "light");
    d.cmb_ac_weapon->setCurrentIndex(1);
    EXPECT_EQ(refills, 2);
    EXPECT_EQ(d.cmb_ac_armor->currentData().toString(), "clothes");
}

TEST_F(CharSelectDialogTest, QuickCreationAttempts) {
    // The two refusals name their reason in different fields, "error" and "code". Both must be
    // recognised as a refusal of the name, which is what makes the run draw another one.
    const char* const kTaken = R"({"error": "name_taken"})";
    const char* const kBadName = R"({"code": "invalid_name", "message": "short"})";
    struct Case {
        const char* label;
        int refusals;            // name refusals scripted before the answer
        const char* refusal;     // their reply
        const char* answer;      // a last scripted reply, or nullptr for the simulator's own
        std::size_t requests;
        bool accepted;
        const char* last_text;   // the label's text at the end (prefix)
    };
    // The number of requests is the refusals plus the answer that ends the run: two refusals and
    // the simulator's success make 3. Twelve refusals use up the limit, so no thirteenth request
    // follows. Other errors end the run at once, even after a retry: one taken name and then
    // bad_style make 2.
    const Case cases[] = {
        {"first try", 0, nullptr, nullptr, 1, true, "⏳ Deneme 1/12: '"},
        {"third try", 2, kBadName, nullptr, 3, true, "⏳ Deneme 3/12: '"},
        {"a taken name, then an inactive look", 1, kTaken, R"({"error": "bad_style"})", 2, false, "❌ bad_style: "},
        {"twelve refusals", 12, kTaken, nullptr, 12, false, "❌ 12 denemede uygun isim bulunamadı: name_taken: '"},
        {"inactive look", 0, nullptr, R"({"error": "bad_style"})", 1, false,
         "❌ bad_style: Bu karakter modeli sunucuda henüz aktif değil, başka bir görünüm seçin."},
        {"full account", 0, nullptr, R"({"error": "max_characters"})", 1, false, "❌ max_characters: "},
        // The server's text is shown as it came, never as markup.
        {"markup in the reply", 0, nullptr, R"({"message": "<b>down</b>"})", 1, false, "❌ "},
    };
    for (const auto& c : cases) {
        // The simulator is shared by the cases, so its records are cleared before each one;
        // creates() would otherwise add up the requests of earlier rounds.
        sim.clear_records();
        CharacterSelectDialog d(api, records(R"([{"id": 11, "name": "Ayla"}])"));
        for (int i = 0; i < c.refusals; ++i)
            sim.script(sim::GameSimulator::route_create(), sim_reply(409, c.refusal));
        // Scripted after the refusals, because the replies are used up in the order they were
        // queued.
        if (c.answer) sim.script(sim::GameSimulator::route_create(), sim_reply(400, c.answer));
        d._on_auto_create();
        EXPECT_TRUE(d._busy) << c.label;
        EXPECT_EQ(buttons(d), (Buttons{false, false, false})) << c.label;
        EXPECT_FALSE(d.btn_back->isEnabled());
        d._on_auto_create();  // a second click during a run does nothing
        // Given a longer limit because a run can make twelve requests one after another.
        ASSERT_TRUE(wait_until([&] { return !d._busy; }, 20000)) << c.label;
        EXPECT_EQ(creates().size(), c.requests) << c.label;
        EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted) << c.label;
        if (c.last_text) {
            // Compared as a prefix, since the texts that quote a name go on with one drawn at
            // random.
            EXPECT_TRUE(d.lbl_auto_status->text().startsWith(QString::fromUtf8(c.last_text)))
                << c.label << ": " << d.lbl_auto_status->text().toStdString();
        }
        EXPECT_TRUE(d.btn_back->isEnabled());
        EXPECT_EQ(d.lbl_auto_status->textFormat(), Qt::PlainText);
        // The case is found by its label, so this string and the one in the table must be kept the
        // same.
        if (QString(c.label) == "markup in the reply") {
            EXPECT_TRUE(d.lbl_auto_status->text().contains("<b>down</b>"));
        }
        // The created character joins the list the opener refills its box with.
        EXPECT_EQ(d.characters.size(), c.accepted ? 2u : 1u) << c.label;
        if (c.accepted) {
            ASSERT_TRUE(d.selected_character);
            EXPECT_EQ(d.characters.back(), bj::value(*d.selected_character)) << c.label;
            EXPECT_FALSE(json::is_empty(json::get(*d.selected_character, "id")));
        } else {
            EXPECT_FALSE(d.selected_character);
            EXPECT_TRUE(d.lbl_auto_status->text().startsWith("❌ "));
            // After a failure the panel is ready for another try: one character is in the list, so
            // entering is possible, and four slots are free.
            EXPECT_EQ(buttons(d), (Buttons{true, true, true})) << c.label;
        }
        // Every attempt drew a fresh valid name and sent the panel's choices.
        QStringList names;
        for (const auto& r : creates()) {
            const bj::object body = request_body(r);
            names << QString::fromStdString(json::text_of(json::get(body, "name")));
            EXPECT_EQ(json::text_of(json::get(body, "weapon")), "sword");
            EXPECT_EQ(json::text_of(json::get(body, "armorClass")), "heavy");
            // Compared as text to pin the form of the number: 1.0, not 1. Quick creation sends
            // this fixed height, while the wizard would start from the catalogue's third value,
            // 1.1.
            EXPECT_EQ(json::dump_compact(body.at("height")), "1.0");
            EXPECT_EQ(json::text_of(json::get(body, "race")), "chinese");
            EXPECT_TRUE(validate_char_name(names.back()).first);
        }
    }
}

TEST_F(CharSelectDialogTest, QuickCreationRefusedBeforeAnyRequest) {
    {
        CharacterSelectDialog d(api, records(kFive));  // all slots taken
        // Calls the handler past the disabled button, so the handler needs its own check for a
        // full account. It returns without a message, as the button already shows that creation is
        // off.
        d._on_auto_create();
        EXPECT_FALSE(d._busy);
        EXPECT_TRUE(d.lbl_auto_status->text().isEmpty());
    }
    {
        CharacterSelectDialog d(api, {});
        d.cmb_ac_race->setCurrentIndex(1);
        d.cmb_ac_gender->setCurrentIndex(1);  // no European female look
        d._on_auto_create();
        EXPECT_EQ(d.lbl_auto_status->text(), "❌ Bu ırk/cinsiyet için aktif model bulunamadı.");
        EXPECT_FALSE(d._busy);
        EXPECT_EQ(buttons(d), (Buttons{false, true, true}));
    }
    {
        CharacterSelectDialog d(api, {});
        d.cmb_ac_race->setCurrentIndex(1);  // its only look has "refObjId": "abc"
        d._on_auto_create();
        // Unlike the missing look above, this refusal is awaited: it may come out of the started
        // run, so the message is read once _busy is clear again.
        ASSERT_TRUE(wait_until([&] { return !d._busy; }));
        EXPECT_EQ(d.lbl_auto_status->text(), "❌ Görünümün nesne numarası okunamadı (refObjId: abc).");
    }
    EXPECT_TRUE(creates().empty());
}

TEST_F(CharSelectDialogTest, AnEmptySuccessReplyIsEnteredByName) {
    CharacterSelectDialog d(api, {});
    sim.script(sim::GameSimulator::route_create(), sim_reply(200, ""));
    d._on_auto_create();
    ASSERT_TRUE(wait_until([&] { return !d._busy; }));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_TRUE(d.selected_character);
    // The name was drawn at random, so the expected record is built from the name the simulator
    // received.
    const QString sent = QString::fromStdString(json::text_of(json::get(request_body(creates().at(0)), "name")));
    EXPECT_EQ(json::dump_compact(*d.selected_character), R"({"name": ")" + sent.toStdString() + R"("})");
}

TEST_F(CharSelectDialogTest, CloseDuringQuickCreationStopsTheAttempts) {
    HeldPool held;
    CharacterSelectDialog d(api, {});
    d.set_worker_pool(&held.pool);
    // Three refusals are queued although one request is expected. A run that went on after the
    // close would find the next refusal waiting and show up as a higher count below.
    for (int i = 0; i < 3; ++i)
        sim.script(sim::GameSimulator::route_create(), sim_reply(409, R"({"error": "name_taken"})"));
    d.show();
    held.hold();
    d._on_auto_create();
    d.reject();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.lbl_auto_status->text(), "⏳ İşlem sürüyor, lütfen bekleyin...");
    held.release();
    ASSERT_TRUE(wait_until([&] { return !d.isVisible(); }));
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // The first attempt was already queued when the close came, so it still goes out. Its refusal
    // would normally lead to a new name; with the close remembered it ends the run and the dialog
    // is rejected.
    EXPECT_EQ(creates().size(), 1u);  // no attempt after the close
}

TEST_F(CharSelectDialogTest, TheWizardsCharacterIsEnteredAtOnce) {
    const bj::array given = records(R"([{"id": 11, "name": "Ayla"}])");
    for (const bool create : {false, true}) {
        CharacterSelectDialog d(api, given);
        bool driven = false;
        // _on_open_create_wizard returns when the wizard has closed, so the steps to drive it must
        // be queued first. The timer fires inside the wizard's own event loop, where the wizard is
        // the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* wizard = qobject_cast<CharacterCreateDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(wizard, nullptr);
            driven = true;
            EXPECT_EQ(wizard->existing_count, 1);
            if (!create) {
                wizard->_on_back();  // "İptal"
                return;
            }
            wizard->_set_step(2);
            wizard->txt_char_name->setText("Wizard1");
            // The answer arrives while the wizard's loop is still running; its success closes the
            // wizard and lets the call below return.
            wizard->btn_create->click();
        });
        d._on_open_create_wizard();
        // A failed assertion in the timer's function leaves that function and not the test, so
        // this flag tells whether the wizard was really found.
        EXPECT_TRUE(driven);
        // Success in the wizard accepts the selection dialog as well, with no second press on
        // enter. A cancelled wizard leaves it open, with the list and the records as they were.
        EXPECT_EQ(d.result() == QDialog::Accepted, create);
        if (create) {
            ASSERT_TRUE(d.selected_character);
            EXPECT_EQ(json::text_of(json::get(*d.selected_character, "name")), "Wizard1");
            ASSERT_EQ(d.characters.size(), 2u);
            EXPECT_EQ(d.characters[0], given[0]);
            EXPECT_EQ(d.characters[1], bj::value(*d.selected_character));
        } else {
            EXPECT_EQ(d.characters, given);
        }
        if (create) {
        } else {
            EXPECT_FALSE(d.selected_character);
            EXPECT_EQ(d.list_chars->count(), 1);
        }
    }
}
