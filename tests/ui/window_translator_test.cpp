/*
 * Runs language passes over real Qt widgets and checks what each widget shows, which source text
 * it keeps and which signals it sends. A test typically builds widgets with Turkish texts, calls
 * apply_language on their root, then switches language or writes a text and passes again. Turkish
 * is the source language, so a return to "tr" has to reproduce the starting texts. Most expected
 * strings come from orvex::tr itself, so the checks follow the string table instead of fixed
 * wording. The language in force and the hook flags are global, which is why the fixture resets
 * them around each test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/i18n/i18n.h"
#include "tests/test_support.h"
#include "ui/window_translator.h"

using namespace orvex;

namespace {

// Names the target language explicitly, so an expectation can be computed whatever language the
// last pass left in force.
QString en(const char* tr_text) { return orvex::tr(QString::fromUtf8(tr_text), "en"); }

// A small window with one widget of every kind the pass handles.
struct Tree {
    // The only owning pointer here. The raw pointers below refer to widgets, menus and actions
    // inside the root's Qt object tree, so they are valid only while root lives.
    std::unique_ptr<QMainWindow> root = std::make_unique<QMainWindow>();
    QMenu* menu = nullptr;
    QAction* act_exit = nullptr;
    QLabel* label = nullptr;
    QLabel* rich = nullptr;
    QPushButton* button = nullptr;
    QCheckBox* check = nullptr;
    QRadioButton* radio = nullptr;
    QGroupBox* group = nullptr;
    QTabWidget* tabs = nullptr;
    QLineEdit* edit = nullptr;
    QComboBox* combo = nullptr;
    QComboBox* editable = nullptr;
    QTableWidget* table = nullptr;
    QTreeWidget* tree = nullptr;
    QToolButton* tool = nullptr;

    Tree() {
        menu = root->menuBar()->addMenu("Dosya");
        act_exit = menu->addAction("Çıkış");
        auto* central = new QWidget;
        root->setCentralWidget(central);
        auto* lay = new QVBoxLayout(central);
        label = new QLabel("Ayarlar");
        label->setToolTip("Kaydet");
        rich = new QLabel("<b>Ayarlar</b> Üye");
        button = new QPushButton("Kaydet");
        check = new QCheckBox("Beni hatırla");
        radio = new QRadioButton("Otomatik");
        group = new QGroupBox("Genel Ayarlar");
        auto* glay = new QVBoxLayout(group);
        // Not kept as a member; the test reaches it with findChild on the group, which shows that
        // the pass goes down into nested layouts.
        auto* inner = new QLabel("Hata");
        glay->addWidget(inner);
        tabs = new QTabWidget;
        tabs->addTab(new QWidget, "Envanter");
        tabs->addTab(new QWidget, "Beceriler");
        edit = new QLineEdit;
        edit->setPlaceholderText("Karakter adı");
        combo = new QComboBox;
        combo->addItem("Tümü", 1);
        combo->addItem("Yok", 2);
        // An empty item gives the pass nothing to translate and must still be empty after the
        // round trip.
        combo->addItem("", 3);
        editable = new QComboBox;
        // Has to come before lineEdit(), which returns null while the combo box is not editable.
        editable->setEditable(true);
        editable->lineEdit()->setPlaceholderText("Seç");
        // Only the diagonal cells get items, so item(0, 1) and item(1, 0) are null and the pass
        // has to step over such gaps.
        table = new QTableWidget(2, 2);
        table->setHorizontalHeaderLabels({"İsim", "Adet"});
        table->setItem(0, 0, new QTableWidgetItem("Hazır"));
        table->setItem(1, 1, new QTableWidgetItem("Bilgi"));
        tree = new QTreeWidget;
        tree->setHeaderLabels({"Eşya Adı", "Süre"});
        // The row uses a word that is translated elsewhere in this tree, so finding it unchanged
        // after an English pass shows that tree rows are skipped, not that a translation is
        // lacking.
        tree->addTopLevelItem(new QTreeWidgetItem(QStringList{"Kaydet"}));
        tool = new QToolButton;
        tool->setText("Kaydet");
        // The element type is spelled out because the pointers have different classes and no
        // common type could be deduced. Adding each widget to the layout also gives it a parent,
        // which hands its deletion to root.
        for (QWidget* w : std::initializer_list<QWidget*>{label, rich, button, check, radio, group, tabs, edit, combo,
                                                          editable, table, tree, tool})
            lay->addWidget(w);
    }
};

}  // namespace

// Without the reset, a language or an "ever applied" flag left by one test would decide the
// outcome of the next, since tests in a suite can run in any order.
class WindowTranslator : public ::testing::Test {
protected:
    void SetUp() override { _reset_i18n_for_tests(); }
    void TearDown() override { _reset_i18n_for_tests(); }
};

// The widgets already show Turkish, so a first pass in that language has nothing to change. It
// still installs the message box hook, but keeps no sources and leaves _ever_applied false.
TEST_F(WindowTranslator, FirstTurkishPassChangesAndCapturesNothing) {
    Tree t;
    apply_language(t.root.get(), "tr");
    EXPECT_EQ(get_language(), "tr");
    EXPECT_TRUE(_msgbox_hooked());
    EXPECT_FALSE(_ever_applied());
    // A dynamic property that was never set reads back as an invalid QVariant, which tells "no
    // source taken" apart from "an empty source taken".
    EXPECT_FALSE(t.label->property("_orvex_i18n_text").isValid());
    EXPECT_EQ(t.label->text(), "Ayarlar");
}

// With no window to walk, the call still sets the language and the hook. The code is accepted in
// capitals and reported in lower case, so "VI" becomes "vi". Choosing a language other than
// Turkish is not enough to raise _ever_applied.
TEST_F(WindowTranslator, NullRootInstallsHooksAndSetsLanguage) {
    apply_language(nullptr, "VI");
    EXPECT_TRUE(_msgbox_hooked());
    EXPECT_EQ(get_language(), "vi");
    EXPECT_FALSE(_ever_applied());
}

TEST_F(WindowTranslator, EnglishThenTurkishRestoresEverySource) {
    Tree t;
    const QString turkish_menu = t.menu->title();
    apply_language(t.root.get(), "en");
    EXPECT_TRUE(_ever_applied());
    EXPECT_EQ(t.menu->title(), en("Dosya"));
    EXPECT_EQ(t.act_exit->text(), en("Çıkış"));
    EXPECT_EQ(t.label->text(), en("Ayarlar"));
    EXPECT_EQ(t.label->toolTip(), en("Kaydet"));
    // Markup is kept and the text runs around it are translated one by one: "Ayarlar" inside the
    // bold tags and "Üye" after them are separate lookups.
    EXPECT_EQ(t.rich->text(), "<b>" + en("Ayarlar") + "</b> " + en("Üye"));
    EXPECT_EQ(t.button->text(), en("Kaydet"));
    EXPECT_EQ(t.check->text(), en("Beni hatırla"));
    EXPECT_EQ(t.radio->text(), en("Otomatik"));
    EXPECT_EQ(t.group->title(), en("Genel Ayarlar"));
    EXPECT_EQ(t.group->findChild<QLabel*>()->text(), en("Hata"));
    EXPECT_EQ(t.tabs->tabText(0), en("Envanter"));
    EXPECT_EQ(t.tabs->tabText(1), en("Beceriler"));
    EXPECT_EQ(t.edit->placeholderText(), en("Karakter adı"));
    EXPECT_EQ(t.combo->itemText(0), en("Tümü"));
    EXPECT_EQ(t.combo->itemText(1), en("Yok"));
    // Only the item's text is rewritten. Program code that identifies a choice by its data still
    // finds 2 behind "Yok" in any language.
    EXPECT_EQ(t.combo->itemData(1), 2);
    EXPECT_EQ(t.editable->lineEdit()->placeholderText(), en("Seç"));
    EXPECT_EQ(t.table->horizontalHeaderItem(0)->text(), en("İsim"));
    EXPECT_EQ(t.table->horizontalHeaderItem(1)->text(), en("Adet"));
    EXPECT_EQ(t.table->item(0, 0)->text(), en("Hazır"));
    EXPECT_EQ(t.table->item(1, 1)->text(), en("Bilgi"));
    EXPECT_EQ(t.tree->headerItem()->text(0), en("Eşya Adı"));
    EXPECT_EQ(t.tree->topLevelItem(0)->text(0), "Kaydet");  // rows are not translated
    EXPECT_EQ(t.tool->text(), en("Kaydet"));                // tool buttons too
    // Guards the comparisons above: if tr simply returned its input, they would pass with nothing
    // translated.
    EXPECT_NE(en("Ayarlar"), "Ayarlar");

    // Switching round through every language never drifts.
    for (const char* lang : {"ar", "vi", "es", "en", "tr"}) apply_language(t.root.get(), lang);
    EXPECT_EQ(get_language(), "tr");
    EXPECT_EQ(t.menu->title(), turkish_menu);
    EXPECT_EQ(t.act_exit->text(), "Çıkış");
    EXPECT_EQ(t.label->text(), "Ayarlar");
    EXPECT_EQ(t.label->toolTip(), "Kaydet");
    EXPECT_EQ(t.rich->text(), "<b>Ayarlar</b> Üye");
    EXPECT_EQ(t.button->text(), "Kaydet");
    EXPECT_EQ(t.check->text(), "Beni hatırla");
    EXPECT_EQ(t.radio->text(), "Otomatik");
    EXPECT_EQ(t.group->title(), "Genel Ayarlar");
    EXPECT_EQ(t.tabs->tabText(0), "Envanter");
    EXPECT_EQ(t.edit->placeholderText(), "Karakter adı");
    EXPECT_EQ(t.combo->itemText(0), "Tümü");
    EXPECT_EQ(t.combo->itemText(2), "");
    EXPECT_EQ(t.editable->lineEdit()->placeholderText(), "Seç");
    EXPECT_EQ(t.table->horizontalHeaderItem(1)->text(), "Adet");
    EXPECT_EQ(t.table->item(0, 0)->text(), "Hazır");
    EXPECT_EQ(t.tree->headerItem()->text(1), "Süre");
    // Coming back to Turkish does not drop the kept sources. Widgets hold them in a dynamic
    // property, table cells under an item data role.
    EXPECT_EQ(t.label->property("_orvex_i18n_text").toString(), "Ayarlar");
    EXPECT_EQ(t.table->item(0, 0)->data(I18N_CELL_ROLE).toString(), "Hazır");
    EXPECT_EQ(t.menu->property(I18N_TEXT_PROP).toString(), "Dosya");
}

// A code outside the supported set is replaced before it is stored, so get_language reports "en"
// and never the "fr" that was asked for.
TEST_F(WindowTranslator, UnknownCodeMeansEnglish) {
    Tree t;
    apply_language(t.root.get(), "fr");
    EXPECT_EQ(get_language(), "en");
    EXPECT_EQ(t.label->text(), en("Ayarlar"));
}

// The pass tells its own output from a foreign text by comparing what is shown with the render of
// the kept source. On a mismatch it leaves the widget alone, and untracked_texts lists it until
// set_source_text gives it a new source.
TEST_F(WindowTranslator, ATextWrittenPastThePathIsLeftAloneAndNamed) {
    Tree t;
    apply_language(t.root.get(), "en");
    t.label->setText("Hata");  // the program wrote past the setter
    apply_language(t.root.get(), "es");
    EXPECT_EQ(t.label->text(), "Hata") << "an old source never goes back over a newer text";
    const QStringList untracked = untracked_texts(t.root.get());
    // Fatal on purpose: the lines below index element 0, which must exist. The joined list in the
    // message shows which extra widgets were reported.
    ASSERT_EQ(untracked.size(), 1) << untracked.join('\n').toStdString();
    EXPECT_TRUE(untracked[0].contains("QLabel")) << untracked[0].toStdString();
    EXPECT_TRUE(untracked[0].endsWith("[text]: Hata")) << untracked[0].toStdString();

    set_source_text(t.label, "Hata");  // the right way
    // The setter renders at once in the language in force, here Spanish, without waiting for a
    // pass.
    EXPECT_EQ(t.label->text(), orvex::tr("Hata", "es"));
    EXPECT_TRUE(untracked_texts(t.root.get()).isEmpty());
    apply_language(t.root.get(), "tr");
    EXPECT_EQ(t.label->text(), "Hata");
    // Qt reads a single ampersand in a button's text as a shortcut mark and draws "&&" as one
    // ampersand, so the setter doubles it even in Turkish.
    set_source_text(t.button, "Üyeler & Yetkiler");
    EXPECT_EQ(t.button->text(), "Üyeler && Yetkiler");

    // A label empty at its first visit takes what it shows at a later one.
    auto* late = new QLabel(t.root->centralWidget());
    // This first visit finds the label empty. It must not fix an empty source for good, or the
    // text set next would look foreign and stay untranslated.
    apply_language(t.root.get(), "en");
    late->setText("Ayarlar");
    apply_language(t.root.get(), "en");
    EXPECT_EQ(late->text(), en("Ayarlar"));
    apply_language(t.root.get(), "tr");
    EXPECT_EQ(late->text(), "Ayarlar");
}

// A source may be a pattern with arguments. The pattern is looked up in each language, while a
// plain argument is inserted as it stands: "{1} sa" with "28,500" gives "28,500 h" in English.
TEST_F(WindowTranslator, KeptTextsWithArgumentsFollowEverySwitch) {
    Tree t;
    apply_language(t.root.get(), "en");
    // A live value written after the first pass: every later pass renders
    // it, never the construction text.
    set_source_text(t.label, SourceText("{1} sa", {plain("28,500")}));
    EXPECT_EQ(t.label->text(), "28,500 h");
    for (const char* lang : {"es", "ar", "tr", "en"}) {
        apply_language(t.root.get(), lang);
        EXPECT_EQ(t.label->text(), render(SourceText("{1} sa", {plain("28,500")}), lang)) << lang;
    }
    // Replaces the source of item 0, which was "Tümü" until now. The following pass must render
    // the new pattern and not the text the item was built with.
    set_source_text(t.combo, 0, SourceText("{1} dk", {plain("5")}));
    set_tab_source_text(t.tabs, 0, SourceText("Envanter"));
    apply_language(t.root.get(), "vi");
    EXPECT_EQ(t.combo->itemText(0), QString::fromUtf8("5 phút"));
    EXPECT_EQ(t.tabs->tabText(0), orvex::tr("Envanter", "vi"));
    // The kept value compares equal as a whole, pattern and argument, so nothing was flattened
    // into a rendered string on the way through five languages.
    EXPECT_EQ(kept_source(t.label), SourceText("{1} sa", {plain("28,500")}));
    EXPECT_TRUE(untracked_texts(t.root.get()).isEmpty());
}

// The same text set again writes nothing while the widget still shows its
// render in the language in force; it renders again once the language
// changed without a pass over the widget, or something else was written.
TEST_F(WindowTranslator, TheSameTextAgainRendersOnlyWhereTheShownOneIsNoLongerItsRender) {
    Tree t;
    apply_language(t.root.get(), "en");
    const SourceText hours("{1} sa", {plain("28,500")});
    set_source_text(t.label, hours);
    // Each write of a tool tip sends the widget a ToolTipChange event.
    struct Count : QObject {
        int writes = 0;
        // Returning false lets the event travel on to the label, so counting does not disturb the
        // tool tip being set.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::ToolTipChange) ++writes;
            return false;
        }
    } tips;
    t.label->installEventFilter(&tips);
    set_source_text(t.label, hours, TextRole::ToolTip);
    set_source_text(t.label, hours, TextRole::ToolTip);
    // The first call writes the tip. The second finds the same source already shown in English and
    // writes nothing, so the count stays at 1.
    EXPECT_EQ(tips.writes, 1);
    t.label->removeEventFilter(&tips);
    // A language made current with no pass over this tree (a dialog outside
    // the window): the next set renders it in that language.
    set_language_code("es");
    set_source_text(t.label, hours);
    // The source is unchanged but the shown text is still its English render, so an equal source
    // alone must not end the call early.
    EXPECT_EQ(t.label->text(), render(hours, "es"));
    // Written past the path, then set again: the set writes its render back.
    t.label->setText("28,500 saat");
    set_source_text(t.label, hours);
    EXPECT_EQ(t.label->text(), render(hours, "es"));
    EXPECT_TRUE(untracked_texts(t.root.get()).isEmpty());
}

// Sources belong to the single item or tab. Adding, overwriting or moving one must not make the
// pass take the others again, because by then they show translated text that would be mistaken for
// a source.
TEST_F(WindowTranslator, ItemsKeepTheirOwnSourcesWhateverTheCount) {
    Tree t;
    apply_language(t.root.get(), "en");
    // An item written past the path stays as written.
    t.combo->setItemText(0, "Hata");
    apply_language(t.root.get(), "en");
    EXPECT_EQ(t.combo->itemText(0), "Hata");
    // A new item is taken on its first visit; the others keep theirs.
    t.combo->addItem("Bilgi");
    apply_language(t.root.get(), "en");
    // The combo box starts with three items, so the added one has index 3.
    EXPECT_EQ(t.combo->itemText(3), en("Bilgi"));
    apply_language(t.root.get(), "tr");
    EXPECT_EQ(t.combo->itemText(3), "Bilgi");
    EXPECT_EQ(t.combo->itemText(1), orvex::tr(t.combo->itemText(1), "tr"));

    // A tab added after an English pass is taken alone: the titles taken
    // before keep their Turkish sources.
    apply_language(t.root.get(), "en");
    t.tabs->addTab(new QWidget, "Harita");
    apply_language(t.root.get(), "en");
    EXPECT_EQ(t.tabs->tabText(2), en("Harita"));
    apply_language(t.root.get(), "tr");
    EXPECT_EQ(t.tabs->tabText(0), "Envanter");
    EXPECT_EQ(t.tabs->tabText(2), "Harita");
    // Moving a tab keeps its title with its page.
    t.tabs->tabBar()->moveTab(0, 2);
    apply_language(t.root.get(), "en");
    // The move turns the order Envanter, Beceriler, Harita into Beceriler, Harita, Envanter.
    // Sources kept by position would put the title of "Harita" at index 2.
    EXPECT_EQ(t.tabs->tabText(2), en("Envanter"));
}

// Retexting the selected item would normally emit currentTextChanged, and listeners would take a
// language switch for a choice made by the user.
TEST_F(WindowTranslator, ComboRetextingSendsNoSignalAndKeepsSelection) {
    Tree t;
    // Selects "Yok", whose data is 2. The current item is the one whose retexting could send a
    // signal, so the test needs a real selection other than the default.
    t.combo->setCurrentIndex(1);
    QSignalSpy changed(t.combo, &QComboBox::currentTextChanged);
    QSignalSpy index(t.combo, &QComboBox::currentIndexChanged);
    apply_language(t.root.get(), "es");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(index.count(), 0);
    EXPECT_EQ(t.combo->currentIndex(), 1);
    EXPECT_EQ(t.combo->currentData(), 2);
    EXPECT_FALSE(t.combo->signalsBlocked());

    t.combo->blockSignals(true);
    apply_language(t.root.get(), "en");
    // A combo box that was blocked beforehand comes out unblocked, so a caller that wants it to
    // stay silent has to block it again after the pass.
    EXPECT_FALSE(t.combo->signalsBlocked());
}

// Tries both sides of the limit: with 40 rows the cells are translated, with 41 they keep their
// text and get no kept source. The headers are translated in both cases.
TEST_F(WindowTranslator, TablesTranslateCellsUpToFortyRows) {
    for (int rows : {40, 41}) {
        QTableWidget table(rows, 3);
        table.setHorizontalHeaderItem(0, new QTableWidgetItem("İsim"));
        table.setHorizontalHeaderItem(2, new QTableWidgetItem("Adet"));  // column 1 has no header item
        // The last row is the one to check at the limit, and reaching it takes the walk past many
        // cells that have no item.
        table.setItem(rows - 1, 2, new QTableWidgetItem("Hazır"));
        table.setItem(0, 1, new QTableWidgetItem(""));
        // Connected after the table is filled, so that only changes made by the pass are counted.
        QSignalSpy changed(&table, &QTableWidget::itemChanged);
        apply_language(&table, "en");
        EXPECT_EQ(table.horizontalHeaderItem(0)->text(), en("İsim")) << rows;
        EXPECT_EQ(table.horizontalHeaderItem(2)->text(), en("Adet")) << rows;
        EXPECT_EQ(table.horizontalHeaderItem(0)->data(I18N_CELL_ROLE).toString(), "İsim");
        EXPECT_EQ(table.item(rows - 1, 2)->text(), rows == 40 ? en("Hazır") : QString("Hazır"));
        EXPECT_EQ(table.item(rows - 1, 2)->data(I18N_CELL_ROLE).isValid(), rows == 40);
        if (rows == 40) {
            EXPECT_GE(changed.count(), 1);  // listeners see cell changes
        }
    }

    QTableWidget kept(1, 1);
    kept.setHorizontalHeaderLabels({"İsim"});
    kept.setItem(0, 0, new QTableWidgetItem("Hazır"));
    kept.setToolTip("Kaydet");
    // Excludes the cells only; the same table's header and tool tip are still translated.
    kept.setProperty(NO_I18N_CELLS_PROP, true);
    apply_language(&kept, "en");
    EXPECT_EQ(kept.item(0, 0)->text(), "Hazır");
    EXPECT_EQ(kept.horizontalHeaderItem(0)->text(), en("İsim"));
    EXPECT_EQ(kept.toolTip(), en("Kaydet"));
}

TEST_F(WindowTranslator, AmpersandsDoubledOnlyForButtonsTitlesAndTabs) {
    QWidget root;
    auto* lay = new QVBoxLayout(&root);
    auto* button = new QPushButton("Üyeler & Yetkiler");
    auto* check = new QCheckBox("Üyeler & Yetkiler");
    auto* group = new QGroupBox("Üyeler & Yetkiler");
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, "Üyeler & Yetkiler");
    auto* label = new QLabel("Üyeler & Yetkiler");
    auto* combo = new QComboBox;
    combo->addItem("Üyeler & Yetkiler");
    // A source that is already doubled must come out with two ampersands, not four, and still find
    // its translation.
    auto* same = new QPushButton("Üyeler && Yetkiler");
    for (QWidget* w : std::initializer_list<QWidget*>{button, check, group, tabs, label, combo, same}) lay->addWidget(w);

    apply_language(&root, "en");
    const QString one = en("Üyeler & Yetkiler");
    // Pins the actual English text, because the doubled form below is written by hand and would be
    // meaningless against another translation.
    ASSERT_EQ(one, "Members & Permissions");
    const QString doubled = "Members && Permissions";
    EXPECT_EQ(button->text(), doubled);
    EXPECT_EQ(check->text(), doubled);
    EXPECT_EQ(group->title(), doubled);
    EXPECT_EQ(tabs->tabText(0), doubled);
    EXPECT_EQ(same->text(), doubled);
    EXPECT_EQ(label->text(), one);
    EXPECT_EQ(combo->itemText(0), one);

    // Turkish too: a spaced single ampersand is written doubled.
    apply_language(&root, "tr");
    EXPECT_EQ(button->text(), "Üyeler && Yetkiler");
    EXPECT_EQ(label->text(), "Üyeler & Yetkiler");
}

TEST_F(WindowTranslator, OptOutsAndToolTips) {
    QWidget root;
    auto* box = new QGroupBox("Genel Ayarlar", &root);
    box->setToolTip("Kaydet");
    // The opt-out covers the box's own title and tool tip and does not reach its children: the
    // label inside is still translated.
    box->setProperty(NO_I18N_PROP, true);
    auto* child = new QLabel("Ayarlar", box);
    auto* rich_tip = new QLabel("Hata", &root);
    rich_tip->setToolTip("<b>Kaydet</b>");
    auto* plain = new QWidget(&root);
    plain->setToolTip("Kaydet");
    // Its text is data (an icon, a name); the tip the setter kept is ours.
    auto* data_with_tip = new QLabel("🎯", &root);
    data_with_tip->setProperty(NO_I18N_PROP, true);
    set_source_text(data_with_tip, SourceText("Kaydet"), TextRole::ToolTip);

    apply_language(&root, "en");
    EXPECT_EQ(data_with_tip->text(), "🎯");
    EXPECT_EQ(data_with_tip->toolTip(), en("Kaydet"));
    EXPECT_EQ(box->title(), "Genel Ayarlar");
    EXPECT_EQ(box->toolTip(), "Kaydet");
    // An opted-out widget gets no kept source either, so a later pass has nothing it could write
    // back.
    EXPECT_FALSE(box->property("_orvex_i18n_tt").isValid());
    EXPECT_EQ(child->text(), en("Ayarlar"));
    EXPECT_EQ(rich_tip->toolTip(), "<b>Kaydet</b>");
    // The tip's source was taken although its text stays as written, so a tip with markup is
    // visited but not translated.
    EXPECT_EQ(rich_tip->property("_orvex_i18n_tt").toString(), "<b>Kaydet</b>");
    EXPECT_EQ(plain->toolTip(), en("Kaydet"));

    apply_language(&root, "es");
    EXPECT_EQ(data_with_tip->toolTip(), orvex::tr("Kaydet", "es"));
    EXPECT_EQ(box->toolTip(), "Kaydet");
}

// Each pass must start from the kept Turkish source. Translating the shown text instead would look
// up Spanish words in the second round and lose the original.
TEST_F(WindowTranslator, MenusKeepTurkishSourcesThroughManyPasses) {
    QMainWindow w;
    QMenu* file = w.menuBar()->addMenu("Dosya");
    QMenu* view = file->addMenu("Görünüm");
    QAction* dark = view->addAction("Koyu Arduvaz Tema (Dark Mode)");
    // Not part of the menu bar; the pass can find it only through its parent, the window.
    auto* context = new QMenu(&w);  // a context menu owned by the window
    QAction* copy = context->addAction("Kopyala");
    // Without a parent it lies outside the walk and keeps its Turkish text. Nothing else owns it,
    // so the test deletes it at the end.
    auto* orphan = new QMenu;  // outside the window's tree
    orphan->addAction("Kopyala");

    for (int round = 0; round < 3; ++round) {
        apply_language(&w, "es");
        EXPECT_EQ(file->title(), orvex::tr("Dosya", "es"));
        apply_language(&w, "tr");
        EXPECT_EQ(file->title(), "Dosya");
        EXPECT_EQ(view->title(), "Görünüm");
        EXPECT_EQ(dark->text(), "Koyu Arduvaz Tema (Dark Mode)");
    }
    apply_language(&w, "en");
    EXPECT_EQ(view->title(), en("Görünüm"));
    EXPECT_EQ(dark->text(), en("Koyu Arduvaz Tema (Dark Mode)"));
    EXPECT_EQ(copy->text(), en("Kopyala"));
    EXPECT_EQ(orphan->actions().at(0)->text(), "Kopyala");
    delete orphan;
}

// Whatever updatesEnabled was before the pass, it must be the same afterwards: a window that a
// caller has frozen stays frozen, and an active one goes on repainting.
TEST_F(WindowTranslator, UpdatesStateIsRestored) {
    Tree t;
    t.root->setUpdatesEnabled(false);
    apply_language(t.root.get(), "en");
    EXPECT_FALSE(t.root->updatesEnabled());
    t.root->setUpdatesEnabled(true);
    apply_language(t.root.get(), "ar");
    EXPECT_TRUE(t.root->updatesEnabled());
    // Arabic mirrors the layout; a left-to-right language puts it back.
    EXPECT_EQ(t.root->layoutDirection(), Qt::RightToLeft);
    apply_language(t.root.get(), "en");
    EXPECT_EQ(t.root->layoutDirection(), Qt::LeftToRight);
}
