#include "ui/tabs/friends/social_widgets.h"

#include "ui/window_translator.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace orvex::social {

ActionBar make_action_bar(QWidget* parent, const SourceText& count_html, const QString& placeholder) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("action_bar"));
    frame->setStyleSheet(
        QStringLiteral("QFrame#action_bar { background:#0B1222; border:1px solid #1E293B; border-radius:8px; }"));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    auto* count = new QLabel(frame);
    count->setObjectName(QStringLiteral("lbl_count"));
    count->setTextFormat(Qt::RichText);
    set_source_text(count, count_html);
    count->setStyleSheet(QStringLiteral("border:none; background:transparent;"));
    row->addWidget(count);
    row->addSpacing(8);
    auto* name = new QLineEdit(frame);
    name->setObjectName(QStringLiteral("edt_name"));
    name->setPlaceholderText(placeholder);
    name->setStyleSheet(QStringLiteral("QLineEdit { background:#070B15; color:#F8FAFC; border:1px solid #243556;"
                                       " border-radius:6px; padding:5px 10px; }"));
    row->addWidget(name, 1);
    return {frame, row, count, name};
}

QPushButton* bar_button(QWidget* parent, const QString& text, const char* object_name, const char* bg,
                        const char* border, const char* hover, int pad_x) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(object_name));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background:%1; border:1px solid %2; border-radius:6px;"
                                    " padding:5px %4px; font-weight:bold; color:#FFFFFF; }"
                                    " QPushButton:hover { background:%3; }")
                         .arg(QString::fromLatin1(bg), QString::fromLatin1(border), QString::fromLatin1(hover))
                         .arg(pad_x));
    return b;
}

QTableWidget* make_table(QWidget* parent, const QStringList& headers, const char* header_colour) {
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QStringLiteral("table"));
    t->setHorizontalHeaderLabels(headers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setVisible(false);
    t->setProperty(NO_I18N_CELLS_PROP, true);  // other players' names
    t->setStyleSheet(QStringLiteral("QTableWidget { background:#070B15; color:#F1F5F9; border:1px solid #1E293B;"
                                    " border-radius:8px; gridline-color:#131C31; }"
                                    " QHeaderView::section { background:#0D1528; color:%1; border:none;"
                                    " border-bottom:1px solid #1E293B; padding:6px; font-weight:bold; }")
                         .arg(QString::fromLatin1(header_colour)));
    return t;
}

}  // namespace orvex::social
