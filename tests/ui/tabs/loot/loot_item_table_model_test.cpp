// The item table model without a view: Qt's model tester over the full
// generated data set, every column and role, the check cells' rules (the
// sealed sell refusal, store and sell excluding each other), one signal
// per change, the icon looked up once, and the theme's colours.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QFont>
#include <QSignalSpy>

#include "core/i18n/i18n.h"
#include "core/theme/theme_colors.h"
#include "tests/ui/tabs/loot/loot_fixture.h"
#include "ui/tabs/loot/loot_item_table_model.h"

using namespace orvex;
using namespace orvex::test;

namespace {

// Each entry serves a case below: odd_seal carries a seal and a race the model has no label for,
// elixir_w leaves out degree, level, race and price so that the fallbacks show, and no_pic is the
// id whose icon lookup fails.
const char* const FILE_JSON = R"J({"items": {
    "sun_blade": {"name": "Sun Blade", "type": "weapon", "seal": "gold", "degree": 3, "reqLevel": 40,
                  "race": "chinese", "sellPrice": 1250000},
    "odd_seal": {"name": "Odd Seal", "type": "etc", "seal": "comet", "race": "martian"},
    "elixir_w": {"name": "Weapon Elixir", "type": "elixir"},
    "sword01": {"name": "Iron Sword", "type": "weapon", "degree": 1, "race": "european", "sellPrice": 120},
    "no_pic": {"name": "No Picture", "type": "material"}
}})J";

// Restores Turkish texts and the dark theme after a case.
class LootModel : public ::testing::Test {
protected:
    // The expected texts are Turkish, so the language is switched before the model is built; the
    // one found is kept for TearDown.
    void SetUp() override {
        lang = get_language();
        set_language_code(QStringLiteral("tr"));
        // The model reads the fixture's own rule table, so a case may write to rules directly and
        // see the result at the next data() call. The icon source counts its calls per id.
        model = std::make_unique<LootItemTableModel>(*cat, rules, [this](const QString& id) {
            ++asked[id];
            // A null pixmap stands for an item without a picture.
            if (id == u"no_pic") return QPixmap();
            QPixmap p(28, 28);
            p.fill(Qt::red);
            return p;
        });
    }
    void TearDown() override {
        set_language_code(lang);
        _set_current_theme(false);
    }
    // Cases name rows by id, because the catalogue's order need not be the order of the item file.
    // The row is the position in the filtered list, -1 when the id is not listed.
    int row_of(const char* id) const {
        const LootRows& r = model->get_filtered();
        for (std::size_t i = 0; i < r.size(); ++i)
            if (r[i]->id == QLatin1String(id)) return int(i);
        return -1;
    }
    QVariant at(const char* id, int col, int role) const { return model->data(model->index(row_of(id), col), role); }
    // QColor::name gives lower-case digits, hence the upper-casing before the comparison. A cell
    // without a foreground would read as "#000000", the colour of a default brush, not as an empty
    // string.
    QString colour(const char* id, int col) const { return at(id, col, Qt::ForegroundRole).value<QBrush>().color().name(QColor::HexRgb).toUpper(); }

    QString lang;
    std::shared_ptr<const LootCatalog> cat = catalog_of(FILE_JSON);
    LootRules rules;
    QHash<QString, int> asked;
    // Declared last, so it is destroyed first: it works on rules, and its icon source writes to
    // asked.
    std::unique_ptr<LootItemTableModel> model;
};

TEST(LootModelFullSet, PassesTheModelTesterOverTheFullDataSet) {
    const auto cat = generated_catalog(true);
    // The case later keeps the first 2000 rows, so a smaller set would make that range run past
    // the end.
    ASSERT_GE(cat->size(), 4000u);
    LootRules rules;
    LootItemTableModel model(*cat, rules, [](const QString&) { return QPixmap(); });
    // The tester checks the model at once and again on its signals. Fatal ends the process at the
    // first broken rule, so the calls below need few expectations of their own.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), int(cat->size()));
    // The step of 97 samples the rows: 4000 rows would give rows 0, 97 and so on to 3977, 42 in
    // all, each read in 8 columns and 6 roles. The values are dropped; the point is that every
    // such call returns.
    for (int r = 0; r < model.rowCount(); r += 97)
        for (int c = 0; c < 8; ++c)
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::CheckStateRole),
                             int(Qt::BackgroundRole), int(Qt::ForegroundRole), int(Qt::DecorationRole)})
                (void)model.data(model.index(r, c), role);
    LootRows half(model.get_filtered().begin(), model.get_filtered().begin() + 2000);
    // The list shrinks while the tester is attached, so the signals around the change are checked
    // too.
    model.set_filtered(std::move(half));
    EXPECT_EQ(model.rowCount(), 2000);
    model.notify_all_changed();
}

TEST_F(LootModel, CountsAndHeaders) {
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->columnCount(), 8);
    // A table is flat: a valid cell as parent has no rows or columns, or a view could take it for
    // a tree.
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 0);
    EXPECT_EQ(model->columnCount(model->index(0, 0)), 0);
    EXPECT_EQ(model->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "🧍 Karakter");
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Eşya (Resimli)");
    EXPECT_FALSE(model->headerData(4, Qt::Vertical, Qt::DisplayRole).isValid());
    EXPECT_FALSE(model->headerData(4, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_EQ(model->flags(QModelIndex()), Qt::NoItemFlags);
    for (int c = 0; c < 8; ++c) {
        const Qt::ItemFlags f = model->flags(model->index(0, c));
        // A model on its own starts with columns 6 and 7 enabled; it is the tab that puts them out
        // of effect while their switches are off.
        EXPECT_TRUE(f.testFlag(Qt::ItemIsEnabled) && f.testFlag(Qt::ItemIsSelectable)) << c;
        EXPECT_FALSE(f.testFlag(Qt::ItemIsEditable)) << c;
        EXPECT_EQ(f.testFlag(Qt::ItemIsUserCheckable), c >= 4) << c;
    }
    EXPECT_FALSE(model->data(model->index(9, 0)).isValid());
}

TEST_F(LootModel, CellsShowTheEntryWithItsColoursAndTooltip) {
    EXPECT_EQ(at("sun_blade", 0, Qt::DisplayRole).toString(), "Sun Blade");
    EXPECT_EQ(at("sun_blade", 0, Qt::ToolTipRole).toString(),
              "Sun Blade\nID: sun_blade | Tür: weapon | Irk: Çin\nDerece: 3 DG | Min Lv: 40 | Satış: 1,250,000 Gold");
    // Missing fields fall back to degree 0, level 1, price 0 and the shared race.
    EXPECT_EQ(at("elixir_w", 0, Qt::ToolTipRole).toString(),
              "Weapon Elixir\nID: elixir_w | Tür: elixir | Irk: Ortak\nDerece: 0 DG | Min Lv: 1 | Satış: 0 Gold");
    // An unknown race reads as the shared one.
    EXPECT_TRUE(at("odd_seal", 0, Qt::ToolTipRole).toString().contains("Irk: Ortak"));
    EXPECT_EQ(at("sun_blade", 1, Qt::DisplayRole).toString(), "Silah");
    EXPECT_EQ(at("sun_blade", 2, Qt::DisplayRole).toString(), "3 DG · Lv.40");
    // Degree 0 drops the "DG" part and leaves the level alone.
    EXPECT_EQ(at("elixir_w", 2, Qt::DisplayRole).toString(), "Lv.1");
    EXPECT_EQ(at("sun_blade", 3, Qt::DisplayRole).toString(), "🥇 Gold (SUN)");
    EXPECT_EQ(at("sword01", 3, Qt::DisplayRole).toString(), "Normal");
    // An unknown seal is labelled like no seal, yet it still counts as seal text for the bold font
    // and the grey of column 3 below.
    EXPECT_EQ(at("odd_seal", 3, Qt::DisplayRole).toString(), "Normal");
    for (int c = 1; c <= 7; ++c) EXPECT_EQ(at("sword01", c, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter)) << c;
    EXPECT_FALSE(at("sword01", 0, Qt::TextAlignmentRole).isValid());
    EXPECT_FALSE(at("sword01", 4, Qt::DisplayRole).isValid());
    // Colours, dark theme: used as they are.
    EXPECT_EQ(colour("sun_blade", 0), "#FACC15");
    EXPECT_EQ(colour("sun_blade", 3), "#FACC15");
    EXPECT_EQ(colour("elixir_w", 0), "#A78BFA");
    EXPECT_EQ(colour("sword01", 0), "#F1F5F9");
    EXPECT_EQ(colour("odd_seal", 0), "#F1F5F9");
    EXPECT_EQ(colour("odd_seal", 3), "#8491A7");
    EXPECT_EQ(colour("sword01", 1), "#94A3B8");
    EXPECT_EQ(colour("sword01", 2), "#CBD5E1");
    // Bold for any seal text, the view's font otherwise.
    EXPECT_TRUE(at("sun_blade", 0, Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(at("odd_seal", 0, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(at("sword01", 0, Qt::FontRole).isValid());
}

TEST_F(LootModel, ChecksWriteCopiesIntoTheSharedTableWithOneSignalPerRow) {
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    const QModelIndex pet = model->index(row_of("sword01"), 5);
    EXPECT_EQ(model->data(pet, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(model->setData(pet, Qt::Checked, Qt::CheckStateRole));
    ASSERT_EQ(changed.size(), 1);
    // The signal spans all four check columns, not just the clicked one, because a tick in store
    // or sell can clear the other.
    EXPECT_EQ(changed[0][0].toModelIndex(), model->index(pet.row(), 4));
    EXPECT_EQ(changed[0][1].toModelIndex(), model->index(pet.row(), 7));
    EXPECT_EQ(changed[0][2].value<QList<int>>(), (QList<int>{Qt::CheckStateRole, Qt::BackgroundRole}));
    // The fields run char, pet, store, sell, matching columns 4 to 7. The first edit puts a rule
    // for the item into the table.
    EXPECT_EQ(*rules.find(QStringLiteral("sword01")), (LootRule{false, true, false, false}));
    // Store then sell on an unsealed item: they exclude each other.
    EXPECT_TRUE(model->setData(model->index(pet.row(), 6), 2, Qt::CheckStateRole));
    // Ticks arrive as the enum, as the number 2 or as a bool; each counts as ticked.
    EXPECT_TRUE(model->setData(model->index(pet.row(), 7), true, Qt::CheckStateRole));
    EXPECT_EQ(*rules.find(QStringLiteral("sword01")), (LootRule{false, true, false, true}));
    EXPECT_TRUE(model->setData(model->index(pet.row(), 6), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(*rules.find(QStringLiteral("sword01")), (LootRule{false, true, true, false}));
    EXPECT_TRUE(model->setData(model->index(pet.row(), 6), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(*rules.find(QStringLiteral("sword01")), (LootRule{false, true, false, false}));
    // Back to the default: the override stays, equal to it.
    EXPECT_TRUE(model->setData(pet, QVariant(), Qt::CheckStateRole));
    // The empty QVariant above counted as unticked.
    EXPECT_EQ(*rules.find(QStringLiteral("sword01")), (LootRule{false, false, false, false}));
    // The sealed item is never marked for sale, but may be cleared.
    changed.clear();
    const QModelIndex sell = model->index(row_of("sun_blade"), 7);
    // A refusal leaves no trace: no signal, and no rule created for the item.
    EXPECT_FALSE(model->setData(sell, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(rules.find(QStringLiteral("sun_blade")), nullptr);
    // Written straight into the table, since setData would refuse this tick; a stored record can
    // bring such a rule.
    rules.insert_or_assign(QStringLiteral("sun_blade"), LootRule{true, true, false, true});
    EXPECT_TRUE(model->setData(sell, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(rules.find(QStringLiteral("sun_blade"))->sell);
    // Wrong role or column: refused.
    EXPECT_FALSE(model->setData(model->index(0, 4), Qt::Checked, Qt::EditRole));
    for (int c = 0; c < 4; ++c) EXPECT_FALSE(model->setData(model->index(0, c), Qt::Checked, Qt::CheckStateRole));
}

TEST_F(LootModel, NotifyAllChangedIsOneSignalOverTheListedRowsAndNoneWhenEmpty) {
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->notify_all_changed();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), model->index(0, 4));
    // Five rows are listed, so the last one is row 4.
    EXPECT_EQ(changed[0][1].toModelIndex(), model->index(4, 7));
    // With no rows the range would end at row -1, so no signal may be sent. The change of list
    // itself sends no dataChanged either, which keeps the count at 1.
    model->set_filtered({});
    EXPECT_EQ(model->rowCount(), 0);
    model->notify_all_changed();
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(LootModel, AnIconIsLookedUpOnceTheMissingOneToo) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(at("no_pic", 0, Qt::DecorationRole).value<QIcon>().isNull());
        EXPECT_FALSE(at("sword01", 0, Qt::DecorationRole).value<QIcon>().isNull());
    }
    // Three rounds of reading led to one lookup: the null result is remembered like a found icon,
    // or a missing picture would be looked up at each repaint.
    EXPECT_EQ(asked.value(QStringLiteral("no_pic")), 1);
    EXPECT_EQ(asked.value(QStringLiteral("sword01")), 1);
    EXPECT_EQ(model->icon_lookups(), 2);
}

TEST_F(LootModel, ActionBackgroundsFollowTheThemeAtEveryCall) {
    rules.insert_or_assign(QStringLiteral("sword01"), LootRule{true, true, true, false});
    // An empty string means the cell has no background of its own, as for an unticked action.
    const auto bg = [&](int col) {
        const QVariant v = at("sword01", col, Qt::BackgroundRole);
        return v.isValid() ? v.value<QBrush>().color().name().toUpper() : QString();
    };
    // The model is not told of the switch; the new colours show because data() picks them at the
    // time of the call.
    _set_current_theme(true);
    EXPECT_EQ(bg(4), "#E0F2FE");
    EXPECT_EQ(bg(5), "#EDE9FE");
    EXPECT_EQ(bg(6), "#DCFCE7");
    EXPECT_EQ(bg(7), "");
    EXPECT_NE(colour("sword01", 1), "#94A3B8");  // adapted for the light background
    _set_current_theme(false);
    EXPECT_EQ(bg(4), "#0C2D48");
    EXPECT_EQ(bg(5), "#1E1B4B");
    EXPECT_EQ(bg(6), "#064E3B");
    EXPECT_EQ(bg(7), "");
    rules.insert_or_assign(QStringLiteral("sword01"), LootRule{false, false, false, true});
    EXPECT_EQ(bg(7), "#451A03");
    EXPECT_EQ(colour("sword01", 1), "#94A3B8");
}

}  // namespace
