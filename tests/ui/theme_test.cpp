#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>
#include <stdexcept>

#include "tests/test_support.h"
#include "tests/ui/scoped_look.h"
#include "ui/dynamic_theme_filter.h"
#include "ui/theme.h"

using namespace orvex;

// Stand-ins for the tactical map widgets, which the engine skips by class name.
namespace theme_test {

class TacticalMapWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int hook_calls = 0;
public Q_SLOTS:
    void on_theme_changed(bool) { ++hook_calls; }
};

class RadarMapWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int hook_calls = 0;
public Q_SLOTS:
    void on_theme_changed(bool) { ++hook_calls; }
};

// Records what it sees when the engine tells it about a new look.
class HookWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QList<bool> calls;
    QList<bool> current_when_called;
    QStringList own_sheet_when_called;
    QStringList child_sheet_when_called;
    QWidget* watched_child = nullptr;
    std::function<void()> also;
public Q_SLOTS:
    void on_theme_changed(bool is_light) {
        calls.append(is_light);
        current_when_called.append(is_light_theme());
        own_sheet_when_called.append(styleSheet());
        if (watched_child) child_sheet_when_called.append(watched_child->styleSheet());
        if (also) also();
    }
};

class ThrowingHook : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
public Q_SLOTS:
    void on_theme_changed(bool) { throw std::runtime_error("hook failed"); }
};

}  // namespace theme_test

using theme_test::HookWidget;

namespace {

const QString DARK_SHEET = QStringLiteral("background-color: #0A0D14; color: #E2E8F0;");
const QString LIGHT_SHEET = QStringLiteral("background-color:#FFFFFF; color:#0F172A;");
const QString DARK_HTML = QStringLiteral("<span style='color:#E2E8F0'>Hazır</span>");
const QString LIGHT_HTML = QStringLiteral("<span style='color:#0F172A'>Hazır</span>");

QVariant prop(const QObject* o, const char* name) { return o->property(name); }

class ThemeEngine : public ::testing::Test {
private:
    test::ScopedLook look_;  // the dark look every test starts from comes back
};

}  // namespace

TEST_F(ThemeEngine, ThemeNameSelectsTheLook) {
    struct Case { QString theme; const char* current; };
    const Case cases[] = {
        {QStringLiteral("light"), "light"}, {QStringLiteral("LIGHT"), "light"}, {QStringLiteral("Light"), "light"},
        {QStringLiteral(" light"), "dark"}, {QStringLiteral("light "), "dark"}, {QStringLiteral("dark"), "dark"},
        {QStringLiteral("silver"), "dark"}, {QString(), "dark"},                {QStringLiteral(""), "dark"},
    };
    for (const auto& c : cases) {
        apply_app_theme(nullptr, nullptr, QStringLiteral("light"));
        apply_app_theme(nullptr, nullptr, c.theme);
        EXPECT_EQ(current_theme(), c.current) << c.theme.toStdString();
        EXPECT_EQ(is_light_theme(), QString::fromLatin1(c.current) == u"light");
    }
    apply_app_theme(nullptr, nullptr);  // the default is dark
    EXPECT_EQ(current_theme(), "dark");
}

TEST_F(ThemeEngine, SetsPaletteAndApplicationSheet) {
    struct RoleCase { QPalette::ColorRole role; const char* light; const char* dark; };
    // The same in the three colour groups.
    const RoleCase roles[] = {
        {QPalette::Window, "#F4F6FA", "#0A0D14"},   {QPalette::Base, "#FFFFFF", "#070A10"},
        {QPalette::AlternateBase, "#F8FAFC", "#0E121C"}, {QPalette::Highlight, "#075985", "#1E3A8A"},
        {QPalette::HighlightedText, "#FFFFFF", "#FFFFFF"}, {QPalette::ToolTipBase, "#0F172A", "#0E121C"},
        {QPalette::ToolTipText, "#F8FAFC", "#F8FAFC"}, {QPalette::PlaceholderText, "#4E5D73", "#8491A7"},
    };
    // Texts, and the disabled group's dimmer forms.
    struct TextCase { QPalette::ColorRole role; const char* light; const char* dark; const char* light_off; const char* dark_off; };
    const TextCase texts[] = {
        {QPalette::WindowText, "#0F172A", "#E2E8F0", "#5B6B82", "#7C8BA1"},
        {QPalette::Text, "#0F172A", "#E2E8F0", "#5B6B82", "#7C8BA1"},
        {QPalette::ButtonText, "#0F172A", "#E2E8F0", "#5B6B82", "#7C8BA1"},
        {QPalette::Button, "#FFFFFF", "#131924", "#F1F5F9", "#0B0E16"},
    };
    for (const bool light : {true, false}) {
        apply_app_theme(qApp, nullptr, light ? QStringLiteral("light") : QStringLiteral("dark"));
        EXPECT_EQ(qApp->styleSheet(), application_sheet(light));
        const QPalette p = QApplication::palette();
        for (const auto& r : roles) {
            const QColor want(QLatin1String(light ? r.light : r.dark));
            for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                EXPECT_EQ(p.color(group, r.role), want) << r.role << " group " << group;
        }
        for (const auto& t : texts) {
            const QColor on(QLatin1String(light ? t.light : t.dark));
            const QColor off(QLatin1String(light ? t.light_off : t.dark_off));
            EXPECT_EQ(p.color(QPalette::Active, t.role), on) << t.role;
            EXPECT_EQ(p.color(QPalette::Inactive, t.role), on) << t.role;
            EXPECT_EQ(p.color(QPalette::Disabled, t.role), off) << t.role;
        }
    }
}

TEST_F(ThemeEngine, StartUpLookGivesThePaletteWithTheSheet) {
    // Start-up sets the dark look before any window: without its palette a
    // view's alternate rows take the style's light grey.
    QApplication::setPalette(QPalette());
    qApp->setStyleSheet(QString());
    set_application_look(qApp, false);
    EXPECT_EQ(qApp->styleSheet(), application_sheet(false));
    EXPECT_EQ(QApplication::palette().color(QPalette::AlternateBase), QColor(0x0E, 0x12, 0x1C));
    EXPECT_NE(prop(qApp, THEME_FILTER_PROPERTY).value<QObject*>(), nullptr);
}

TEST_F(ThemeEngine, FieldsKeepTheLooksPlaceholderColourThroughRepolishes) {
    QWidget root;
    auto* edit = new QLineEdit(&root);
    edit->setPlaceholderText(QStringLiteral("Ara"));
    auto* styled = new QLineEdit(&root);
    styled->setStyleSheet(QStringLiteral("QLineEdit { color: #F1F5F9; }"));
    set_application_look(qApp, false);
    root.show();
    QCoreApplication::processEvents();
    for (const bool light : {true, false, true}) {
        apply_app_theme(qApp, &root, light ? QStringLiteral("light") : QStringLiteral("dark"));
        QCoreApplication::processEvents();
        const QColor want(light ? QColor(0x4E, 0x5D, 0x73) : QColor(0x84, 0x91, 0xA7));
        for (QLineEdit* e : {edit, styled}) EXPECT_EQ(e->palette().color(QPalette::PlaceholderText), want) << light;
        // A sheet set later polishes the field again.
        styled->setStyleSheet(styled->styleSheet() + QLatin1Char(' '));
        QCoreApplication::processEvents();
        EXPECT_EQ(styled->palette().color(QPalette::PlaceholderText), want) << light;
    }
}

TEST_F(ThemeEngine, FilterIsInstalledOnceWhateverTheLook) {
    apply_app_theme(qApp, nullptr, QStringLiteral("dark"));
    auto* filter = prop(qApp, THEME_FILTER_PROPERTY).value<QObject*>();
    ASSERT_NE(filter, nullptr);
    EXPECT_NE(qobject_cast<DynamicThemeFilter*>(filter), nullptr);
    apply_app_theme(qApp, nullptr, QStringLiteral("light"));
    apply_app_theme(qApp, nullptr, QStringLiteral("dark"));
    EXPECT_EQ(prop(qApp, THEME_FILTER_PROPERTY).value<QObject*>(), filter);
    EXPECT_EQ(qApp->findChildren<DynamicThemeFilter*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(ThemeEngine, WalkConvertsRecordsAndRestoresTheTree) {
    QWidget root;
    auto* sheet = new QWidget(&root);
    sheet->setStyleSheet(DARK_SHEET);
    auto* plain = new QWidget(&root);
    auto* label = new QLabel(DARK_HTML, &root);
    auto* spaced = new QLabel(QStringLiteral("<span style='color :#E2E8F0'>x</span>"), &root);
    auto* no_markup = new QLabel(QStringLiteral("color:#E2E8F0"), &root);
    auto* map = new theme_test::TacticalMapWidget(&root);
    map->setStyleSheet(DARK_SHEET);
    auto* in_map = new QWidget(map);
    in_map->setStyleSheet(DARK_SHEET);
    auto* radar = new theme_test::RadarMapWidget(in_map);
    radar->setStyleSheet(DARK_SHEET);
    auto* in_radar = new QLabel(DARK_HTML, radar);

    for (int round = 0; round < 2; ++round) {  // light twice gives the same result
        apply_app_theme(qApp, &root, QStringLiteral("LIGHT"));
        EXPECT_EQ(sheet->styleSheet(), LIGHT_SHEET);
        EXPECT_EQ(prop(sheet, ORIG_QSS_PROPERTY).toString(), DARK_SHEET);
        EXPECT_TRUE(prop(plain, ORIG_QSS_PROPERTY).isValid());
        EXPECT_EQ(prop(plain, ORIG_QSS_PROPERTY).toString(), "");
        EXPECT_EQ(plain->styleSheet(), "");
        EXPECT_EQ(label->text(), LIGHT_HTML);
        EXPECT_EQ(prop(label, ORIG_HTML_PROPERTY).toString(), DARK_HTML);
        EXPECT_EQ(spaced->text(), "<span style='color :#E2E8F0'>x</span>");
        EXPECT_FALSE(prop(spaced, ORIG_HTML_PROPERTY).isValid());
        EXPECT_FALSE(prop(no_markup, ORIG_HTML_PROPERTY).isValid());
        // The map widgets themselves are never touched; what they hold is.
        EXPECT_EQ(map->styleSheet(), DARK_SHEET);
        EXPECT_FALSE(prop(map, ORIG_QSS_PROPERTY).isValid());
        EXPECT_EQ(radar->styleSheet(), DARK_SHEET);
        EXPECT_FALSE(prop(radar, ORIG_QSS_PROPERTY).isValid());
        EXPECT_EQ(map->hook_calls + radar->hook_calls, 0);
        EXPECT_EQ(in_map->styleSheet(), LIGHT_SHEET);
        EXPECT_EQ(in_radar->text(), LIGHT_HTML);
    }

    apply_app_theme(qApp, &root, QStringLiteral("dark"));
    EXPECT_EQ(sheet->styleSheet(), DARK_SHEET);
    EXPECT_EQ(plain->styleSheet(), "");
    EXPECT_EQ(label->text(), DARK_HTML);
    EXPECT_EQ(in_map->styleSheet(), DARK_SHEET);
    EXPECT_EQ(in_radar->text(), DARK_HTML);
    EXPECT_EQ(map->styleSheet(), DARK_SHEET);
}

TEST_F(ThemeEngine, HooksRunInTreeOrderAfterTheWidgetsOwnSteps) {
    HookWidget root;
    root.setStyleSheet(DARK_SHEET);
    auto* child = new QWidget(&root);
    child->setStyleSheet(DARK_SHEET);
    root.watched_child = child;
    auto* thrower = new theme_test::ThrowingHook(&root);
    auto* after = new HookWidget(&root);
    after->setStyleSheet(DARK_SHEET);
    (void)thrower;

    apply_app_theme(qApp, &root, QStringLiteral("light"));
    apply_app_theme(qApp, &root, QStringLiteral("dark"));

    EXPECT_EQ(root.calls, (QList<bool>{true, false}));
    EXPECT_EQ(root.current_when_called, (QList<bool>{true, false}));  // the look is current first
    // Own sheet converted before the hook; the descendants only after it.
    EXPECT_EQ(root.own_sheet_when_called, (QStringList{LIGHT_SHEET, DARK_SHEET}));
    EXPECT_EQ(root.child_sheet_when_called, (QStringList{DARK_SHEET, LIGHT_SHEET}));
    // A throwing hook does not stop the walk.
    EXPECT_EQ(after->calls, (QList<bool>{true, false}));
    EXPECT_EQ(after->styleSheet(), DARK_SHEET);
}

TEST_F(ThemeEngine, WidgetsAHookDestroysOrCreatesAreSkipped) {
    HookWidget root;
    auto* doomed = new QWidget(&root);
    doomed->setStyleSheet(DARK_SHEET);
    QPointer<QWidget> guard(doomed);
    QWidget* created = nullptr;
    root.also = [&] {
        delete guard.data();
        if (!created) {
            created = new QWidget(&root);
            created->setStyleSheet(DARK_SHEET);
        }
    };
    apply_app_theme(qApp, &root, QStringLiteral("light"));
    EXPECT_TRUE(guard.isNull());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->styleSheet(), DARK_SHEET);  // not in the walk's list
    EXPECT_FALSE(prop(created, ORIG_QSS_PROPERTY).isValid());
    // The filter catches it once it is polished.
    created->ensurePolished();
    EXPECT_TRUE(test::wait_until([&] { return created->styleSheet() == LIGHT_SHEET; }));
}

// Owners keep changing what their widgets show; a round trip must give back
// what the owner set last, not what the engine first saw.
TEST_F(ThemeEngine, RoundTripRestoresWhatTheOwnerLastSet) {
    QWidget root;
    auto* w = new QWidget(&root);
    w->setStyleSheet(DARK_SHEET);
    auto* label = new QLabel(DARK_HTML, &root);
    auto* late = new QWidget(&root);  // no sheet when first recorded

    apply_app_theme(qApp, &root, QStringLiteral("light"));
    const QString second = QStringLiteral("border: 1px solid #1E293B;");
    w->setStyleSheet(second);  // the owner restyles while light is on
    const QString english = QStringLiteral("<span style='color:#CBD5E1'>Ready</span>");
    label->setText(english);  // a language change while light is on
    late->setStyleSheet(DARK_SHEET);

    apply_app_theme(qApp, &root, QStringLiteral("dark"));
    EXPECT_EQ(w->styleSheet(), second);
    EXPECT_EQ(label->text(), english);
    EXPECT_EQ(late->styleSheet(), DARK_SHEET);

    apply_app_theme(qApp, &root, QStringLiteral("light"));
    EXPECT_EQ(w->styleSheet(), "border:1px solid #CBD5E1;");
    EXPECT_EQ(label->text(), "<span style='color:#334155'>Ready</span>");
    EXPECT_EQ(late->styleSheet(), LIGHT_SHEET);

    // Changes made while dark is on are picked up as well.
    apply_app_theme(qApp, &root, QStringLiteral("dark"));
    w->setStyleSheet(DARK_SHEET);
    label->setText(DARK_HTML);
    apply_app_theme(qApp, &root, QStringLiteral("light"));
    EXPECT_EQ(w->styleSheet(), LIGHT_SHEET);
    EXPECT_EQ(label->text(), LIGHT_HTML);
    apply_app_theme(qApp, &root, QStringLiteral("dark"));
    EXPECT_EQ(w->styleSheet(), DARK_SHEET);
    EXPECT_EQ(label->text(), DARK_HTML);

    // A label now showing plain text is left alone.
    label->setText(QStringLiteral("plain"));
    apply_app_theme(qApp, &root, QStringLiteral("light"));
    EXPECT_EQ(label->text(), "plain");
}

TEST_F(ThemeEngine, TableCellsAreConvertedAndGetTheirOwnColoursBack) {
    QWidget root;
    auto* table = new QTableWidget(2, 2, &root);
    auto* gold = new QTableWidgetItem(QStringLiteral("gold"));
    gold->setForeground(QColor(0xFA, 0xCC, 0x15));
    auto* faint = new QTableWidgetItem(QStringLiteral("faint"));
    faint->setForeground(QColor(0xE2, 0xE8, 0xF0, 100));
    auto* bare = new QTableWidgetItem(QStringLiteral("bare"));
    table->setItem(0, 0, gold);
    table->setItem(0, 1, faint);
    table->setItem(1, 0, bare);  // (1, 1) stays empty
    QSignalSpy changes(table, &QTableWidget::itemChanged);

    for (int round = 0; round < 2; ++round) {
        apply_app_theme(qApp, &root, QStringLiteral("light"));
        EXPECT_EQ(gold->foreground().color(), QColor(0x66, 0x52, 0x03));
        EXPECT_EQ(faint->foreground().color(), QColor(15, 23, 42));  // opaque
        EXPECT_EQ(bare->foreground().style(), Qt::NoBrush);
    }
    EXPECT_EQ(changes.count(), 2);  // only the colour changes are heard

    apply_app_theme(qApp, &root, QStringLiteral("dark"));
    EXPECT_EQ(gold->foreground().color(), QColor(0xFA, 0xCC, 0x15));
    EXPECT_EQ(faint->foreground().color(), QColor(0xE2, 0xE8, 0xF0, 100));
    EXPECT_EQ(bare->foreground().style(), Qt::NoBrush);

    // The owner recolours a cell while light is on: its colour is the one
    // converted next and kept on return to dark.
    apply_app_theme(qApp, &root, QStringLiteral("light"));
    gold->setForeground(QColor(0x4A, 0xDE, 0x80));
    apply_app_theme(qApp, &root, QStringLiteral("dark"));
    EXPECT_EQ(gold->foreground().color(), QColor(0x4A, 0xDE, 0x80));
    apply_app_theme(qApp, &root, QStringLiteral("light"));
    EXPECT_EQ(gold->foreground().color(), QColor(0x11, 0x62, 0x2F));

    // The owner clears a converted cell and later sets, in the dark look, the
    // very colour the engine had given it: that is the owner's colour now.
    faint->setData(Qt::ForegroundRole, QVariant());
    apply_app_theme(qApp, &root, QStringLiteral("dark"));
    EXPECT_EQ(faint->foreground().style(), Qt::NoBrush);
    faint->setForeground(QColor(15, 23, 42));
    apply_app_theme(qApp, &root, QStringLiteral("dark"));
    EXPECT_EQ(faint->foreground().color(), QColor(15, 23, 42));
}

TEST_F(ThemeEngine, CellsWrittenInTheLightLookAreConvertedOnTheNextTurn) {
    QWidget root;
    auto* table = new QTableWidget(1, 1, &root);
    apply_app_theme(qApp, &root, QStringLiteral("light"));
    const QColor gold(0xFA, 0xCC, 0x15), green(0x4A, 0xDE, 0x80);
    const auto light_form = [](const QColor& c) {
        const Rgb n = _convert_color_for_light(c.red(), c.green(), c.blue(), u"text");
        return QColor(n.r, n.g, n.b);
    };
    auto* later = new QTableWidgetItem(QStringLiteral("later"));
    later->setForeground(gold);
    table->setItem(0, 0, later);
    table->insertRow(1);
    auto* added = new QTableWidgetItem(QStringLiteral("added"));
    added->setForeground(green);
    table->setItem(1, 0, added);
    EXPECT_EQ(later->foreground().color(), gold);  // as written until the next turn
    QCoreApplication::processEvents();
    EXPECT_EQ(later->foreground().color(), light_form(gold));
    EXPECT_EQ(added->foreground().color(), light_form(green));
    QCoreApplication::processEvents();  // the conversion's own writes change nothing more
    EXPECT_EQ(later->foreground().color(), light_form(gold));

    apply_app_theme(qApp, &root, QStringLiteral("dark"));
    EXPECT_EQ(later->foreground().color(), gold);
    // In the dark look a written colour stays as written.
    later->setForeground(green);
    QCoreApplication::processEvents();
    EXPECT_EQ(later->foreground().color(), green);
}

TEST_F(ThemeEngine, ASheetTheOwnerSetsInTheLightLookIsConvertedOnTheNextTurn) {
    QWidget root;
    auto* status = new QLabel(QStringLiteral("Durum: Kapalı"), &root);
    root.show();
    apply_app_theme(qApp, &root, QStringLiteral("light"));
    const QString dark_sheet = QStringLiteral("color: #94A3B8; font-weight: bold;");
    status->setStyleSheet(dark_sheet);
    EXPECT_EQ(status->styleSheet(), dark_sheet);  // as set until the next turn
    QCoreApplication::processEvents();
    EXPECT_EQ(status->styleSheet(), _transform_dark_qss_to_light(dark_sheet));
    QCoreApplication::processEvents();  // the engine's own write is left alone
    EXPECT_EQ(status->styleSheet(), _transform_dark_qss_to_light(dark_sheet));
    // The owner's sheet is the dark form the dark look brings back.
    apply_app_theme(qApp, &root, QStringLiteral("dark"));
    EXPECT_EQ(status->styleSheet(), dark_sheet);
    status->setStyleSheet(QStringLiteral("color: #FACC15;"));
    QCoreApplication::processEvents();
    EXPECT_EQ(status->styleSheet(), "color: #FACC15;");
}

TEST_F(ThemeEngine, TreeTopLevelCellsOnly) {
    QWidget root;
    auto* tree = new QTreeWidget(&root);
    tree->setColumnCount(2);
    auto* top = new QTreeWidgetItem(tree, {QStringLiteral("a"), QStringLiteral("b")});
    top->setForeground(0, QColor(0x38, 0xBD, 0xF8));
    top->setForeground(1, QColor(0xE2, 0xE8, 0xF0));
    auto* child = new QTreeWidgetItem(top, {QStringLiteral("c")});
    child->setForeground(0, QColor(0x38, 0xBD, 0xF8));

    apply_app_theme(qApp, &root, QStringLiteral("light"));
    EXPECT_EQ(top->foreground(0).color(), QColor(0x04, 0x59, 0x7F));
    EXPECT_EQ(top->foreground(1).color(), QColor(0x0F, 0x17, 0x2A));
    EXPECT_EQ(child->foreground(0).color(), QColor(0x38, 0xBD, 0xF8));
    apply_app_theme(qApp, &root, QStringLiteral("dark"));
    EXPECT_EQ(top->foreground(0).color(), QColor(0x38, 0xBD, 0xF8));
    EXPECT_EQ(top->foreground(1).color(), QColor(0xE2, 0xE8, 0xF0));
}

TEST_F(ThemeEngine, WidgetsPolishedLaterAreRestyledOnTheNextTurn) {
    apply_app_theme(qApp, nullptr, QStringLiteral("light"));

    QWidget window;  // a new top-level window, as a dialog would be
    window.setStyleSheet(DARK_SHEET);
    auto* label = new QLabel(DARK_HTML, &window);
    auto* map = new theme_test::TacticalMapWidget(&window);
    map->setStyleSheet(DARK_SHEET);
    window.ensurePolished();
    label->ensurePolished();
    map->ensurePolished();

    EXPECT_TRUE(prop(&window, THEME_QUEUED_PROPERTY).toBool());
    EXPECT_EQ(window.styleSheet(), DARK_SHEET);  // never inside the polish event
    ASSERT_TRUE(test::wait_until([&] { return window.styleSheet() == LIGHT_SHEET; }));
    EXPECT_EQ(prop(&window, ORIG_QSS_PROPERTY).toString(), DARK_SHEET);
    ASSERT_TRUE(test::wait_until([&] { return label->text() == LIGHT_HTML; }));
    EXPECT_EQ(prop(label, ORIG_HTML_PROPERTY).toString(), DARK_HTML);
    EXPECT_FALSE(prop(map, THEME_QUEUED_PROPERTY).isValid());
    EXPECT_EQ(map->styleSheet(), DARK_SHEET);

    // A restyle whose widget is gone, or that runs after a switch to dark, does nothing.
    auto* gone = new QWidget;
    gone->setStyleSheet(DARK_SHEET);
    gone->ensurePolished();
    delete gone;
    QWidget switched;
    switched.setStyleSheet(DARK_SHEET);
    switched.ensurePolished();
    EXPECT_TRUE(prop(&switched, THEME_QUEUED_PROPERTY).toBool());
    apply_app_theme(nullptr, nullptr, QStringLiteral("dark"));
    QCoreApplication::processEvents();
    EXPECT_EQ(switched.styleSheet(), DARK_SHEET);
    EXPECT_FALSE(prop(&switched, ORIG_QSS_PROPERTY).isValid());

    // Nothing is scheduled while dark is on.
    QWidget dark_one;
    dark_one.setStyleSheet(DARK_SHEET);
    dark_one.ensurePolished();
    EXPECT_FALSE(prop(&dark_one, THEME_QUEUED_PROPERTY).isValid());
}

TEST_F(ThemeEngine, WidgetsTheWalkRecordedAreNotScheduled) {
    QWidget root;
    auto* child = new QWidget(&root);
    child->setStyleSheet(DARK_SHEET);
    apply_app_theme(qApp, &root, QStringLiteral("light"));
    root.ensurePolished();
    EXPECT_FALSE(prop(child, THEME_QUEUED_PROPERTY).isValid());
    EXPECT_EQ(child->styleSheet(), LIGHT_SHEET);
}

namespace {

QColor face_of(QPushButton& b) {
    b.resize(90, 32);
    const QImage img = b.grab().toImage();
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

}  // namespace

TEST_F(ThemeEngine, DisabledButtonsOfEveryClassShowTheDisabledFace) {
    // A disabled button is known by its face and border, whatever its class.
    struct Case { const char* cls; bool enabled; const char* dark; const char* light; };
    const Case cases[] = {
        {"green-btn", false, "#0B0E16", "#F1F5F9"}, {"green-btn", true, "#097456", "#097456"},
        {"red-btn", false, "#0B0E16", "#F1F5F9"},   {"red-btn", true, "#991B1B", "#B91C1C"},
        {"action-btn", false, "#0B0E16", "#F1F5F9"}, {"subtab-btn", false, "#0B0E16", "#F1F5F9"},
        {"nav-btn", false, "#0B0E16", "#F1F5F9"},   {"", false, "#0B0E16", "#F1F5F9"},
        {"", true, "#131924", "#FFFFFF"},
    };
    for (const bool light : {false, true}) {
        apply_app_theme(qApp, nullptr, light ? QStringLiteral("light") : QStringLiteral("dark"));
        for (const auto& c : cases) {
            QPushButton b;
            if (*c.cls) b.setProperty("class", c.cls);
            b.setEnabled(c.enabled);
            EXPECT_EQ(face_of(b), QColor(QLatin1String(light ? c.light : c.dark)))
                << c.cls << (c.enabled ? " enabled" : " disabled") << (light ? " light" : " dark");
        }
    }
}

TEST(ThemeFonts, SheetFamiliesMapToInstalledOnes) {
    install_font_substitutions();
    install_font_substitutions();  // once is enough; a second call adds nothing
    const QStringList sans = QFont::substitutes(QStringLiteral("Segoe UI"));
    EXPECT_EQ(sans.join(u','), "noto sans,dejavu sans,kacstone");
    const QFontInfo ui_font(QFont(QStringLiteral("Segoe UI")));
    EXPECT_TRUE(ui_font.family() == u"Noto Sans" || ui_font.family() == u"DejaVu Sans") << ui_font.family().toStdString();
    // Without the mapping the log console would fall back to a proportional
    // face. What counts is the family the database calls fixed pitch, on any
    // set of installed fonts (QFontInfo::fixedPitch does not say that under
    // every platform plugin).
    const QString mono = console_font_family();
    ASSERT_FALSE(mono.isEmpty());
    EXPECT_TRUE(QFontDatabase::isFixedPitch(mono)) << mono.toStdString();
    EXPECT_EQ(QFont::substitutes(QStringLiteral("Consolas")), QStringList{mono.toLower()});
    const QFontInfo log_font(QFont(QStringLiteral("Consolas")));
    EXPECT_TRUE(QFontDatabase::isFixedPitch(log_font.family())) << log_font.family().toStdString();
}

TEST(ThemeFonts, FirstFixedPitchCandidateIsChosen) {
    QString proportional, fixed;
    for (const QString& f : QFontDatabase::families()) {
        if (!QFontDatabase::writingSystems(f).contains(QFontDatabase::Latin)) continue;
        if (QFontDatabase::isFixedPitch(f)) {
            if (fixed.isEmpty()) fixed = f;
        } else if (proportional.isEmpty()) {
            proportional = f;
        }
    }
    ASSERT_FALSE(fixed.isEmpty());
    const QString missing = QStringLiteral("No Such Family 7f3a");
    EXPECT_EQ(first_fixed_pitch_family({missing, fixed}), fixed);
    EXPECT_EQ(first_fixed_pitch_family({fixed.toUpper()}), fixed);  // the database's spelling
    EXPECT_EQ(first_fixed_pitch_family({missing}), QString());
    EXPECT_EQ(first_fixed_pitch_family({}), QString());
    if (!proportional.isEmpty()) {
        EXPECT_EQ(first_fixed_pitch_family({proportional, fixed}), fixed);
        EXPECT_EQ(first_fixed_pitch_family({proportional}), QString());
    }
}

#include "theme_test.moc"
