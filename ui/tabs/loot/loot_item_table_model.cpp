/*
 * Backs the item table with a Qt model: the rows are pointers to catalogue entries in filtered_,
 * columns 0 to 3 show the entry itself, and columns 4 to 7 show and change the flags of its rule.
 * data() asks current_rule for the rule on every request, and setData stores a changed copy under
 * the item's id in the shared map. Edits made to that map from outside show only after
 * notify_all_changed. in_effect_ ties the header tips, cell flags, backgrounds and ticks together.
 * The entries and the map must outlive the model, which owns neither.
 */
#include "ui/tabs/loot/loot_item_table_model.h"

#include <QBrush>
#include <QColor>

#include "core/i18n/i18n.h"
#include "core/i18n/source_text.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
#include "ui/window_translator.h"

namespace orvex {

// Source texts in UTF-8, translated when a header is asked for. Their order fixes the bare column
// numbers used in action_key, data and the tab's loops, so a moved column has to move in all of
// them.
const char* const LootItemTableModel::HEADERS[COLUMNS] = {"Eşya (Resimli)", "Kategori", "DG / Lv", "Mühür",
                                                          "🧍 Karakter",     "🐾 Pet",   "🏦 Depo", "💰 Sat"};

// Null doubles as the test for "not a check column". Numbers outside the table also end in the
// default arm, which is why callers can ask this first and index in_effect_ afterwards.
const char16_t* LootItemTableModel::action_key(int column) {
    switch (column) {
        case 4: return u"char";
        case 5: return u"pet";
        case 6: return u"store";
        case 7: return u"sell";
        default: return nullptr;
    }
}

namespace {

// The action colours (dark, light), used as they are.
const char* action_background(int column, bool light) {
    // The default arm is column 7: data() gets here only with a column that action_key accepted.
    switch (column) {
        case 4: return light ? "#E0F2FE" : "#0C2D48";
        case 5: return light ? "#EDE9FE" : "#1E1B4B";
        case 6: return light ? "#DCFCE7" : "#064E3B";
        default: return light ? "#FEF3C7" : "#451A03";
    }
}

QBrush text_brush(const char* colour) { return QBrush(adapt_qcolor(colour, u"text")); }

}  // namespace

LootItemTableModel::LootItemTableModel(const LootCatalog& catalog, LootRules& rules, IconSource icons, QObject* parent)
    : QAbstractTableModel(parent), rules_(rules), icons_(std::move(icons)) {
    // Every entry is listed at first. No reset signal is needed, as no view can be attached yet.
    filtered_.reserve(catalog.size());
    for (const LootItem& e : catalog.all()) filtered_.push_back(&e);
    bold_font_ = QFont();
    bold_font_.setBold(true);
}

void LootItemTableModel::set_filtered(LootRows rows) {
    // The swap has to stay between the two calls: a view drops its old indexes on the reset and
    // reads the new row count after it.
    beginResetModel();
    filtered_ = std::move(rows);
    endResetModel();
}

void LootItemTableModel::notify_all_changed() {
    // With no rows the last index would be row -1. No signal goes out then, so a caller that
    // changed rules under an empty list must refresh whatever depends on them itself.
    if (filtered_.empty()) return;
    Q_EMIT dataChanged(index(0, 4), index(int(filtered_.size()) - 1, 7), {Qt::CheckStateRole, Qt::BackgroundRole});
}

void LootItemTableModel::set_in_effect(int column, bool on) {
    // The key test comes first, so a column outside the table never reaches the array. An
    // unchanged state stops here too and sends no signals.
    if (!action_key(column) || in_effect_[column] == on) return;
    in_effect_[column] = on;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    // No role list, which means every role: tool tip, background and the enabled flag change
    // together.
    if (!filtered_.empty()) Q_EMIT dataChanged(index(0, column), index(int(filtered_.size()) - 1, column));
}

bool LootItemTableModel::in_effect(int column) const {
    // A column outside the table counts as in effect, and the range tests come before the array is
    // read.
    return column < 0 || column >= COLUMNS || in_effect_[column];
}

SourceText LootItemTableModel::not_in_effect_reason(int column) {
    switch (column) {
        case 6:
            return SourceText(QStringLiteral(
                "Etkin değil: 'Depo' işaretli eşyalar yalnızca \"Otomatik depoya aktar\" açıkken depoya atılır."));
        case 7:
            return SourceText(
                QStringLiteral("Etkin değil: 'Sat' işaretli eşyalar yalnızca \"Otomatik sat\" açıkken satılır."));
        default: return SourceText();
    }
}

int LootItemTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(filtered_.size());
}

int LootItemTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMNS; }

QVariant LootItemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= COLUMNS) return {};
    // Columns 0 to 3 never get here, since set_in_effect refuses them and their entries stay true.
    if (role == Qt::ToolTipRole && !in_effect_[section]) return render(not_in_effect_reason(section));
    if (role != Qt::DisplayRole) return {};
    return orvex::tr(QString::fromUtf8(HEADERS[section]));
}

Qt::ItemFlags LootItemTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable;
    // Only the enabled flag depends on the switch. The cell stays checkable, and setData refuses
    // the tick by the same in_effect_ entry.
    if (in_effect(index.column())) f |= Qt::ItemIsEnabled;
    if (action_key(index.column())) f |= Qt::ItemIsUserCheckable;
    return f;
}

SourceText LootItemTableModel::degree_level_text(const QString& degree, const QString& level) {
    // One value in the order of its header ("DG / Lv", Latin in every
    // language): right to left one left-to-right isolate, never "DG · Lv.1 3".
    if (degree.isEmpty()) return as_given_ltr(QStringLiteral("Lv.") + level);
    return as_given_ltr(degree + QStringLiteral(" DG · Lv.") + level);
}

SourceText LootItemTableModel::degree_level_text(int degree, int level) {
    // A degree of 0 or less becomes an empty text, which drops the degree part: (0, 20) gives
    // "Lv.20" and (8, 72) gives "8 DG · Lv.72".
    return degree_level_text(degree > 0 ? QString::number(degree) : QString(), QString::number(level));
}

QVariant LootItemTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    const int col = index.column();
    // Guards against an index kept from a longer list.
    if (row < 0 || row >= int(filtered_.size())) return {};
    const LootItem& e = *filtered_[std::size_t(row)];
    const bool sealed_colour = is_sealed(e.seal);
    switch (col) {
        case 0:
            switch (role) {
                case Qt::DisplayRole: return e.name;
                case Qt::DecorationRole: return _get_qicon(e.id);
                case Qt::ToolTipRole:
                    // Rendered when asked: the view follows the current language.
                    // A name that looks like markup shows as text (tip_form).
                    return render(tip_form(SourceText(
                        QStringLiteral("{1}\n{2}\n{3}"),
                        {plain(e.name),
                         SourceText(QStringLiteral("ID: {1} | Tür: {2} | Irk: {3}"),
                                    {plain(e.id), plain(e.type), SourceText(race_label(e.race))}),
                         SourceText(QStringLiteral("Derece: {1} DG | Min Lv: {2} | Satış: {3} Gold"),
                                    {plain(QString::number(e.degree)), plain(QString::number(e.reqLevel)),
                                     plain(text::grouped(e.sellPrice))})})));
                case Qt::ForegroundRole:
                    // The seal wins over the type: a sealed elixir gets the seal colour.
                    if (sealed_colour) return text_brush(SEAL_COLOR);
                    if (e.type == u"elixir" || e.type == u"magicstone") return text_brush("#A78BFA");
                    return text_brush("#F1F5F9");
                case Qt::FontRole:
                    // Bold follows any non-empty seal, while the colour follows is_sealed, so the
                    // two tests are separate.
                    if (!e.seal.isEmpty()) return bold_font_;
                    return {};
                default: return {};
            }
        case 1:
            switch (role) {
                case Qt::DisplayRole: return orvex::tr(e.category);
                case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
                case Qt::ForegroundRole: return text_brush("#94A3B8");
                default: return {};
            }
        case 2:
            switch (role) {
                case Qt::DisplayRole: return render(degree_level_text(e.degree, e.reqLevel));
                case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
                case Qt::ForegroundRole: return text_brush("#CBD5E1");
                default: return {};
            }
        case 3:
            switch (role) {
                case Qt::DisplayRole: return orvex::tr(seal_label(e.seal));
                case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
                case Qt::ForegroundRole: return text_brush(sealed_colour ? SEAL_COLOR : "#8491A7");
                default: return {};
            }
        default: break;
    }
    // From here on only columns 4 to 7 matter; they share one code path and differ by key.
    const char16_t* key = action_key(col);
    if (!key) return {};
    const bool on = rule_flag_of(current_rule(e, rules_), key);
    switch (role) {
        case Qt::CheckStateRole: return on ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
        case Qt::ToolTipRole:
            if (in_effect_[col]) return {};
            return render(not_in_effect_reason(col));
        case Qt::BackgroundRole:
            // The colour marks a tick that is acted on, so a ticked cell in a column out of effect
            // stays plain.
            if (!on || !in_effect_[col]) return {};
            return QBrush(QColor(QString::fromLatin1(action_background(col, is_light_theme()))));
        default: return {};
    }
}

bool LootItemTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole) return false;
    const char16_t* key = action_key(index.column());
    if (!key || !in_effect_[index.column()]) return false;
    const int row = index.row();
    if (row < 0 || row >= int(filtered_.size())) return false;
    const LootItem& e = *filtered_[std::size_t(row)];
    // Starting from the rule in force keeps the other three flags when the item has no entry of
    // its own yet.
    LootRule r = current_rule(e, rules_);
    bool on = false;
    // Check states arrive as numbers: 2 is on, 0 is off, and a partial 1 counts as on. A text such
    // as "true" is no number and goes through toBool. An invalid value means off.
    if (value.isValid()) {
        bool numeric = false;
        const int n = value.toInt(&numeric);
        on = numeric ? n != 0 : value.toBool();
    }
    const QStringView k(key);
    // A sealed item can't be marked for sale, but an existing mark can still be taken off.
    if (on && k == u"sell" && is_sealed(e.seal)) return false;
    *rule_flag(r, k) = on;
    // Store and sell exclude each other, and the later tick wins. This is why the signal below
    // covers all four check columns and not just the clicked one.
    if (on && k == u"store") r.sell = false;
    if (on && k == u"sell") r.store = false;
    rules_.insert_or_assign(e.id, r);
    Q_EMIT dataChanged(this->index(row, 4), this->index(row, 7), {Qt::CheckStateRole, Qt::BackgroundRole});
    return true;
}

QIcon LootItemTableModel::_get_qicon(const QString& item_id) const {
    auto it = icon_cache_.constFind(item_id);
    if (it != icon_cache_.cend()) return *it;
    ++icon_lookups_;
    const QPixmap pix = icons_ ? icons_(item_id) : QPixmap();
    const QIcon icon = pix.isNull() ? QIcon() : QIcon(pix);
    // The empty icon is stored as well, so an item without a picture is asked for once and not on
    // every paint.
    icon_cache_.insert(item_id, icon);
    return icon;
}

}  // namespace orvex
