/*
 * Draws the client's friend list as a table with whisper, party and remove buttons in each row,
 * and sends the matching requests. Data comes in through sync_from_ws, which copies the client's
 * list and cut count when they differ from what was last drawn and lets _render rebuild the rows
 * in the order social::friend_rows gives. Control goes out through the delegate's signal, which
 * hands a row and a button number to one of the actions. Adding, removing and inviting leave the
 * table alone until a later sync brings a changed list.
 */
#include "ui/tabs/friends/friends_tab.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
#include "core/world/qjson.h"
#include "ui/tabs/friends/social_rows.h"
#include "ui/tabs/friends/social_widgets.h"
#include "ui/row_cap.h"
#include "ui/widgets/elided_cells.h"
#include "ui/widgets/row_action_delegate.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// A disabled row button has the theme's disabled pair, not its own face
// (the look's text on its background read at 1.4:1 in the light look).
QString row_look(const char* bg, const char* border) {
    // The disabled rule overrides only the three colours, so a button keeps its padding, radius
    // and font size when it goes from enabled to disabled.
    return QStringLiteral("QPushButton { background:%1; border:1px solid %2; border-radius:4px;"
                          " padding:2px 6px; font-size:11px; color:#FFFFFF; }"
                          " QPushButton:disabled { background:#0B0E16; border-color:#161D2B; color:#7C8BA1; }")
        .arg(QString::fromLatin1(bg), QString::fromLatin1(border));
}

// The buttons of a row, in the order of the delegate's buttons.
enum RowButton { PM, PARTY, REMOVE };

}  // namespace

FriendsTab::FriendsTab(VavUvoWsClient* client, Hooks hooks, QWidget* parent)
    : QWidget(parent), ws_(client), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("friends_tab"));
    _init_ui();
}

void FriendsTab::_init_ui() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(8);
    const social::ActionBar bar = social::make_action_bar(this, social::friends_count_html(0, 0),
                                                          QStringLiteral("Arkadaş eklenecek karakter adını yazın..."));
    lbl_count = bar.count;
    edt_name = bar.name;
    auto* add = social::bar_button(bar.frame, QStringLiteral("➕ Ekle"), "btn_add", "#097456", "#10B981", "#0C725A", 14);
    auto* refresh =
        social::bar_button(bar.frame, QStringLiteral("🔄 Yenile"), "btn_refresh", "#1D4ED8", "#3B82F6", "#2563EB", 12);
    bar.row->addWidget(add);
    bar.row->addWidget(refresh);
    root->addWidget(bar.frame);
    connect(edt_name, &QLineEdit::returnPressed, this, &FriendsTab::_action_add);
    connect(add, &QPushButton::clicked, this, &FriendsTab::_action_add);
    connect(refresh, &QPushButton::clicked, this, &FriendsTab::_action_refresh);

    table = social::make_table(this,
                               {QStringLiteral("Karakter Adı"), QStringLiteral("Durum"),
                                QStringLiteral("Detay (Lv / Kanal / Bölge)"), QStringLiteral("İşlemler")},
                               "#93C5FD");
    QHeaderView* h = table->horizontalHeader();
    // Name and detail share the width that is left once the state and button columns have taken
    // what their contents need.
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    h->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(2, QHeaderView::Stretch);
    // The row's buttons decide the column's width, in every language.
    h->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    // An entry's position here is the number that triggered delivers and the bit that _render
    // sets. Moving an entry without changing RowButton would misdirect clicks: with party in the
    // last place, a click on it would arrive as 2 and remove the friend.
    auto* actions = new RowActionDelegate(table, 3,
                                     {{SourceText("💬 PM"), QStringLiteral("pm")},
                                      {SourceText("🤝 Parti"), QStringLiteral("party")},
                                      {SourceText("✕ Sil"), QStringLiteral("remove")}});
    actions->add_look(QStringLiteral("pm"), row_look("#1E3A8A", "#3B82F6"));
    actions->add_look(QStringLiteral("party"), row_look("#065F46", "#10B981"));
    actions->add_look(QStringLiteral("remove"), row_look("#7F1D1D", "#EF4444"));
    connect(actions, &RowActionDelegate::triggered, this, [this](int row, int button) {
        const QTableWidgetItem* name = table->item(row, 0);
        if (!name) return;
        // nm is a copy, so it stays valid even if the chosen action leads to the table being
        // rebuilt.
        const QString nm = name->data(Qt::UserRole).toString();  // the name itself: the cell may show it cut
        if (button == PM) _action_whisper(nm);
        if (button == PARTY) _action_party_invite(nm);
        if (button == REMOVE) _action_remove(nm);
    });
    root->addWidget(table, 1);
    lbl_cut = make_cut_label(this);
    root->addWidget(lbl_cut);
}

// Guards the requests to the server; it covers a null client as well, so callers need no check of
// their own after it.
bool FriendsTab::connected() const { return ws_ && ws_->requests_reach_server(); }

void FriendsTab::sync_from_ws() {
    if (!ws_) return;
    // The comparison covers the content of the entries, not just the names, so a friend who comes
    // online or changes channel causes a redraw. Until the first draw drawn_ is false, which gets
    // even an empty list rendered once.
    if (drawn_ && ws_->friends_list == _friends && ws_->friends_cut == drawn_cut_) return;  // nothing changed
    drawn_cut_ = ws_->friends_cut;
    _friends = ws_->friends_list;
    _render();
}

// Works from _friends and drawn_cut_ alone, so sync_from_ws has to store both before the call. The
// button mask has one bit per RowButton value: an online friend gets 1 | 2 | 4 = 7, an offline one
// only 4, the remove button.
void FriendsTab::_render() {
    drawn_ = true;
    show_rows_cut(lbl_cut, drawn_cut_);
    const std::vector<social::FriendRow> rows = social::friend_rows(_friends);
    set_source_text(lbl_count, social::friends_count_html(social::online_count(rows), int(rows.size())));
    table->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const social::FriendRow& r = rows[size_t(i)];
        auto* name = new QTableWidgetItem();
        set_outside_text(name, r.name);
        // The rows are sorted, so table row 0 may be the fourth entry of _friends. Actions
        // therefore go by this stored name and never by the row number as an index into the list.
        name->setData(Qt::UserRole, r.name);
        table->setItem(i, 0, name);
        auto* state = new QTableWidgetItem();
        set_source_text(state, SourceText(r.online ? QStringLiteral("🟢 Çevrimiçi") : QStringLiteral("⚪ Çevrimdışı")));
        state->setForeground(QColor(adapt_hex(r.online ? QStringLiteral("#10B981") : QStringLiteral("#8491A7"))));
        state->setTextAlignment(Qt::AlignCenter);
        table->setItem(i, 1, state);
        auto* detail = new QTableWidgetItem();
        set_outside_text(detail, r.detail, text::SHOWN_TEXT_CHARS);
        table->setItem(i, 2, detail);

        // Whispers and invitations need her online; removing works always.
        set_row_actions(table, i, 3, (r.online ? (1U << PM) | (1U << PARTY) : 0U) | (1U << REMOVE));
    }
}

void FriendsTab::_action_refresh() {
    if (connected()) ws_->request_friends_list();
}

// The field is cleared as soon as the request is handed over, without waiting for the server's
// answer. With a blank name or no connection nothing is sent and the text stays.
void FriendsTab::_action_add() {
    const QString name = edt_name->text().trimmed();
    if (name.isEmpty() || !connected()) return;
    ws_->add_friend(to_json_string(name));
    edt_name->clear();
}

void FriendsTab::_action_remove(const QString& name) {
    if (connected()) ws_->remove_friend(to_json_string(name));
}

// Only the connection is checked here; that the friend must be online is a rule kept by the button
// mask in _render.
void FriendsTab::_action_party_invite(const QString& name) {
    if (connected()) ws_->invite_party(to_json_string(name));
}

// Sends nothing to the server itself, so it does not ask connected(). The prepare_whisper hook
// decides the path: when it is set, it gets the unaltered name, and show_chat_page is optional.
// When it is empty, show_chat_page is not called either and the target goes to the log as plain
// text, provided there is a client.
void FriendsTab::_action_whisper(const QString& name) {
    if (hooks_.prepare_whisper) {
        // The chat page first, so its message line can take the focus.
        if (hooks_.show_chat_page) hooks_.show_chat_page();
        hooks_.prepare_whisper(name);
        return;
    }
    if (ws_) ws_->log(SourceText(QStringLiteral("[💬 PM] Fısıltı hedefi: {1}"), {plain(text::plain_line(name))}));
}

}  // namespace orvex
