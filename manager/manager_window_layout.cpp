// The window's widget tree: header, body (action row and card list),
// footer, and the window's fixed dark sheet.

#include <QChildEvent>
#include <QScrollBar>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "manager/character_card.h"
#include "manager/manager_window.h"
#include "ui/loose_icon.h"

namespace orvex {

namespace {

// Builds the window once from top to bottom and gives it one dark look. _build_ui creates the
// header, body and footer, keeps the widgets that other methods fill in, and connects the buttons
// last. The sheet is set on the separate parts rather than on the whole window, while childEvent
// hands it to dialogs and other top-level children as they appear. The card area starts empty:
// _rebuild_groups fills groups_layout, so _build_ui has to run before it.
const char* WINDOW_SHEET =
    "QMainWindow, QWidget { background:#11131B; color:#F1F5F9; font-family:'Segoe UI', sans-serif; }"
    "QFrame#topHeader { background:#161924; border-bottom:1px solid #23283A; }"
    "QScrollArea { border:none; background:transparent; }"
    "QPushButton { background:#1A1E2C; color:#E2E8F0; border:1px solid #2D3348; border-radius:6px;"
    " padding:6px 13px; font-weight:600; font-size:12px; }"
    "QPushButton:hover { background:#23293C; color:#FFFFFF; border-color:#3E4763; }"
    "QPushButton#btnStartAll { background:#3B82F6; color:#FFFFFF; border:1px solid #60A5FA; font-weight:700; }"
    "QPushButton#btnStartAll:hover { background:#2563EB; }"
    "QPushButton#btnStopAll { background:#181B26; color:#F87171; border:1px solid #EF4444; font-weight:700; }"
    "QPushButton#btnStopAll:hover { background:#EF4444; color:#FFFFFF; }";

// The button gets no text here. The object name is what the sheet's id rules match; without one
// only the general QPushButton rules apply.
QPushButton* make_button(QWidget* parent, const char* object_name = nullptr) {
    auto* b = new QPushButton(parent);
    b->setCursor(Qt::PointingHandCursor);
    if (object_name) b->setObjectName(QString::fromLatin1(object_name));
    return b;
}

}  // namespace

// Waits for ChildPolished because at ChildAdded the child may not be fully constructed, and the
// cast to QWidget could fail.
void OrvexManagerWindow::childEvent(QChildEvent* event) {
    QMainWindow::childEvent(event);
    if (event->type() != QEvent::ChildPolished) return;
    auto* w = qobject_cast<QWidget*>(event->child());
    // Only children that are windows themselves, such as dialogs, are handled; embedded widgets
    // get their sheet in _build_ui.
    if (!w || !w->isWindow()) return;
    const QString sheet = QString::fromLatin1(WINDOW_SHEET);
    // The common sheet goes in front so that a dialog's own rules, coming later, win at equal
    // specificity: its QDialog background #141722 beats the QWidget background #11131B. The prefix
    // test stops a further polish event from adding the sheet twice.
    if (!w->styleSheet().startsWith(sheet)) w->setStyleSheet(sheet + w->styleSheet());
}

// Looks for a loose file in the user's folder first and turns to the asset pack if there is none.
// The result can still be null, which the caller has to test.
QPixmap OrvexManagerWindow::header_icon() {
    QPixmap pm;
    const QString loose = join_path(get_user_dir(), {QStringLiteral("ui"), QStringLiteral("icons"),
                                                     QStringLiteral("orvex_manager_icon.png")});
    // Read through the one reader: a FIFO there never holds the window.
    if (QFileInfo::exists(loose))
        pm = loose_pixmap(loose);
    else
        pm = ASSETS().load_pixmap(QStringLiteral("ui/icons/orvex_manager_icon.png"));
    // Also catches a loose file that exists but gives no picture: the general icon is used then,
    // without trying the pack's manager icon.
    if (pm.isNull()) pm = ASSETS().load_pixmap(QStringLiteral("ui/icons/orvex_icon.png"));
    return pm;
}

void OrvexManagerWindow::_build_ui() {
    const QString sheet = QString::fromLatin1(WINDOW_SHEET);
    {
        // Starts from the current palette and changes two roles, using the same colours as the
        // sheet's first rule, so areas painted from the palette match the styled ones.
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0x11131B));
        pal.setColor(QPalette::WindowText, QColor(0xF1F5F9));
        setPalette(pal);
    }
    auto* cw = new QWidget(this);
    setCentralWidget(cw);
    auto* root = new QVBoxLayout(cw);
    // No margins or spacing here, so that the header and footer reach the window's edges; the body
    // sets its own.
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Header.
    auto* hdr = new QFrame(cw);
    hdr->setObjectName(QStringLiteral("topHeader"));
    hdr->setStyleSheet(sheet);
    auto* hl = new QHBoxLayout(hdr);
    hl->setContentsMargins(18, 12, 18, 12);
    hl->setSpacing(12);
    ico_lbl = new QLabel(hdr);
    ico_lbl->setObjectName(QStringLiteral("ico_lbl"));
    ico_lbl->setFixedSize(36, 36);
    // Any picture is stretched to the fixed 36 by 36 pixels, so one that is not square would be
    // distorted.
    ico_lbl->setScaledContents(true);
    // The header's sheet also reaches its children, and its QWidget rule would paint a #11131B box
    // behind the icon on the #161924 header. The labels below clear their background for the same
    // reason.
    ico_lbl->setStyleSheet(QStringLiteral("background:transparent;"));
    if (const QPixmap pm = header_icon(); !pm.isNull()) ico_lbl->setPixmap(pm);
    hl->addWidget(ico_lbl);
    auto* title_col = new QVBoxLayout;
    title_col->setSpacing(1);
    lbl_app_title = new QLabel(QStringLiteral("ORVEX Manager"), hdr);
    lbl_app_title->setStyleSheet(
        QStringLiteral("font-size:16px; font-weight:800; color:#FACC15; background:transparent;"));
    lbl_app_sub = new QLabel(hdr);
    lbl_app_sub->setStyleSheet(QStringLiteral("font-size:11px; color:#94A3B8; background:transparent;"));
    title_col->addWidget(lbl_app_title);
    title_col->addWidget(lbl_app_sub);
    hl->addLayout(title_col);
    // Takes the spare width, which pushes the three buttons to the right edge.
    hl->addStretch();
    btn_notifs = make_button(hdr);
    btn_settings = make_button(hdr);
    btn_exit = make_button(hdr);
    hl->addWidget(btn_notifs);
    hl->addWidget(btn_settings);
    hl->addWidget(btn_exit);
    root->addWidget(hdr);

    // Body.
    auto* body = new QVBoxLayout;
    body->setContentsMargins(18, 12, 18, 10);
    body->setSpacing(12);
    auto* act_bar = new QWidget(cw);
    act_bar->setStyleSheet(sheet);
    auto* act_row = new QHBoxLayout(act_bar);
    act_row->setContentsMargins(0, 0, 0, 0);
    act_row->setSpacing(8);
    lbl_sec_multi = new QLabel(act_bar);
    lbl_sec_multi->setStyleSheet(
        QStringLiteral("font-size:14px; font-weight:700; color:#F1F5F9; background:transparent;"));
    act_row->addWidget(lbl_sec_multi);
    act_row->addStretch();
    btn_add = make_button(act_bar);
    btn_remove = make_button(act_bar);
    // These two names must match the sheet's #btnStartAll and #btnStopAll rules; with another name
    // the button falls back to the plain grey look.
    btn_start_all = make_button(act_bar, "btnStartAll");
    btn_stop_all = make_button(act_bar, "btnStopAll");
    for (QPushButton* b : {btn_add, btn_remove, btn_start_all, btn_stop_all}) act_row->addWidget(b);
    body->addWidget(act_bar);
    scroll = new QScrollArea(cw);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    // Set on the bars themselves: a sheet on the scroll area would pass down to the host and every
    // card in it.
    scroll->verticalScrollBar()->setStyleSheet(sheet);
    scroll->horizontalScrollBar()->setStyleSheet(sheet);
    // Lets the host follow the viewport's width, so that the cards widen with the window.
    scroll->setWidgetResizable(true);
    // Has no parent yet; setWidget below makes the scroll area its owner.
    groups_host = new QWidget;
    groups_host->setObjectName(QStringLiteral("groupsHost"));
    // The one sheet of every card sits here, with the host's own look.
    groups_host->setAutoFillBackground(false);
    groups_layout = new QVBoxLayout(groups_host);
    groups_layout->setContentsMargins(0, 0, 0, 0);
    groups_layout->setSpacing(12);
    // Holds the place until the first _rebuild_groups, which takes it out and adds its own.
    groups_layout->addStretch();
    // Called after the host has its layout, as QScrollArea requires for the contents to show.
    scroll->setWidget(groups_host);
    // Factor 1 here, and again for the body in the root layout, gives all spare height to the card
    // list; the action row, header and footer keep their own.
    body->addWidget(scroll, 1);
    root->addLayout(body, 1);

    // Footer.
    auto* footer = new QFrame(cw);
    footer->setObjectName(QStringLiteral("footer"));
    // The id rule is more specific than the sheet's QWidget rule, so the footer gets its own
    // background.
    footer->setStyleSheet(sheet + QStringLiteral("QFrame#footer { background:#141722; border-top:1px solid #222738; }"));
    auto* fl = new QHBoxLayout(footer);
    fl->setContentsMargins(16, 6, 16, 6);
    lbl_footer_status = new QLabel(footer);
    // Text with markup characters in it, such as a profile's name, is shown as typed and not
    // interpreted.
    lbl_footer_status->setTextFormat(Qt::PlainText);
    lbl_footer_status->setStyleSheet(QStringLiteral("font-size:11px; color:#94A3B8; background:transparent;"));
    lbl_footer_slots = new QLabel(footer);
    lbl_footer_slots->setStyleSheet(
        QStringLiteral("font-size:11px; color:#38BDF8; font-weight:700; background:transparent;"));
    fl->addWidget(lbl_footer_status);
    fl->addStretch();
    fl->addWidget(lbl_footer_slots);
    root->addWidget(footer);

    connect(btn_notifs, &QPushButton::clicked, this, &OrvexManagerWindow::_open_notifications_dialog);
    connect(btn_settings, &QPushButton::clicked, this, &OrvexManagerWindow::_open_settings_dialog);
    // Goes through the window's close event, just like the title bar's button, so both ways out
    // take the same path.
    connect(btn_exit, &QPushButton::clicked, this, &QWidget::close);
    connect(btn_add, &QPushButton::clicked, this, &OrvexManagerWindow::_add_profile);
    connect(btn_remove, &QPushButton::clicked, this, &OrvexManagerWindow::_remove_selected);
    connect(btn_start_all, &QPushButton::clicked, this, &OrvexManagerWindow::_start_all);
    connect(btn_stop_all, &QPushButton::clicked, this, &OrvexManagerWindow::_stop_all);
}

}  // namespace orvex
