/*
 * Builds the map page, with a wrapping bar of controls above a tactical map, and turns clicks on
 * either into hook calls, map camera moves or edits of the shared training area. Travel, channel
 * changes, stopping and the return to town go out through the hooks, while the training area is
 * edited here and its change signal brings the range caption up to date. Two paths change that
 * area: the range pop-up, which sets the radius, and the set-centre button, which takes the
 * character's position from the client. Both also set the map's circle themselves, after the area
 * has been edited. The client pointer may be null, and the steps that need it are then skipped.
 */
#include "ui/tabs/map/map_page.h"

#include <QActionEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QVariantList>
#include <QWidgetAction>
#include <cmath>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/units.h"
#include "core/settings/training_settings.h"
#include "core/text.h"
#include "ui/tabs/map/wrapping_bar_layout.h"
#include "ui/training_area.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

namespace orvex {

// One row per entry of the scene box, in the order shown there: label, zone key, then the x and z
// the camera goes to. Only the Taklamakan row sets the fifth value, which sends its label through
// translation. The array size must match the rows: one row too many does not compile, and one too
// few leaves a blank entry at the end of the box.
const std::array<MapScene, 25> MAP_SCENES = {{
    {"Jangan", "jangan", 9653.25, 1609.8},
    {"Southern Plains (Jangan)", "jangan", 10157.1, 877.5},
    {"Bandit Stronghold (Jangan)", "jangan", 7315.65, 144.9},
    {"Donwhang", "donwhang", 5329.8, 3093.15},
    {"Old Land of the Huns", "donwhang", 6739.8, 3308.1},
    {"Tarim Basin", "donwhang", 3485.25, 688.05},
    {"Taklamakan (Çöl)", "donwhang", 3650.0, 1450.0, true},
    {"Kya-Twee Den", "donwhang", 4082.25, -136.35},
    {"Hotan", "hotan", 188.25, 12.45},
    {"Grassland Road (Hotan)", "hotan", 681.75, 1310.55},
    {"Temple of Abundance", "hotan", 147.6, 3292.65},
    {"Downfall Desert", "hotan", -1052.4, 2581.05},
    {"Niya Ruins", "hotan", -1823.25, 3482.4},
    {"Karakoram", "hotan", -1850.0, 100.0},
    {"Ishade Crossroads", "hotan", -1214.4, -1032.9},
    {"Ancient Ruins", "hotan", -2363.55, -509.25},
    {"Spider Forest", "hotan", -3267.15, 301.95},
    {"Samarkand", "samarkand", -7735.35, 4247.7},
    {"Huns Garrison", "samarkand", -6230.25, 3675.9},
    {"Ong Habitat", "samarkand", -7781.4, 3165.0},
    {"Cleopatra's Gate", "samarkand", -9791.7, 2865.15},
    {"Pond Ruins", "samarkand", -11932.35, 2886.9},
    {"Constantinople", "europe", -15973.5, 3820.8},
    {"Forest of Sorrow", "europe", -18334.8, 4061.1},
    {"Garden of Gods", "europe", -18033.75, 2267.1},
}};

namespace {

// Takes the length from the view, so the text needs no terminating zero. Reading it as UTF-8 keeps
// letters such as those in "Çöl" intact.
QString u8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Shared by the scene and channel boxes. The last rule styles the drop-down list, which is a view
// of its own. The text is read as Latin-1, so it must stay plain ASCII.
const char* const COMBO_STYLE =
    "QComboBox { background-color: #1E293B; color: #F1F5F9; border: 1px solid #334155; border-radius: 4px; "
    "padding: 3px 8px; font-weight: 600; font-size: 11px; }"
    "QComboBox:hover { border: 1px solid #38BDF8; }"
    "QComboBox QAbstractItemView { background-color: #0F172A; color: #F1F5F9; selection-background-color: #2563EB; "
    "border: 1px solid #334155; }";

// The "class" property is there for style sheets to select on, and it is set before the button is
// first shown so that the first styling already sees it. The parent owns the button.
QPushButton* action_button(const char* text, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setProperty("class", QStringLiteral("action-btn"));
    return b;
}

}  // namespace

// The radius goes in as an argument, so the sentence keeps one translatable source whatever the
// number is.
SourceText MapPage::range_caption(qint64 radius) {
    return SourceText(QStringLiteral("📏 Eğitim Menzili ({1}) ▾"), {units::metres(double(radius))});
}

// The area is kept by reference and not owned, so it must outlive the page. Order matters inside:
// the range button has to exist before its caption is set, and the map widget is made last, after
// the bar whose handlers use it.
MapPage::MapPage(VavUvoWsClient* ws, TrainingArea& area, Hooks hooks, TacticalMapOptions map_options,
                 QWidget* parent)
    : QWidget(parent), ws_(ws), area_(area), hooks_(std::move(hooks)) {
    auto* page_lay = new QVBoxLayout(this);
    page_lay->setContentsMargins(4, 4, 4, 4);
    page_lay->setSpacing(6);

    nav_bar = new QWidget(this);
    nav_bar->setObjectName(QStringLiteral("nav_bar"));
    // The QWidget rule reaches the bar's children too, so the labels need their own rule to lose
    // the border. A control with its own style sheet overrides these colours.
    nav_bar->setStyleSheet(QStringLiteral(
        "QWidget { background-color: #0B1120; border: 1px solid #1E293B; border-radius: 5px; color: #F8FAFC; }"
        "QLabel { color: #F8FAFC; font-weight: 600; border: none; }"));
    // Each control keeps the width its text needs in every language; a bar
    // narrower than one line of them goes on over a second line.
    auto* nb = new WrappingBarLayout(nav_bar);
    nb->setContentsMargins(10, 6, 10, 6);
    nb->setSpacing(7);

    cmb_map_scene = new QComboBox(nav_bar);
    cmb_map_scene->setFixedWidth(185);
    cmb_map_scene->setMaxVisibleItems(18);
    cmb_map_scene->setStyleSheet(QString::fromLatin1(COMBO_STYLE));
    cmb_map_scene->setToolTip(QStringLiteral("Harita kamerasını seçilen sahneye / bölgeye odaklar"));
    // Place names read alike in every language; a Turkish description in
    // one ("Taklamakan (Çöl)") is translated.
    for (const MapScene& s : MAP_SCENES) {
        const SourceText::Arg place = s.described ? SourceText::Arg(SourceText(u8(s.label))) : plain(u8(s.label));
        // The item data is zone, x, z in that order; _on_map_scene_selected reads it by position
        // and ignores a list of any other size.
        add_source_item(cmb_map_scene, SourceText(QStringLiteral("🗺️ {1}"), {place}), QVariantList{u8(s.zone), s.x, s.z});
    }
    // This signal comes only from a choice by the user, also when the entry is already the current
    // one. Picking the same scene again therefore brings a moved camera back, and setting the
    // index in code moves nothing.
    connect(cmb_map_scene, &QComboBox::activated, this, &MapPage::_on_map_scene_selected);
    nb->addWidget(cmb_map_scene);

    btn_focus = action_button("🎯 Odak", nav_bar);
    btn_focus->setStyleSheet(QStringLiteral("background-color: #155E75; color: #F8FAFC; border: 1px solid #38BDF8; "
                                            "font-weight: 700; padding: 4px 10px;"));
    btn_focus->setToolTip(QStringLiteral("Harita kamerasını karakterinize odaklar"));
    connect(btn_focus, &QPushButton::clicked, this, [this] {
        // The member is read at click time, because the map widget does not exist yet when this
        // handler is connected.
        if (radar_widget) radar_widget->center_on_player();
    });
    nb->addWidget(btn_focus);
    nb->add_spacing(6);

    nb->addWidget(new QLabel(QStringLiteral("🌐 Kanal:"), nav_bar));
    cmb_map_channel = new QComboBox(nav_bar);
    cmb_map_channel->setFixedWidth(185);
    cmb_map_channel->setStyleSheet(QString::fromLatin1(COMBO_STYLE));
    // Its items go through the text path: the program's words translated,
    // the server's channel names as given.
    nb->addWidget(cmb_map_channel);

    // "Geç" alone is also "skip": the button keeps the longer source.
    btn_ch_switch = action_button("Kanala Geç", nav_bar);
    btn_ch_switch->setToolTip(QStringLiteral("Seçili kanala geçiş yap"));
    // Hooks are tested at each call, here and below, so a page given only some of them still works
    // and the other buttons do nothing.
    connect(btn_ch_switch, &QPushButton::clicked, this, [this] {
        if (hooks_._action_change_channel) hooks_._action_change_channel();
    });
    nb->addWidget(btn_ch_switch);

    btn_ch_refresh = action_button("⟳", nav_bar);
    btn_ch_refresh->setFixedWidth(28);
    // The bar's padding would leave the glyph no room in 28 px.
    btn_ch_refresh->setStyleSheet(QStringLiteral("padding-left: 0px; padding-right: 0px;"));
    btn_ch_refresh->setToolTip(QStringLiteral("Kanal listesini ve yoğunlukları yenile"));
    connect(btn_ch_refresh, &QPushButton::clicked, this, [this] {
        if (hooks_._action_refresh_channels) hooks_._action_refresh_channels();
    });
    nb->addWidget(btn_ch_refresh);
    nb->add_spacing(6);

    btn_set_train = action_button("🎯 Eğitim Alanı", nav_bar);
    btn_set_train->setToolTip(QStringLiteral("Karakterin mevcut konumunu eğitim alanı merkezi yap"));
    connect(btn_set_train, &QPushButton::clicked, this, [this] { _action_train_set_cur_pos(); });
    nb->addWidget(btn_set_train);

    // The caption shows the radius the engine hunts in: from the start and
    // after every change of the area, whoever made it (a profile load, the
    // training tab, the pop-up, the engine).
    btn_train_range = action_button("", nav_bar);
    show_range_caption(area_.spn_range());
    // The button is the connection's context: when it is destroyed the connection ends, and a
    // later change of the area cannot reach a dead button.
    connect(&area_, &TrainingArea::area_changed, btn_train_range,
            [this] { show_range_caption(area_.spn_range()); });
    btn_train_range->setStyleSheet(QStringLiteral("background-color: #1E293B; color: #E2E8F0; border: 1px solid "
                                                  "#38BDF8; font-weight: 600; padding: 4px 10px;"));
    btn_train_range->setToolTip(QStringLiteral("Eğitim alanı menzilini ayarlamak için tıklayın"));
    connect(btn_train_range, &QPushButton::clicked, this, [this] { _show_train_range_popup(); });
    nb->addWidget(btn_train_range);

    nb->add_stretch();
    btn_stop = action_button("Dur", nav_bar);
    btn_stop->setStyleSheet(QStringLiteral("background-color: #881337; color: #FECDD3; border-color: #BE123C;"));
    connect(btn_stop, &QPushButton::clicked, this, [this] {
        if (hooks_._action_nav_stop) hooks_._action_nav_stop();
    });
    nb->addWidget(btn_stop);
    btn_town = action_button("🔄 Şehre Dön", nav_bar);
    connect(btn_town, &QPushButton::clicked, this, [this] {
        if (hooks_._action_return_town) hooks_._action_return_town();
    });
    nb->addWidget(btn_town);
    page_lay->addWidget(nav_bar);

    // Made without a parent; adding it to the page's layout below hands it to the page, which then
    // deletes it. Its stretch of 1 gives it the height the bar leaves over.
    radar_widget = new TacticalMapWidget(nullptr, std::move(map_options));
    radar_widget->on_click_move = [this](double x, double z) {
        if (hooks_._action_navigate_to) hooks_._action_navigate_to(x, z);
    };
    // Selecting an entity on the map stays within the page and only writes a log line, unlike the
    // two callbacks around it, which go out through hooks.
    radar_widget->on_select_target = [this](qint64 id) { _action_radar_target(id); };
    radar_widget->on_waypoint_reached = [this](double x, double z) {
        if (hooks_._on_waypoint_reached) hooks_._on_waypoint_reached(x, z);
    };
    page_lay->addWidget(radar_widget, 1);

    // The default blocks until the menu closes. A replacement must also be done with the menu when
    // it returns, since the menu is a local variable of _show_train_range_popup.
    run_menu = [](QMenu& menu, const QPoint& at) { menu.exec(at); };
}

void MapPage::show_range_caption(qint64 radius) { set_source_text(btn_train_range, range_caption(radius)); }

void MapPage::log(const SourceText& line) const {
    if (hooks_._append_log) hooks_._append_log(line);
}

void MapPage::_on_map_scene_selected(int idx) {
    // An index without an item gives an empty list, which the size check below turns away.
    const QVariantList data = cmb_map_scene->itemData(idx).toList();
    if (data.size() != 3 || !radar_widget) return;
    radar_widget->focus_world_pos(data[0].toString(), data[1].toDouble(), data[2].toDouble(), 0.45);
}

// The menu lives on the stack and owns the panel and its controls, so all of them go when this
// returns. The handlers hold references to it, which is sound because they are connected with the
// menu as context and run while it is open.
void MapPage::_show_train_range_popup() {
    const int start = area_.spn_range();
    QMenu menu(this);
    menu.setStyleSheet(QStringLiteral(
        "QMenu { background-color: #0F172A; border: 1px solid #38BDF8; border-radius: 6px; padding: 6px; }"));
    auto* panel = new QWidget(&menu);
    auto* lay = new QVBoxLayout(panel);
    lay->setContentsMargins(8, 6, 8, 6);
    lay->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("📏 Eğitim Alanı Menzili (Metre)"), panel);
    title->setStyleSheet(QStringLiteral("color: #38BDF8; font-weight: 700; font-size: 11px;"));
    lay->addWidget(title);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* spin = new NumberBox(panel);
    spin->setObjectName(QStringLiteral("spn_map_range"));
    // The limits come before the value: a plain QSpinBox starts at 0 to 99, where a range of 150
    // would be cut to 99.
    spin->setRange(settings::TrainingSettings::RANGE_MIN, settings::TrainingSettings::RANGE_MAX);
    spin->setSingleStep(5);
    take_value(spin, start);
    set_source_text(spin, units::suffix(units::Unit::Metres), TextRole::Suffix);
    spin->setStyleSheet(QStringLiteral(
        "QSpinBox { background-color: #1E293B; color: #F8FAFC; border: 1px solid #475569; border-radius: 4px; "
        "padding: 4px 6px; font-weight: 700; font-size: 12px; } QSpinBox:focus { border-color: #38BDF8; }"));
    auto* apply = new QPushButton(QStringLiteral("Uygula"), panel);
    apply->setStyleSheet(QStringLiteral("background-color: #0369A1; color: #FFFFFF; border: none; border-radius: 4px; "
                                        "padding: 5px 12px; font-weight: 700;"));
    row->addWidget(spin);
    row->addWidget(apply);
    lay->addLayout(row);

    auto* quick = new QHBoxLayout;
    quick->setSpacing(4);
    for (int v : {30, 50, 75, 100, 150}) {
        auto* b = new QPushButton(panel);
        set_source_text(b, units::metres(v));
        b->setFixedWidth(40);
        b->setStyleSheet(QStringLiteral("background-color: #1E293B; color: #CBD5E1; border: 1px solid #334155; "
                                        "border-radius: 3px; padding: 2px; font-size: 10px;"));
        // A quick button does not check the typing: it replaces whatever stands in the box,
        // applies its own number and closes. The number is captured by copy, as each pass of the
        // loop has its own.
        connect(b, &QPushButton::clicked, &menu, [this, spin, v, &menu] {
            take_value(spin, v);
            _apply_train_range_from_map(v);
            menu.close();
        });
        quick->addWidget(b);
    }
    lay->addLayout(quick);

    auto* action = new QWidgetAction(&menu);
    // Only Apply, Enter and a quick button apply; a close any other way
    // (Escape, a click outside) keeps the range from before the typing.
    forget_typing_on_close(&menu);
    const auto apply_typed = [this, spin, panel, lay, action, &menu] {
        // A range the box could not take is refused under it; the pop-up
        // stays open and grows to hold the line.
        if (const std::optional<SourceText> why = refused_typing_line({spin})) {
            // Looked up by object name, so a second refusal rewrites the same line instead of
            // adding another below it.
            auto* refused = panel->findChild<QLabel*>(QStringLiteral("lbl_map_range_refused"));
            if (!refused) {
                refused = new QLabel(panel);
                refused->setObjectName(QStringLiteral("lbl_map_range_refused"));
                refused->setWordWrap(true);
                refused->setStyleSheet(QStringLiteral("color: #FCA5A5; font-size: 11px;"));
                lay->addWidget(refused);
            }
            set_source_text(refused, *why);
            refused->show();
            // Makes the layout take in the new line at once, so the panel's size is already right
            // when the menu measures it.
            lay->activate();
            // The menu measures its widget anew only when told its action
            // changed.
            QActionEvent changed(QEvent::ActionChanged, action);
            // Sent, not posted: the menu handles it before the call returns, so the event may live
            // on the stack.
            QCoreApplication::sendEvent(&menu, &changed);
            return;
        }
        _apply_train_range_from_map(spin->value());
        menu.close();
    };
    connect(apply, &QPushButton::clicked, &menu, apply_typed);
    if (auto* edit = spin->findChild<QLineEdit*>()) connect(edit, &QLineEdit::returnPressed, &menu, apply_typed);

    // Built on each click, after the window's last language pass; passed
    // while the panel is still the menu's child (the action takes it over).
    translate_new(&menu);
    action->setDefaultWidget(panel);
    menu.addAction(action);

    // The bottom left corner in screen coordinates, so the pop-up opens directly under its button.
    const QPoint at = btn_train_range->mapToGlobal(btn_train_range->rect().bottomLeft());
    spin->setFocus();
    // With the whole number selected, the first digit typed replaces the old range.
    spin->selectAll();
    if (run_menu) run_menu(menu, at);
}

// Shared by the typed and the quick ranges. The area is changed first and the map's circle second,
// from the same limited value, so the two agree.
void MapPage::_apply_train_range_from_map(double val) {
    // NaN has to be stopped here, because the clamp below would let it through to the integer
    // conversion.
    if (!std::isfinite(val)) return;
    // The clamp comes before the cast, since converting a double beyond the integer's range is
    // undefined. Fractions are cut, not rounded: 75.9 becomes 75. An input of 1e12 becomes 1e9 and
    // is then passed to spin_range, whose result is what gets applied.
    const qint64 v = settings::TrainingSettings::spin_range(qint64(std::trunc(std::clamp(val, -1e9, 1e9))));
    // The caption follows the area's change.
    // The area's own push would move the map to the area's centre: the
    // map's circle is set here, with the centre it shows.
    area_.edit_range(v, TrainingArea::Push::no);
    if (!radar_widget) return;
    std::optional<GroundPoint> centre = radar_widget->training_center;
    // A map that has no circle yet gets one around the character. With neither a circle nor a
    // client, the new range is kept in the area and nothing is drawn.
    if (!centre && ws_) centre = GroundPoint{ws_->stats.position.x, ws_->stats.position.z};
    if (centre) radar_widget->set_training_area(centre->first, centre->second, double(v));
}

void MapPage::_action_train_set_cur_pos() {
    if (!ws_) return;
    const double x = ws_->stats.position.x;
    const double z = ws_->stats.position.z;
    // Until a position has been reported, the area and the circle stay as they were and the user
    // gets a log line instead.
    if (!position_reported(x, z)) {
        log(QStringLiteral("[!] Karakter koordinatları henüz alınamadı (Dünyaya giriş bekleniyor)."));
        return;
    }
    const double r = area_.spn_range();
    // The area takes the position to one decimal while the map gets it unrounded: a z of 1609.84
    // is stored as 1609.8 and drawn at 1609.84. Between the two edits the area has the new x with
    // the old z.
    area_.edit_x(text::round_to(x, 1));
    area_.edit_z(text::round_to(z, 1));
    // After the area's pushes: the map ends with the exact position.
    if (radar_widget) radar_widget->set_training_area(x, z, r);
    log(SourceText(QStringLiteral("[+] Eğitim alanı mevcut konuma ayarlandı: ({1}, {2}) Menzil: {3}"),
                   {plain(text::fixed(x, 1)), plain(text::fixed(z, 1)), units::metres(r)}));
}

void MapPage::_action_radar_target(qint64 target_id) {
    if (!ws_) return;
    // The id may no longer be in the client's list by the time it is looked up, in which case
    // nothing is logged. The pointer is used only within this call.
    const Entity* e = ws_->entities.find(target_id);
    if (!e) return;
    // Name and type are reduced with plain_line and passed as plain arguments, so they appear as
    // given while the sentence around them is translated.
    log(SourceText(QStringLiteral("[*] Hedef: {1} (Tip: {2}, HP: {3}/{4})"),
                   {plain(text::plain_line(e->name)), plain(text::plain_line(e->entity_type)), plain(QString::number(e->hp)),
                    plain(QString::number(e->max_hp))}));
}

}  // namespace orvex
