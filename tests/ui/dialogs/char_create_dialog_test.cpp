// The creation wizard: its step machine, the build step's refills, the
// look grid, the name check and every way a creation ends, against the
// loopback simulator's create route.
#include "ui/dialogs/char_create_dialog.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "tests/ui/dialogs/char_dialog_fixture.h"
#include "ui/window_translator.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/dialogs/char_dialog_style.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// pill_looks searches a pill's whole style sheet for these strings, so they must match the
// dialog's own colours to the character, spaces included; otherwise the pill reads as "?" and the
// comparison fails.
const char* const kCurrent = "color: #38BDF8; border: 1px solid #38BDF8";
const char* const kDone = "color: #4ADE80";
const char* const kPending = "color: #8491A7";

// Reduces the pills to words in step order, so a test can compare them with one list. The tests
// run in the order current, done, pending, and the first match wins; a sheet with none of the
// three gives "?", which no expected list contains.
QStringList pill_looks(const CharacterCreateDialog& d) {
    QStringList out;
    for (QLabel* p : d._step_pills) {
        const QString s = p->styleSheet();
        out << (s.contains(kCurrent) ? "current" : s.contains(kDone) ? "done" : s.contains(kPending) ? "pending" : "?");
    }
    return out;
}

QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// Counts the refills of a combo that end with at least one item: each one
// inserts at row 0 of the emptied box once.
struct RefillCounter {
    // The slot captures this and the connection has no receiver object, so the counter must stay
    // where it was built while the box can still gain rows. Rows added behind the first do not
    // count: refilling with "Heavy Armor" and "Light Armor" adds 1, not 2, and the fill made
    // before the counter was connected is left out.
    explicit RefillCounter(QComboBox* box) {
        QObject::connect(box->model(), &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex&, int first, int) { count += first == 0; });
    }
    int count = 0;
};

}  // namespace

class CharCreateDialogTest : public CharDialogTest {};

TEST_F(CharCreateDialogTest, StepMachineAndPills) {
    CharacterCreateDialog d(api);
    EXPECT_EQ(d.windowTitle(), "✨ Yeni Karakter Oluştur — VavUVO");
    EXPECT_EQ(d.styleSheet(), QString::fromUtf8(DIALOG_BASE_QSS));
    EXPECT_TRUE(d.btn_race_ch->isChecked());
    EXPECT_FALSE(d.btn_race_eu->isChecked());
    struct Step {
        int index;
        const char* badge;
        QStringList pills;
        const char* back;
        bool next, create;
    };
    const Step steps[] = {
        {0, "Adım 1 / 3", {"current", "pending", "pending"}, "İptal", true, false},
        {1, "Adım 2 / 3", {"done", "current", "pending"}, "← Geri", true, false},
        {2, "Adım 3 / 3", {"done", "done", "current"}, "← Geri", false, true},
    };
    // Takes the dialog by reference and reads its present state, so it can be called after a move
    // in either direction. It also demands an empty status line, which is why a text is put there
    // before the step back further down.
    const auto check = [&](const Step& s) {
        EXPECT_EQ(d.stack->currentIndex(), s.index);
        EXPECT_EQ(d.lbl_step_badge->text(), s.badge);
        EXPECT_EQ(pill_looks(d), s.pills) << s.index;
        EXPECT_EQ(d.btn_back->text(), QString::fromUtf8(s.back));
        // The dialog is not shown in this test, so isVisible would be false for both buttons.
        // isVisibleTo asks whether the button would appear if the dialog did, which tells a hidden
        // button from one whose window is closed.
        EXPECT_EQ(d.btn_next->isVisibleTo(&d), s.next);
        EXPECT_EQ(d.btn_create->isVisibleTo(&d), s.create);
        EXPECT_TRUE(d.lbl_status->text().isEmpty());
    };
    check(steps[0]);
    d._on_next();
    check(steps[1]);
    d._on_next();
    check(steps[2]);
    d._on_next();  // nothing past the last step
    check(steps[2]);
    d.lbl_status->setText("note");
    d._on_back();
    check(steps[1]);  // a step change clears the status line

    d._busy = true;  // while busy, back and next change nothing
    d._on_back();
    d._on_next();
    EXPECT_EQ(d.stack->currentIndex(), 1);
    // Cleared by hand, because no request is running whose answer would end the busy state. Left
    // set, the steps back that follow would be ignored like the two above.
    d._busy = false;

    d._on_back();
    check(steps[0]);
    d._on_back();  // cancel
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.created_character);
}

// The wizard in the window's language: its steps, the name hints and the
// status lines, each in the language shown after a switch too.
TEST_F(CharCreateDialogTest, TheWizardReadsInTheWindowsLanguageAndFollowsASwitch) {
    set_language_code("en");
    CharacterCreateDialog d(api, 1);
    translate_new(&d);
    EXPECT_EQ(d.lbl_step_badge->text(), "Step 1 / 3");
    EXPECT_EQ(d.btn_back->text(), "Cancel");
    // Moving on after the first translation pass makes the dialog set new texts itself. The badge
    // and the back button must then come out in English too, and so must the hints that the name
    // field sets below.
    d._set_step(2);
    EXPECT_EQ(d.lbl_step_badge->text(), "Step 3 / 3");
    EXPECT_EQ(d.btn_back->text(), "← Back");
    d.txt_char_name->setText(QStringLiteral("12345"));
    EXPECT_EQ(d.lbl_name_hint->text(), "⚠️ A character name cannot be digits only.");
    d.txt_char_name->setText(QStringLiteral("Deniz1"));
    EXPECT_EQ(d.lbl_name_hint->text(), "✅ Valid character name.");
    // Neither the step nor the name field is touched between the switch and the checks, so the
    // dialog has to rewrite its composed texts itself: "Step 3 / 3" becomes "Paso 3 / 3", and the
    // slot line keeps its number, 2 for the one existing character passed in.
    apply_language(&d, "es");
    EXPECT_EQ(d.lbl_name_hint->text(), "✅ Nombre de personaje válido.");
    EXPECT_EQ(d.lbl_step_badge->text(), "Paso 3 / 3");
    EXPECT_EQ(d.lbl_slot_info->text(), "Ranura de Personaje: <b style='color:#38BDF8;'>2 / 5</b>");
    // The test catalogue's weapons, armours and looks are its own words.
    const QStringList catalogue = {QStringLiteral("Sword"), QStringLiteral("Bow"), QStringLiteral("Armor"), QStringLiteral("Protector"), QStringLiteral("Garment"), QStringLiteral("Gezgin\nBir"), QStringLiteral("Savaşçı"), QStringLiteral("ch_m3")};
    EXPECT_EQ(test::untranslated_sources(&d, catalogue), QStringList());
    // The language code outlives the dialog. SetUp sets it again for the tests built on
    // CharDialogTest, but other code in the same process would otherwise go on in English.
    set_language_code("tr");
}

TEST_F(CharCreateDialogTest, SlotLine) {
    // The new character takes the slot after the existing ones, held at 5: 0 gives 1 and 4 gives
    // 5, while 5 and 9 stay at 5. The first entry spells out std::pair because the bare braces
    // after it take their type from it.
    for (const auto& [existing, slot] : {std::pair{0, 1}, {4, 5}, {5, 5}, {9, 5}}) {
        CharacterCreateDialog d(api, existing);
        EXPECT_EQ(d.lbl_slot_info->text(), QStringLiteral("Karakter Slotu: <b style='color:#38BDF8;'>%1 / 5</b>").arg(slot));
    }
}

TEST_F(CharCreateDialogTest, BuildStepRefillsOncePerChange) {
    CharacterCreateDialog d(api);
    EXPECT_EQ(items(d.cmb_gender), (QStringList{"Erkek (Male)", "Kadın (Female)"}));
    EXPECT_EQ(items(d.cmb_weapon), (QStringList{"Sword", "Bow"}));  // the Chinese list before any pick
    // The text is the fourth field of the sword's catalogue entry, with its line break turned into
    // a bullet so that it fits one line. The dagger's entry ends after its name, which gives the
    // empty description checked after the race change.
    EXPECT_EQ(d.lbl_weapon_desc->text(), "Line one  •  Line two");
    RefillCounter armor_refills(d.cmb_armor);

    d.btn_race_eu->click();
    // A race change refills the weapon box as well, and a change of weapon refills the armour on
    // its own account, as the later weapon picks show. The count of 1 proves that the weapon box's
    // own change during the refill does not cause a second armour refill.
    EXPECT_EQ(armor_refills.count, 1);
    EXPECT_EQ(d._selected_race, "european");
    EXPECT_TRUE(d.btn_race_eu->isChecked());
    EXPECT_FALSE(d.btn_race_ch->isChecked());
    EXPECT_EQ(items(d.cmb_weapon), (QStringList{"Dagger", "Harp", "Axe"}));  // "junk" left out
    // For the European race the weapon narrows the armour list. The catalogue has heavy, light and
    // clothes; the dagger leaves light, the harp leaves clothes, and the axe leaves heavy and
    // light in catalogue order.
    EXPECT_EQ(items(d.cmb_armor), (QStringList{"Light Armor"}));
    EXPECT_EQ(d.lbl_weapon_desc->text(), "");

    d.btn_race_eu->click();  // a click on the checked card refills again
    // Clicking the checked button of an exclusive group changes no check state, so a dialog that
    // listened to toggles would miss it. The second refill needs the click itself to be handled.
    EXPECT_EQ(armor_refills.count, 2);
    EXPECT_TRUE(d.btn_race_eu->isChecked());

    d.cmb_weapon->setCurrentIndex(1);
    EXPECT_EQ(armor_refills.count, 3);
    EXPECT_EQ(items(d.cmb_armor), (QStringList{"Robe"}));
    d.cmb_weapon->setCurrentIndex(2);
    EXPECT_EQ(items(d.cmb_armor), (QStringList{"Heavy Armor", "Light Armor"}));

    // Gender, height and body keep their choice across the steps; the
    // weapon goes back to the first.
    d.cmb_gender->setCurrentIndex(1);
    d.cmb_height->setCurrentIndex(4);
    d._set_step(1);
    // The axe brought the count to 4, and choosing a gender and a height added nothing. Entering
    // the build step refills once, giving 5; going on to the look step adds none, and coming back
    // gives 6.
    EXPECT_EQ(armor_refills.count, 5);
    d._set_step(2);
    d._on_back();
    EXPECT_EQ(armor_refills.count, 6);
    EXPECT_EQ(d.cmb_weapon->currentIndex(), 0);
    EXPECT_EQ(d.cmb_gender->currentIndex(), 1);
    EXPECT_EQ(d.cmb_height->currentIndex(), 4);

    d._on_race_picked("chinese");
    EXPECT_EQ(items(d.cmb_weapon), (QStringList{"Sword", "Bow"}));
    EXPECT_EQ(items(d.cmb_armor), (QStringList{"Armor", "Protector", "Garment"}));  // never narrowed
}

TEST_F(CharCreateDialogTest, FactorLists) {
    CharacterCreateDialog d(api);
    // The first five values get their words by position and not by size, so 1.10 in third place is
    // "Normal". Values beyond the fifth have no word and use their own number as the name, hence
    // "1.4 (1.40)", and 1.12 stays last although it is smaller than 1.4. The third entry is the
    // default.
    EXPECT_EQ(items(d.cmb_height), (QStringList{"Çok Kısa (0.90)", "Kısa (1.00)", "Normal (1.10)", "Uzun (1.20)",
                                                "Çok Uzun (1.30)", "1.4 (1.40)", "1.12 (1.12)"}));
    EXPECT_EQ(d.cmb_height->currentIndex(), 2);
    EXPECT_EQ(items(d.cmb_body), (QStringList{"Çok İnce (0.80)", "İnce (1.00)"}));
    EXPECT_EQ(d.cmb_body->currentIndex(), 1);  // fewer than three: the last
    // The catalogue writes this value as the integer 1. The box must hold it as a double, since
    // the request is expected to carry "body": 1.0 and the JSON comparison elsewhere tells 1.0
    // from 1.
    EXPECT_EQ(d.cmb_body->currentData().typeId(), QMetaType::Double);
    EXPECT_EQ(d.cmb_body->currentData().toDouble(), 1.0);

    // Replaces the fixture's catalogue for the rest of the test, so the second dialog is built
    // after it. An empty list and a list without a single number are treated alike: both boxes
    // fall back to five built-in values, with the third, 1.00, chosen.
    CatalogAsset other(R"({"heights": [], "bodies": ["x", null]})");
    CharacterCreateDialog e(api);
    EXPECT_EQ(items(e.cmb_height), (QStringList{"Çok Kısa (0.92)", "Kısa (0.96)", "Normal (1.00)", "Uzun (1.04)",
                                                "Çok Uzun (1.08)"}));
    EXPECT_EQ(items(e.cmb_body), (QStringList{"Çok İnce (0.90)", "İnce (0.95)", "Normal (1.00)", "İri (1.05)",
                                              "Çok İri (1.10)"}));
    EXPECT_EQ(e.cmb_body->currentText(), "Normal (1.00)");
    EXPECT_EQ(e.cmb_weapon->count(), 0);  // no weapons: empty box, the whole armour list of the race
    EXPECT_EQ(e.cmb_armor->count(), 0);
}

TEST_F(CharCreateDialogTest, PortraitGridAndDefaultLook) {
    CharacterCreateDialog d(api);
    d._set_step(1);
    d._set_step(2);
    ASSERT_EQ(d._preset_buttons.size(), 5u);  // the unshipped look is not offered
    // The grid is two columns wide and filled row by row: look i sits at row i / 2, column i % 2,
    // so the fifth look (index 4) starts row 2 alone.
    const std::pair<int, int> cells[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}};
    // A button shows the look's kind and name on two lines, the kind alone when there is no name,
    // and the key when there is neither, as for ch_m3.
    const char* texts[] = {"Gezgin\nBir", "Savaşçı", "ch_m3", "K4\nD", "K5"};
    for (int i = 0; i < 5; ++i) {
        QPushButton* b = d._preset_buttons[std::size_t(i)].first;
        int row = -1, col = -1, rs = 0, cs = 0;
        d.gl_portraits->getItemPosition(d.gl_portraits->indexOf(b), &row, &col, &rs, &cs);
        EXPECT_EQ(std::pair(row, col), cells[i]) << i;
        EXPECT_EQ(b->text(), QString::fromUtf8(texts[i]));
        EXPECT_EQ(b->isChecked(), i == 0);
    }
    ASSERT_TRUE(d._selected_preset);
    EXPECT_EQ(catalog_text(json::get(*d._selected_preset, "key")), "ch_m1");
    // The clicked button and _selected_preset must move together, because the request is built
    // from the preset. The first button losing its check shows that the portraits exclude one
    // another.
    d._preset_buttons[3].first->click();
    EXPECT_EQ(catalog_text(json::get(*d._selected_preset, "key")), "ch_m4");
    EXPECT_FALSE(d._preset_buttons[0].first->isChecked());

    // Another gender on step 2: its looks, the first chosen again; one
    // portrait group at a time.
    d._on_back();
    d.cmb_gender->setCurrentIndex(1);
    d._on_next();
    ASSERT_EQ(d._preset_buttons.size(), 1u);
    EXPECT_EQ(d._preset_buttons[0].first->text(), "Kız");
    EXPECT_EQ(d.gl_portraits->count(), 1);
    // Counts groups that are direct children of the dialog. No event loop runs between the rebuild
    // and this check, so an old portrait group has to be gone at once; one merely scheduled for
    // deletion would still be counted and make it 3.
    EXPECT_EQ(d.findChildren<QButtonGroup*>(Qt::FindDirectChildrenOnly).size(), 2);  // race + portraits

    // No look for the race and gender: an empty grid and nothing chosen.
    d._on_back();
    // The gender box still says female, and the catalogue's one European look is male, so no look
    // matches the pair.
    d.btn_race_eu->click();
    d._on_next();
    EXPECT_TRUE(d._preset_buttons.empty());
    EXPECT_FALSE(d._selected_preset);
    // The name is valid on purpose: the refusal below can then come from the missing look alone
    // and not from the name check.
    d.txt_char_name->setText("Deniz1");
    d._on_create_clicked();
    EXPECT_EQ(d.lbl_status->text(), "⚠️ Lütfen bir karakter görünümü seçin.");
    EXPECT_TRUE(creates().empty());
}

TEST_F(CharCreateDialogTest, NameHints) {
    CharacterCreateDialog d(api);
    d._set_step(2);
    EXPECT_EQ(d.txt_char_name->maxLength(), 16);
    struct Case {
        const char* text;
        const char* hint;
        const char* colour;
    };
    // The cases separate the rules from each other. Blanks alone count as an empty field and get
    // the neutral hint; "ab" fails on length; "12345" is long enough but has no letter; "<b>x</b>"
    // has 8 characters, so it fails for its characters and not its length.
    const Case cases[] = {
        {"", "3–16 karakter uzunluğunda harf veya rakam kullanın.", "#8491A7"},
        {"   ", "3–16 karakter uzunluğunda harf veya rakam kullanın.", "#8491A7"},
        {"ab", "⚠️ 3–16 karakter uzunluğunda harf veya rakam kullanın (tamamı rakam olamaz).", "#F87171"},
        {"12345", "⚠️ Karakter adı yalnızca rakamlardan oluşamaz.", "#F87171"},
        {"<b>x</b>", "⚠️ Yalnızca İngilizce harf ve rakam kullanın (boşluk veya özel karakter içeremez).", "#F87171"},
        {"Kaan42", "✅ Geçerli karakter adı.", "#4ADE80"},
    };
    for (const auto& c : cases) {
        d.txt_char_name->setText(QString::fromUtf8(c.text));
        // setText emits textChanged but not textEdited, so the hint must follow the former. That
        // also covers names filled in by the program, such as the one from the random name button
        // below.
        EXPECT_EQ(d.lbl_name_hint->text(), QString::fromUtf8(c.hint)) << c.text;
        EXPECT_TRUE(d.lbl_name_hint->styleSheet().contains(c.colour)) << c.text;
    }
    EXPECT_EQ(d.lbl_name_hint->textFormat(), Qt::PlainText);
    // Seventeen letters against a limit of 16: the field itself drops the final q, so the name
    // check does not get to see a name that is too long.
    d.txt_char_name->setText("abcdefghijklmnopq");
    EXPECT_EQ(d.txt_char_name->text(), "abcdefghijklmnop");
    d.txt_char_name->clear();
    d.btn_rand_name->click();
    // The name is drawn at random, so it is judged by the validator and not compared with a fixed
    // text.
    EXPECT_TRUE(validate_char_name(d.txt_char_name->text()).first);
    EXPECT_EQ(d.lbl_name_hint->text(), "✅ Geçerli karakter adı.");
}

TEST_F(CharCreateDialogTest, RequestValuesAndSuccess) {
    CharacterCreateDialog d(api, 2);
    d._set_step(2);
    // The blanks around the name test the trimming: both the status line and the request must
    // carry "Deniz1" without them.
    d.txt_char_name->setText("  Deniz1 ");
    d._on_create_clicked();
    // The handler returns before the answer arrives, so the busy state can be checked here, ahead
    // of wait_until.
    EXPECT_TRUE(d._busy);
    EXPECT_FALSE(d.btn_create->isEnabled());
    EXPECT_FALSE(d.btn_back->isEnabled());
    EXPECT_EQ(d.lbl_status->text(), "⏳ 'Deniz1' karakteri sunucuda oluşturuluyor...");
    d._on_create_clicked();  // a second press while busy sends nothing
    ASSERT_TRUE(wait_until([&] { return d.result() == QDialog::Accepted; }));
    ASSERT_EQ(creates().size(), 1u);
    // The body is compared as text, so the order of the keys and the form of the numbers count
    // too. Height and body are the boxes' defaults, 1.1 as third of seven and 1.0 as last of two;
    // the look's key fills both style and presetId.
    EXPECT_EQ(json::dump_compact(request_body(creates()[0])),
              R"({"name": "Deniz1", "style": "ch_m1", "presetId": "ch_m1", "weapon": "sword", "armorClass": "heavy", )"
              R"("height": 1.1, "body": 1.0, "refObjId": 1907, "race": "chinese", "gender": "male"})");
    ASSERT_TRUE(d.created_character);
    EXPECT_EQ(json::text_of(json::get(*d.created_character, "name")), "Deniz1");
    EXPECT_FALSE(json::is_empty(json::get(*d.created_character, "id")));
    EXPECT_FALSE(d._busy);
}

TEST_F(CharCreateDialogTest, EmptyBoxesSendTheirFallbacks) {
    CharacterCreateDialog d(api);
    d._set_step(2);
    // This look stores its object id as the string "12"; the request below must carry it as the
    // number 12.
    d._preset_buttons[2].first->click();  // "refObjId": "12"
    // An emptied box has no current data, so the request has to use the dialog's fallbacks. Height
    // shows the difference: 1.0 is sent here, where the filled box would give 1.1. The race does
    // not come from a box and stays as picked, and the look chosen above survives the clearing of
    // the gender box.
    for (QComboBox* c : {d.cmb_weapon, d.cmb_armor, d.cmb_height, d.cmb_body, d.cmb_gender}) c->clear();
    d.txt_char_name->setText("Deniz2");
    d._on_create_clicked();
    ASSERT_TRUE(wait_until([&] { return d.result() == QDialog::Accepted; }));
    EXPECT_EQ(json::dump_compact(request_body(creates().at(0))),
              R"({"name": "Deniz2", "style": "ch_m3", "presetId": "ch_m3", "weapon": "sword", "armorClass": "heavy", )"
              R"("height": 1.0, "body": 1.0, "refObjId": 12, "race": "chinese", "gender": "male"})");
}

TEST_F(CharCreateDialogTest, FailuresKeepThePage) {
    CharacterCreateDialog d(api);
    d._set_step(2);
    // The second look is picked so that a failure which fell back to the default look would show
    // up: after each refusal the key must still be ch_m2 and not ch_m1.
    d._preset_buttons[1].first->click();

    d.txt_char_name->setText("ab");  // nothing is sent for an invalid name
    d._on_create_clicked();
    EXPECT_EQ(d.lbl_status->text(), "⚠️ 3–16 karakter uzunluğunda harf veya rakam kullanın (tamamı rakam olamaz).");
    EXPECT_FALSE(d._busy);

    struct Case {
        const char* label;
        int status;
        const char* body;
        const char* shown;
    };
    // A null shown text means the loop checks just the "❌ " prefix. The markup case has to stay
    // last, because the checks after the loop read the label as the final case leaves it.
    const Case cases[] = {
        {"taken", 409, R"({"error": "name_taken"})", "❌ name_taken: 'Ayla' ismi zaten kullanılıyor."},
        {"inactive look", 400, R"({"error": "bad_style"})",
         "❌ bad_style: Bu karakter modeli sunucuda henüz aktif değil, başka bir görünüm seçin."},
        {"markup in the reply", 500, R"({"message": "<b>down</b>"})", nullptr},
    };
    for (const auto& c : cases) {
        sim.script(sim::GameSimulator::route_create(), sim_reply(c.status, c.body));
        d.txt_char_name->setText("Ayla");
        d._on_create_clicked();
        // Waits for the end of the busy state and not for a result, since a refusal leaves the
        // dialog open. _on_create_clicked sets _busy before it returns, so the wait cannot pass
        // before the request has started.
        ASSERT_TRUE(wait_until([&] { return !d._busy; })) << c.label;
        if (c.shown) {
            EXPECT_EQ(d.lbl_status->text(), QString::fromUtf8(c.shown)) << c.label;
        }
        EXPECT_TRUE(d.lbl_status->text().startsWith("❌ ")) << c.label;
        EXPECT_TRUE(d.btn_create->isEnabled());
        EXPECT_TRUE(d.btn_back->isEnabled());
        EXPECT_EQ(d.txt_char_name->text(), "Ayla");
        EXPECT_EQ(catalog_text(json::get(*d._selected_preset, "key")), "ch_m2");
        EXPECT_EQ(d.result(), 0);
    }
    EXPECT_TRUE(d.lbl_status->text().contains("<b>down</b>"));
    EXPECT_EQ(d.lbl_status->textFormat(), Qt::PlainText);
    // One request per case; the invalid name "ab" at the top added none.
    EXPECT_EQ(creates().size(), 3u);
}

TEST_F(CharCreateDialogTest, UnreadableObjectIdSendsNothing) {
    CharacterCreateDialog d(api);
    // The race's one male look, eu_m1, becomes the default on the look step, and its refObjId
    // "abc" is no number. The outcome is checked without waiting, so the id must be read before
    // anything is handed to the worker.
    d.btn_race_eu->click();
    d._set_step(2);
    d.txt_char_name->setText("Deniz3");
    d._on_create_clicked();
    EXPECT_EQ(d.lbl_status->text(), "❌ Görünümün nesne numarası okunamadı (refObjId: abc).");
    EXPECT_FALSE(d._busy);
    EXPECT_TRUE(creates().empty());
}

TEST_F(CharCreateDialogTest, AnEmptySuccessReplyStillCreates) {
    CharacterCreateDialog d(api);
    d._set_step(2);
    sim.script(sim::GameSimulator::route_create(), sim_reply(200, ""));
    d.txt_char_name->setText(" Deniz4 ");
    d._on_create_clicked();
    ASSERT_TRUE(wait_until([&] { return d.result() == QDialog::Accepted; }));
    ASSERT_TRUE(d.created_character);
    // With no body to read, the record is made from the trimmed name alone. It has no id, so
    // whoever uses created_character must be ready to go by the name.
    EXPECT_EQ(json::dump_compact(*d.created_character), R"({"name": "Deniz4"})");
}

TEST_F(CharCreateDialogTest, CloseWhileBusyWaitsForTheAnswer) {
    for (const bool succeeds : {true, false}) {
        // Declared before the dialog so that it is destroyed after it: the dialog is given a
        // pointer to this pool.
        HeldPool held;
        CharacterCreateDialog d(api);
        d.set_worker_pool(&held.pool);
        d._set_step(2);
        if (!succeeds) sim.script(sim::GameSimulator::route_create(), sim_reply(409, R"({"error": "name_taken"})"));
        d.txt_char_name->setText(succeeds ? "Deniz5" : "Deniz6");
        d.show();
        // The gate task must take the pool's single thread before the creation is started. In the
        // other order the request could be answered before the two attempts to close.
        held.hold();
        d._on_create_clicked();
        d.reject();  // Escape
        d.close();   // the close button
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.lbl_status->text(), "⏳ İşlem sürüyor, lütfen bekleyin...");
        held.release();
        ASSERT_TRUE(wait_until([&] { return !d.isVisible(); })) << succeeds;
        // The close is refused but remembered. A success still counts and accepts the dialog with
        // its character; a failure closes it as rejected, where without the close request the page
        // would have stayed open for another try.
        EXPECT_EQ(d.result(), succeeds ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(bool(d.created_character), succeeds);
    }
}

TEST_F(CharCreateDialogTest, DestroyedWhileBusyDropsTheAnswer) {
    HeldPool held;
    {
        CharacterCreateDialog d(api);
        d.set_worker_pool(&held.pool);
        d._set_step(2);
        d.txt_char_name->setText("Deniz7");
        held.hold();
        d._on_create_clicked();
    }
    // The dialog is already gone when the queued task gets its thread, so the task may use nothing
    // that the dialog owns. processEvents then delivers whatever answer was posted, which must
    // find no receiver.
    held.release();
    held.pool.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(creates().size(), 1u);  // the worker ran to its end; nothing reached a dialog
}

// A new account's way to its first character: a taken name, an inactive
// look, then a character that is listed and can enter the world.
TEST_F(CharCreateDialogTest, ANewAccountsFirstCharacter) {
    auto fresh = std::make_shared<VavUvoApiClient>(sim.endpoints());
    fresh->login(QStringLiteral("yeni"), QStringLiteral("yeni"));
    ASSERT_TRUE(fresh->get_characters().empty());
    CharacterCreateDialog d(fresh, 0);
    d._on_next();
    d._on_next();
    const auto attempt = [&](const char* name) {
        d.txt_char_name->setText(QString::fromUtf8(name));
        d._on_create_clicked();
        EXPECT_TRUE(wait_until([&] { return !d._busy; })) << name;
    };
    // No reply is scripted here, so the refusal is the simulator's own. The message repeats the
    // name in the lower case it was typed in.
    attempt("ayla");  // the demo account's character
    EXPECT_EQ(d.lbl_status->text(), "❌ name_taken: 'ayla' ismi zaten kullanılıyor.");
    sim.script(sim::GameSimulator::route_create(), sim_reply(400, R"({"error": "bad_style"})"));
    attempt("Ilk1");
    EXPECT_TRUE(d.lbl_status->text().startsWith("❌ bad_style: "));
    // The same name goes through on the second try: a refusal because of the look does not use the
    // name up.
    attempt("Ilk1");
    ASSERT_EQ(d.result(), QDialog::Accepted);
    const QString id = QString::fromStdString(json::text_of(json::get(*d.created_character, "id")));
    ASSERT_EQ(fresh->get_characters().size(), 1u);
    EXPECT_EQ(json::text_of(json::get(fresh->get_characters()[0].as_object(), "id")), id.toStdString());
    EXPECT_FALSE(json::is_empty(json::get(fresh->enter_character(id, 3), "ticket")));
    // The simulator records requests whichever client sent them: the taken name, the scripted
    // refusal and the success make three.
    EXPECT_EQ(creates().size(), 3u);
}

// A look the catalogue offers but the server has not activated: the
// server's own refusal, then another look goes through.
TEST_F(CharCreateDialogTest, TheServerRefusesALookItHasNotActivated) {
    sim::SimWorld world = world_of_catalog();
    // The look is removed from the server's world alone. The dialog still reads the fixture's
    // catalogue, so it goes on offering ch_m1 and even chooses it by default.
    std::erase_if(world.shipped_looks, [](const sim::SimWorld::Look& l) { return l.key == "ch_m1"; });
    sim::GameSimulator server(sim::SimConfig{}, std::move(world));
    ASSERT_TRUE(server.listen());
    auto fresh = std::make_shared<VavUvoApiClient>(server.endpoints());
    fresh->login(QStringLiteral("yeni"), QStringLiteral("yeni"));
    CharacterCreateDialog d(fresh, 0);
    d._set_step(2);
    d.txt_char_name->setText("Ilk2");
    d._on_create_clicked();  // the default look, ch_m1
    ASSERT_TRUE(wait_until([&] { return !d._busy; }));
    EXPECT_EQ(d.lbl_status->text(), "❌ bad_style: Bu karakter modeli sunucuda henüz aktif değil, başka bir görünüm seçin.");
    EXPECT_TRUE(fresh->get_characters().empty());
    d._preset_buttons[1].first->click();  // ch_m2
    // The name field kept "Ilk2" through the refusal, so changing the look is enough to send a
    // second, complete request.
    d._on_create_clicked();
    ASSERT_TRUE(wait_until([&] { return d.result() == QDialog::Accepted; }));
    EXPECT_EQ(json::text_of(json::get(*d.created_character, "style")), "ch_m2");
    EXPECT_EQ(fresh->get_characters().size(), 1u);
    // Asks this test's own server; creates() would look at the fixture's simulator, which saw
    // neither request.
    EXPECT_EQ(server.requests(sim::GameSimulator::route_create()).size(), 2u);
}
