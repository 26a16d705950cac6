#include "ui/tabs/protection/protection_tab.h"
#include "ui/window_translator.h"
#include "core/i18n/units.h"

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
#include "ui/tabs/protection/protection_record.h"
#include "ui/tabs/training/training_counts.h"

namespace orvex {

ProtectionTab::ProtectionTab(VavUvoWsClient* ws, Hooks hooks, QWidget* parent,
                             std::optional<std::vector<ScrollCatalogEntry>> scrolls)
    : QWidget(parent), ws_(ws), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("page_protect"));
    if (scrolls) _scroll_catalog = std::move(*scrolls);
    given_catalog_ = scrolls.has_value();
    _init_ui();
    connect_edits();
    // The client's own potion rules start from what the tab shows, not
    // from their built-in values.
    schedule_transfer();
}

ProtectionTab::~ProtectionTab() = default;

template <class W>
W* ProtectionTab::name(W* w, const char* object_name) {
    const QString n = QString::fromLatin1(object_name);
    w->setObjectName(n);
    named_.insert(n, w);
    return w;
}

// The instantiations the page files use.
template QCheckBox* ProtectionTab::name(QCheckBox*, const char*);
template QSpinBox* ProtectionTab::name(QSpinBox*, const char*);
template QComboBox* ProtectionTab::name(QComboBox*, const char*);
template QLabel* ProtectionTab::name(QLabel*, const char*);
template QLineEdit* ProtectionTab::name(QLineEdit*, const char*);
template QPushButton* ProtectionTab::name(QPushButton*, const char*);
template QTableWidget* ProtectionTab::name(QTableWidget*, const char*);

void ProtectionTab::_init_ui() {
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
    // The return page connects the potions page's purchase rows: that order
    // is fixed.
    // Each page scrolls once the window is smaller than it: squeezed below
    // their minimum, the rows would overlap and clip their boxes.
    const auto scrolled = [this](QWidget* page) {
        auto* area = new QScrollArea(ui.tabs);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        area->setWidget(page);
        return area;
    };
    ui.tabs->addTab(scrolled(_create_pots_page()), QStringLiteral("💊 İksirler"));
    ui.tabs->addTab(scrolled(_create_scrolls_page()), QStringLiteral("📜 Parşömenler (Scrolls)"));
    ui.tabs->addTab(scrolled(_create_revive_page()), QStringLiteral("✨ Dirilme"));
    ui.tabs->addTab(scrolled(_create_return_page()), QStringLiteral("🏰 Şehir Döngüsü"));
    lay->addWidget(ui.tabs);
}

QString ProtectionTab::_colored_card_qss(const QString& accent) {
    return QStringLiteral(
               "QGroupBox { background-color: #111827; border: 1px solid #1E293B; border-top: 2px solid %1;"
               " border-radius: 8px; margin-top: 12px; padding-top: 14px; font-weight: bold; font-size: 11.5px;"
               " color: %1; }"
               " QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 12px;"
               " padding: 2px 10px; background-color: #0B1120; border: 1px solid %1; border-radius: 5px; color: %1; }")
        .arg(accent);
}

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

QSpinBox* ProtectionTab::_pct_spin(int value, int mn, int mx, QWidget* parent) {
    auto* s = new QSpinBox(parent ? parent : this);
    s->setRange(mn, mx);
    s->setValue(value);
    set_source_text(s, units::suffix(units::Unit::Percent), TextRole::Suffix);
    s->setFixedSize(64, 26);
    s->setStyleSheet(_spin_style());
    return s;
}

QSpinBox* ProtectionTab::_qty_spin(int value, int mn, int mx, QWidget* parent) {
    auto* s = new QSpinBox(parent ? parent : this);
    s->setRange(mn, mx);
    s->setSingleStep(50);
    s->setValue(value);
    set_source_text(s, units::suffix(units::Unit::Pieces), TextRole::Suffix);
    s->setFixedHeight(26);  // as wide as its widest figure and unit need
    s->setStyleSheet(_spin_style());
    return s;
}

QCheckBox* ProtectionTab::make_check(QCheckBox*& field, const char* object_name, const char* text, bool on,
                                     QWidget* parent, const char* extra) {
    field = name(new QCheckBox(QString::fromUtf8(text), parent), object_name);
    field->setChecked(on);
    field->setStyleSheet(extra ? _chk_style() + QLatin1Char(' ') + QString::fromLatin1(extra) : _chk_style());
    return field;
}

void ProtectionTab::connect_edits() {
    // Every widget the record holds notifies a person's edit; the
    // settings walk drops the notification while it applies a record.
    for (const protection::RecordKey& k : protection::RECORD_KEYS) {
        if (k.widget.empty()) continue;
        QWidget* w = named_.value(QString::fromLatin1(k.widget.data(), qsizetype(k.widget.size())));
        if (auto* c = qobject_cast<QCheckBox*>(w))
            connect(c, &QCheckBox::toggled, this, [this] { on_edit(); });
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            connect(s, &QSpinBox::valueChanged, this, [this] { on_edit(); });
        else if (auto* b = qobject_cast<QComboBox*>(w))
            connect(b, &QComboBox::currentIndexChanged, this, [this] { on_edit(); });
    }
    for (QCheckBox* c : std::as_const(_scroll_chks)) connect(c, &QCheckBox::toggled, this, [this] { on_edit(); });
}

void ProtectionTab::on_edit() {
    settings::SectionPage::settings_changed();
    schedule_transfer();
}

void ProtectionTab::schedule_transfer() {
    if (transfer_posted_ || !hooks_._apply_protection_settings) return;
    transfer_posted_ = true;
    // Posted: the copy reads the whole record once the turn's edits are in,
    // and never runs inside a widget's signal.
    QTimer::singleShot(0, this, [this] {
        transfer_posted_ = false;
        ++transfers_;
        hooks_._apply_protection_settings();
    });
}

void ProtectionTab::put_label(QLabel* l, const SourceText& text, const QString& style) {
    if (!l) return;
    auto& shown = shown_[l];
    if (shown.first != text) {
        set_source_text(l, text);
        shown.first = text;
    }
    if (shown.second != style) {
        l->setStyleSheet(training::live_style(style.toLatin1().constData()));
        shown.second = style;
    }
}

void ProtectionTab::on_theme_changed(bool) {
    for (auto it = shown_.begin(); it != shown_.end(); ++it)
        const_cast<QLabel*>(it.key())->setStyleSheet(training::live_style(it.value().second.toLatin1().constData()));
}

// ---- ProtectionInputs ------------------------------------------------------------------

bool ProtectionTab::chk_hp() const { return ui.chk_hp->isChecked(); }
int ProtectionTab::spn_hp() const { return ui.spn_hp->value(); }
bool ProtectionTab::chk_hp_grain() const { return ui.chk_hp_grain->isChecked(); }
int ProtectionTab::spn_hp_grain() const { return ui.spn_hp_grain->value(); }
bool ProtectionTab::chk_mp() const { return ui.chk_mp->isChecked(); }
int ProtectionTab::spn_mp() const { return ui.spn_mp->value(); }
bool ProtectionTab::chk_mp_grain() const { return ui.chk_mp_grain->isChecked(); }
int ProtectionTab::spn_mp_grain() const { return ui.spn_mp_grain->value(); }
bool ProtectionTab::chk_vigor() const { return ui.chk_vigor->isChecked(); }
int ProtectionTab::spn_vigor() const { return ui.spn_vigor->value(); }
bool ProtectionTab::chk_vigor_mp() const { return ui.chk_vigor_mp->isChecked(); }
int ProtectionTab::spn_vigor_mp() const { return ui.spn_vigor_mp->value(); }
bool ProtectionTab::chk_vigor_grain() const { return ui.chk_vigor_grain->isChecked(); }
int ProtectionTab::spn_vigor_grain() const { return ui.spn_vigor_grain->value(); }

int ProtectionTab::slot_of(const char* kind) const {
    if (!ws_) return -1;
    // The best potion, grains left out: the choice the engine and the
    // client's own rules make when no slot is fixed.
    return ws_->find_best_potion_slot(QString::fromLatin1(kind), -1, /*only_grain=*/false).value_or(-1);
}
int ProtectionTab::spn_hp_slot() const { return slot_of("hp"); }
int ProtectionTab::spn_mp_slot() const { return slot_of("mp"); }
int ProtectionTab::spn_vigor_slot() const { return slot_of("vigor"); }

bool ProtectionTab::chk_purif_pill() const { return ui.chk_purif_pill->isChecked(); }
bool ProtectionTab::chk_pet_cure() const { return ui.chk_pet_cure->isChecked(); }
QString ProtectionTab::cmb_pet_cure() const { return ui.cmb_pet_cure->currentData().toString(); }
bool ProtectionTab::chk_buff_before_walk() const { return ui.chk_buff_before_walk->isChecked(); }
bool ProtectionTab::chk_ret_hp_pot() const { return ui.chk_ret_hp_pot->isChecked(); }
int ProtectionTab::spn_ret_hp_pot() const { return ui.spn_ret_hp_pot->value(); }
bool ProtectionTab::chk_ret_mp_pot() const { return ui.chk_ret_mp_pot->isChecked(); }
int ProtectionTab::spn_ret_mp_pot() const { return ui.spn_ret_mp_pot->value(); }
bool ProtectionTab::chk_ret_pill() const { return ui.chk_ret_pill->isChecked(); }
int ProtectionTab::spn_ret_pill() const { return ui.spn_ret_pill->value(); }
bool ProtectionTab::chk_ret_bag() const { return ui.chk_ret_bag->isChecked(); }
int ProtectionTab::spn_ret_bag_free() const { return ui.spn_ret_bag_free->value(); }
bool ProtectionTab::chk_ret_dur() const { return ui.chk_ret_dur->isChecked(); }
int ProtectionTab::spn_ret_dur_pct() const { return ui.spn_ret_dur_pct->value(); }
bool ProtectionTab::chk_ret_arrow() const { return ui.chk_ret_arrow->isChecked(); }
int ProtectionTab::spn_ret_arrow() const { return ui.spn_ret_arrow->value(); }
bool ProtectionTab::chk_ret_pet_pot() const { return ui.chk_ret_pet_pot->isChecked(); }
bool ProtectionTab::chk_pet_hp() const { return ui.chk_pet_hp->isChecked(); }
bool ProtectionTab::chk_pet_feed() const { return ui.chk_pet_feed->isChecked(); }
QString ProtectionTab::cmb_buy_ammo() const {
    const QString d = ui.cmb_buy[9]->currentData().toString();
    return d.isEmpty() ? QStringLiteral("arrow_01") : d;
}
QString ProtectionTab::cmb_ret_method() const { return ui.cmb_ret_method->currentData().toString(); }
bool ProtectionTab::chk_auto_town_loop() const { return ui.chk_auto_town_loop->isChecked(); }
bool ProtectionTab::chk_revive_return_spot() const { return ui.chk_revive_return_spot->isChecked(); }
bool ProtectionTab::chk_accept_revive() const { return ui.chk_accept_revive->isChecked(); }
bool ProtectionTab::chk_revive_use_scroll() const { return ui.chk_revive_use_scroll->isChecked(); }
bool ProtectionTab::chk_revive_limit_scroll() const { return ui.chk_revive_limit_scroll->isChecked(); }
int ProtectionTab::spn_revive_scroll_limit() const { return ui.spn_revive_scroll_limit->value(); }
bool ProtectionTab::chk_ret_death() const { return ui.chk_ret_death->isChecked(); }
bool ProtectionTab::chk_revive_wait() const { return ui.chk_revive_wait->isChecked(); }
double ProtectionTab::spn_revive_wait_sec() const { return double(ui.spn_revive_wait_sec->value()); }

}  // namespace orvex
