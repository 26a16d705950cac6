#include "ui/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QMetaMethod>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "ui/dynamic_theme_filter.h"

// The sheets' spin-box and combo-box arrows are images compiled in
// (ui/icons/spin/, ui/icons/combo/); a static library's resources are
// registered by hand, from the global namespace, before a sheet names them.
static void init_arrows_resources() {
    Q_INIT_RESOURCE(spin_arrows);
    Q_INIT_RESOURCE(combo_arrows);
}

namespace orvex {

namespace {

// Place-holder texts of each look (on the fields' backgrounds).
constexpr char PLACEHOLDER_LIGHT[] = "#4E5D73";
constexpr char PLACEHOLDER_DARK[] = "#8491A7";

// The colours every view, delegate and style draws from, in all three
// colour groups: a sheet colours only what its rules name, and the rest
// (alternate rows, selections in a view without focus, place-holders, tool
// tips, disabled texts) comes from here. Each text role reads at 4.5:1 or
// more on the role it is drawn on.
void set_theme_palette(bool light) {
    struct RoleColors {
        QPalette::ColorRole role;
        const char* light;
        const char* dark;
    };
    static const RoleColors roles[] = {
        {QPalette::Window, "#F4F6FA", "#0A0D14"},        {QPalette::WindowText, "#0F172A", "#E2E8F0"},
        {QPalette::Base, "#FFFFFF", "#070A10"},          {QPalette::AlternateBase, "#F8FAFC", "#0E121C"},
        {QPalette::Text, "#0F172A", "#E2E8F0"},          {QPalette::Button, "#FFFFFF", "#131924"},
        {QPalette::ButtonText, "#0F172A", "#E2E8F0"},    {QPalette::Highlight, "#075985", "#1E3A8A"},
        {QPalette::HighlightedText, "#FFFFFF", "#FFFFFF"}, {QPalette::ToolTipBase, "#0F172A", "#0E121C"},
        {QPalette::ToolTipText, "#F8FAFC", "#F8FAFC"},   {QPalette::PlaceholderText, PLACEHOLDER_LIGHT, PLACEHOLDER_DARK},
        {QPalette::BrightText, "#FFFFFF", "#FFFFFF"},    {QPalette::Link, "#075985", "#38BDF8"},
        {QPalette::LinkVisited, "#6D28D9", "#A78BFA"},
    };
    // Disabled texts: dimmer than the normal ones, still readable; the
    // control shows it is off by its background and border as well.
    static const RoleColors disabled[] = {
        {QPalette::WindowText, "#5B6B82", "#7C8BA1"}, {QPalette::Text, "#5B6B82", "#7C8BA1"},
        {QPalette::ButtonText, "#5B6B82", "#7C8BA1"}, {QPalette::Button, "#F1F5F9", "#0B0E16"},
    };
    QPalette palette = QApplication::palette();
    for (const RoleColors& r : roles) palette.setColor(r.role, QColor(QLatin1String(light ? r.light : r.dark)));
    for (const RoleColors& r : disabled)
        palette.setColor(QPalette::Disabled, r.role, QColor(QLatin1String(light ? r.light : r.dark)));
    QApplication::setPalette(palette);
}

// Sets a dynamic property only when its value changes (each change sends
// the widget an event).
void set_if_changed(QObject* obj, const char* name, const QVariant& value) {
    if (obj->property(name) != value) obj->setProperty(name, value);
}

// The dark form of a text the widget shows: the recorded one, or what is
// shown now when nothing is recorded yet or the owner has replaced what the
// engine last set (so the owner's latest dark form is never lost).
QString dark_form(QObject* obj, const char* orig_name, const char* applied_name, const QString& current) {
    const QVariant recorded = obj->property(orig_name);
    if (recorded.isValid()) {
        const QVariant applied = obj->property(applied_name);
        const QString orig = recorded.toString();
        if (current == (applied.isValid() ? applied.toString() : orig)) return orig;
    }
    obj->setProperty(orig_name, current);
    return current;
}

void restyle_own_sheet(QWidget* w, bool light) {
    const QString current = w->styleSheet();
    const QString orig = dark_form(w, ORIG_QSS_PROPERTY, APPLIED_QSS_PROPERTY, current);
    if (orig.isEmpty()) {
        if (w->property(APPLIED_QSS_PROPERTY).isValid()) w->setProperty(APPLIED_QSS_PROPERTY, QVariant());
        return;
    }
    const QString target = light ? _transform_dark_qss_to_light(orig) : orig;
    if (current != target) w->setStyleSheet(target);
    set_if_changed(w, APPLIED_QSS_PROPERTY, target);
}

bool has_rich_text_colour(const QString& txt) {
    return txt.contains(u'<') && txt.contains(u"color:", Qt::CaseInsensitive);
}

void restyle_label(QLabel* label, bool light) {
    const QString txt = label->text();
    if (!has_rich_text_colour(txt)) return;
    const QString orig = dark_form(label, ORIG_HTML_PROPERTY, APPLIED_HTML_PROPERTY, txt);
    const QString target = light ? _transform_html_text_to_light(orig) : orig;
    if (txt != target) label->setText(target);
    set_if_changed(label, APPLIED_HTML_PROPERTY, target);
}

// One explicitly coloured cell. Light: the owner's colour (recorded, or
// recorded now when the owner has set a new one since) converted as text,
// opaque. Dark: the owner's brush back, if the cell still shows ours.
// `Cell` gives uniform access to a table item or one column of a tree item;
// record writes are kept silent so owners listening for item changes only
// hear the colour change itself.
template <typename Cell>
void restyle_cell(const Cell& cell, bool light) {
    const QBrush fg = cell.foreground();
    const QVariant applied = cell.data(APPLIED_FOREGROUND_ROLE);
    const bool shows_ours =
        applied.isValid() && fg.style() != Qt::NoBrush && fg.color() == applied.template value<QColor>();
    const auto forget = [&] {
        cell.quietly([&] {
            cell.set_data(ORIG_FOREGROUND_ROLE, QVariant());
            cell.set_data(APPLIED_FOREGROUND_ROLE, QVariant());
        });
    };
    if (applied.isValid() && !shows_ours) forget();  // the owner has recoloured or cleared the cell since
    if (!light) {
        if (!shows_ours) return;
        const QBrush orig = cell.data(ORIG_FOREGROUND_ROLE).template value<QBrush>();
        forget();
        cell.set_foreground(orig);
        return;
    }
    if (fg.style() == Qt::NoBrush || !fg.color().isValid()) return;
    QColor source = fg.color();
    if (shows_ours) {
        source = cell.data(ORIG_FOREGROUND_ROLE).template value<QBrush>().color();
    } else {
        cell.quietly([&] { cell.set_data(ORIG_FOREGROUND_ROLE, QVariant::fromValue(fg)); });
    }
    const Rgb n = _convert_color_for_light(source.red(), source.green(), source.blue(), u"text", false);
    const QColor converted(n.r, n.g, n.b);
    cell.quietly([&] { cell.set_data(APPLIED_FOREGROUND_ROLE, converted); });
    if (fg.color() != converted || fg.style() != Qt::SolidPattern) cell.set_foreground(QBrush(converted));
}

struct TableCell {
    QTableWidgetItem* item;
    QAbstractItemModel* model;
    QBrush foreground() const { return item->foreground(); }
    void set_foreground(const QBrush& b) const { item->setForeground(b); }
    QVariant data(int role) const { return item->data(role); }
    void set_data(int role, const QVariant& v) const { item->setData(role, v); }
    template <typename F>
    void quietly(F&& f) const {
        const QSignalBlocker block(model);
        f();
    }
};

struct TreeCell {
    QTreeWidgetItem* item;
    int column;
    QAbstractItemModel* model;
    QBrush foreground() const { return item->foreground(column); }
    void set_foreground(const QBrush& b) const { item->setForeground(column, b); }
    QVariant data(int role) const { return item->data(column, role); }
    void set_data(int role, const QVariant& v) const { item->setData(column, role, v); }
    template <typename F>
    void quietly(F&& f) const {
        const QSignalBlocker block(model);
        f();
    }
};

void restyle_cells(QWidget* w, bool light) {
    if (auto* table = qobject_cast<QTableWidget*>(w)) {
        QAbstractItemModel* model = table->model();
        const int rows = table->rowCount();
        const int cols = table->columnCount();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                if (QTableWidgetItem* item = table->item(r, c)) restyle_cell(TableCell{item, model}, light);
            }
        }
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        QAbstractItemModel* model = tree->model();
        const int tops = tree->topLevelItemCount();
        const int cols = tree->columnCount();
        for (int i = 0; i < tops; ++i) {
            QTreeWidgetItem* item = tree->topLevelItem(i);
            if (!item) continue;
            for (int c = 0; c < cols; ++c) restyle_cell(TreeCell{item, c, model}, light);
        }
    }
}

// Properties of a table or tree whose cells are watched, and of one whose
// cells wait for their conversion on the next turn.
constexpr char CELLS_WATCHED_PROPERTY[] = "_orvex_cells_watched";
constexpr char CELLS_QUEUED_PROPERTY[] = "_orvex_cells_queued";

// Converts the view's cells on the next turn, once for a burst of changes,
// when the light look is on then.
void queue_cells(const QPointer<QWidget>& guard) {
    QWidget* w = guard.data();
    if (!w || !is_light_theme() || w->property(CELLS_QUEUED_PROPERTY).toBool()) return;
    w->setProperty(CELLS_QUEUED_PROPERTY, true);
    QTimer::singleShot(0, w, [guard] {
        QWidget* v = guard.data();
        if (!v) return;
        v->setProperty(CELLS_QUEUED_PROPERTY, false);
        if (is_light_theme()) restyle_cells(v, true);
    });
}

// Calls the widget's on_theme_changed(bool), when it offers one; whatever
// the hook throws is dropped so the walk goes on.
void call_theme_hook(QWidget* w, bool light) {
    static QHash<const QMetaObject*, int> hook_index;
    const QMetaObject* mo = w->metaObject();
    auto it = hook_index.constFind(mo);
    if (it == hook_index.constEnd()) it = hook_index.insert(mo, mo->indexOfMethod("on_theme_changed(bool)"));
    if (*it < 0) return;
    try {
        mo->method(*it).invoke(w, Qt::DirectConnection, Q_ARG(bool, light));
    } catch (...) {
    }
}

}  // namespace

void watch_cells(QWidget* w) {
    auto* view = qobject_cast<QAbstractItemView*>(w);
    if (!view || !(qobject_cast<QTableWidget*>(w) || qobject_cast<QTreeWidget*>(w))) return;
    if (w->property(CELLS_WATCHED_PROPERTY).toBool()) return;
    w->setProperty(CELLS_WATCHED_PROPERTY, true);
    QAbstractItemModel* model = view->model();
    const QPointer<QWidget> guard(w);
    // The conversion's own writes come back here once; by then every cell
    // shows its converted colour and the pass changes nothing.
    QObject::connect(model, &QAbstractItemModel::dataChanged, w,
                     [guard](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                         if (roles.isEmpty() || roles.contains(Qt::ForegroundRole)) queue_cells(guard);
                     });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, w, [guard] { queue_cells(guard); });
    QObject::connect(model, &QAbstractItemModel::modelReset, w, [guard] { queue_cells(guard); });
    // Cells a page wrote before its table was first polished (a page built
    // in the light look fills its rows as it is built) are converted too.
    queue_cells(guard);
}

bool shows_placeholder(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QComboBox*>(w);
}

void set_placeholder_colour(QWidget* w, bool light) {
    const QColor want(QLatin1String(light ? PLACEHOLDER_LIGHT : PLACEHOLDER_DARK));
    const QPalette now = w->palette();
    bool same = true;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        same = same && now.color(group, QPalette::PlaceholderText) == want;
    if (same) return;  // also ends the round the change's own event starts
    QPalette p = now;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::PlaceholderText, want);
    w->setPalette(p);
}

bool _is_theme_excluded(const QObject* obj) {
    const char* name = obj->metaObject()->className();
    if (const char* sep = std::strrchr(name, ':')) name = sep + 1;  // namespaced class names
    return std::strcmp(name, "TacticalMapWidget") == 0 || std::strcmp(name, "RadarMapWidget") == 0;
}

QEvent::Type look_pass_event() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void apply_app_theme(QApplication* app, QWidget* root_widget, const QString& theme) {
    const bool light = theme.compare(u"light", Qt::CaseInsensitive) == 0;
    _set_current_theme(light);
    _ensure_polish_filter(app);
    if (app) set_application_look(app, light);
    if (!root_widget) return;

    // The list is taken once; widgets a hook creates are left to the filter,
    // and widgets a hook destroys are skipped.
    const QList<QWidget*> children = root_widget->findChildren<QWidget*>();
    QList<QPointer<QWidget>> widgets;
    widgets.reserve(children.size() + 1);
    widgets.append(root_widget);
    for (QWidget* child : children) widgets.append(child);

    for (const QPointer<QWidget>& guard : widgets) {
        QWidget* w = guard.data();
        if (!w || _is_theme_excluded(w)) continue;
        restyle_own_sheet(w, light);
        if (shows_placeholder(w)) set_placeholder_colour(w, light);
        if (auto* label = qobject_cast<QLabel*>(w)) restyle_label(label, light);
        restyle_cells(w, light);
        watch_cells(w);
        call_theme_hook(w, light);
        if (w->property(BUILT_AGAIN_PROPERTY).toBool()) {
            QEvent pass(look_pass_event());
            QCoreApplication::sendEvent(w, &pass);
        }
    }
}

void _ensure_polish_filter(QApplication* app) {
    if (!app) return;
    auto* installed = app->property(THEME_FILTER_PROPERTY).value<QObject*>();
    if (installed && app->children().contains(installed)) return;
    auto* filter = new DynamicThemeFilter(app);
    app->setProperty(THEME_FILTER_PROPERTY, QVariant::fromValue<QObject*>(filter));
    app->installEventFilter(filter);
    QObject::connect(app, &QCoreApplication::aboutToQuit, filter, [app, filter] { app->removeEventFilter(filter); });
}

void _safe_restyle(const QPointer<QWidget>& widget) {
    if (!is_light_theme()) return;
    QWidget* w = widget.data();
    if (!w) return;
    // Only widgets nothing has recorded yet: the same conversion as the walk's.
    if (!w->property(ORIG_QSS_PROPERTY).isValid()) restyle_own_sheet(w, true);
    auto* label = qobject_cast<QLabel*>(w);
    if (label && !label->property(ORIG_HTML_PROPERTY).isValid()) restyle_label(label, true);
}

void _restyle_sheet_later(QWidget* w) {
    if (!is_light_theme() || w->styleSheet().isEmpty()) return;
    if (w->styleSheet() == w->property(APPLIED_QSS_PROPERTY).toString()) return;  // the engine's own
    if (w->property(SHEET_QUEUED_PROPERTY).toBool()) return;
    w->setProperty(SHEET_QUEUED_PROPERTY, true);
    QTimer::singleShot(0, w, [guard = QPointer<QWidget>(w)] {
        QWidget* v = guard.data();
        if (!v) return;
        v->setProperty(SHEET_QUEUED_PROPERTY, false);
        if (is_light_theme()) restyle_own_sheet(v, true);  // takes the owner's sheet as the new dark form
    });
}

void set_themed_sheet(QWidget* w, const QString& dark) {
    if (!w) return;
    const QString shown = is_light_theme() ? _transform_dark_qss_to_light(dark) : dark;
    if (w->styleSheet() != shown) w->setStyleSheet(shown);
    w->setProperty(ORIG_QSS_PROPERTY, dark);
    w->setProperty(APPLIED_QSS_PROPERTY, shown);
}

void refresh_label_look(QLabel* label) {
    if (label && is_light_theme()) restyle_label(label, true);
}

namespace {

// A face the console can show its lines in: fixed pitch and able to write
// Latin text (an emoji font may call itself fixed pitch too).
bool is_console_face(const QString& family) {
    return QFontDatabase::isFixedPitch(family) &&
           QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin);
}

}  // namespace

QString first_fixed_pitch_family(const QStringList& candidates) {
    const QStringList installed = QFontDatabase::families();
    for (const QString& name : candidates) {
        // The database's own spelling of the family, whatever case was asked.
        for (const QString& family : installed)
            if (family.compare(name, Qt::CaseInsensitive) == 0 && is_console_face(family)) return family;
    }
    return {};
}

QString console_font_family() {
    static const QStringList preferred = {
        QStringLiteral("Noto Sans Mono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
        QStringLiteral("Noto Mono"),      QStringLiteral("Ubuntu Mono"),      QStringLiteral("Nimbus Mono PS"),
        QStringLiteral("FreeMono"),       QStringLiteral("Courier New"),
    };
    QString family = first_fixed_pitch_family(preferred);
    if (family.isEmpty()) family = first_fixed_pitch_family({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    if (family.isEmpty()) {
        for (const QString& f : QFontDatabase::families())
            if (is_console_face(f)) return f;
    }
    return family;
}

void install_font_substitutions() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Qt takes the first family of each list that is installed.
    // The first installed one draws the text; the later ones fill in what
    // it lacks. DejaVu Sans has Arabic letters only in its upright faces,
    // so italic Arabic (the login form's hint) comes from KacstOne, which
    // has no italic face and is slanted from its upright one.
    // Without Noto or DejaVu Sans the desktop's own sans face draws it:
    // KacstOne only fills in (as the first installed family it would draw
    // every Latin letter).
    QStringList sans{QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")};
    QString general = QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
    if (const qsizetype foundry = general.indexOf(QStringLiteral(" [")); foundry >= 0) general.truncate(foundry);
    if (!general.isEmpty() && !sans.contains(general) && general != QStringLiteral("KacstOne")) sans << general;
    sans << QStringLiteral("KacstOne");
    QFont::insertSubstitutions(QStringLiteral("Segoe UI"), sans);
    // The log console needs a face the font database knows as fixed pitch:
    // a family named "Mono" is not always one (a set of extra fonts may
    // bring families that only match by name), so the choice is made here
    // among what is installed.
    const QString mono = console_font_family();
    QFont::insertSubstitutions(QStringLiteral("Consolas"),
                               mono.isEmpty() ? QStringList{QStringLiteral("Noto Sans Mono"), QStringLiteral("DejaVu Sans Mono")}
                                              : QStringList{mono});
}

namespace {

// How far the tallest text of the five languages reaches above the face's
// ascent and below its descent: capitals with stacked marks (Vietnamese),
// with accents (Spanish, Turkish) and Arabic letters reach beyond the line
// of some faces.
QMargins beyond_line(const QFont& font) {
    const QFontMetrics fm(font);
    const QString tallest = QStringLiteral("ĐIỀU KHIỂN ẤỖ ẾỀ ÁÑ İĞŞ التحكم");
    const QRect ink = fm.boundingRect(tallest);  // from the baseline: above is negative
    return QMargins(0, std::max(0, -ink.top() - fm.ascent()), 0, std::max(0, ink.bottom() + 1 - fm.descent()));
}

}  // namespace

int full_line_height(const QFont& font) {
    const QMargins beyond = beyond_line(font);
    return QFontMetrics(font).height() + beyond.top() + beyond.bottom();
}

namespace {

// The label's box holds the whole line, and the line starts below the
// room its stacked marks take above the ascent (a label lays its line out
// from the ascent, so marks above it fell outside the box).
class FullLineHeight : public QObject {
public:
    explicit FullLineHeight(QLabel* label) : QObject(label), label_(label), own_(label->contentsMargins()) { apply(); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == label_ && (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange ||
                                  e->type() == QEvent::Polish))
            apply();
        return false;
    }

private:
    void apply() {
        const QMargins beyond = beyond_line(label_->font());
        const QMargins m(own_.left(), own_.top() + beyond.top(), own_.right(), own_.bottom() + beyond.bottom());
        if (label_->contentsMargins() != m) label_->setContentsMargins(m);
        const int h = QFontMetrics(label_->font()).height() + m.top() + m.bottom() + 2 * label_->margin();
        if (label_->minimumHeight() != h) label_->setMinimumHeight(h);
    }
    QLabel* label_;
    QMargins own_;  // the margins the label's owner gave it
};

}  // namespace

void hold_full_line_height(QLabel* label) {
    if (!label) return;
    label->installEventFilter(new FullLineHeight(label));
}

int group_title_height() {
    // The sheets' title: 'Segoe UI' (mapped to an installed family), 11 px,
    // bold, 2 px padding and a 1 px border above and below.
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(11);
    font.setBold(true);
    return full_line_height(font) + 2 * 2 + 2 * 1;
}

void set_application_look(QApplication* app, bool light) {
    if (!app) return;
    _ensure_polish_filter(app);
    set_theme_palette(light);
    app->setStyleSheet(application_sheet(light));
}

QString application_sheet(bool light) {
    static const bool arrows = (init_arrows_resources(), true);
    (void)arrows;
    const int title = group_title_height();
    // The title sits at the top of the box's margin, inside the box, and
    // the frame starts below it.
    return QString::fromUtf8(light ? KELD_LIGHT_THEME : KELD_DARK_THEME) +
           QStringLiteral("\n/* ---- Room for group-box titles (from the font's metrics) ---- */\n"
                          "QGroupBox {\n    margin-top: %1px;\n}\nQGroupBox::title {\n    top: 0px;\n}\n")
               .arg(title);
}

}  // namespace orvex
