/*
 * Feeds a Qt list view from two parallel vectors, the catalogue rows and the icons found for them.
 * reset replaces both within one model reset, so data can index them with the same row number.
 * Text and colour are worked out at each request, while icons are looked up once per reset.
 */
#include "ui/tabs/skills/party_buff_catalog_model.h"

#include <QColor>

#include "core/i18n/source_text.h"
#include "core/theme/theme_colors.h"

namespace orvex::skills {

void PartyBuffCatalogModel::reset(std::vector<Shown> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    icons_.clear();
    icons_.reserve(rows_.size());
    // Without an icon callback a null QIcon is still pushed: icons_ must stay as long as rows_,
    // because data checks the row against rows_ only.
    for (const Shown& s : rows_) icons_.push_back(icon_of_ ? icon_of_(s.row.icon) : QIcon());
    endResetModel();
}

int PartyBuffCatalogModel::find_key(const QString& key) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].row.key == key) return static_cast<int>(i);
    return -1;
}

QString PartyBuffCatalogModel::row_text(const QString& label, int members) {
    if (members <= 0) return label;
    // Rendered when the view asks, in the language then in force.
    return render(SourceText(QStringLiteral("{1}   [{2} Üye]"), {plain(label), plain(QString::number(members))}));
}

int PartyBuffCatalogModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no children, so a valid parent gets 0 rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant PartyBuffCatalogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const Shown& s = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: return row_text(s.row.label, s.members);
    case Qt::ForegroundRole:
        // Asked at each paint: the colour of the look shown.
        return adapt_qcolor(s.members > 0 ? "#38BDF8" : (s.row.cur_lv > 0 ? "#F8FAFC" : "#CBD5E1"));
    case Qt::DecorationRole: {
        const QIcon& i = icons_[static_cast<std::size_t>(index.row())];
        // An invalid variant tells the view that the row has no decoration.
        return i.isNull() ? QVariant() : QVariant(i);
    }
    case KeyRole: return s.row.key;
    case GidRole: return s.row.gid;
    case RowRole: return QVariant::fromValue(s.row);
    default: return {};
    }
}

}  // namespace orvex::skills
