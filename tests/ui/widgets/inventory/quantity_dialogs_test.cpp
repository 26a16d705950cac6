// The three quantity dialogs offscreen, clicked and typed like a person:
// the single-piece and stacked sale with and without a price, the "all"
// button, cancel, close and Escape; the split's proposal, quick buttons and
// bounds; the storage transfer in both modes; a quantity given as text or
// not at all; names with markup shown literally; and, for each dialog, the
// shared translation check.

#include "ui/widgets/inventory/quantity_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <boost/json.hpp>
#include <climits>
#include <functional>
#include <memory>

#include "core/i18n/i18n.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
#include "tests/ui/contrast_probe.h"
#include "tests/ui/layout_check.h"
#include "tests/ui/scoped_language.h"
#include "tests/ui/scoped_look.h"
#include "tests/ui/tabs/translation_check.h"
#include "tests/ui/typed_text.h"
#include "ui/theme.h"
#include "ui/window_translator.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

// Finds a descendant by object name and by type, so a label that bears a button's name counts as
// not found. The check is the non-fatal EXPECT because gtest's ASSERT macros work only in
// functions returning void; the name goes into the failure message, as the failing line alone
// would not tell which caller asked.
template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}
std::string text_of(QWidget& w, const char* name) { return child<QLabel>(w, name)->text().toStdString(); }
std::string button_text(QWidget& w, const char* name) { return child<QPushButton>(w, name)->text().toStdString(); }
// The press and release are delivered before this returns, so a test can read the dialog's result
// or labels on the next line without running the event loop. It also works on a dialog that was
// not shown, as several tests here do.
void click(QWidget& w, const char* name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }

// The language is process-wide state and nearly all expected strings are Turkish, so it is set
// before each test. A test that needs another language switches inside its own body.
class QuantityDialogs : public ::testing::Test {
protected:
    void SetUp() override { set_language_code("tr"); }
};

}  // namespace

TEST_F(QuantityDialogs, SellSinglePieceAndUnknownPrice) {
    // With one piece there is nothing to choose: the spin box and the "sell all" button are not
    // built and their pointers stay null. Code that handles both forms has to test these pointers
    // before using them.
    SellConfirmDialog one("Blade", "item_blade", 1, 150);
    EXPECT_EQ(one.spn_qty, nullptr);
    EXPECT_EQ(one.btn_sell_all, nullptr);
    EXPECT_EQ(one.findChild<QLabel*>("lbl_question")->text().toStdString(), "Bu eşyayı satmak istediğinize emin misiniz?");
    EXPECT_EQ(one.btn_sell_sel->text().toStdString(), "💰 Sat");
    EXPECT_EQ(one.lbl_total->text().toStdString(),
              "💰 Seçili Miktar (<b>x1</b>) Tahmini Kazanç: <b style='color:#4ADE80;'>+150 Gold</b>");
    // Sell and cancel. The count also catches a quick button such as btn_all being built for a
    // single piece, which the two null checks above would miss.
    EXPECT_EQ(one.findChildren<QPushButton*>().size(), 2);
    QTest::mouseClick(one.btn_sell_sel, Qt::LeftButton);
    EXPECT_EQ(one.result(), QDialog::Accepted);
    EXPECT_EQ(one.sell_qty, 1);

    // A quantity of 0 is one piece; a price of 0 is the server's.
    SellConfirmDialog zero("Blade", "item_blade", 0, -5);
    EXPECT_EQ(zero.spn_qty, nullptr);
    // The price passed is -5, so a negative price is shown as unknown just like 0. The "Mevcut
    // Adet" part is also absent, since it appears only for a stack.
    EXPECT_EQ(text_of(zero, "lbl_detail"), "Birim Satış: <b style='color:#94A3B8;'>Sunucu Fiyatı</b>");

    SellConfirmDialog ten("Potion", "item_potion", 10, 0);
    EXPECT_EQ(text_of(ten, "lbl_detail"),
              "Mevcut Adet: <b style='color:#38BDF8;'>10</b>  |  Birim Satış: <b style='color:#94A3B8;'>Sunucu Fiyatı</b>");
    // Without a price there is nothing to multiply, so the total line falls back to the amount
    // alone. The amount is 1, where the box starts, not the 10 pieces held.
    EXPECT_EQ(ten.lbl_total->text().toStdString(), "💰 Satılacak Miktar: <b style='color:#4ADE80;'>x1</b>");
}

TEST_F(QuantityDialogs, SellStackTypedAllAndSellAll) {
    SellConfirmDialog d("Potion", "item_potion", 2500, 1200);
    d.show();
    EXPECT_EQ(text_of(d, "lbl_detail"),
              "Mevcut Adet: <b style='color:#38BDF8;'>2,500</b>  |  Birim Satış: <b style='color:#FBBF24;'>1,200 Gold</b>");
    EXPECT_EQ(button_text(d, "btn_all"), "Tümü (2,500)");
    EXPECT_EQ(d.btn_sell_all->text().toStdString(), "💰 Tümünü Sat (x2,500)");
    EXPECT_EQ(d.spn_qty->value(), 1);
    // As wide as its widest figure needs, not fixed.
    EXPECT_EQ(d.spn_qty->maximumWidth(), QWIDGETSIZE_MAX);

    // Typed: 3 pieces, beside the box as they are typed; in force once the
    // typing ends.
    d.spn_qty->setFocus();
    // The box starts at 1; selecting its text makes the typed 3 replace that digit instead of
    // joining it.
    d.spn_qty->selectAll();
    QTest::keyClicks(d.spn_qty, "3");
    // The line already shows 3 x 1,200 = 3,600 while value() is still 1, so it has to be worked
    // out from the text being typed and not from the box's value.
    EXPECT_EQ(d.lbl_total->text().toStdString(),
              "💰 Seçili Miktar (<b>x3</b>) Tahmini Kazanç: <b style='color:#4ADE80;'>+3,600 Gold</b>");
    EXPECT_EQ(d.spn_qty->value(), 1);
    // Commits the pending text, as the end of typing would. The total must read the same before
    // and after, or the line would jump when the box loses focus.
    d.spn_qty->interpretText();
    EXPECT_EQ(d.spn_qty->value(), 3);
    EXPECT_EQ(d.lbl_total->text().toStdString(),
              "💰 Seçili Miktar (<b>x3</b>) Tahmini Kazanç: <b style='color:#4ADE80;'>+3,600 Gold</b>");

    // This button only fills the box: the dialog stays open, and the total becomes 2,500 x 1,200 =
    // 3,000,000. Selling everything at once is the job of btn_sell_all below.
    click(d, "btn_all");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.spn_qty->value(), 2500);
    EXPECT_EQ(d.lbl_total->text().toStdString(),
              "💰 Seçili Miktar (<b>x2,500</b>) Tahmini Kazanç: <b style='color:#4ADE80;'>+3,000,000 Gold</b>");
    // The box is moved to 7 first to prove that "sell all" ignores it: the result is the whole
    // stack of 2,500.
    d.spn_qty->setValue(7);
    QTest::mouseClick(d.btn_sell_all, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.sell_qty, 2500);

    // A new dialog, because the one above has already been accepted. Here the box does count: 3 of
    // 30 are sold.
    SellConfirmDialog sel("Potion", "item_potion", 30, 5);
    sel.spn_qty->setValue(3);
    QTest::mouseClick(sel.btn_sell_sel, Qt::LeftButton);
    EXPECT_EQ(sel.sell_qty, 3);
}

TEST_F(QuantityDialogs, SellRefusalsLeaveNothing) {
    // Escape, "İptal" and closing the window each reject with 0.
    SellConfirmDialog esc("Potion", "item_potion", 30, 5);
    esc.show();
    // The key goes to the dialog itself, not to the spin box, and QDialog turns Escape into a
    // rejection.
    QTest::keyClick(&esc, Qt::Key_Escape);
    EXPECT_EQ(esc.result(), QDialog::Rejected);
    EXPECT_EQ(esc.sell_qty, 0);

    SellConfirmDialog cancel("Potion", "item_potion", 30, 5);
    cancel.show();
    click(cancel, "btn_cancel");
    EXPECT_EQ(cancel.result(), QDialog::Rejected);
    EXPECT_EQ(cancel.sell_qty, 0);

    SellConfirmDialog closed("Potion", "item_potion", 30, 5);
    // exec() blocks in its own event loop, so the close has to be queued beforehand; the zero
    // timer fires once that loop runs. With the dialog as context object, the call is dropped if
    // the dialog is gone by then.
    QTimer::singleShot(0, &closed, [&closed] { closed.close(); });
    EXPECT_EQ(closed.exec(), QDialog::Rejected);
    EXPECT_EQ(closed.sell_qty, 0);

    // A stack beyond the spin box's range offers INT_MAX and shows the stack.
    SellConfirmDialog huge("Potion", "item_potion", 5'000'000'000LL, 2);
    // 5,000,000,000 does not fit an int, and a plain narrowing would leave 705,032,704. The amount
    // on offer is therefore clamped to INT_MAX, while the detail line keeps the true figure.
    EXPECT_EQ(huge.spn_qty->maximum(), INT_MAX);
    QTest::mouseClick(huge.btn_sell_all, Qt::LeftButton);
    EXPECT_EQ(huge.sell_qty, INT_MAX);
    EXPECT_NE(text_of(huge, "lbl_detail").find("5,000,000,000"), std::string::npos);

    // A hint wraps; none adds no label.
    SellConfirmDialog hinted("Potion", "item_potion", 3, 5, "Bir not");
    EXPECT_TRUE(child<QLabel>(hinted, "lbl_hint")->wordWrap());
    // Reuses the cancelled dialog from above, which was built without a hint. It lives on the
    // stack, so closing it did not destroy it.
    EXPECT_EQ(cancel.findChild<QLabel*>("lbl_hint"), nullptr);
}

TEST_F(QuantityDialogs, SplitProposalBoundsAndQuickButtons) {
    // The columns after the quantity are max_qty, the box's first value, and the figures on the
    // "half" and "max" buttons.
    struct Case {
        bj::value qty;
        int max, start, half, most;
    };
    // The quantity is raised to at least 2, since a split needs one piece to stay and one to go.
    // Half is max / 2 rounded down and most is max - 1: 5 gives 2 and 4, and the text "7" is read
    // as a number and gives 3 and 6. Text that is no number, or an array, ends at the lower bound
    // of 2.
    const Case cases[] = {
        {10, 10, 5, 5, 9}, {5, 5, 2, 2, 4}, {2, 2, 1, 1, 1}, {1, 2, 1, 1, 1},
        {0, 2, 1, 1, 1},   {"7", 7, 3, 3, 6}, {"abc", 2, 1, 1, 1}, {bj::array{3}, 2, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SplitConfirmDialog d("Potion", "item_potion", c.qty);
        EXPECT_EQ(d.max_qty, c.max) << bj::serialize(c.qty);
        EXPECT_EQ(d.spn_qty->value(), c.start);
        EXPECT_EQ(d.spn_qty->minimum(), 1);
        // One below the stack, so the original slot cannot be emptied by a split.
        EXPECT_EQ(d.spn_qty->maximum(), c.max - 1);
        EXPECT_EQ(button_text(d, "btn_half"), "Yarısı (" + std::to_string(c.half) + ")");
        EXPECT_EQ(button_text(d, "btn_max"), "Maks (" + std::to_string(c.most) + ")");
    }

    SplitConfirmDialog five("Potion", "item_potion", 5);
    EXPECT_EQ(text_of(five, "lbl_stack"), "Mevcut Yığın: <b style='color:#F8FAFC;'>5 adet</b> (Kod: item_potion)");
    // The maximum of a stack of 5 is 4, which leaves 1 in the old slot. The two figures in the
    // preview add up to the stack.
    click(five, "btn_max");
    EXPECT_EQ(text_of(five, "lbl_preview"),
              "Orijinal Slotta Kalacak: <b style='color:#FBBF24;'>1</b>  |  Yeni Slota Ayrılacak: <b style='color:#38BDF8;'>4</b>");
    click(five, "btn_half");
    EXPECT_EQ(five.spn_qty->value(), 2);
    click(five, "btn_one");
    EXPECT_EQ(five.spn_qty->value(), 1);
    // Cancelled: the proposal stays, not 0.
    click(five, "btn_cancel");
    EXPECT_EQ(five.result(), QDialog::Rejected);
    // The box stood at 1 when the dialog was cancelled, yet split_qty is still the 5 / 2 = 2 it
    // was built with. Unlike the sale, a refusal does not zero the amount, so a caller must look
    // at result() before using it.
    EXPECT_EQ(five.split_qty, 2);

    SplitConfirmDialog thirty("Potion", "item_potion", 30);
    thirty.show();
    thirty.spn_qty->setFocus();
    thirty.spn_qty->selectAll();
    QTest::keyClicks(thirty.spn_qty, "10");
    // There is no interpretText() here: the click on confirm must itself take up the 10 that was
    // typed.
    click(thirty, "btn_confirm");
    EXPECT_EQ(thirty.result(), QDialog::Accepted);
    EXPECT_EQ(thirty.split_qty, 10);
}

TEST_F(QuantityDialogs, StorageBothModes) {
    // No mode is given, so this also checks that the default is a deposit.
    StorageQtyDialog dep("Potion", "item_potion", 1250, "Depo");
    EXPECT_FALSE(dep.is_withdraw());
    EXPECT_EQ(dep.windowTitle().toStdString(), "Depo'ya Gönder — Adet Seçimi");
    EXPECT_EQ(text_of(dep, "lbl_amount"), "Çantadaki Miktar: <b style='color:#F8FAFC;'>1,250 adet</b>  →  Depo");
    EXPECT_EQ(button_text(dep, "btn_half"), "Yarısı (625)");
    EXPECT_EQ(button_text(dep, "btn_all"), "Tümü (1,250)");
    // Unlike the sale, which starts at 1, and the split, which starts at half, a transfer proposes
    // the whole stack, so the preview below leaves 0 in the bag.
    EXPECT_EQ(dep.spn_qty->value(), 1250);
    EXPECT_EQ(text_of(dep, "lbl_preview"),
              "Depo'ya Gönderilecek: <b style='color:#4ADE80;'>1,250</b>  |  Çantada Kalacak: <b style='color:#FBBF24;'>0</b>");
    EXPECT_EQ(dep.btn_confirm->text().toStdString(), "📦 Gönder");
    EXPECT_TRUE(dep.btn_confirm->isDefault());
    click(dep, "btn_one");
    click(dep, "btn_confirm");
    EXPECT_EQ(dep.chosen_qty, 1);

    StorageQtyDialog wd("Potion", "item_potion", 5, "Guild Depo", "withdraw");
    EXPECT_EQ(wd.windowTitle().toStdString(), "Guild Depo'dan Çek — Adet Seçimi");
    EXPECT_EQ(text_of(wd, "lbl_amount"), "Guild Depo Miktarı: <b style='color:#F8FAFC;'>5 adet</b>  →  Çanta");
    // An odd stack rounds down: half of 5 is 2, and the preview after the click leaves 3 in the
    // storage.
    EXPECT_EQ(button_text(wd, "btn_half"), "Yarısı (2)");
    EXPECT_EQ(wd.btn_confirm->text().toStdString(), "📥 Çantaya Çek");
    click(wd, "btn_half");
    EXPECT_EQ(text_of(wd, "lbl_preview"),
              "Çantaya Çekilecek: <b style='color:#4ADE80;'>2</b>  |  Guild Depo'da Kalacak: <b style='color:#FBBF24;'>3</b>");
    click(wd, "btn_cancel");
    EXPECT_EQ(wd.result(), QDialog::Rejected);
    // The box was at 2, but a cancelled transfer keeps the starting amount, here the full 5. As
    // with the split, result() decides whether the number means anything.
    EXPECT_EQ(wd.chosen_qty, 5);

    struct Case {
        bj::value qty;
        const char* mode;
        int max, half;
        bool withdraw;
    };
    // The mode is matched exactly: "Withdraw" with a capital and the empty string both count as a
    // deposit. Quantities 0, 1 and null are raised to 2, as in the split, but here the box may
    // reach the full max_qty; "7" gives 7 with half 3.
    const Case cases[] = {{3, "deposit", 3, 1, false},  {1, "", 2, 1, false},       {0, "Withdraw", 2, 1, false},
                          {"7", "withdraw", 7, 3, true}, {nullptr, "withdraw", 2, 1, true}};
    for (const Case& c : cases) {
        StorageQtyDialog d("x", "", c.qty, "Depo", c.mode);
        EXPECT_EQ(d.max_qty, c.max) << bj::serialize(c.qty);
        EXPECT_EQ(d.spn_qty->value(), c.max);
        EXPECT_EQ(d.is_withdraw(), c.withdraw) << c.mode;
        EXPECT_EQ(button_text(d, "btn_half"), "Yarısı (" + std::to_string(c.half) + ")");
        // No icon for the id: the framed box stays empty.
        EXPECT_TRUE(child<QLabel>(d, "lbl_icon")->pixmap().isNull());
    }
}

// The line that refuses an amount reads as a refusal, never in the
// preview's green: the looks' colour for errors, at 4.5:1 or more on the
// dialog in both looks. It shows whole, its range too: wrapped at the
// dialog's width, which grows to hold it (and a preview of a large amount
// beside it), so no row above or below gives up height. It follows the
// next keys, gone once the amount is whole.
TEST_F(QuantityDialogs, TheRefusingLineReadsAsARefusalAndShowsWhole) {
    test::ScopedLook look;
    test::ScopedLanguage language;
    // One row per dialog. make builds a new one for each look and language, after both are set,
    // and the two names are the objects that differ: the sale shows its preview in lbl_total and
    // confirms with btn_sell_sel.
    struct Dialog {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        const char* preview;
        const char* confirm;
    };
    const Dialog dialogs[] = {
        {"sale", [] { return std::make_unique<SellConfirmDialog>("Potion", "item_potion", 1250, 15); }, "lbl_total",
         "btn_sell_sel"},
        {"split", [] { return std::make_unique<SplitConfirmDialog>("Potion", "item_potion", bj::value(1250)); },
         "lbl_preview", "btn_confirm"},
        {"storage", [] { return std::make_unique<StorageQtyDialog>("Potion", "item_potion", bj::value(1250)); },
         "lbl_preview", "btn_confirm"},
    };
    // A long line: the typed text and the range of the box.
    const QString typed = QStringLiteral("12345678901234567890");
    for (const bool light : {false, true}) {
        apply_app_theme(qApp, nullptr, light ? QStringLiteral("light") : QStringLiteral("dark"));
        for (const char* lang : {"es", "vi"}) {
            set_language_code(QString::fromLatin1(lang));
            for (const Dialog& dl : dialogs) {
                SCOPED_TRACE(std::string(dl.name) + (light ? " light " : " dark ") + lang);
                std::unique_ptr<QDialog> d = dl.make();
                d->show();
                QCoreApplication::processEvents();
                auto* spn = child<QSpinBox>(*d, "spn_qty");
                auto* line = child<QLabel>(*d, "lbl_refused");
                auto* preview = child<QLabel>(*d, dl.preview);
                EXPECT_TRUE(line->isHidden()) << "nothing to say yet";
                spn->setFocus();
                spn->selectAll();
                // 1234 is valid in all three dialogs, the split's limit of 1,249 included. It
                // brings the preview to a wide four-digit amount before the heights are measured,
                // so later growth comes from the refusing line.
                QTest::keyClicks(spn, QStringLiteral("1234"));
                QCoreApplication::processEvents();
                EXPECT_EQ(test::clipped_lines(test::clipped_texts(preview)), QStringList()) << "the preview is whole";
                // Heights of the visible direct children, taken while the refusing line is still
                // hidden. They are compared once it has appeared, which shows whether its room
                // came from the dialog growing or from squeezing the rows.
                QList<QWidget*> rows;
                QHash<QWidget*, int> height_before;
                for (QWidget* w : d->findChildren<QWidget*>())
                    if (w->isVisible() && w->parentWidget() == d.get()) {
                        rows << w;
                        height_before[w] = w->height();
                    }
                spn->setFocus();
                spn->selectAll();
                test::type_or_paste(spn, typed, true);
                click(*d, dl.confirm);
                QCoreApplication::processEvents();
                // Fatal, because the geometry and colour readings below mean nothing for a hidden
                // label.
                ASSERT_FALSE(line->isHidden());
                // A QDialog that has not been finished already reports Rejected, so the check can
                // only be that the click did not accept it.
                EXPECT_NE(d->result(), QDialog::Accepted);
                // The maximum is read from the box because it differs by dialog: the split allows
                // one piece fewer than the stack. It is searched for in its grouped form, as the
                // label writes it.
                EXPECT_TRUE(line->text().contains(text::grouped(spn->maximum()))) << "its range shows: "
                                                                                     << line->text().toStdString();
                EXPECT_TRUE(line->wordWrap());
                EXPECT_EQ(test::clipped_lines(test::clipped_texts(line)), QStringList()) << "the line is whole";
                EXPECT_EQ(test::clipped_lines(test::clipped_texts(preview)), QStringList());
                // The label's corner is mapped to the dialog's coordinates first; its own
                // rectangle is relative to itself and would not show that it runs past the edge.
                EXPECT_TRUE(d->rect().contains(QRect(line->mapTo(d.get(), QPoint(0, 0)), line->size())));
                for (QWidget* w : rows)
                    EXPECT_GE(w->height(), height_before[w]) << test::widget_path(w).toStdString() << " gave up height";
                // The two callbacks blank the label and put its text back. The second captures the
                // text by value when it is created, since by the time it runs line->text() is
                // empty.
                const std::vector<test::TextReading> read =
                    test::read_blankables(d.get(), {{QStringLiteral("lbl_refused"), line->text(), line, line->rect(),
                                                     [line] { line->setText(QString()); },
                                                     [line, text = line->text()] { line->setText(text); }}});
                // Fatal, as read[0] is indexed right after.
                ASSERT_EQ(read.size(), 1u);
                ASSERT_TRUE(read[0].drawn);
                EXPECT_GE(read[0].ratio, MIN_TEXT_CONTRAST) << read[0].fg.name().toStdString() << " on "
                                                           << read[0].bg.name().toStdString();
                // Contrast alone would also pass for a readable green. In the preview's #4ADE80
                // green (222) is well above red (74), so red above green rules that colour out.
                EXPECT_GT(read[0].fg.red(), read[0].fg.green()) << "red, not the preview's green: "
                                                                << read[0].fg.name().toStdString();
                // The next key is a new amount: the line follows it, and has
                // nothing to say once the amount is whole.
                QTest::keyClicks(spn, QStringLiteral("7"));
                // The extra 7 lands behind the twenty digits, so the amount is still too large and
                // the line must quote all twenty-one instead of the text that was refused.
                EXPECT_FALSE(line->isHidden());
                EXPECT_TRUE(line->text().contains(typed + QStringLiteral("7"))) << line->text().toStdString();
                // Selecting everything makes the next 7 the whole amount. That is within each
                // dialog's range, so the line hides without another click on confirm.
                spn->selectAll();
                QTest::keyClicks(spn, QStringLiteral("7"));
                EXPECT_TRUE(line->isHidden());
            }
        }
    }
}

TEST_F(QuantityDialogs, NamesWithMarkupShownLiterally) {
    const QString name = QStringLiteral("<b>Evil</b> & <img src=x>");
    SellConfirmDialog sell(name, "id<i>", 3, 1);
    SplitConfirmDialog split(name, "id<i>", 3);
    StorageQtyDialog store(name, "id<i>", 3, "Depo");
    for (QWidget* d : std::initializer_list<QWidget*>{&sell, &split, &store}) {
        for (QLabel* l : d->findChildren<QLabel*>()) {
            // These three checks look for the raw markup in every label, so a label added later
            // that shows the name or id unescaped fails here too.
            EXPECT_FALSE(l->text().contains(QLatin1String("<b>Evil"))) << l->objectName().toStdString();
            EXPECT_FALSE(l->text().contains(QLatin1String("<img"))) << l->objectName().toStdString();
            EXPECT_FALSE(l->text().contains(QLatin1String("id<i>"))) << l->objectName().toStdString();
        }
    }
    // The positive half of the test: the name and the id must be present in escaped form,
    // otherwise a dialog that dropped them altogether would pass the loop above.
    EXPECT_TRUE(text_of(split, "lbl_title").find("&lt;b&gt;Evil&lt;/b&gt; &amp; &lt;img src=x&gt;") != std::string::npos);
    EXPECT_TRUE(text_of(split, "lbl_stack").find("(Kod: id&lt;i&gt;)") != std::string::npos);
}

TEST_F(QuantityDialogs, EveryTextTranslates) {
    // The variants differ in the texts they build: the single-piece question, a stack without a
    // price but with a hint, a stack with a price, and both storage directions. A new text that
    // appears only in some other state needs its own dialog in this list.
    SellConfirmDialog sell_one("Potion", "item_potion", 1, 5);
    SellConfirmDialog sell("Potion", "item_potion", 30, 0, "not");
    SellConfirmDialog priced("Potion", "item_potion", 30, 5);
    SplitConfirmDialog split("Potion", "item_potion", 30);
    StorageQtyDialog dep("Potion", "item_potion", 30, "Depo");
    StorageQtyDialog wd("Potion", "item_potion", 30, "Guild Depo", "withdraw");
    // The item's own name is written alike in every language.
    const QStringList allowed = {QStringLiteral("not"),
                                 QStringLiteral("<b style='color:#F8FAFC; font-size:13px;'>Potion</b>"),
                                 QStringLiteral("<b style='color:#38BDF8; font-size:13px;'>Potion</b>"),
                                 QStringLiteral("✂️ <b style='color:#38BDF8; font-size:13px;'>Potion</b>")};
    for (QWidget* d : std::initializer_list<QWidget*>{&sell_one, &sell, &priced, &split, &dep, &wd})
        EXPECT_EQ(test::untranslated_sources(d, allowed), QStringList()) << d->metaObject()->className();

    set_language_code("en");
    StorageQtyDialog en("Potion", "item_potion", 30, "Depo");
    // The storage's name was passed in as "Depo" and comes out as "Storage", so the title
    // translates the name as well as the sentence around it.
    EXPECT_EQ(en.windowTitle().toStdString(), "Send to Storage — Choose Amount");
    SellConfirmDialog en_sell("Potion", "item_potion", 30, 5);
    EXPECT_EQ(en_sell.lbl_total->text().toStdString(),
              "💰 Selected Amount (<b>x1</b>) Estimated Income: <b style='color:#4ADE80;'>+5 Gold</b>");
    set_language_code("tr");
}

// A gift or event copy's name carries our suffix in the reader's language
// in each dialog's title line, the data's name as given, after a switch too.
TEST_F(QuantityDialogs, AGiftOrEventSuffixReadsInTheCurrentLanguage) {
    // Names arrive with the Turkish suffix in brackets at the end. The last row has the same word
    // at the front without brackets, and must stay untouched in both languages.
    struct Case {
        const char* name;
        const char* en;
        const char* es;
    } const cases[] = {
        {"Vitality Draught (Hediye)", "Vitality Draught (Gift)", "Vitality Draught (Regalo)"},
        {"HP Potion (Etkinlik)", "HP Potion (Event)", "HP Potion (Evento)"},
        {"Hediye Kutusu", "Hediye Kutusu", "Hediye Kutusu"},  // no suffix: as given
    };
    for (const Case& c : cases) {
        // Set again for each case, since the previous one ended by switching its dialogs to
        // Spanish.
        set_language_code("en");
        const QString name = QString::fromUtf8(c.name);
        SellConfirmDialog sell(name, "x", 3, 1);
        SplitConfirmDialog split(name, "x", 3);
        StorageQtyDialog store(name, "x", 3, "Depo");
        // The item's name sits in lbl_title in the split dialog and in lbl_name in the other two.
        const std::pair<QWidget*, const char*> shown[] = {{&sell, "lbl_name"}, {&split, "lbl_title"}, {&store, "lbl_name"}};
        for (const auto& [d, label] : shown) {
            EXPECT_NE(text_of(*d, label).find(c.en), std::string::npos) << c.name << ' ' << text_of(*d, label);
            // Switches a dialog that is already built, so "(Gift)" has to become "(Regalo)" in
            // place. A suffix translated once in the constructor and then kept as plain text would
            // fail here.
            apply_language(d, "es");
            EXPECT_NE(text_of(*d, label).find(c.es), std::string::npos) << c.name << ' ' << text_of(*d, label);
        }
    }
    set_language_code("tr");
}

// A stack beyond the spin box's range: the split and storage dialogs offer
// at most INT_MAX pieces (the split one fewer), their texts show the bound.
TEST_F(QuantityDialogs, HugeStacksStayInTheSpinBoxRange) {
    const bj::value huge(std::int64_t(5'000'000'000));
    SplitConfirmDialog split("Potion", "item_potion", huge);
    EXPECT_EQ(split.max_qty, INT_MAX);
    // The split still keeps one piece back after the clamp: the stack counts as INT_MAX and the
    // box stops one below it.
    EXPECT_EQ(split.spn_qty->maximum(), INT_MAX - 1);
    StorageQtyDialog store("Potion", "item_potion", huge, "Depo");
    EXPECT_EQ(store.max_qty, INT_MAX);
    EXPECT_EQ(store.spn_qty->maximum(), INT_MAX);
    // The transfer starts at the full amount, which is now the clamped bound, and the "all" button
    // shows the same 2,147,483,647 instead of the five thousand million held.
    EXPECT_EQ(store.spn_qty->value(), INT_MAX);
    EXPECT_EQ(button_text(store, "btn_all"), "Tümü (2,147,483,647)");
    // Twenty nines do not fit 64 bits, so the text is not read as a number at all. The outcome is
    // the opposite of the huge number above: 2, not INT_MAX.
    StorageQtyDialog text_form("Potion", "item_potion", bj::value("99999999999999999999"), "Depo");
    EXPECT_EQ(text_form.max_qty, 2);  // no integer: the lower bound
}
