// The shared translation check: it sees the texts a language switch would
// re-text, needs no entry for figures and allowed names, reports each
// missing text once with the languages that miss it, and leaves the tree
// in Turkish.

#include "tests/ui/tabs/translation_check.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/i18n/i18n.h"

using namespace orvex;
using namespace orvex::test;

TEST(TranslationCheck, ReportsOnlyTextsWithoutEntries) {
    _reset_i18n_for_tests();
    QWidget root;
    auto* lay = new QVBoxLayout(&root);
    auto* known = new QLabel(QStringLiteral("Kaydet"), &root);
    auto* figure = new QLabel(QStringLiteral("1.250 / 45 m"), &root);
    auto* button = new QPushButton(QStringLiteral("Xqzv Düğmesi"), &root);
    button->setToolTip(QStringLiteral("İptal"));
    auto* combo = new QComboBox(&root);
    combo->addItems({QStringLiteral("Ayarlar"), QStringLiteral("Jangan"), QStringLiteral("Xqzv Düğmesi")});
    for (QWidget* w : {static_cast<QWidget*>(known), static_cast<QWidget*>(figure), static_cast<QWidget*>(button),
                       static_cast<QWidget*>(combo)})
        lay->addWidget(w);

    const QStringList sources = translatable_sources(&root);
    EXPECT_EQ(sources, (QStringList{QStringLiteral("Kaydet"), QStringLiteral("Xqzv Düğmesi"),
                                    QStringLiteral("İptal"), QStringLiteral("Ayarlar"), QStringLiteral("Jangan")}));

    EXPECT_EQ(untranslated_sources(&root, {QStringLiteral("Jangan")}),
              QStringList{QStringLiteral("Xqzv Düğmesi [en, ar, vi, es]")});

    // The tree shows Turkish again and the language is what it was.
    EXPECT_EQ(known->text(), QStringLiteral("Kaydet"));
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Ayarlar"));
    EXPECT_EQ(get_language(), QStringLiteral("en"));
}
