#pragma once

// The rows of the party-buff page's catalogue list: the label with the
// assigned members' count, the colour by state, the skill's icon; roles
// 100, 101 and 102 (the plain numbers) hold the row key, the group id and
// the catalogue row.

#include <QAbstractListModel>
#include <QIcon>
#include <functional>
#include <vector>

#include "ui/tabs/skills/party_buff_catalog.h"

Q_DECLARE_METATYPE(orvex::skills::PartyBuffCatalogRow)

namespace orvex::skills {

class PartyBuffCatalogModel : public QAbstractListModel {
public:
    static constexpr int KeyRole = 100;
    static constexpr int GidRole = 101;
    static constexpr int RowRole = 102;
    using IconOf = std::function<QIcon(const QString& icon_name)>;

    explicit PartyBuffCatalogModel(IconOf icon_of, QObject* parent = nullptr)
        : QAbstractListModel(parent), icon_of_(std::move(icon_of)) {}

    struct Shown {
        PartyBuffCatalogRow row;
        int members = 0;
    };
    void reset(std::vector<Shown> rows);
    const std::vector<Shown>& rows() const { return rows_; }
    int find_key(const QString& key) const;
    // "label", or "label   [n Üye]" with members, in the current language.
    static QString row_text(const QString& label, int members);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    IconOf icon_of_;
    std::vector<Shown> rows_;
    std::vector<QIcon> icons_;
};

}  // namespace orvex::skills
