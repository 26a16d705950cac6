/*
 * Keeps the protection settings in fields that live apart from the widgets, so they can be loaded,
 * changed and read before any page has been built. A page is built at its first show, fills its
 * inputs from the fields, and is then bound so that an edit runs from widget to field, to the
 * settings notification and to a posted transfer. Label texts and scroll counts are remembered in
 * the same way and drawn once their page exists. The getters at the end answer from the fields or
 * the client, not from widgets, so they work with no page open.
 */
#include "ui/tabs/protection/protection_tab.h"
#include "ui/window_translator.h"
#include "core/i18n/units.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "ui/page_sight.h"
#include "ui/tabs/protection/protection_record.h"
#include "ui/tabs/training/training_counts.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/widgets/wrapping_check_box.h"

namespace orvex {

// The order matters: the catalogue comes first, then the ticks, counts and lookups made from it,
// then the tabs that read them. No page is filled here; the loops only prepare what a page or an
// early bag count will need.
ProtectionTab::ProtectionTab(VavUvoWsClient* ws, Hooks hooks, QWidget* parent,
                             std::optional<std::vector<ScrollCatalogEntry>> scrolls)
    : QWidget(parent), ws_(ws), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("page_protect"));
    // A list passed in replaces the collected one even when it is empty; only a missing list makes
    // the tab collect scrolls from the item table.
    _scroll_catalog = scrolls ? std::move(*scrolls) : _collect_official_usable_scrolls(GAME_DATA().items);
    for (const ScrollCatalogEntry& e : _scroll_catalog) {
        // These are starting ticks only: a stored scroll list read later clears them and puts in
        // its own.
        if (is_default_ticked_scroll(e.id)) fields_.ticked_scrolls.insert(e.id);
        // The zero entry also marks the id as known, since put_scroll_count ignores ids it does
        // not find here.
        _scroll_counts.insert(e.id, 0);
        const QString cleaned = VavUvoWsClient::_strip_item_prefixes(e.id);
        _scroll_cleaned.insert(e.id, cleaned);
        // Several catalogue ids can clean to the same id, so each cleaned id keeps a list of rows
        // and a partial count reaches all of them.
        _scroll_rows_by_cleaned[cleaned].push_back(e.id);
    }
    // Its label does not exist yet, so the text waits in shown_. It leaves out the number of kinds
    // in the bag, because nothing has been counted so far.
    put_label(QStringLiteral("lbl_scroll_summary"),
              SourceText(QStringLiteral("Toplam {1} parşömen"), {plain(QString::number(_scroll_catalog.size()))}));
    _init_ui();
    // The client's own potion rules start from the tab's fields, not from
    // their built-in values.
    schedule_transfer();
}

ProtectionTab::~ProtectionTab() = default;

// Files the widget under its object name, which is how bind_page, show_field and put_label find it
// later, and returns the same pointer so the call can wrap a constructor. The body is visible only
// in this source, so a page that names a new widget type needs a matching instantiation below.
template <class W>
W* ProtectionTab::name(W* w, const char* object_name) {
    const QString n = QString::fromLatin1(object_name);
    w->setObjectName(n);
    named_.insert(n, w);
    return w;
}

// The instantiations the page files use.
template QCheckBox* ProtectionTab::name(QCheckBox*, const char*);
// NumberBox widgets go through this one as their base type; the later qobject_cast to QSpinBox
// accepts them just the same.
template QSpinBox* ProtectionTab::name(QSpinBox*, const char*);
template QComboBox* ProtectionTab::name(QComboBox*, const char*);
template QLabel* ProtectionTab::name(QLabel*, const char*);
template QLineEdit* ProtectionTab::name(QLineEdit*, const char*);
template QPushButton* ProtectionTab::name(QPushButton*, const char*);
template QTableWidget* ProtectionTab::name(QTableWidget*, const char*);

// Lays out four empty tab hosts and leaves their content to the first show, so after this call the
// members of ui for page widgets are still unset.
void ProtectionTab::_init_ui() {
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the colour set below would not fill the tab.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("background-color: #080C16; color: #F8FAFC;"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 8, 10, 8);
    lay->setSpacing(8);
    ui.tabs = new QTabWidget(this);
    ui.tabs->setObjectName(QStringLiteral("tabs"));
    ui.tabs->setStyleSheet(QStringLiteral(
        "QTabBar::tab { background: #0F172A; color: #94A3B8; font-weight: bold; font-size: 11px; padding: 7px 16px;"
        " margin-right: 3px; border: 1px solid #1E293B; border-top-left-radius: 5px; border-top-right-radius: 5px; }"
        " QTabBar::tab:selected { background: #2563EB; color: #FFFFFF; border: 1px solid #60A5FA;"
        " border-bottom: 2px solid #38BDF8; }"
        " QTabWidget::pane { border: 1px solid #1E293B; background: #0B1120; border-radius: 6px; }"));
    // Each page scrolls once the window is smaller than it: squeezed below
    // their minimum, the rows would overlap and clip their boxes. Each is
    // built at its first show: some 370 widgets together, each styled by
    // the window's sheet, that a bot whose tab is never opened does
    // without.
    const auto scrolled = [this](void (ProtectionTab::*fill)(QWidget*)) {
        // The host is what the tab widget holds from the start; the scroll area and page are put
        // inside it later, so the tab order never depends on which page was opened first.
        auto* host = new QWidget(ui.tabs);
        auto* hl = new QVBoxLayout(host);
        hl->setContentsMargins(0, 0, 0, 0);
        pages_.push_back(host);
        // Host and fill are captured by value because this call to scrolled has long returned when
        // the page is built.
        build_at_first_show(host, [this, host, fill] {
            auto* area = new QScrollArea(host);
            area->setWidgetResizable(true);
            area->setFrameShape(QFrame::NoFrame);
            area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
            // Filled while it has no parent, then handed to the scroll area, which owns it from
            // there and needs its layout to be in place already.
            auto* page = new QWidget;
            (this->*fill)(page);
            area->setWidget(page);
            host->layout()->addWidget(area);
            // A layout shows what it is given inside a shown widget, and the
            // scroll area sizes its page again, only at the next turn: done
            // now, the page has its full height from its first layout.
            if (host->isVisible()) {
                area->show();
                // sendEvent delivers at once and does not take ownership, so the event can live on
                // the stack; a posted one would wait for the next turn.
                QEvent again(QEvent::LayoutRequest);
                QCoreApplication::sendEvent(area, &again);
            }
            // Comes last for two reasons: bind_page picks widgets by their place under the host,
            // which they have only now, and values set during the fill must not be taken for
            // edits.
            bind_page(host);
        });
        return host;
    };
    // Each tab passes the method that fills it; a new page needs only its own line here and a
    // _create method with the same signature.
    ui.tabs->addTab(scrolled(&ProtectionTab::_create_pots_page), QStringLiteral("💊 İksirler"));
    ui.tabs->addTab(scrolled(&ProtectionTab::_create_scrolls_page), QStringLiteral("📜 Parşömenler (Scrolls)"));
    ui.tabs->addTab(scrolled(&ProtectionTab::_create_revive_page), QStringLiteral("✨ Dirilme"));
    ui.tabs->addTab(scrolled(&ProtectionTab::_create_return_page), QStringLiteral("🏰 Şehir Döngüsü"));
    lay->addWidget(ui.tabs);
}

// Builds the pages in tab order without waiting for them to be shown, for callers that need the
// widgets themselves.
void ProtectionTab::build_pages() {
    for (QWidget* page : pages_) build_now(page);
}

// One arg() call replaces all four %1 marks, so the top edge, the text and the title's frame and
// caption share the accent. The top margin and padding leave room for the title, which sits on the
// box's edge.
QString ProtectionTab::_colored_card_qss(const QString& accent) {
    return QStringLiteral(
               "QGroupBox { background-color: #111827; border: 1px solid #1E293B; border-top: 2px solid %1;"
               " border-radius: 8px; margin-top: 12px; padding-top: 14px; font-weight: bold; font-size: 11.5px;"
               " color: %1; }"
               " QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 12px;"
               " padding: 2px 10px; background-color: #0B1120; border: 1px solid %1; border-radius: 5px; color: %1; }")
        .arg(accent);
}

// Make_check puts any extra rules after this sheet, so a rule there with the same selector
// overrides the one here.
QString ProtectionTab::_chk_style() {
    return QStringLiteral(
        "QCheckBox { color: #E2E8F0; font-size: 11.5px; spacing: 8px; }"
        " QCheckBox::indicator { width: 15px; height: 15px; border-radius: 3px; border: 1px solid #334155;"
        " background-color: #070B15; }"
        " QCheckBox::indicator:checked { background-color: #3B82F6; border: 1px solid #60A5FA; }");
}

QString ProtectionTab::_spin_style() {
    return QStringLiteral(
        "QSpinBox, QDoubleSpinBox { background-color: #0F172A; color: #F8FAFC; font-weight: bold; font-size: 11px;"
        " border: 1px solid #1E293B; border-radius: 4px; padding: 3px 6px; }"
        // Disabled (a threshold nothing reads): the theme's disabled pair,
        // which the tab's own background would otherwise cover.
        " QSpinBox:disabled, QDoubleSpinBox:disabled { background-color: #0B0E16; color: #7C8BA1;"
        " border-color: #161D2B; }"
        " QSpinBox:focus, QDoubleSpinBox:focus { border: 1px solid #38BDF8; }");
}

QString ProtectionTab::_combo_style() {
    return QStringLiteral(
        "QComboBox { background-color: #0F172A; color: #F8FAFC; font-size: 11px; border: 1px solid #1E293B;"
        " border-radius: 4px; padding: 3px 8px; min-width: 200px; }"
        " QComboBox:hover { border: 1px solid #38BDF8; }"
        " QComboBox QAbstractItemView { background-color: #0F172A; color: #F8FAFC;"
        " selection-background-color: #2563EB; border: 1px solid #1E293B; }");
}

// The range is set before the value, which would otherwise be cut to the old bounds: with 1 to 99,
// a value of 120 ends as 99. Without a parent the box belongs to the tab.
QSpinBox* ProtectionTab::_pct_spin(int value, int mn, int mx, QWidget* parent) {
    auto* s = new NumberBox(parent ? parent : this);
    s->setRange(mn, mx);
    take_value(s, value);
    set_source_text(s, units::suffix(units::Unit::Percent), TextRole::Suffix);
    s->setFixedSize(64, 26);
    s->setStyleSheet(_spin_style());
    return s;
}

QSpinBox* ProtectionTab::_qty_spin(int value, int mn, int mx, QWidget* parent) {
    auto* s = new NumberBox(parent ? parent : this);
    s->setRange(mn, mx);
    // One press of an arrow moves 200 to 250; amounts between the steps can still be typed.
    s->setSingleStep(50);
    take_value(s, value);
    set_source_text(s, units::suffix(units::Unit::Pieces), TextRole::Suffix);
    s->setFixedHeight(26);  // as wide as its widest figure and unit need
    s->setStyleSheet(_spin_style());
    return s;
}

// Sets the ui member through the reference and registers the widget, then ticks it from its field.
// The state goes in before bind_page connects the toggle, so building a page reports no edit.
QCheckBox* ProtectionTab::make_check(QCheckBox*& field, const char* object_name, const char* text, QWidget* parent,
                                     const char* extra) {
    // Its caption wraps where the page's column is narrower than one line.
    field = name(new WrappingCheckBox(QString::fromUtf8(text), parent), object_name);
    // protection::slot_of turns an object name into a record slot. It is not the member slot_of
    // further down, which looks for a potion in the bag.
    field->setChecked(fields_.on(protection::slot_of(object_name)));
    field->setStyleSheet(extra ? _chk_style() + QLatin1Char(' ') + QString::fromLatin1(extra) : _chk_style());
    return field;
}

// The object name alone decides which field supplies the value and which record key supplies the
// bounds, so a widget cannot drift from the range its field keeps.
QSpinBox* ProtectionTab::pct_field(QSpinBox*& field, const char* object_name, QWidget* parent) {
    const std::size_t s = protection::slot_of(object_name);
    const protection::RecordKey& k = protection::RECORD_KEYS[s];
    field = name(_pct_spin(fields_.whole(s), k.lo, k.hi, parent), object_name);
    return field;
}

// Works as pct_field does, but for amounts, with the coarser step and the unit of pieces.
QSpinBox* ProtectionTab::qty_field(QSpinBox*& field, const char* object_name, QWidget* parent) {
    const std::size_t s = protection::slot_of(object_name);
    const protection::RecordKey& k = protection::RECORD_KEYS[s];
    field = name(_qty_spin(fields_.whole(s), k.lo, k.hi, parent), object_name);
    return field;
}

// Each entry carries a caption to show and a data string to store; the record keeps the data, so
// captions can change without touching saved settings.
QComboBox* ProtectionTab::item_field(QComboBox*& field, const char* object_name, const QString& style,
                                     QWidget* parent) {
    const std::size_t s = protection::slot_of(object_name);
    field = name(new QComboBox(parent), object_name);
    field->setStyleSheet(style);
    // The entries must go in exactly in the order of the key's choices, because the index set
    // below counts places in that list.
    for (const protection::ItemChoice& c : protection::RECORD_KEYS[s].choices)
        field->addItem(QString::fromUtf8(c.text.data(), qsizetype(c.text.size())),
                       QString::fromLatin1(c.data.data(), qsizetype(c.data.size())));
    field->setCurrentIndex(fields_.item_index(s));
    return field;
}

// Works in three passes: record widgets, scroll ticks, then remembered labels. It belongs to a
// page's build and should run once per page, since a second run would connect every signal again
// and handle each edit twice.
void ProtectionTab::bind_page(QWidget* page) {
    // Every widget of the record writes its field and notifies a person's
    // edit (the settings walk drops the notification while it applies a
    // record); a purchase widget asks for the plan again.
    std::array<bool, protection::RECORD_KEYS.size()> plan_slot{};
    // Marks all three inputs of a purchase row, its check box, combo and amount, because a change
    // to any of them alters the plan; the other slots stay false.
    for (const protection::PlanSlots& p : protection::PLAN_SLOTS) plan_slot[p.chk] = plan_slot[p.cmb] = plan_slot[p.spn] = true;
    for (std::size_t i = 0; i < protection::RECORD_KEYS.size(); ++i) {
        const std::string_view w = protection::RECORD_KEYS[i].widget;
        // Null both for a key that has no widget and for a widget whose page is not built yet; the
        // latter is bound when its own page comes up.
        QWidget* widget = w.empty() ? nullptr : named_.value(QString::fromLatin1(w.data(), qsizetype(w.size())));
        // Widgets of pages bound earlier are in named_ too, and are left out here so they are not
        // connected twice.
        if (!widget || !page->isAncestorOf(widget)) continue;
        // Runs after the field has been written, so the plan table and the return warning see the
        // new value. The plan mark is copied because the array ends with this method.
        const auto edited = [this, plan = plan_slot[i]] {
            on_edit();
            if (plan) _refresh_town_loop_table();
            show_return_warning();
        };
        // The cast also accepts subclasses such as WrappingCheckBox. Which branch is taken decides
        // which setter stores the value, so the widget's type has to suit the kind of its key.
        if (auto* c = qobject_cast<QCheckBox*>(widget)) {
            connect(c, &QCheckBox::toggled, this, [this, i, edited](bool on) {
                fields_.set_on(i, on);
                edited();
            });
        } else if (auto* s = qobject_cast<QSpinBox*>(widget)) {
            connect(s, &QSpinBox::valueChanged, this, [this, i, edited](int n) {
                fields_.set_whole(i, n);
                edited();
            });
        } else if (auto* b = qobject_cast<QComboBox*>(widget)) {
            // Stores the data of the chosen entry and not its place or caption, matching what
            // item_field put in and what the settings write out.
            connect(b, &QComboBox::currentIndexChanged, this, [this, i, b, edited](int index) {
                fields_.set_item(i, b->itemData(index).toString());
                edited();
            });
        }
    }
    // The scroll ticks are not record widgets with a name but are filed by item id, so they need a
    // pass of their own. The map is empty until the scrolls page has been built.
    for (auto it = _scroll_chks.cbegin(); it != _scroll_chks.cend(); ++it) {
        if (!page->isAncestorOf(it.value())) continue;
        connect(it.value(), &QCheckBox::toggled, this, [this, id = it.key()](bool on) {
            if (on)
                fields_.ticked_scrolls.insert(id);
            else
                fields_.ticked_scrolls.remove(id);
            on_edit();
        });
        // Shows a count that arrived before the page existed; a row that has not been counted
        // keeps its starting text.
        draw_scroll_count(it.key());
    }
    // The labels as last written while the page was not built.
    for (auto it = shown_.cbegin(); it != shown_.cend(); ++it) {
        // A status set while the revive page was unopened is found here by its name. Names whose
        // label is still unbuilt give null and wait for their own page.
        auto* l = qobject_cast<QLabel*>(named(it.key()));
        if (!l || !page->isAncestorOf(l)) continue;
        set_source_text(l, it.value().first);
        // An empty remembered style means that only text was ever put, so the look given at
        // building stays.
        if (!it.value().second.isEmpty()) l->setStyleSheet(training::live_style(it.value().second.toLatin1().constData()));
    }
}

// Carries a field to its widget, if that is built; otherwise the page picks the value up when it
// is filled. The write-back ends there because the field already holds the value. A widget that
// shows the value already sends no signal, so a caller that needs the plan or transfer refreshed
// must ask for it.
void ProtectionTab::show_field(std::size_t slot) {
    const std::string_view w = protection::RECORD_KEYS[slot].widget;
    QWidget* widget = w.empty() ? nullptr : named(QString::fromLatin1(w.data(), qsizetype(w.size())));
    if (!widget) return;
    // The widget's change signal writes the same value back and runs the
    // edit's work (the walk drops its notification).
    if (auto* c = qobject_cast<QCheckBox*>(widget))
        c->setChecked(fields_.on(slot));
    else if (auto* s = qobject_cast<QSpinBox*>(widget))
        take_value(s, fields_.whole(slot));
    else if (auto* b = qobject_cast<QComboBox*>(widget))
        b->setCurrentIndex(fields_.item_index(slot));
}

// The notification goes out at once for each edit, while the transfer is only requested and covers
// all edits of the same turn.
void ProtectionTab::on_edit() {
    settings::SectionPage::settings_changed();
    schedule_transfer();
}

// Joins many requests into one: thirty fields changed in one turn lead to a single call of the
// hook. Without a hook nothing is posted. The timer has this tab as its context, so a tab
// destroyed first is not called back.
void ProtectionTab::schedule_transfer() {
    if (transfer_posted_ || !hooks_._apply_protection_settings) return;
    transfer_posted_ = true;
    // Posted: the copy reads the whole record once the turn's edits are in,
    // and never runs inside a widget's signal.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the hook runs, so a change made during the transfer can post a further
        // one instead of being dropped.
        transfer_posted_ = false;
        ++transfers_;
        hooks_._apply_protection_settings();
    });
}

// Records the text and style under the label's name whether or not the label exists, and touches a
// built label only where something differs. An empty style means leave the look alone, not clear
// it.
void ProtectionTab::put_label(const QString& label, const SourceText& text, const QString& style) {
    auto& shown = shown_[label];
    auto* l = qobject_cast<QLabel*>(named(label));
    if (shown.first != text) {
        if (l) set_source_text(l, text);
        shown.first = text;
    }
    if (!style.isEmpty() && shown.second != style) {
        // The memory keeps the style as it was given, not the live_style result, so
        // on_theme_changed can work out the look again from the source.
        if (l) l->setStyleSheet(training::live_style(style.toLatin1().constData()));
        shown.second = style;
    }
}

// Texts do not depend on the theme, so only looks are redone: those of labels with a remembered
// style, then the count labels, whose style follows from their count. The argument is not needed
// because live_style is asked again.
void ProtectionTab::on_theme_changed(bool) {
    // A label built later takes the look current then.
    for (auto it = shown_.cbegin(); it != shown_.cend(); ++it)
        if (auto* l = qobject_cast<QLabel*>(named(it.key())); l && !it.value().second.isEmpty())
            l->setStyleSheet(training::live_style(it.value().second.toLatin1().constData()));
    for (auto it = _scroll_cnt_lbls.cbegin(); it != _scroll_cnt_lbls.cend(); ++it) draw_scroll_count(it.key());
}

// ---- ProtectionInputs ------------------------------------------------------------------

bool ProtectionTab::chk_hp() const { return fields_.on(protection::slot("chk_hp")); }
// This and the getters like it read the record field that belongs to the widget of the same name,
// so they answer the same whether or not the page is built.
int ProtectionTab::spn_hp() const { return fields_.whole(protection::slot("spn_hp")); }
bool ProtectionTab::chk_hp_grain() const { return fields_.on(protection::slot("chk_hp_grain")); }
// Amounts are returned whether or not the matching check box is ticked, so a caller has to ask
// chk_hp_grain as well before acting on this one.
int ProtectionTab::spn_hp_grain() const { return fields_.whole(protection::slot("spn_hp_grain")); }
bool ProtectionTab::chk_mp() const { return fields_.on(protection::slot("chk_mp")); }
int ProtectionTab::spn_mp() const { return fields_.whole(protection::slot("spn_mp")); }
bool ProtectionTab::chk_mp_grain() const { return fields_.on(protection::slot("chk_mp_grain")); }
int ProtectionTab::spn_mp_grain() const { return fields_.whole(protection::slot("spn_mp_grain")); }
bool ProtectionTab::chk_vigor() const { return fields_.on(protection::slot("chk_vigor")); }
int ProtectionTab::spn_vigor() const { return fields_.whole(protection::slot("spn_vigor")); }
bool ProtectionTab::chk_vigor_mp() const { return fields_.on(protection::slot("chk_vigor_mp")); }
int ProtectionTab::spn_vigor_mp() const { return fields_.whole(protection::slot("spn_vigor_mp")); }
bool ProtectionTab::chk_vigor_grain() const { return fields_.on(protection::slot("chk_vigor_grain")); }
int ProtectionTab::spn_vigor_grain() const { return fields_.whole(protection::slot("spn_vigor_grain")); }

// Returns a bag slot, or -1 when there is no client or no fitting potion; callers must test for -1
// before using it as a slot.
int ProtectionTab::slot_of(const char* kind) const {
    if (!ws_) return -1;
    // The best potion, grains left out: the choice the engine and the
    // client's own rules make when no slot is fixed.
    return ws_->find_best_potion_slot(QString::fromLatin1(kind), -1, /*only_grain=*/false).value_or(-1);
}
// These three are not stored settings: each call searches again, so the answer follows the bag as
// potions are used up.
int ProtectionTab::spn_hp_slot() const { return slot_of("hp"); }
int ProtectionTab::spn_mp_slot() const { return slot_of("mp"); }
int ProtectionTab::spn_vigor_slot() const { return slot_of("vigor"); }

bool ProtectionTab::chk_purif_pill() const { return fields_.on(protection::slot("chk_purif_pill")); }
bool ProtectionTab::chk_pet_cure() const { return fields_.on(protection::slot("chk_pet_cure")); }
// Gives the stored data of the chosen entry, not the caption shown in the combo.
QString ProtectionTab::cmb_pet_cure() const { return fields_.item(protection::slot("cmb_pet_cure")); }
bool ProtectionTab::chk_buff_before_walk() const { return fields_.on(protection::slot("chk_buff_before_walk")); }
bool ProtectionTab::chk_ret_hp_pot() const { return fields_.on(protection::slot("chk_ret_hp_pot")); }
int ProtectionTab::spn_ret_hp_pot() const { return fields_.whole(protection::slot("spn_ret_hp_pot")); }
bool ProtectionTab::chk_ret_mp_pot() const { return fields_.on(protection::slot("chk_ret_mp_pot")); }
int ProtectionTab::spn_ret_mp_pot() const { return fields_.whole(protection::slot("spn_ret_mp_pot")); }
bool ProtectionTab::chk_ret_pill() const { return fields_.on(protection::slot("chk_ret_pill")); }
int ProtectionTab::spn_ret_pill() const { return fields_.whole(protection::slot("spn_ret_pill")); }
bool ProtectionTab::chk_ret_bag() const { return fields_.on(protection::slot("chk_ret_bag")); }
int ProtectionTab::spn_ret_bag_free() const { return fields_.whole(protection::slot("spn_ret_bag_free")); }
bool ProtectionTab::chk_ret_dur() const { return fields_.on(protection::slot("chk_ret_dur")); }
int ProtectionTab::spn_ret_dur_pct() const { return fields_.whole(protection::slot("spn_ret_dur_pct")); }
bool ProtectionTab::chk_ret_arrow() const { return fields_.on(protection::slot("chk_ret_arrow")); }
int ProtectionTab::spn_ret_arrow() const { return fields_.whole(protection::slot("spn_ret_arrow")); }
bool ProtectionTab::chk_ret_pet_pot() const { return fields_.on(protection::slot("chk_ret_pet_pot")); }
bool ProtectionTab::chk_pet_hp() const { return fields_.on(protection::slot("chk_pet_hp")); }
bool ProtectionTab::chk_pet_feed() const { return fields_.on(protection::slot("chk_pet_feed")); }
// An empty choice is answered with arrow_01, so the caller gets a usable ammunition id in any
// case; the field itself stays empty and is saved that way.
QString ProtectionTab::cmb_buy_ammo() const {
    const QString d = fields_.item(protection::slot("cmb_buy_ammo"));
    return d.isEmpty() ? QStringLiteral("arrow_01") : d;
}
QString ProtectionTab::cmb_ret_method() const { return fields_.item(protection::slot("cmb_ret_method")); }
bool ProtectionTab::chk_auto_town_loop() const { return fields_.on(protection::slot("chk_auto_town_loop")); }
bool ProtectionTab::chk_revive_return_spot() const { return fields_.on(protection::slot("chk_revive_return_spot")); }
bool ProtectionTab::chk_accept_revive() const { return fields_.on(protection::slot("chk_accept_revive")); }
bool ProtectionTab::chk_revive_use_scroll() const { return fields_.on(protection::slot("chk_revive_use_scroll")); }
bool ProtectionTab::chk_revive_limit_scroll() const { return fields_.on(protection::slot("chk_revive_limit_scroll")); }
// The limit is given even while limiting is switched off; it counts only together with
// chk_revive_limit_scroll.
int ProtectionTab::spn_revive_scroll_limit() const { return fields_.whole(protection::slot("spn_revive_scroll_limit")); }
bool ProtectionTab::chk_ret_death() const { return fields_.on(protection::slot("chk_ret_death")); }
bool ProtectionTab::chk_revive_wait() const { return fields_.on(protection::slot("chk_revive_wait")); }
// The field holds whole seconds and is only widened here: the "5 dk" preset comes out as 300.0.
// Whether to wait at all is up to chk_revive_wait.
double ProtectionTab::spn_revive_wait_sec() const { return double(fields_.whole(protection::slot("spn_revive_wait_sec"))); }

}  // namespace orvex
