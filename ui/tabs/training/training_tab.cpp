/*
 * Builds the training page and ties its widgets to the shared TrainingArea, which holds the
 * values. An edit in a box, a preset or a rule goes to the model; the model's area_changed signal
 * brings the result back through show_area(), which writes the widgets with their signals blocked
 * so that nothing circles. Settings are read, written and reset on the model as well, not on the
 * widgets. The live labels are refreshed on the model's signals and restyled when the theme
 * changes. Widgets must be filled before their signals are connected, and all of them must exist
 * before the model's signals are.
 */
#include "ui/tabs/training/training_tab.h"
#include "ui/widgets/wrapping_check_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/tabs/training/training_counts.h"
#include "ui/tabs/training/training_presets.h"
#include "ui/theme.h"
#include "ui/training_area.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

const char* const CARD_STYLE =
    "QGroupBox { background-color: #0F172A; border: 1px solid #1E293B; border-radius: 8px; margin-top: 10px;"
    " padding: 12px; font-weight: bold; font-size: 12px; color: #38BDF8; }"
    " QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; padding: 0 6px; }";
// Added to the card style of the area group only. A Qt style sheet reaches the child widgets, so
// the preset list and the three number boxes need none of their own.
const char* const AREA_INPUT_STYLE =
    " QDoubleSpinBox, QSpinBox { background-color: #1E293B; color: #F8FAFC; border: 1px solid #334155;"
    " border-radius: 4px; padding: 4px 8px; font-weight: bold; font-size: 12px; }"
    " QDoubleSpinBox:focus, QSpinBox:focus { border-color: #38BDF8; }"
    " QComboBox { background-color: #1E293B; color: #F8FAFC; border: 1px solid #334155; border-radius: 4px;"
    " padding: 4px 8px; font-size: 11px; }"
    " QComboBox:hover { border-color: #38BDF8; }"
    " QComboBox QAbstractItemView { background-color: #0F172A; color: #F8FAFC; selection-background-color: #0369A1;"
    " selection-color: #FFFFFF; border: 1px solid #334155; }";
const char* const CUR_POS_STYLE =
    "QPushButton { background-color: #0369A1; color: #FFFFFF; border: 1px solid #0EA5E9; border-radius: 5px;"
    " font-weight: bold; font-size: 12px; padding: 6px 12px; }"
    " QPushButton:hover { background-color: #0369A1; border-color: #38BDF8; }"
    " QPushButton:pressed { background-color: #075985; }";

}  // namespace

// The area is held by reference and must outlive the tab. The model's signals are connected after
// _init_ui(), because their handlers use the boxes and labels it creates.
TrainingTab::TrainingTab(VavUvoWsClient* client, TrainingArea& area, Hooks hooks, QWidget* parent)
    : QWidget(parent), ws_(client), area_(area), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("page_training"));
    _init_ui();
    // The model is the live source: the widgets follow it, and each push
    // is the tab's change signal.
    connect(&area_, &TrainingArea::area_changed, this, [this] {
        show_area();
        _update_live_distance_and_mobs();
    });
    // A push refreshes the distance and the monster count at once, since both depend on the centre
    // and radius, and only then tells the tab's listeners.
    connect(&area_, &TrainingArea::synced, this, [this] {
        _update_live_distance_and_mobs();
        Q_EMIT settings_changed();
    });
    // The qualified name is needed: it reaches the section page's change notice, not the tab's
    // signal of the same name, which is emitted on a push.
    connect(&area_, &TrainingArea::edited, this, [this] { settings::SectionPage::settings_changed(); });
}

void TrainingTab::_init_ui() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 12, 14, 12);
    root->setSpacing(12);

    gb_area = new QGroupBox(QStringLiteral("📍 Kasma Alanı (Eğitim Bölgesi) Koordinatları"), this);
    gb_area->setObjectName(QStringLiteral("gb_area"));
    gb_area->setStyleSheet(QString::fromLatin1(CARD_STYLE) + QString::fromLatin1(AREA_INPUT_STYLE));
    auto* grid = new QGridLayout(gb_area);
    grid->setContentsMargins(12, 14, 12, 12);
    grid->setVerticalSpacing(10);
    grid->setHorizontalSpacing(14);

    const settings::TrainingValues& v = area_.values();

    // Every range and start value is in place before a signal is connected,
    // so building the tab runs none of the connected operations.
    grid->addWidget(new QLabel(QStringLiteral("Hazır Spot Seçimi:"), gb_area), 0, 0);
    cmb_presets = new QComboBox(gb_area);
    cmb_presets->setObjectName(QStringLiteral("cmb_presets"));
    // The manual entry carries an invalid QVariant, on which _on_preset_selected() returns without
    // touching the area. Filling an empty combo box selects its first entry and emits
    // currentIndexChanged, so the connection follows the loop.
    for (const TrainingSpotPreset& p : TRAINING_SPOT_PRESETS)
        cmb_presets->addItem(QString::fromUtf8(p.text), p.has_spot ? QVariant::fromValue(p.spot) : QVariant());
    // Choosing the first Jangan spot, for example, sends 9651.0, 1445.0 and 45 to the model.
    // Taking the current position sets the list back to entry 0, which changes nothing further.
    connect(cmb_presets, &QComboBox::currentIndexChanged, this, &TrainingTab::_on_preset_selected);
    grid->addWidget(cmb_presets, 0, 1, 1, 3);

    // A half-typed centre (8, 84, 845 on the way to 8450) never reaches the
    // model, which the engine reads every tick: the box moves once typed
    // whole.
    auto make_center = [&](const char* name, double value) {
        auto* s = new DecimalBox(gb_area);
        s->setObjectName(QString::fromLatin1(name));
        // The range goes in before the value: a QDoubleSpinBox starts with 0 to 99.99 and clamps
        // what it is given, so a centre of 8450.0 would be cut to 99.99.
        s->setRange(settings::TrainingSettings::CENTER_MIN, settings::TrainingSettings::CENTER_MAX);
        s->setDecimals(1);
        s->setSingleStep(1.0);
        take_value(s, value);
        return s;
    };
    grid->addWidget(new QLabel(QStringLiteral("Merkez X:"), gb_area), 1, 0);
    spn_x = make_center("spn_x", v.center_x);
    // The box only reports to the model. What it displays afterwards is decided by show_area(), as
    // for the other boxes here.
    connect(spn_x, &QDoubleSpinBox::valueChanged, this, [this](double x) { area_.edit_x(x); });
    grid->addWidget(spn_x, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Merkez Z:"), gb_area), 1, 2);
    spn_z = make_center("spn_z", v.center_z);
    connect(spn_z, &QDoubleSpinBox::valueChanged, this, [this](double z) { area_.edit_z(z); });
    grid->addWidget(spn_z, 1, 3);

    grid->addWidget(new QLabel(QStringLiteral("Yarıçap (Menzil m):"), gb_area), 2, 0);
    spn_range = new NumberBox(gb_area);
    spn_range->setObjectName(QStringLiteral("spn_range"));
    spn_range->setRange(settings::TrainingSettings::RANGE_MIN, settings::TrainingSettings::RANGE_MAX);
    spn_range->setSingleStep(1);
    // Set after the range, for the same clamping reason, and before the connection, so the start
    // value is not reported as an edit.
    take_value(spn_range, v.range);
    set_source_text(spn_range, units::suffix(units::Unit::Metres), TextRole::Suffix);
    connect(spn_range, &QSpinBox::valueChanged, this, [this](int r) { area_.edit_range(r); });
    grid->addWidget(spn_range, 2, 1);
    btn_cur_pos = new QPushButton(QStringLiteral("📍 Mevcut Konumu Kasma Merkezi Yap"), gb_area);
    btn_cur_pos->setObjectName(QStringLiteral("btn_cur_pos"));
    btn_cur_pos->setStyleSheet(QString::fromLatin1(CUR_POS_STYLE));
    connect(btn_cur_pos, &QPushButton::clicked, this, [this] { _action_set_current_pos(); });
    grid->addWidget(btn_cur_pos, 2, 2, 1, 2);

    auto* stat_bar = new QHBoxLayout;
    stat_bar->setSpacing(10);
    // This text stays until update_stats() gets a finite position; the other two labels start from
    // a plain 0.
    lbl_live_pos = new QLabel(QStringLiteral("Karakter Konumu: (Bekleniyor...)"), gb_area);
    lbl_live_pos->setObjectName(QStringLiteral("lbl_live_pos"));
    lbl_dist_center = new QLabel(gb_area);
    set_source_text(lbl_dist_center, training::dist_center_text(0.0));
    lbl_dist_center->setObjectName(QStringLiteral("lbl_dist_center"));
    lbl_mobs_in_range = new QLabel(gb_area);
    set_source_text(lbl_mobs_in_range, training::mobs_text(0));
    lbl_mobs_in_range->setObjectName(QStringLiteral("lbl_mobs_in_range"));
    for (QLabel* l : {lbl_live_pos, lbl_dist_center, lbl_mobs_in_range}) {
        // Plain text keeps QLabel from guessing whether a line is rich text.
        l->setTextFormat(Qt::PlainText);
        stat_bar->addWidget(l);
    }
    stat_bar->addStretch(1);
    grid->addLayout(stat_bar, 3, 0, 1, 4);
    // Why she is not at the centre after a town trip, while that holds.
    lbl_walk_back = new QLabel(gb_area);
    lbl_walk_back->setObjectName(QStringLiteral("lbl_walk_back"));
    lbl_walk_back->setTextFormat(Qt::PlainText);
    lbl_walk_back->setWordWrap(true);
    // Stays hidden until show_walk_back() is given a line that is not empty, and is hidden again
    // by an empty one.
    lbl_walk_back->hide();
    grid->addWidget(lbl_walk_back, 4, 0, 1, 4);
    // Gives the four live labels their first colours. It uses them without a null check, so it has
    // to come after the last of them is created.
    on_theme_changed(is_light_theme());
    root->addWidget(gb_area);

    gb_rules = new QGroupBox(QStringLiteral("🚶 Kasma Alanı Hareket & Slota Dönüş Kuralları"), this);
    gb_rules->setObjectName(QStringLiteral("gb_rules"));
    gb_rules->setStyleSheet(QString::fromLatin1(CARD_STYLE));
    auto* rules = new QGridLayout(gb_rules);
    rules->setContentsMargins(12, 14, 12, 12);
    rules->setVerticalSpacing(8);
    rules->setHorizontalSpacing(14);
    // One row describes a whole rule: the member that receives the box, its object name and text,
    // the model's switch and the grid cell. A new rule also needs its pair in show_area(), or its
    // box will not follow the model.
    struct Rule {
        QCheckBox* TrainingTab::*field;
        const char* name;
        const char* text;
        settings::TrainingKey key;
        int row, col;
    };
    const Rule rule_rows[] = {
        {&TrainingTab::chk_stay_in_area, "chk_stay_in_area",
         "Menzil dışına çıkma (Canavar kovalarken kasma alanını terk etme)", settings::TrainingKey::stay_in_area, 0, 0},
        {&TrainingTab::chk_return_to_center, "chk_return_to_center",
         "Etrafta canavar kalmayınca hemen kasma merkezine geri dön", settings::TrainingKey::return_to_center, 0, 1},
        {&TrainingTab::chk_walk_back, "chk_walk_back",
         "Şehre gidip geldikten / dirildikten sonra otomatik slota geri yürü", settings::TrainingKey::walk_back, 1, 0},
        {&TrainingTab::chk_avoid_obstacles, "chk_avoid_obstacles",
         "NavMesh A* kullanarak şehir kapılarından, nehir ve surlardan dolaş", settings::TrainingKey::avoid_obstacles,
         1, 1},
        {&TrainingTab::chk_prefer_near, "chk_prefer_near",
         "Her zaman en yakındaki canavara öncelik ver (Zaman kaybını önle)", settings::TrainingKey::prefer_near, 2, 0},
    };
    for (const Rule& r : rule_rows) {
        auto* c = new WrappingCheckBox(QString::fromUtf8(r.text), gb_rules);
        c->setObjectName(QString::fromLatin1(r.name));
        this->*(r.field) = c;
        rules->addWidget(c, r.row, r.col);
    }
    // Runs between creating the boxes and connecting them: the model's values are shown without
    // being sent back through edit_switch().
    show_area();
    for (const Rule& r : rule_rows) {
        // The key is copied into the lambda, which lives on after the local table is gone.
        const settings::TrainingKey key = r.key;
        connect(this->*(r.field), &QCheckBox::toggled, this, [this, key](bool on) { area_.edit_switch(key, on); });
    }
    // Kept and saved, but nothing reads them: shown as not in effect,
    // saying what the bot does anyway.
    chk_walk_back->setEnabled(false);
    chk_walk_back->setToolTip(QStringLiteral(
        "Etkin değil: şehir dönüşünden sonra karakter her zaman kasma alanına yürür; dirilişten sonrasını diriliş "
        "sayfası belirler."));
    chk_avoid_obstacles->setEnabled(false);
    chk_avoid_obstacles->setToolTip(QStringLiteral("Etkin değil: rotalar her zaman duvarlardan ve sulardan dolaşır."));
    root->addWidget(gb_rules);
    root->addStretch(1);
}

// Copies the model into the widgets, touching only those that differ. The number boxes are used
// unchecked, so they must exist before the first call.
void TrainingTab::show_area() {
    const settings::TrainingValues& v = area_.values();
    auto put = [](auto* w, auto value) {
        if (w->value() == value) return;
        // Blocked so that showing a value is not taken for an edit. A centre of 8450.04 appears as
        // 8450.0 in a box with one decimal; unblocked, the rounded number would overwrite the
        // model's.
        const QSignalBlocker block(w);
        take_value(w, value);
    };
    put(spn_x, v.center_x);
    put(spn_z, v.center_z);
    put(spn_range, v.range);
    const std::pair<QCheckBox*, bool> boxes[] = {{chk_stay_in_area, v.stay_in_area},
                                                 {chk_return_to_center, v.return_to_center},
                                                 {chk_walk_back, v.walk_back},
                                                 {chk_avoid_obstacles, v.avoid_obstacles},
                                                 {chk_prefer_near, v.prefer_near}};
    for (const auto& [box, on] : boxes) {
        if (!box || box->isChecked() == on) continue;
        // Without this, setChecked() would emit toggled and send the switch back to the model as
        // if the user had clicked.
        const QSignalBlocker block(box);
        box->setChecked(on);
    }
}

void TrainingTab::_sync_radar_training_area() { area_._sync_radar_training_area(); }

// The record is exchanged with the model directly, so saving does not pick up a half-typed number
// or one rounded for display.
void TrainingTab::read_settings(settings::SectionReader& r) { area_.read_record(r); }
void TrainingTab::write_settings(settings::SectionWriter& w) const { area_.write_record(w); }
void TrainingTab::apply_defaults() { area_.reset_to_defaults(); }

void TrainingTab::log(const SourceText& line) const {
    // The hook is optional; without it the line is dropped.
    if (hooks_._append_log) hooks_._append_log(line);
}

// Sets the styles directly because set_dist_style() and set_mobs_style() return early when the
// state is unchanged, and a new theme changes the colours but not the state. The argument is
// ignored: live_style() maps the colours itself.
void TrainingTab::on_theme_changed(bool) {
    // The live colours are mapped for the look in force.
    lbl_live_pos->setStyleSheet(training::live_style(training::LIVE_POS_STYLE));
    lbl_dist_center->setStyleSheet(
        training::live_style(dist_state_ ? training::DIST_OUTSIDE_STYLE : training::DIST_INSIDE_STYLE));
    lbl_mobs_in_range->setStyleSheet(training::live_style(mobs_state_ ? training::MOBS_SOME_STYLE : training::MOBS_NONE_STYLE));
    // The walk-back line has no states; it borrows the colour of a distance outside the area.
    lbl_walk_back->setStyleSheet(training::live_style(training::DIST_OUTSIDE_STYLE));
}

}  // namespace orvex
