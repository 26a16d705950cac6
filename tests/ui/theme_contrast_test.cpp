// Every text reads at 4.5:1 or more on what it is drawn on, in both looks:
// the palette's role pairs computed directly; a probe window with every
// kind of widget and state the sheets colour, rendered and measured; and
// the item log and pick-up tables filled, measured row by row; and the
// tables whose cells hold several drawn buttons, caption by caption.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include "tests/ui/contrast_probe.h"
#include "tests/ui/page_walk.h"
#include "ui/tabs/alchemy/alchemy_slot_button.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/scoped_look.h"
#include "tests/ui/tabs/loot/loot_fixture.h"
#include "tests/ui/tabs/skills/skills_tab_fixture.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/ui/scoped_language.h"
#include "ui/tabs/alchemy/alchemy_tab.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/tabs/friends/friends_tab.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/tabs/pets/pets_tab.h"
#include "ui/tabs/shop/shop_cards.h"
#include "ui/tabs/taxi/taxi_tab.h"
#include "ui/window_translator.h"
#include "ui/tabs/item_logs/item_logs_tab.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/tabs/loot/loot_tab.h"
#include "ui/tabs/rankings/rankings_tab.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/theme.h"

using namespace orvex;
using namespace orvex::test;

namespace {

Rgb rgb(const QColor& c) { return Rgb{c.red(), c.green(), c.blue()}; }

const char* look_name(bool light) { return light ? "light" : "dark"; }

// The program's start (the dark look, palette and sheet) and, for the
// light look, the switch the View menu makes over the window's tree.
void start_in(bool light, QWidget* root) {
    set_application_look(qApp, false);
    apply_app_theme(qApp, root, QStringLiteral("dark"));
    if (light) apply_app_theme(qApp, root, QStringLiteral("light"));
    QApplication::processEvents();
}

QString joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

class ThemeContrast : public ::testing::Test {
private:
    ScopedLook look_;
};

// Widgets that open what they draw from to the test.
class ProbeGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;
    QRect title_rect() const {
        QStyleOptionGroupBox o;
        initStyleOption(&o);
        return style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, this);
    }
};

class ProbeComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    QRect field_rect() const {
        QStyleOptionComboBox o;
        initStyleOption(&o);
        return style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, this);
    }
};

// One of each kind of widget, in each state the sheets colour.
struct ProbeWindow {
    QMainWindow window;
    std::vector<Blankable> blankables;
    // Read by area: (where, widget, rect in the widget).
    struct Area {
        QString where;
        QWidget* widget;
        QRect rect;
    };
    std::vector<Area> areas;
    std::vector<QAbstractItemView*> views;
    QTabWidget* tabs = nullptr;
    ProbeComboBox* combo = nullptr;
    ProbeGroupBox* group = nullptr;

    template <typename W>
    W* add(QGridLayout* grid, W* w, int row, int col) {
        grid->addWidget(w, row, col);
        return w;
    }

    void blank_text(QLabel* l, const QString& where) {
        const QString t = l->text();
        blankables.push_back({where, t, l, QRect(), [l] { l->setText(QString()); }, [l, t] { l->setText(t); }});
    }
    void blank_text(QAbstractButton* b, const QString& where) {
        const QString t = b->text();
        blankables.push_back({where, t, b, QRect(), [b] { b->setText(QString()); }, [b, t] { b->setText(t); }});
    }

    ProbeWindow() {
        auto* central = new QWidget;
        auto* grid = new QGridLayout(central);
        window.setCentralWidget(central);
        int row = 0;

        blank_text(add(grid, new QLabel(QStringLiteral("Window text")), row, 0), QStringLiteral("label"));
        auto* gold = add(grid, new QLabel(QStringLiteral("Seal of Star")), row, 1);
        gold->setStyleSheet(QStringLiteral("color: #FACC15; font-weight: bold;"));
        blank_text(gold, QStringLiteral("page colour (seal gold)"));
        auto* rich = add(grid,
                         new QLabel(QStringLiteral("<span style='color:#EF4444'>HP 120</span> "
                                                   "<span style='color:#38BDF8'>EXP 45%</span>")),
                         row, 2);
        blank_text(rich, QStringLiteral("rich text (HP red, EXP blue)"));
        auto* dim = add(grid, new QLabel(QStringLiteral("Secondary")), row, 3);
        dim->setStyleSheet(QStringLiteral("color: #8491A7; font-size: 11px;"));
        blank_text(dim, QStringLiteral("page colour (slate)"));
        ++row;

        // Push buttons of each class in each state.
        const char* classes[] = {"", "action-btn", "green-btn", "red-btn"};
        for (const char* cls : classes) {
            const QString name = *cls ? QString::fromLatin1(cls) : QStringLiteral("button");
            int col = 0;
            for (const char* state : {"normal", "hover", "pressed", "disabled"}) {
                auto* b = add(grid, new QPushButton(QStringLiteral("Start %1").arg(QLatin1String(state))), row, col++);
                if (*cls) b->setProperty("class", QString::fromLatin1(cls));
                const QString s = QString::fromLatin1(state);
                if (s == u"hover") b->setAttribute(Qt::WA_UnderMouse, true);
                if (s == u"pressed") b->setDown(true);
                if (s == u"disabled") b->setEnabled(false);
                blank_text(b, name + u' ' + s);
            }
            ++row;
        }
        for (const char* cls : {"nav-btn", "subtab-btn"}) {
            int col = 0;
            for (const char* state : {"normal", "checked", "disabled"}) {
                auto* b = add(grid, new QPushButton(QStringLiteral("Page %1").arg(QLatin1String(state))), row, col++);
                b->setProperty("class", QString::fromLatin1(cls));
                b->setCheckable(true);
                const QString s = QString::fromLatin1(state);
                if (s == u"checked") b->setChecked(true);
                if (s == u"disabled") b->setEnabled(false);
                blank_text(b, QString::fromLatin1(cls) + u' ' + s);
            }
            ++row;
        }

        // Check and radio boxes, on and off.
        {
            auto* c = add(grid, new QCheckBox(QStringLiteral("Check")), row, 0);
            c->setChecked(true);
            blank_text(c, QStringLiteral("check box"));
            auto* cd = add(grid, new QCheckBox(QStringLiteral("Check off")), row, 1);
            cd->setEnabled(false);
            blank_text(cd, QStringLiteral("check box disabled"));
            blank_text(add(grid, new QRadioButton(QStringLiteral("Radio")), row, 2), QStringLiteral("radio"));
            auto* rd = add(grid, new QRadioButton(QStringLiteral("Radio off")), row, 3);
            rd->setEnabled(false);
            blank_text(rd, QStringLiteral("radio disabled"));
            ++row;
        }

        // A card with its title and a label inside.
        group = add(grid, new ProbeGroupBox(QStringLiteral("CARD TITLE")), row, 0);
        {
            auto* in = new QVBoxLayout(group);
            auto* l = new QLabel(QStringLiteral("Inside a card"));
            in->addWidget(l);
            blank_text(l, QStringLiteral("label in a card"));
        }
        // Fields: text, place-holder, disabled; a spin box; a combo box.
        {
            auto* e = add(grid, new QLineEdit(QStringLiteral("Typed text")), row, 1);
            blankables.push_back({QStringLiteral("line edit"), e->text(), e, QRect(), [e] { e->setText(QString()); },
                                  [e] { e->setText(QStringLiteral("Typed text")); }});
            auto* p = add(grid, new QLineEdit, row, 2);
            p->setPlaceholderText(QStringLiteral("Search items"));
            blankables.push_back({QStringLiteral("place-holder"), p->placeholderText(), p, QRect(),
                                  [p] { p->setPlaceholderText(QString()); },
                                  [p] { p->setPlaceholderText(QStringLiteral("Search items")); }});
            auto* d = add(grid, new QLineEdit(QStringLiteral("Off")), row, 3);
            d->setEnabled(false);
            blankables.push_back({QStringLiteral("line edit disabled"), d->text(), d, QRect(),
                                  [d] { d->setText(QString()); }, [d] { d->setText(QStringLiteral("Off")); }});
            ++row;
        }
        {
            auto* s = add(grid, new QSpinBox, row, 0);
            s->setRange(0, 999);
            s->setValue(120);
            areas.push_back({QStringLiteral("spin box"), s->findChild<QLineEdit*>(), QRect()});
            auto* sd = add(grid, new QSpinBox, row, 1);
            sd->setValue(7);
            sd->setEnabled(false);
            areas.push_back({QStringLiteral("spin box disabled"), sd->findChild<QLineEdit*>(), QRect()});
            combo = add(grid, new ProbeComboBox, row, 2);
            combo->addItems({QStringLiteral("Gold market"), QStringLiteral("Silk market"), QStringLiteral("Off")});
            auto* progress = add(grid, new QProgressBar, row, 3);
            progress->setValue(40);
            blankables.push_back({QStringLiteral("progress bar"), QStringLiteral("40%"), progress, QRect(),
                                  [progress] { progress->setTextVisible(false); },
                                  [progress] { progress->setTextVisible(true); }});
            ++row;
        }
        // The character bars, full (the figure on the chunk) and empty (on
        // the groove).
        {
            int col = 0;
            for (const char* name : {"hpBar", "mpBar", "expBar", "zerkBar"}) {
                for (const int value : {100, 0}) {
                    auto* bar = add(grid, new QProgressBar, row + (value ? 0 : 1), col);
                    bar->setObjectName(QString::fromLatin1(name));
                    bar->setValue(value);
                    const QString where = QStringLiteral("%1 at %2").arg(QLatin1String(name)).arg(value);
                    blankables.push_back({where, QString::number(value), bar, QRect(),
                                          [bar] { bar->setTextVisible(false); }, [bar] { bar->setTextVisible(true); }});
                }
                ++col;
            }
            row += 2;
        }

        // Tabs: selected, not selected, disabled.
        tabs = new QTabWidget;
        tabs->addTab(new QWidget, QStringLiteral("Selected"));
        tabs->addTab(new QWidget, QStringLiteral("Other"));
        tabs->addTab(new QWidget, QStringLiteral("Off"));
        tabs->setTabEnabled(2, false);
        tabs->setMinimumWidth(300);
        grid->addWidget(tabs, row, 0, 1, 2);

        // Rows: base, alternate, selected with and without focus, disabled.
        auto table = [&](const QString& name, int r, int c) {
            auto* t = new QTableWidget(4, 2);
            t->setObjectName(name);
            t->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Count")});
            t->setAlternatingRowColors(true);
            t->verticalHeader()->setVisible(false);
            t->setSelectionBehavior(QAbstractItemView::SelectRows);
            for (int i = 0; i < 4; ++i) {
                t->setItem(i, 0, new QTableWidgetItem(QStringLiteral("Row %1").arg(i)));
                t->setItem(i, 1, new QTableWidgetItem(QString::number(i * 7)));
            }
            t->selectRow(2);
            t->setMinimumHeight(150);
            grid->addWidget(t, r, c);
            views.push_back(t);
            return t;
        };
        ++row;
        table(QStringLiteral("table_focused"), row, 0)->setFocus();
        table(QStringLiteral("table_unfocused"), row, 1)->setFocusPolicy(Qt::NoFocus);
        table(QStringLiteral("table_disabled"), row, 2)->setEnabled(false);
        {
            auto* tree = new QTreeWidget;
            tree->setObjectName(QStringLiteral("tree"));
            tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Level")});
            tree->setAlternatingRowColors(true);
            for (int i = 0; i < 4; ++i)
                tree->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Member %1").arg(i), QString::number(40 + i)}));
            tree->setCurrentItem(tree->topLevelItem(1));
            grid->addWidget(tree, row, 3);
            views.push_back(tree);
        }
        ++row;
        {
            auto* list = new QListWidget;
            list->setObjectName(QStringLiteral("list"));
            list->setAlternatingRowColors(true);
            list->addItems({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")});
            list->setCurrentRow(1);
            list->setMinimumHeight(90);
            grid->addWidget(list, row, 0);
            views.push_back(list);
            auto* console = new QPlainTextEdit;
            console->setObjectName(QStringLiteral("console"));
            console->setReadOnly(true);
            const QString lines = QStringLiteral("[10:00:01] Connected\n[10:00:02] Bot started");
            console->setPlainText(lines);
            grid->addWidget(console, row, 1, 1, 2);
            blankables.push_back({QStringLiteral("log console"), lines, console->viewport(), QRect(),
                                  [console] { console->clear(); }, [console, lines] { console->setPlainText(lines); }});
        }

        auto* file = window.menuBar()->addMenu(QStringLiteral("File"));
        file->addAction(QStringLiteral("Quit"));
        window.statusBar()->showMessage(QStringLiteral("Status: Ready"));
        auto* tile = new QLabel(QStringLiteral("Gold 1,200"));
        window.statusBar()->addPermanentWidget(tile);
        blank_text(tile, QStringLiteral("status bar label"));
        QStatusBar* bar = window.statusBar();
        blankables.push_back({QStringLiteral("status bar message"), QStringLiteral("Status: Ready"), bar, QRect(),
                              [bar] { bar->clearMessage(); },
                              [bar] { bar->showMessage(QStringLiteral("Status: Ready")); }});
        window.resize(1000, 900);
    }

    // Areas known only once the window is laid out.
    void lay_out_areas() {
        for (Blankable& b : blankables)
            if (b.area.isEmpty()) b.area = b.widget->rect();
        for (Area& a : areas)
            if (a.rect.isEmpty()) a.rect = a.widget->rect();
        const int inset = 3;
        QTabBar* bar = tabs->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            areas.push_back({QStringLiteral("tab ") + bar->tabText(i), bar,
                             bar->tabRect(i).adjusted(inset, inset, -inset, -inset)});
        areas.push_back({QStringLiteral("group title"), group, group->title_rect().adjusted(2, 2, -2, -2)});
        areas.push_back({QStringLiteral("combo field"), combo, combo->field_rect().adjusted(1, 1, -1, -1)});
        for (QAbstractItemView* v : views) {
            auto* header = v->findChild<QHeaderView*>();
            if (!header || !header->isVisible() || header->orientation() != Qt::Horizontal) continue;
            for (int i = 0; i < header->count(); ++i)
                areas.push_back({widget_path(v) + QStringLiteral(" header %1").arg(i), header,
                                 QRect(header->sectionViewportPosition(i), 0, header->sectionSize(i), header->height())
                                     .adjusted(inset, inset, -inset, -inset)});
        }
        QMenuBar* mb = window.menuBar();
        for (QAction* a : mb->actions())
            areas.push_back({QStringLiteral("menu bar ") + a->text(), mb, mb->actionGeometry(a).adjusted(2, 2, -2, -2)});
    }
};

// Reads `areas` on a render of `window`, adding to `out`.
void read_areas(QWidget* window, const std::vector<ProbeWindow::Area>& areas, std::vector<TextReading>& out) {
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const ProbeWindow::Area& a : areas) {
        const QRect r(a.widget->mapTo(window, a.rect.topLeft()), a.rect.size());
        TextReading t = read_area(image, r);
        t.where = a.where;
        out.push_back(t);
    }
}

}  // namespace

TEST_F(ThemeContrast, PaletteRolePairsReadInBothLooks) {
    struct Pair {
        const char* what;
        QPalette::ColorGroup group;
        QPalette::ColorRole fg;
        QPalette::ColorRole bg;
    };
    const Pair pairs[] = {
        {"Text/Base", QPalette::Active, QPalette::Text, QPalette::Base},
        {"Text/AlternateBase", QPalette::Active, QPalette::Text, QPalette::AlternateBase},
        {"Text/AlternateBase inactive", QPalette::Inactive, QPalette::Text, QPalette::AlternateBase},
        {"HighlightedText/Highlight", QPalette::Active, QPalette::HighlightedText, QPalette::Highlight},
        {"HighlightedText/Highlight without focus", QPalette::Inactive, QPalette::HighlightedText, QPalette::Highlight},
        {"disabled Text/Base", QPalette::Disabled, QPalette::Text, QPalette::Base},
        {"disabled Text/AlternateBase", QPalette::Disabled, QPalette::Text, QPalette::AlternateBase},
        {"disabled ButtonText/Button", QPalette::Disabled, QPalette::ButtonText, QPalette::Button},
        {"disabled WindowText/Window", QPalette::Disabled, QPalette::WindowText, QPalette::Window},
        {"ToolTipText/ToolTipBase", QPalette::Active, QPalette::ToolTipText, QPalette::ToolTipBase},
        {"PlaceholderText/Base", QPalette::Active, QPalette::PlaceholderText, QPalette::Base},
        {"WindowText/Window", QPalette::Active, QPalette::WindowText, QPalette::Window},
        {"ButtonText/Button", QPalette::Active, QPalette::ButtonText, QPalette::Button},
        {"Link/Base", QPalette::Active, QPalette::Link, QPalette::Base},
    };
    for (const bool light : {false, true}) {
        set_application_look(qApp, light);
        const QPalette p = QApplication::palette();
        for (const Pair& c : pairs) {
            const double ratio = contrast_ratio(rgb(p.color(c.group, c.fg)), rgb(p.color(c.group, c.bg)));
            EXPECT_GE(ratio, MIN_TEXT_CONTRAST) << look_name(light) << ' ' << c.what << ": "
                                                << p.color(c.group, c.fg).name().toStdString() << " on "
                                                << p.color(c.group, c.bg).name().toStdString();
        }
        // Alternate rows are the look's own, never the style's default grey.
        EXPECT_NE(p.color(QPalette::AlternateBase), QColor(0xF7, 0xF7, 0xF7)) << look_name(light);
        EXPECT_EQ(p.color(QPalette::AlternateBase).lightness() > 128, light) << look_name(light);
    }
}

TEST_F(ThemeContrast, EveryKindOfWidgetAndStateReadsInBothLooks) {
    for (const bool light : {false, true}) {
        ProbeWindow probe;
        probe.window.show();
        start_in(light, &probe.window);
        probe.lay_out_areas();

        std::vector<TextReading> readings = read_blankables(&probe.window, probe.blankables);
        read_areas(&probe.window, probe.areas, readings);
        const QImage image = probe.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QAbstractItemView* v : probe.views) {
            const std::vector<TextReading> rows = read_view_rows(&probe.window, image, v);
            EXPECT_FALSE(rows.empty()) << widget_path(v).toStdString();
            readings.insert(readings.end(), rows.begin(), rows.end());
        }

        // The combo's pop-up, with its current row highlighted.
        probe.combo->showPopup();
        QApplication::processEvents();
        QWidget* popup = probe.combo->view()->window();
        ASSERT_TRUE(popup->isVisible());
        const std::vector<TextReading> popup_rows =
            read_view_rows(popup, popup->grab().toImage().convertToFormat(QImage::Format_RGB32), probe.combo->view());
        EXPECT_EQ(popup_rows.size(), 3u);
        readings.insert(readings.end(), popup_rows.begin(), popup_rows.end());
        probe.combo->hidePopup();

        // A menu: an item, the selected one, a disabled one.
        QMenu menu(&probe.window);
        menu.addAction(QStringLiteral("Open the map"));
        QAction* chosen = menu.addAction(QStringLiteral("Start the bot"));
        menu.addAction(QStringLiteral("Not now"))->setEnabled(false);
        menu.popup(probe.window.mapToGlobal(QPoint(40, 40)));
        QApplication::processEvents();
        menu.setActiveAction(chosen);
        QApplication::processEvents();
        std::vector<ProbeWindow::Area> menu_areas;
        for (QAction* a : menu.actions())
            menu_areas.push_back({QStringLiteral("menu ") + a->text(), &menu, menu.actionGeometry(a).adjusted(2, 2, -2, -2)});
        read_areas(&menu, menu_areas, readings);
        menu.close();

        // The menu bar's item while its menu is open.
        {
            QMenuBar* mb = probe.window.menuBar();
            QAction* file = mb->actions().front();
            mb->setActiveAction(file);
            QApplication::processEvents();
            read_areas(&probe.window,
                       {{QStringLiteral("menu bar item selected"), mb, mb->actionGeometry(file).adjusted(2, 2, -2, -2)}},
                       readings);
            if (QMenu* open = file->menu()) open->close();
            mb->setActiveAction(nullptr);
            QApplication::processEvents();
        }

        // A tool tip.
        QToolTip::showText(probe.window.mapToGlobal(QPoint(60, 60)), QStringLiteral("Seal of Star drops alert"),
                           &probe.window);
        QApplication::processEvents();
        QWidget* tip = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("QTipLabel")) tip = w;
        ASSERT_NE(tip, nullptr);
        read_areas(tip, {{QStringLiteral("tool tip"), tip, tip->rect().adjusted(4, 4, -4, -4)}}, readings);
        QToolTip::hideText();

        const QStringList faint = faint_texts(readings);
        EXPECT_TRUE(faint.isEmpty()) << look_name(light) << " look:\n" << joined(faint).toStdString();
        EXPECT_GT(readings.size(), 60u);
        // The selected states were really drawn: one the style did not
        // apply would read as the plain item and pass unseen. (A button's
        // hover and press are not drawn on a grab; the sheets' own rules
        // for them are read below, in ApplicationSheetStates.)
        const auto reading = [&](const QString& where) {
            for (const TextReading& t : readings)
                if (t.where == where) return t;
            ADD_FAILURE() << "no reading " << where.toStdString();
            return TextReading{};
        };
        EXPECT_NE(reading(QStringLiteral("menu bar item selected")).bg, reading(QStringLiteral("menu bar File")).bg)
            << look_name(light);
        EXPECT_NE(reading(QStringLiteral("menu Start the bot")).bg, reading(QStringLiteral("menu Open the map")).bg)
            << look_name(light);
        // Row 2 is selected in each table, with and without focus.
        for (const char* table : {"table_focused", "table_unfocused"}) {
            const auto cell_bg = [&](int r) {
                for (const TextReading& t : readings)
                    if (t.where.contains(QLatin1String(table)) && t.where.endsWith(QStringLiteral("[row %1 col 0]").arg(r)))
                        return t.bg;
                ADD_FAILURE() << "no cell of " << table << " row " << r;
                return QColor();
            };
            EXPECT_NE(cell_bg(2), cell_bg(0)) << look_name(light) << ' ' << table;
        }
    }
}

TEST_F(ThemeContrast, TheItemLogReadsOnEveryRowInBothLooks) {
    for (const bool light : {false, true}) {
        TurkishTexts turkish;
        QWidget window;
        ItemLogsTab::Hooks h;
        h.window = &window;
        h.now = [] { return 5000.0; };
        h.raise_alert = [](const DesktopAlert&, QSystemTrayIcon*, QWidget*) { return DesktopAlertSteps{}; };
        auto* tab = new ItemLogsTab(nullptr, std::move(h), &window);
        auto* lay = new QVBoxLayout(&window);
        lay->addWidget(tab);
        tab->chk_sos_notify->setChecked(false);
        tab->add_drop(QStringLiteral("Iron Sword"), QStringLiteral("Silah"), QStringLiteral("Normal"),
                      QStringLiteral("Karakter"));
        tab->add_drop(QStringLiteral("Blue Stone"), QStringLiteral("Taş"), QStringLiteral("Normal"),
                      QStringLiteral("Pet"));
        tab->add_drop(QStringLiteral("Sun Blade"), QStringLiteral("Silah"), QStringLiteral("Seal of Sun"),
                      QStringLiteral("Karakter"));
        tab->add_drop(QStringLiteral("Copper Ring"), QStringLiteral("Aksesuar"), QStringLiteral("Normal"),
                      QStringLiteral("Karakter"));
        tab->add_drop(QStringLiteral("Moon Robe"), QStringLiteral("Zırh"), QStringLiteral("Seal of Moon"),
                      QStringLiteral("Pet"));
        window.resize(1000, 600);
        window.show();
        start_in(light, &window);

        std::vector<TextReading> rows =
            read_view_rows(&window, window.grab().toImage().convertToFormat(QImage::Format_RGB32), tab->table_drops);
        EXPECT_EQ(rows.size(), 25u) << look_name(light);
        // A row selected reads too.
        tab->table_drops->selectRow(1);
        QApplication::processEvents();
        const std::vector<TextReading> selected =
            read_view_rows(&window, window.grab().toImage().convertToFormat(QImage::Format_RGB32), tab->table_drops);
        rows.insert(rows.end(), selected.begin(), selected.end());
        const QStringList faint = faint_texts(rows);
        EXPECT_TRUE(faint.isEmpty()) << look_name(light) << " look:\n" << joined(faint).toStdString();
    }
}

TEST_F(ThemeContrast, ThePickUpTableReadsOnEveryRowInBothLooks) {
    // The demo data set's items: plain, elixir and sealed rows.
    const std::shared_ptr<const LootCatalog> cat = generated_catalog(false);
    for (const bool light : {false, true}) {
        TurkishTexts turkish;
        LootTab tab(nullptr, TabHooks{}, nullptr, LootTab::Sources{cat, [](const QString&) { return QPixmap(); }});
        // Tall enough for ten rows under the switches, which wrap now.
        tab.resize(1200, 800);
        tab.show();
        start_in(light, &tab);
        tab.tbl_items->selectRow(2);
        QApplication::processEvents();

        const std::vector<TextReading> rows =
            read_view_rows(&tab, tab.grab().toImage().convertToFormat(QImage::Format_RGB32), tab.tbl_items);
        EXPECT_GE(rows.size(), 10u * 4u) << look_name(light);
        const QStringList faint = faint_texts(rows);
        EXPECT_TRUE(faint.isEmpty()) << look_name(light) << " look:\n" << joined(faint).toStdString();
    }
}

// Cells of several drawn buttons: every caption, acting or not, reads on
// its own face in both looks (the friends' three, the applications' two).
TEST_F(ThemeContrast, EveryCaptionOfAMultiButtonCellReadsInBothLooks) {
    for (const bool light : {false, true}) {
        TurkishTexts turkish;
        VavUvoWsClient ws{QString()};
        ws.friends_list = boost::json::parse(R"([{"name":"Ayla","online":true},{"name":"Bora","online":false},
                                                 {"name":"Cem","online":true}])")
                              .as_array();
        FriendsTab friends(&ws);
        friends.sync_from_ws();
        PartyTab party(nullptr);
        party.cmb_accept_who->setCurrentIndex(0);
        for (int i = 0; i < 3; ++i)
            party.on_party_application_received(
                boost::json::parse("{\"applicantCharId\":\"a" + std::to_string(i) + "\",\"name\":\"P" +
                                   std::to_string(i) + "\",\"level\":30}")
                    .as_object());
        struct Page {
            QWidget* root;
            QTableWidget* table;
            std::size_t captions;  // the captions drawn in sight
        };
        const Page pages[] = {{&friends, friends.table, 3u * 3u}, {&party, party.table_applications, 3u * 2u}};
        for (const Page& p : pages) {
            p.root->resize(1200, 700);
            p.root->show();
            start_in(light, p.root);
            QApplication::processEvents();
            const std::vector<TextReading> all =
                read_view_rows(p.root, p.root->grab().toImage().convertToFormat(QImage::Format_RGB32), p.table);
            std::vector<TextReading> buttons;
            for (const TextReading& t : all)
                if (t.where.contains(QStringLiteral(" button "))) buttons.push_back(t);
            EXPECT_EQ(buttons.size(), p.captions) << p.table->objectName().toStdString() << " " << look_name(light);
            const QStringList faint = faint_texts(buttons);
            EXPECT_TRUE(faint.isEmpty()) << look_name(light) << " look:\n" << joined(faint).toStdString();
        }
    }
}

namespace {

// The rules of one style sheet: selector -> its declarations (a selector
// list is split; a later rule of the same selector adds to it).
std::map<QString, std::map<QString, QString>> sheet_rules(const QString& sheet) {
    std::map<QString, std::map<QString, QString>> out;
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^}]*)\\}"));
    QString text = sheet;
    text.remove(comment);
    for (auto it = rule.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        std::map<QString, QString> decls;
        for (const QString& d : m.captured(2).split(u';')) {
            const qsizetype colon = d.indexOf(u':');
            if (colon > 0) decls[d.left(colon).trimmed().toLower()] = d.mid(colon + 1).trimmed();
        }
        for (const QString& sel : m.captured(1).split(u','))
            for (const auto& [k, v] : decls) out[sel.trimmed()][k] = v;
    }
    return out;
}

// A plain colour of a declaration ("#abc", "white"); none for gradients,
// "transparent" and the like.
std::optional<QColor> plain_colour(const QString& v) {
    const QString first = v.section(u' ', 0, 0);
    if (!QColor::isValidColorName(first) || first.compare(u"transparent", Qt::CaseInsensitive) == 0) return {};
    return QColor::fromString(first);
}

// Each rule of `sheet` for a state `kinds` matches whose text colour (its
// own, else that of the rule it refines: the same selector without the
// state, then without its sub-control, then without its class, then
// QWidget) reads below 4.5:1 on its background (found the same way), as
// "where selector: fg on bg = ratio". `states` counts the rules read.
QStringList faint_state_rules(const QString& sheet, const QString& where, int& states,
                              const QRegularExpression& kinds) {
    const auto rules = sheet_rules(sheet);
    static const QRegularExpression state(QStringLiteral(":!?(hover|pressed|selected)"));
    static const QRegularExpression sub_control(QStringLiteral("::[\\w-]+"));
    static const QRegularExpression klass(QStringLiteral("\\.[\\w-]+"));
    QStringList faint;
    for (const auto& [sel, decls] : rules) {
        if (!sel.contains(kinds)) continue;
        QStringList chain{sel};
        chain << QString(sel).remove(state);
        chain << QString(chain.back()).remove(sub_control);
        chain << QString(chain.back()).remove(klass);
        chain << QStringLiteral("QWidget");
        const auto resolve = [&](std::initializer_list<const char*> props) -> std::optional<QColor> {
            for (const QString& s : chain) {
                const auto r = rules.find(s);
                if (r == rules.end()) continue;
                for (const char* p : props)
                    if (const auto it = r->second.find(QLatin1String(p)); it != r->second.end())
                        return plain_colour(it->second);
            }
            return std::nullopt;
        };
        const std::optional<QColor> fg = resolve({"color"});
        const std::optional<QColor> bg = resolve({"background-color", "background"});
        if (!fg || !bg) continue;
        ++states;
        const double ratio = contrast_ratio(rgb(*fg), rgb(*bg));
        if (ratio < MIN_TEXT_CONTRAST)
            faint << QStringLiteral("%1 %2: %3 on %4 = %5").arg(where, sel, fg->name(), bg->name()).arg(ratio, 0, 'f', 2);
    }
    return faint;
}

}  // namespace

// The hover and press rules of the pages' own sheets, in both looks: the
// text colour of the state (its own, else the widget rule's) reads at 4.5:1
// on the state's background (its own, else the rule's).
class PageSheetStates : public AcceleratedWorldTest {
private:
    ScopedLook look_;
};

TEST_F(PageSheetStates, HoverAndPressedRulesOfEveryPageReadInBothLooks) {
    MainWindowOptions o = accelerated_options();
    o.page_factories.clear();
    o.hosted_page_factories.clear();
    w.emplace(std::move(o));
    w->show();
    // Selected items take the palette's highlighted text where a page's rule
    // names no colour of its own: only hover and press are read here.
    static const QRegularExpression hover_or_press(QStringLiteral(":(hover|pressed)"));
    for (const bool light : {false, true}) {
        start_in(light, &*w);
        QStringList faint;
        int states = 0;
        for (QWidget* wdg : w->findChildren<QWidget*>())
            if (wdg->styleSheet().contains(u':'))
                faint << faint_state_rules(wdg->styleSheet(), widget_path(wdg), states, hover_or_press);
        faint.removeDuplicates();
        EXPECT_TRUE(faint.isEmpty()) << look_name(light) << " look:\n" << joined(faint).toStdString();
        EXPECT_GT(states, 10) << look_name(light);
    }
}

// The window started in the light look (the look saved from the last run,
// or switched to before the pages were visited): each page is built when
// first shown, in the light look, and every text of it, the captions and
// each view's first row selected too, reads at 4.5:1 or more.
class LightStart : public AcceleratedWorldTest {
private:
    ScopedLook look_;
};

TEST_F(LightStart, EveryPageBuiltInTheLightLookReadsInIt) {
    build_real_pages_window();
    w->_apply_theme_mode(QStringLiteral("light"), false);
    drain();
    QStringList faint;
    int readings = 0;
    QStringList passing;  // faint at one reading only: a live page changed under it
    visit_pages(
        *w,
        [&](const QString& where) {
            drain();
            const std::vector<TextReading> shown = read_window(&*w);
            readings += int(shown.size());
            const QStringList first = faint_texts(shown, MIN_TEXT_CONTRAST, false);
            if (first.isEmpty()) return;
            // The world goes on while the page is read: a text is faint when
            // a second reading of the settled page finds it faint again.
            drain();
            const QStringList again = faint_texts(read_window(&*w), MIN_TEXT_CONTRAST, false);
            for (const QString& f : first) (again.contains(f) ? faint : passing) << where + QStringLiteral(": ") + f;
        },
        true);
    faint.removeDuplicates();
    EXPECT_TRUE(faint.isEmpty()) << faint.size() << " faint texts:\n" << joined(faint).toStdString();
    if (!passing.isEmpty()) std::cout << "faint at one reading only:\n" << joined(passing).toStdString() << "\n";
    EXPECT_GT(readings, 1000);  // the walk read the pages, not an empty shell
}

// Every enabled push button of every page, in both looks: its caption's
// colour reads at the drawn margin (DRAWN_TEXT_CONTRAST) on its face, as
// the sheets give them to the button (its palette once polished): a page's
// own coloured face (a green, a blue, a gold) included, where the screen's
// anti-aliased strokes of an 11-pixel caption read well below the colours'
// own contrast.
TEST_F(PageSheetStates, EveryPagesButtonCaptionReadsOnItsFaceAtTheDrawnMargin) {
    build_real_pages_window();
    for (const bool light : {false, true}) {
        w->_apply_theme_mode(light ? QStringLiteral("light") : QStringLiteral("dark"), false);
        QStringList faint;
        int read = 0;
        visit_pages(
            *w,
            [&](const QString& where) {
                drain();
                for (QPushButton* b : w->findChildren<QPushButton*>()) {
                    if (!b->isVisible() || !b->isEnabled() || b->isFlat()) continue;
                    const QString caption = b->text();
                    if (std::none_of(caption.begin(), caption.end(), [](QChar c) { return c.isLetterOrNumber(); })) continue;
                    const QPalette& p = b->palette();
                    // A gradient face or none of its own (a page's flat
                    // buttons show the page behind): read as painted by the walks.
                    const QBrush face = p.brush(QPalette::Active, QPalette::Button);
                    if (face.style() != Qt::SolidPattern || face.color().alpha() < 255) continue;
                    ++read;
                    const QColor fg = p.color(QPalette::Active, QPalette::ButtonText);
                    const QColor bg = p.color(QPalette::Active, QPalette::Button);
                    const double ratio = contrast_ratio(rgb(fg), rgb(bg));
                    if (ratio < DRAWN_TEXT_CONTRAST)
                        faint << QStringLiteral("%1 %2 '%3': %4 on %5 = %6")
                                     .arg(where, widget_path(b), caption, fg.name(), bg.name())
                                     .arg(ratio, 0, 'f', 2);
                }
            },
            true);
        faint.removeDuplicates();
        EXPECT_TRUE(faint.isEmpty()) << look_name(light) << " look, " << faint.size() << ":\n" << joined(faint).toStdString();
        EXPECT_GT(read, 100) << look_name(light);
    }
}

// The application sheets' own hover, pressed and selected rules in both
// looks: push buttons of every class, menus and the menu bar, list and
// table rows, tabs. (The probe's grab does not draw a button's hover or
// press, so its rendered reading cannot see them.)
TEST_F(ThemeContrast, TheApplicationSheetsStateRulesReadInBothLooks) {
    for (const bool light : {false, true}) {
        int states = 0;
        static const QRegularExpression kinds(QStringLiteral(":(hover|pressed|selected)"));
        const QStringList faint =
            faint_state_rules(application_sheet(light), QString::fromLatin1(look_name(light)), states, kinds);
        EXPECT_TRUE(faint.isEmpty()) << joined(faint).toStdString();
        EXPECT_GE(states, 15) << look_name(light);
    }
}

// The arrows of a spin box's two buttons stand out from the buttons they
// sit on in both looks, enabled or not (a graphic: 3:1). Each button's
// rect is read on a render of a spin box alone in a window styled as the
// program styles it.
TEST_F(ThemeContrast, SpinBoxArrowsStandOutFromTheirButtonsInBothLooks) {
    constexpr double MIN_GRAPHIC_CONTRAST = 3.0;
    for (const bool light : {false, true}) {
        for (const bool enabled : {true, false}) {
            QWidget window;
            auto* lay = new QVBoxLayout(&window);
            auto* spin = new QSpinBox;
            spin->setRange(0, 999);
            spin->setValue(120);  // both buttons can step
            spin->setMinimumSize(120, 30);
            spin->setEnabled(enabled);
            lay->addWidget(spin);
            window.show();
            start_in(light, &window);
            QStyleOptionSpinBox opt;
            opt.initFrom(spin);
            opt.subControls = QStyle::SC_All;
            opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
            opt.frame = true;
            const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (qEnvironmentVariableIsSet("ORVEX_SAVE_GRABS"))
                image.save(QStringLiteral("/tmp/spin_%1_%2.png")
                               .arg(QLatin1String(look_name(light)), enabled ? QStringLiteral("on") : QStringLiteral("off")));
            for (const auto sc : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
                const QRect r = spin->style()->subControlRect(QStyle::CC_SpinBox, &opt, sc, spin);
                ASSERT_FALSE(r.isEmpty()) << look_name(light);
                const TextReading t = read_area(image, QRect(spin->mapTo(&window, r.topLeft()), r.size()));
                EXPECT_GE(t.ratio, MIN_GRAPHIC_CONTRAST)
                    << look_name(light) << (enabled ? " enabled " : " disabled ")
                    << (sc == QStyle::SC_SpinBoxUp ? "up" : "down") << " arrow: " << t.fg.name().toStdString()
                    << " on " << t.bg.name().toStdString();
            }
        }
    }
}

// The drop-down arrow of a combo box reads on its box in both looks (4.5:1
// enabled; disabled, dimmer but still seen: 3:1, its figure reported). The
// style draws no arrow once the box has a sheet, so without the sheet's
// image the button's rect holds only its border line.
TEST_F(ThemeContrast, ComboBoxArrowsReadOnTheirBoxesInBothLooks) {
    constexpr double MIN_DIMMED_CONTRAST = 3.0;
    for (const bool light : {false, true}) {
        for (const bool enabled : {true, false}) {
            QWidget window;
            auto* lay = new QVBoxLayout(&window);
            auto* combo = new QComboBox;
            combo->addItems({QStringLiteral("Alpha"), QStringLiteral("Beta")});
            combo->setMinimumSize(160, 30);
            combo->setEnabled(enabled);
            combo->setFocusPolicy(Qt::NoFocus);  // the focus frame is no arrow
            lay->addWidget(combo);
            window.show();
            start_in(light, &window);
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            opt.subControls = QStyle::SC_All;
            opt.editable = false;
            opt.frame = true;
            const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (qEnvironmentVariableIsSet("ORVEX_SAVE_GRABS"))
                image.save(QStringLiteral("/tmp/combo_%1_%2.png")
                               .arg(QLatin1String(look_name(light)), enabled ? QStringLiteral("on") : QStringLiteral("off")));
            const QRect r = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo);
            ASSERT_FALSE(r.isEmpty()) << look_name(light);
            // Inside the frame: its border line is no arrow either.
            const QRect inner = QRect(combo->mapTo(&window, r.topLeft()), r.size()).adjusted(2, 2, -2, -2);
            const TextReading t = read_area(image, inner);
            const std::string what = std::string(look_name(light)) + (enabled ? " enabled" : " disabled") +
                                     " arrow: " + t.fg.name().toStdString() + " on " + t.bg.name().toStdString();
            EXPECT_GE(t.ratio, enabled ? MIN_TEXT_CONTRAST : MIN_DIMMED_CONTRAST) << what;
            if (!enabled) std::cout << "combo " << what << " = " << t.ratio << ":1\n";
        }
    }
}

namespace orvex {
namespace {

using namespace orvex::test;

// The skills page's lists and trees, on every sub-page: each row reads on
// what it is drawn on (the list's own ground, a hovered or selected row's)
// in both looks. The five lists the engine casts from hold two rows each
// (the last one put in is the current row).
TEST_F(ThemeContrast, TheSkillListsReadOnEveryRowInBothLooks) {
    for (const bool light : {false, true}) {
        SkillsTabBench b;
        b.tab->update_stats(b.ayla());
        SkillsTab& t = *b.tab;
        for (skills::SkillListModel* list : {&t.rotation, &t.buffs, &t.switch_buffs, &t.debuffs, &t.emergency})
            for (const char* gid : {"alpha", "beta"}) t._insert_into_list_widget(*list, t._build_skill_meta(QLatin1String(gid)));
        b.tab->resize(1200, 800);
        b.tab->show();
        start_in(light, b.tab.get());
        std::vector<TextReading> rows;
        for (int i = 0; i < b.tab->tabs->count(); ++i) {
            b.tab->tabs->setCurrentIndex(i);
            QApplication::processEvents();
            const QImage image = b.tab->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (QAbstractItemView* v : b.tab->findChildren<QAbstractItemView*>()) {
                if (!v->isVisible()) continue;
                const std::vector<TextReading> r = read_view_rows(b.tab.get(), image, v);
                rows.insert(rows.end(), r.begin(), r.end());
            }
        }
        EXPECT_FALSE(rows.empty()) << look_name(light);
        // The attack and buff lists' rows are among those read.
        for (const char* list : {"list_active_rotation", "list_active_buffs"})
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                    [&](const TextReading& r) { return r.where.contains(QLatin1String(list)); }))
                << list << " in the " << look_name(light) << " look";
        const QStringList faint = faint_texts(rows);
        EXPECT_TRUE(faint.isEmpty()) << look_name(light) << " look:\n" << joined(faint).toStdString();
    }
}

// An alchemy slot's badges (the stone degree, the plus, the quantity) read
// on their chips over the item's icon in both looks, the slot selected or
// not.
TEST_F(ThemeContrast, TheAlchemySlotsBadgesReadInBothLooks) {
    QPixmap icon(40, 40);
    icon.fill(QColor(QStringLiteral("#111827")));  // a dark item under the chips
    for (const bool light : {false, true}) {
        QWidget host;
        auto* grid = new QGridLayout(&host);
        grid->addWidget(new _AlchemySlotButton(icon, 3, 5, QStringLiteral("#334155"), false, QString(), &host, 2), 0, 0);
        grid->addWidget(new _AlchemySlotButton(icon, 7, 12, QStringLiteral("#334155"), true, QString(), &host, 8), 0, 1);
        host.show();
        start_in(light, &host);
        const std::vector<TextReading> r = read_window(&host);
        EXPECT_GE(r.size(), 6u) << look_name(light);
        const QStringList faint = faint_texts(r);
        EXPECT_TRUE(faint.isEmpty()) << look_name(light) << " look:\n" << joined(faint).toStdString();
    }
}

// The rankings' search field, empty: its place-holder reads on the field
// in both looks.
TEST_F(ThemeContrast, TheRankingsSearchPlaceholderReadsInBothLooks) {
    for (const bool light : {false, true}) {
        TurkishTexts turkish;
        VavUvoWsClient ws;
        RankingsTab tab(&ws);
        tab.resize(1100, 600);
        tab.show();
        start_in(light, &tab);
        QLineEdit* search = tab.findChild<QLineEdit*>(QStringLiteral("txt_search"));
        ASSERT_NE(search, nullptr);
        const QString text = search->placeholderText();
        const std::vector<TextReading> r = read_blankables(
            &tab, {Blankable{QStringLiteral("txt_search place-holder"), text, search, search->rect(),
                             [search] { search->setPlaceholderText(QString()); },
                             [search, text] { search->setPlaceholderText(text); }}});
        const QStringList faint = faint_texts(r, MIN_TEXT_CONTRAST, true);
        EXPECT_TRUE(faint.isEmpty()) << look_name(light) << " look:\n" << joined(faint).toStdString();
    }
}

}  // namespace
}  // namespace orvex

namespace orvex {
namespace {

using namespace orvex::test;

// A page of the texts users found faint, as the window shows it.
struct FaintPage {
    const char* what;
    std::function<std::unique_ptr<QWidget>(VavUvoWsClient*)> build;
    std::function<void(QWidget*)> fill;  // once shown: the state the texts show in
    std::vector<const char*> read;       // texts among those read (each must be)
};

std::vector<FaintPage> faint_pages() {
    return {
        {"alchemy", [](VavUvoWsClient* ws) -> std::unique_ptr<QWidget> { return std::make_unique<AlchemyTab>(ws); },
         [](QWidget*) {}, {"Elixir", "Powder", "Blue Stats (0/9): —", "Elixir: "}},
        {"guild directory", [](VavUvoWsClient* ws) -> std::unique_ptr<QWidget> { return std::make_unique<GuildTab>(ws); },
         [](QWidget* p) {
             static_cast<GuildTab*>(p)->update_guild_directory(
                 boost::json::parse(R"({"guilds": [{"id": 1, "name": "Ejderha", "level": 3, "memberCount": 15, "memberCap": 15},
                     {"id": 2, "name": "Kurt", "level": 12, "open": false}, {"id": 3, "name": "Tilki", "applied": true}],
                     "page": 0, "total": 3})")
                     .as_object());
         },
         {"Lv. 3", "Lv. 12", "Ejderha"}},
        {"buffs", [](VavUvoWsClient* ws) -> std::unique_ptr<QWidget> { return std::make_unique<CharacterTab>(ws); },
         [](QWidget* p) {
             static_cast<CharacterTab*>(p)->update_active_buffs(boost::json::array{
                 boost::json::object{{"groupId", "g1"}, {"remainingMs", 754000}, {"name", "Speed 105"}, {"level", 1}},
                 boost::json::object{{"groupId", "g2"}, {"remainingMs", 30000}, {"name", "Ghost Walk"}, {"level", 3}}});
         },
         {"Speed 105", "12 min 34 s"}},
        {"shop detail",
         [](VavUvoWsClient*) -> std::unique_ptr<QWidget> {
             auto host = std::make_unique<QWidget>();
             auto* lay = new QVBoxLayout(host.get());
             auto [panel, w] = shop::make_detail_panel(host.get(), {QStringLiteral("Gold"), QStringLiteral("#FACC15"),
                                                                    QStringLiteral("#854D0E"), QStringLiteral("#713F12")},
                                                       [] {}, [] {});
             lay->addWidget(panel);
             w.buy->setEnabled(true);  // as once an item is picked
             return host;
         },
         [](QWidget*) {}, {"Qty:", "🛒 Buy"}},
        {"taxi", [](VavUvoWsClient* ws) -> std::unique_ptr<QWidget> { return std::make_unique<TaxiTab>(ws); },
         [](QWidget*) {}, {"+30 min", "+60 min"}},
        {"pets", [](VavUvoWsClient* ws) -> std::unique_ptr<QWidget> { return std::make_unique<PetsTab>(ws); },
         [](QWidget*) {}, {"Summon Now"}},
        {"trade", [](VavUvoWsClient* ws) -> std::unique_ptr<QWidget> { return std::make_unique<CommerceTab>(ws); },
         [](QWidget* p) {
             auto* c = static_cast<CommerceTab*>(p);
             c->tabs->setCurrentIndex(c->tabs->count() - 1);
             c->btn_tr_approve->setEnabled(true);  // as in a trade
         },
         {"☑️ Approve"}},
    };
}

// The pages users found faint texts on, each as a user meets it in both
// looks (switched to at run time, and started in): the alchemy card's
// material captions, counters and blue line, the guild directory's level
// cells, the buff table's duration, the shop detail's labels, the
// coloured buttons of the taxi, pets, trade and shop pages. Every text the
// probe reads there, the captions and each view's first row selected too,
// reads at 4.5:1 or more.
TEST_F(ThemeContrast, ThePagesOfTheFaintTextsReadInBothLooks) {
    const ScopedLanguage language;
    set_language_code(QStringLiteral("en"));
    for (const bool light : {false, true}) {
        for (const bool started_in : {false, true}) {
            if (!light && started_in) continue;  // the dark look is the start
            for (const FaintPage& p : faint_pages()) {
                SCOPED_TRACE(std::string(p.what) + " " + look_name(light) + (started_in ? " from the start" : ""));
                if (started_in) start_in(true, nullptr);  // the look on before the page is built
                VavUvoWsClient ws;
                std::unique_ptr<QWidget> page = p.build(&ws);
                apply_language(page.get(), QStringLiteral("en"));
                page->resize(1220, 650);
                page->show();
                if (!started_in) start_in(light, page.get());
                drain();
                p.fill(page.get());
                drain();
                const std::vector<TextReading> r = read_window(page.get());
                for (const char* t : p.read)
                    EXPECT_TRUE(std::any_of(r.begin(), r.end(),
                                            [&](const TextReading& x) { return x.text.contains(QString::fromUtf8(t)); }))
                        << "not read: " << t;
                // As drawn here a text's strokes reach its own colour: the
                // drawn margin stands for the screen's anti-aliased ones
                // (a disabled control's dimmer text keeps the plain bound).
                std::vector<TextReading> enabled;
                std::copy_if(r.begin(), r.end(), std::back_inserter(enabled), [](const TextReading& x) { return x.enabled; });
                const QStringList faint = faint_texts(enabled, DRAWN_TEXT_CONTRAST) + faint_texts(r);
                EXPECT_TRUE(faint.isEmpty()) << joined(faint).toStdString();
                start_in(false, nullptr);
            }
        }
    }
}

}  // namespace
}  // namespace orvex

namespace orvex {
namespace {

using namespace orvex::test;

// The light look's place-holder reads on every ground the look paints
// behind a field's text: white, the converted panels (#E2E8F0) and the
// darkest of them, the pastel the mapping may give a dark field.
TEST_F(ThemeContrast, TheLightPlaceholderReadsOnEveryLightGround) {
    set_application_look(qApp, true);
    const QColor placeholder = QApplication::palette().color(QPalette::Active, QPalette::PlaceholderText);
    const Rgb grounds[] = {{255, 255, 255}, {0xE2, 0xE8, 0xF0}, LIGHT_TEXT_GROUND};
    for (const Rgb& g : grounds)
        EXPECT_GE(contrast_ratio(rgb(placeholder), g), MIN_TEXT_CONTRAST)
            << placeholder.name().toStdString() << " on " << _rgb_to_hex(g).toStdString();
    set_application_look(qApp, false);
}

}  // namespace
}  // namespace orvex
