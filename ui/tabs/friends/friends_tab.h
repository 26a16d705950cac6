#pragma once

// The character page's friends sub-page ("👥 Arkadaşlar"): the client's
// friend list, online friends first, with the online counter; adding a
// friend by name, a fresh list, and per friend a whisper, a party
// invitation and a removal. The page only sends requests: its rows change
// when the host syncs it after the server's answer (rows rebuilt only when
// the list changed). The whisper opens one on the chat page through the
// window's hooks; without them it writes the target to the log. Interface
// thread only.

#include <QWidget>
#include <boost/json/array.hpp>
#include <functional>

#include "ui/page_contracts.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace orvex {

class VavUvoWsClient;

class FriendsTab : public QWidget, public SocialListView {
    Q_OBJECT
public:
    struct Hooks {
        // The chat page's whisper (WhisperTarget); empty: none offered.
        std::function<void(const QString&)> prepare_whisper;
        // Shows the chat page; empty: none.
        std::function<void()> show_chat_page;
    };

    explicit FriendsTab(VavUvoWsClient* client, Hooks hooks = {}, QWidget* parent = nullptr);

    void sync_from_ws() override;

    void _action_refresh();
    void _action_add();
    void _action_remove(const QString& name);
    void _action_party_invite(const QString& name);
    void _action_whisper(const QString& name);

    QLabel* lbl_count = nullptr;
    QLineEdit* edt_name = nullptr;
    QTableWidget* table = nullptr;
    QLabel* lbl_cut = nullptr;  // "… N more not shown" under the table

private:
    void _init_ui();
    void _render();
    bool connected() const;

    VavUvoWsClient* ws_ = nullptr;
    Hooks hooks_;
    boost::json::array _friends;
    bool drawn_ = false;
    qint64 drawn_cut_ = 0;
};

}  // namespace orvex
