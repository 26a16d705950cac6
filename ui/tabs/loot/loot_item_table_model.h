#pragma once

// The item table of the pick-up filter: the listed catalogue entries, one
// row each (picture and name, category, degree and level, seal, and the
// four check columns of the item's rule). A tick writes a copy of the
// item's current rule into the override table the tab owns (shared by
// reference, never copied), so the engine's next decision sees it.
//
// Every cell is made when the view asks; icons are looked up once per item
// id (an item without a picture keeps an empty icon); a new list is one
// model reset, a bulk change one `dataChanged` over every listed row.

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <functional>

#include "core/i18n/source_text.h"
#include "ui/tabs/loot/loot_filter.h"

namespace orvex {

class LootItemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The picture of an item id at 28 px; a null pixmap when it has none.
    using IconSource = std::function<QPixmap(const QString& item_id)>;

    static constexpr int COLUMNS = 8;
    static const char* const HEADERS[COLUMNS];
    // The rule key of an action column (4-7); null for the others.
    static const char16_t* action_key(int column);

    LootItemTableModel(const LootCatalog& catalog, LootRules& rules, IconSource icons, QObject* parent = nullptr);

    void set_filtered(LootRows rows);
    const LootRows& get_filtered() const { return filtered_; }
    // The check columns of every listed row may have changed.
    void notify_all_changed();
    // Whether an action column's rule is acted on: a column out of effect
    // (its switch on the page is off) shows greyed, takes no ticks and says
    // why in its tool tips; its stored rules stay as they are.
    void set_in_effect(int column, bool on);
    bool in_effect(int column) const;
    // The tool tip of an action column out of effect (empty when in effect).
    static SourceText not_in_effect_reason(int column);
    // How many times the game data was asked for an icon.
    int icon_lookups() const { return icon_lookups_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The text of column 2: the degree with its word and the level with
    // its ("3 DG · Lv.1", one value in its header's order right to left),
    // figures as given (the widths of the column are measured over the
    // widest digits in every language).
    static SourceText degree_level_text(const QString& degree, const QString& level);
    static SourceText degree_level_text(int degree, int level);

private:
    QIcon _get_qicon(const QString& item_id) const;

    LootRows filtered_;
    LootRules& rules_;
    IconSource icons_;
    mutable QHash<QString, QIcon> icon_cache_;
    mutable int icon_lookups_ = 0;
    QFont bold_font_;
    bool in_effect_[COLUMNS] = {true, true, true, true, true, true, true, true};
};

}  // namespace orvex
