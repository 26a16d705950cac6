/*
 * Builds the pets page, keeps its four boxes as settings, and supplies the services that the
 * buttons and the upkeep tick work through. A repeating timer drives the tick, while the buttons
 * act at once; both end in the same item search, item use and status line. Clock, gate, item use,
 * log and item definitions each come from a hook when one is set, and otherwise from the client or
 * the game data. Ticking a box reaches the upkeep rule as a fresh start for its kind, and any
 * change of a box is reported as a settings change.
 */
#include "ui/tabs/pets/pets_tab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

QString button_style(const char* bg, const char* border, const char* hover) {
    return QStringLiteral("QPushButton { background:%1; border-color:%2; } QPushButton:hover { background:%3; }")
        .arg(QLatin1String(bg), QLatin1String(border), QLatin1String(hover));
}

}  // namespace

PetsTab::PetsTab(VavUvoWsClient* client, Hooks hooks, QWidget* parent)
    : QWidget(parent), ws(client), hooks_(std::move(hooks)) {
    // The widgets must exist before the first tick, because _tick_pets reads the boxes without a
    // null check. The timer is a child of the page and goes with it.
    _init_ui();
    _timer = new QTimer(this);
    connect(_timer, &QTimer::timeout, this, [this] { _tick_pets(); });
    _timer->start(TICK_MS);
}

void PetsTab::_init_ui() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 10);
    root->setSpacing(10);

    auto* gb_grab = new QGroupBox(QStringLiteral("🐾 Toplama Peti (Grab Pet)"), this);
    auto* gl_g = new QGridLayout(gb_grab);
    gl_g->setSpacing(8);
    chk_grab_active = new QCheckBox(QStringLiteral("Toplama Petini Otomatik Çağır (Çantadaki pet parşömeniyle)"), gb_grab);
    // The action buttons carry words only: their pictographs exist in no face
    // but a colour-emoji one, and a machine without it draws a box.
    btn_spawn_grab = new QPushButton(QStringLiteral("Şimdi Çağır"), gb_grab);
    btn_spawn_grab->setStyleSheet(button_style("#097456", "#10B981", "#0C725A"));
    chk_grab_potion = new QCheckBox(QStringLiteral("Toplama Petinin süresi bittiğinde Saat (Clock) kullan"), gb_grab);
    chk_grab_potion->setChecked(true);
    // Kept and saved; no clock is used when the grab pet's time runs out.
    chk_grab_potion->setEnabled(false);
    chk_grab_potion->setToolTip(QStringLiteral("Etkin değil: toplama petinin süresi bitince saat kullanılmaz."));
    gl_g->addWidget(chk_grab_active, 0, 0);
    gl_g->addWidget(btn_spawn_grab, 0, 1);
    gl_g->addWidget(chk_grab_potion, 1, 0, 1, 2);
    root->addWidget(gb_grab);

    auto* gb_atk = new QGroupBox(QStringLiteral("🐺 Saldırı Peti (Fellow / Growth Pet)"), this);
    auto* gl_a = new QGridLayout(gb_atk);
    gl_a->setSpacing(8);
    chk_atk_pet = new QCheckBox(QStringLiteral("Saldırı Petini Otomatik Çağır (Çantadaki kurt/pet parşömeniyle)"), gb_atk);
    btn_spawn_atk = new QPushButton(QStringLiteral("Şimdi Çağır"), gb_atk);
    btn_spawn_atk->setStyleSheet(button_style("#1D4ED8", "#3B82F6", "#2563EB"));
    chk_atk_revive =
        new QCheckBox(QStringLiteral("Saldırı Peti öldüğünde otomatik yeniden dirilt (Grass of Life)"), gb_atk);
    // Set before the toggled connections are made, so building the page reports no settings
    // change. The starting states here must agree with apply_defaults.
    chk_atk_revive->setChecked(true);
    btn_revive_atk = new QPushButton(QStringLiteral("Şimdi Dirilt"), gb_atk);
    btn_revive_atk->setStyleSheet(button_style("#0D7068", "#14B8A6", "#106C64"));
    lbl_note = new QLabel(
        QStringLiteral("Not: Pet HP, HGP (Açlık) ve anormal durum iksirleri Koruma sekmesinden yönetilir."), gb_atk);
    lbl_note->setStyleSheet(QStringLiteral("color: #8491A7; font-size: 11px; font-style: italic;"));
    gl_a->addWidget(chk_atk_pet, 0, 0);
    gl_a->addWidget(btn_spawn_atk, 0, 1);
    gl_a->addWidget(chk_atk_revive, 1, 0);
    gl_a->addWidget(btn_revive_atk, 1, 1);
    gl_a->addWidget(lbl_note, 2, 0, 1, 2);
    root->addWidget(gb_atk);

    lbl_pet_status = new QLabel(this);
    lbl_pet_status->setTextFormat(Qt::RichText);  // fixed words and slot numbers only
    // Writes into lbl_pet_status, so it can only run once the label has been created.
    show_status(ready_text());
    root->addWidget(lbl_pet_status);
    root->addStretch(1);

    const std::pair<QObject*, const char*> names[] = {
        {chk_grab_active, "chk_grab_active"}, {chk_grab_potion, "chk_grab_potion"},
        {chk_atk_pet, "chk_atk_pet"},         {chk_atk_revive, "chk_atk_revive"},
        {btn_spawn_grab, "btn_spawn_grab"},   {btn_spawn_atk, "btn_spawn_atk"},
        {btn_revive_atk, "btn_revive_atk"},   {lbl_note, "lbl_note"},
        {lbl_pet_status, "lbl_pet_status"},
    };
    // Object names equal the member names, so a lookup by object name finds each widget under the
    // word the code uses.
    for (const auto& [o, n] : names) o->setObjectName(QLatin1String(n));

    connect(btn_spawn_grab, &QPushButton::clicked, this, [this] { _action_summon_grab_pet(); });
    connect(btn_spawn_atk, &QPushButton::clicked, this, [this] { _action_summon_attack_pet(); });
    connect(btn_revive_atk, &QPushButton::clicked, this, [this] { _action_revive_attack_pet(); });
    // A user's edit is saved; ticking a box again gives its kind of
    // automatic request a fresh start.
    const std::pair<QCheckBox*, std::optional<pets::UpkeepKind>> boxes[] = {
        {chk_grab_active, pets::UpkeepKind::grab_summon},
        {chk_grab_potion, std::nullopt},
        {chk_atk_pet, pets::UpkeepKind::attack_summon},
        {chk_atk_revive, pets::UpkeepKind::revive},
    };
    for (const auto& [box, kind] : boxes) {
        // Copied into a plain variable because C++17 does not let a lambda capture a structured
        // binding.
        const std::optional<pets::UpkeepKind> k = kind;
        connect(box, &QCheckBox::toggled, this, [this, k](bool on) {
            // Unticking leaves the streak as it is; only ticking clears it. The signal also fires
            // when code changes a box, so read_settings and apply_defaults come through here too,
            // but only for boxes whose state really changes.
            if (on && k) rule_.rearm(*k);
            settings_changed();
        });
    }
}

// The colour fills {1} as plain text, while the words fill {2} as a nested SourceText, so they can
// carry a pattern and arguments of their own.
SourceText PetsTab::status_text(const char* colour, const SourceText& words) {
    return SourceText(QStringLiteral("Durum: <span style='color:{1};'>{2}</span>"), {plain(QLatin1String(colour)), words});
}

// Two patterns are nested: slot 12 gives "Toplama peti çağrıldı (Slot #12)", which status_text
// then places inside the coloured span. Keeping the number as an argument leaves the words the
// same for every slot.
SourceText PetsTab::slot_text(const char* colour, const QString& words, int slot) {
    return status_text(colour, SourceText(QStringLiteral("{1} (Slot #{2})"), {SourceText(words), plain(QString::number(slot))}));
}

SourceText PetsTab::ready_text() { return status_text("#94A3B8", SourceText(QStringLiteral("Hazır"))); }

void PetsTab::show_status(const SourceText& text) { set_source_text(lbl_pet_status, text); }

// ---- Client services ------------------------------------------------------------

double PetsTab::now() const {
    // The hook wins even when there is a client. UpkeepRule compares these values with the time of
    // its last request, so both must come from one clock; with neither source the time stays at
    // 0.0.
    if (hooks_.now) return hooks_.now();
    return ws ? ws->now() : 0.0;
}

bool PetsTab::gate() const {
    // Tested before the hook, so a gate hook cannot open the page without a client. Buttons and
    // tick both ask here first.
    if (!ws) return false;
    if (hooks_.gate) return hooks_.gate();
    return ws->requests_reach_server();
}

void PetsTab::use_item(int slot) {
    // The hook replaces the client call rather than adding to it, so an item is used once; with
    // neither present the request is dropped.
    if (hooks_.use_item)
        hooks_.use_item(slot);
    else if (ws)
        ws->use_item(slot);
}

void PetsTab::log(const QString& line) const {
    if (hooks_.log)
        hooks_.log(line);
    else if (ws)
        ws->log(line);
}

std::optional<int> PetsTab::_find_bag_slot_by_type(const QStringList& target_types,
                                                   const QStringList& name_keywords) const {
    // The hooks do not stand in for the bag: it is read from the client's inventory, so without a
    // client there is nothing to search.
    if (!ws) return std::nullopt;
    pets::DefinitionLookup defs = hooks_.definition;
    // Used only when no definition hook is set. The search treats a null or empty definition alike
    // and then reads the bag item's own type and name.
    if (!defs) defs = [](std::string_view id) { return GAME_DATA().items.find(id); };
    return pets::find_bag_slot_by_type(ws->inventory, target_types, name_keywords, defs);
}

// ---- The "pets" record -----------------------------------------------------------

void PetsTab::read_settings(settings::SectionReader& r) {
    const std::pair<const char*, QCheckBox*> boxes[] = {{"grab_active", chk_grab_active},
                                                       {"grab_potion", chk_grab_potion},
                                                       {"atk_pet", chk_atk_pet},
                                                       {"atk_revive", chk_atk_revive}};
    for (const auto& [key, box] : boxes) {
        // Starts from the box's present state and is applied only when the read succeeds, so a key
        // that cannot be read leaves its box unchanged.
        bool on = box->isChecked();
        if (r.read(key, on)) box->setChecked(on);
    }
}

void PetsTab::write_settings(settings::SectionWriter& w) const {
    // These keys must match those in read_settings; a key renamed on one side only would no longer
    // bring its box back.
    w.put("grab_active", chk_grab_active->isChecked());
    w.put("grab_potion", chk_grab_potion->isChecked());
    w.put("atk_pet", chk_atk_pet->isChecked());
    w.put("atk_revive", chk_atk_revive->isChecked());
}

void PetsTab::apply_defaults() {
    // The three boxes that the upkeep uses get the same values as a fresh UpkeepBoxes: no
    // automatic summons, but revival on.
    chk_grab_active->setChecked(false);
    chk_grab_potion->setChecked(true);
    chk_atk_pet->setChecked(false);
    chk_atk_revive->setChecked(true);
}

}  // namespace orvex
