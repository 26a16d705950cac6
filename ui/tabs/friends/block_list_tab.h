#pragma once

// The character page's block-list sub-page ("🚫 Engelliler"): the names the
// character blocked, by name, with a counter; blocking a name, lifting a
// block and a fresh list. Requests only: the rows follow the client's list
// when the host syncs the page. Interface thread only.

#include <QStringList>
#include <QWidget>

#include "ui/page_contracts.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace orvex {

class VavUvoWsClient;

class BlockListTab : public QWidget, public SocialListView {
    Q_OBJECT
public:
    explicit BlockListTab(VavUvoWsClient* client, QWidget* parent = nullptr);

    void sync_from_ws() override;

    void _action_refresh();
    void _action_block();
    void _action_unblock(const QString& name);

    QLabel* lbl_count = nullptr;
    QLineEdit* edt_name = nullptr;
    QTableWidget* table = nullptr;
    QLabel* lbl_cut = nullptr;  // "… N more not shown" under the table

private:
    void _init_ui();
    void _render();
    bool connected() const;

    VavUvoWsClient* ws_ = nullptr;
    QStringList _blocks;
    bool drawn_ = false;
    qint64 drawn_cut_ = 0;
};

}  // namespace orvex
