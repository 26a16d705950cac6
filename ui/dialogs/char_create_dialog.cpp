/*
 * Builds a modal wizard whose three pages sit in one stacked widget; _set_step moves between them
 * and restyles the badge, pills and buttons to match. Choices flow forward: the race decides the
 * weapons, race and weapon decide the armours, and race and gender decide the portraits. The
 * create button checks the name and the look, copies the widgets' values into one request and
 * spawns a coroutine task, whose answer comes back through _on_create_finished. Until then _busy
 * holds back navigation, closing and a second request.
 */
#include "ui/dialogs/char_create_dialog.h"
#include "ui/window_translator.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStringList>
#include <QThreadPool>
#include <QVBoxLayout>
#include <algorithm>

#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/session/character_creation_call.h"
#include "ui/dialogs/char_dialog_style.h"
#include "ui/widgets/enter_key.h"
#include "ui/dialogs/char_select_dialog.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Styles in this group are set on the widgets themselves, so they win over the dialog-wide rules
// of DIALOG_BASE_QSS for the same properties.
const char* const kBadgeStyle =
    "background-color: #0D1F3C; color: #38BDF8; border: 1px solid #1E3A8A; border-radius: 11px; "
    "padding: 3px 10px; font-weight: 700; font-size: 11px;";
// The three pill looks share padding and font size, so a pill keeps its height when _set_step
// switches it from one to another.
const char* const kPillCurrent =
    "background-color: #0D2444; color: #38BDF8; border: 1px solid #38BDF8; border-radius: 6px; padding: 5px 8px; "
    "font-weight: 700; font-size: 11px;";
const char* const kPillDone =
    "background-color: #052E16; color: #4ADE80; border: 1px solid #166534; border-radius: 6px; padding: 5px 8px; "
    "font-weight: 600; font-size: 11px;";
const char* const kPillPending =
    "background-color: #0D1424; color: #8491A7; border: 1px solid #1E293B; border-radius: 6px; padding: 5px 8px; "
    "font-weight: 600; font-size: 11px;";
// The checked rule shows the choice, so it works only on buttons made checkable, as the race cards
// are.
const char* const kRaceCardStyle =
    "QPushButton { background-color: #0D1424; color: #E2E8F0; border: 2px solid #1E293B; border-radius: 10px; "
    "padding: 16px; text-align: left; font-size: 13px; font-weight: 700; }"
    "QPushButton:hover { border-color: #38BDF8; background-color: #132038; }"
    "QPushButton:checked { border-color: #38BDF8; background-color: #0D2444; color: #FFFFFF; }";
const char* const kPortraitStyle =
    "QPushButton { background-color: #070B14; color: #CBD5E1; border: 2px solid #1E293B; border-radius: 8px; "
    "padding: 8px 6px; font-size: 11px; font-weight: 600; }"
    "QPushButton:hover { border-color: #38BDF8; background-color: #111C33; }"
    "QPushButton:checked { border-color: #38BDF8; background-color: #0D2444; color: #FFFFFF; }";
const char* const kWeaponDescStyle =
    "background-color: #0D1424; color: #94A3B8; border: 1px solid #1E293B; border-radius: 6px; padding: 8px 10px; "
    "font-size: 11px;";
const char* const kStatusStyle = "color: #FBBF24; font-size: 11px; font-weight: 600;";
// Three looks for the line under the name field: nothing typed, name accepted, name refused.
// _validate_name_live switches between them.
const char* const kHintNeutralStyle = "color: #8491A7; font-size: 10px;";
const char* const kHintOkStyle = "color: #4ADE80; font-size: 10px; font-weight: 600;";
const char* const kHintBadStyle = "color: #F87171; font-size: 10px; font-weight: 600;";

// Shared by the page builder and _validate_name_live, so emptying the field brings back the same
// hint the page opened with.
QString hint_neutral_text() { return QStringLiteral("3–16 karakter uzunluğunda harf veya rakam kullanın."); }

// The object name is what ties the label to the QLabel#caption rule of the dialog's style sheet.
// The label has no parent yet; the layout it is added to gives it one.
QLabel* caption(const QString& text) {
    auto* l = new QLabel(text);
    l->setObjectName(QStringLiteral("caption"));
    return l;
}

// Fills a height or body combo: catalogue steps (or the built-in ones),
// labelled by position, the third (or last) one selected.
void fill_factor_combo(QComboBox* box, const CharCreateCatalog& catalog, const char* key,
                       const std::vector<double>& builtin, const QStringList& labels) {
    // The numeric factor travels as the item's data and the label is display only, so data_factor
    // can read the value back without parsing translated text.
    const std::vector<double> values = catalog_factors(catalog, key, builtin);
    for (std::size_t i = 0; i < values.size(); ++i)
        add_source_item(box, factor_item_text(int(i), values[i], labels), QVariant(values[i]));
    // Five items select index 2 and two items select index 1. An empty box gives -1, which means
    // no selection, and data_factor then reads it as 1.0.
    box->setCurrentIndex(std::min(2, box->count() - 1));
}

// Reads the factor behind the selected item. No selection, data that is not a number, and a stored
// 0 all give 1.0, so the request never carries a zero height or body.
double data_factor(const QComboBox* box) {
    bool ok = false;
    const double d = box->currentData().toDouble(&ok);
    return ok && d != 0.0 ? d : 1.0;
}

}  // namespace

// The catalogue is loaded in the initialiser list because the page builders called from _init_ui
// already fill their boxes from it. _set_step(0) has to come after _init_ui, as it writes to the
// stack, the pills, the status line and the footer buttons without null checks.
CharacterCreateDialog::CharacterCreateDialog(std::shared_ptr<VavUvoApiClient> api_, int existing_count_,
                                             QWidget* parent)
    : QDialog(parent), api(std::move(api_)), existing_count(existing_count_), catalog(load_char_create_catalog()) {
    setWindowTitle(QStringLiteral("✨ Yeni Karakter Oluştur — VavUVO"));
    setModal(true);
    setMinimumSize(560, 520);
    setStyleSheet(QString::fromUtf8(DIALOG_BASE_QSS));
    _init_ui();
    _set_step(0);
}

CharacterCreateDialog::~CharacterCreateDialog() = default;

void CharacterCreateDialog::_init_ui() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 14, 14, 14);
    root->setSpacing(12);

    auto* header = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("✨ Yeni Karakter Oluştur"));
    title->setObjectName(QStringLiteral("title"));
    header->addWidget(title);
    header->addStretch();
    lbl_step_badge = new QLabel(QStringLiteral("Adım 1 / 3"));
    lbl_step_badge->setStyleSheet(QString::fromLatin1(kBadgeStyle));
    header->addWidget(lbl_step_badge);
    root->addLayout(header);

    auto* pills = new QHBoxLayout();
    pills->setSpacing(6);
    // The order matters: _set_step compares a pill's position in _step_pills with the step index
    // to choose its look.
    for (const char* t : {"1. Irk Seçimi", "2. Cinsiyet, Silah & Zırh", "3. Görünüm & İsim"}) {
        auto* pill = new QLabel(QString::fromUtf8(t));
        pill->setAlignment(Qt::AlignCenter);
        pills->addWidget(pill, 1);
        _step_pills.append(pill);
    }
    root->addLayout(pills);

    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("card"));
    auto* card_layout = new QVBoxLayout(card);
    card_layout->setContentsMargins(16, 14, 16, 14);
    card_layout->setSpacing(10);
    // Pages are added in step order, since _set_step hands its index straight to this stack and
    // _on_back and _on_next read the current step from it.
    stack = new QStackedWidget();
    // The page builders run before the status line and the buttons exist.
    stack->addWidget(_build_step1_race());
    stack->addWidget(_build_step2_build());
    stack->addWidget(_build_step3_look_name());
    card_layout->addWidget(stack, 1);
    lbl_status = new QLabel();
    lbl_status->setTextFormat(Qt::PlainText);  // quotes server texts and names
    lbl_status->setWordWrap(true);
    lbl_status->setStyleSheet(QString::fromLatin1(kStatusStyle));
    card_layout->addWidget(lbl_status);
    root->addWidget(card, 1);

    auto* footer = new QHBoxLayout();
    lbl_slot_info = new QLabel();
    // The new character takes the slot after the existing ones: a count of 0 shows slot 1. The cap
    // keeps a full account from showing a number above MAX_CHAR_SLOTS.
    const int slot = std::min(MAX_CHAR_SLOTS, existing_count + 1);
    set_source_text(lbl_slot_info, SourceText(QStringLiteral("Karakter Slotu: <b style='color:#38BDF8;'>{1} / {2}</b>"),
                                              {plain(QString::number(slot)), plain(QString::number(MAX_CHAR_SLOTS))}));
    footer->addWidget(lbl_slot_info);
    footer->addStretch();
    btn_back = new QPushButton(QStringLiteral("← Geri"));
    btn_next = new QPushButton(QStringLiteral("İleri →"));
    btn_next->setObjectName(QStringLiteral("accentBtn"));
    btn_create = new QPushButton(QStringLiteral("✨ Karakter Oluştur"));
    btn_create->setObjectName(QStringLiteral("primaryBtn"));
    for (QPushButton* b : {btn_back, btn_next, btn_create}) {
        b->setFixedHeight(32);
        footer->addWidget(b);
    }
    // The buttons go through the _on_ handlers rather than straight to _set_step, because those
    // test _busy first.
    connect(btn_back, &QPushButton::clicked, this, [this] { _on_back(); });
    connect(btn_next, &QPushButton::clicked, this, [this] { _on_next(); });
    connect(btn_create, &QPushButton::clicked, this, [this] { _on_create_clicked(); });
    root->addLayout(footer);
}

QWidget* CharacterCreateDialog::_build_step1_race() {
    auto* page = new QWidget();
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    v->addWidget(caption(QStringLiteral("IRK SEÇİMİ")));
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    _race_group = new QButtonGroup(this);
    _race_group->setExclusive(true);
    // Makes one race card and puts it in both the exclusive group and the row. The helper captures
    // by reference, which is fine as it is called only inside this method; the click handler
    // outlives the method, so it holds its own copy of the race key.
    const auto card = [&](const QString& text, bool checked, const char* race) {
        auto* b = new QPushButton(text);
        b->setCheckable(true);
        b->setChecked(checked);
        b->setMinimumHeight(130);
        b->setStyleSheet(QString::fromLatin1(kRaceCardStyle));
        const QString key = QString::fromLatin1(race);
        connect(b, &QPushButton::clicked, this, [this, key] { _on_race_picked(key); });
        never_on_enter(b);
        _race_group->addButton(b);
        row->addWidget(b, 1);
        return b;
    };
    // Each line its own text; the classes are the game's names.
    const auto card_text = [](const char* race, const char* classes, const char* strengths) {
        return SourceText(QStringLiteral("{1}\n\n{2}\n{3}"), {SourceText(QString::fromUtf8(race)), plain(QString::fromUtf8(classes)),
                                                            SourceText(QString::fromUtf8(strengths))});
    };
    // The card starts checked to match the initial _selected_race, "chinese". setChecked does not
    // emit clicked, so _on_race_picked does not run here and the two defaults must be kept in step
    // by hand.
    btn_race_ch = card(QString(), true, "chinese");
    set_source_text(btn_race_ch, card_text("🐉  Çin (China - CH)", "Sword · Blade · Spear · Glaive · Bow",
                                           "Hızlı büyü, yüksek hayatta kalma ve esnek ustalıklar."));
    btn_race_eu = card(QString(), false, "european");
    set_source_text(btn_race_eu, card_text("🛡️  Avrupa (Europe - EU)", "Warrior · Rogue · Wizard · Warlock · Bard · Cleric",
                                           "Güçlü parti sinerjisi ve yüksek hasar/destek sınıfları."));
    v->addLayout(row);
    v->addStretch();
    return page;
}

QWidget* CharacterCreateDialog::_build_step2_build() {
    auto* page = new QWidget();
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    v->addWidget(caption(QStringLiteral("CİNSİYET, BAŞLANGIÇ SİLAHI & ZIRH")));
    auto* panel = new QFrame();
    panel->setObjectName(QStringLiteral("subPanel"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(14, 12, 14, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    cmb_gender = new QComboBox();
    cmb_weapon = new QComboBox();
    cmb_armor = new QComboBox();
    cmb_height = new QComboBox();
    cmb_body = new QComboBox();
    // One table drives both the labels and the grid rows, so a new choice box needs a line here to
    // get its place and height.
    const std::pair<const char*, QComboBox*> rows[] = {{"Cinsiyet:", cmb_gender},
                                                       {"Başlangıç Silahı:", cmb_weapon},
                                                       {"Başlangıç Zırhı:", cmb_armor},
                                                       {"Boy:", cmb_height},
                                                       {"Vücut Yapısı:", cmb_body}};
    int r = 0;
    for (const auto& [label, box] : rows) {
        box->setFixedHeight(30);
        grid->addWidget(new QLabel(QString::fromUtf8(label)), r, 0);
        grid->addWidget(box, r, 1);
        ++r;
    }
    grid->setColumnStretch(1, 1);
    // The second argument is the item data: "male" or "female" is what the portrait lookup and the
    // request read, whatever the visible label says.
    cmb_gender->addItem(QStringLiteral("Erkek (Male)"), QStringLiteral("male"));
    cmb_gender->addItem(QStringLiteral("Kadın (Female)"), QStringLiteral("female"));
    // A weapon picked by the user refills the armour box. The first fill below does not come
    // through here, as _refresh_step2_weapons blocks the box's signals and calls the armour
    // refresh itself.
    connect(cmb_weapon, &QComboBox::currentIndexChanged, this, [this](int) { _refresh_step2_armors(); });
    fill_factor_combo(cmb_height, catalog, "heights", BUILTIN_HEIGHTS, HEIGHT_LABELS);
    fill_factor_combo(cmb_body, catalog, "bodies", BUILTIN_BODIES, BODY_LABELS);
    v->addWidget(panel);
    lbl_weapon_desc = new QLabel();
    lbl_weapon_desc->setTextFormat(Qt::PlainText);
    lbl_weapon_desc->setWordWrap(true);
    lbl_weapon_desc->setStyleSheet(QString::fromLatin1(kWeaponDescStyle));
    v->addWidget(lbl_weapon_desc);
    v->addStretch();
    // Comes last because it fills the weapon and armour boxes and writes the description label,
    // which must exist by then for the first weapon's text to show.
    _refresh_step2_weapons();
    return page;
}

QWidget* CharacterCreateDialog::_build_step3_look_name() {
    auto* page = new QWidget();
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    v->addWidget(caption(QStringLiteral("KARAKTER GÖRÜNÜMÜ (SUNUCUDA AKTİF MODELLER)")));
    // The panel stays empty here; _refresh_step3_portraits fills its grid on entering the last
    // step, when race and gender are known.
    pnl_portraits = new QFrame();
    pnl_portraits->setObjectName(QStringLiteral("subPanel"));
    gl_portraits = new QGridLayout(pnl_portraits);
    gl_portraits->setContentsMargins(10, 10, 10, 10);
    gl_portraits->setSpacing(8);
    v->addWidget(pnl_portraits);
    v->addWidget(caption(QStringLiteral("KARAKTER ADI")));
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    txt_char_name = new QLineEdit();
    txt_char_name->setFixedHeight(32);
    // The field itself stops input at 16 characters, the upper bound the hint names; the lower
    // bound is left to validation.
    txt_char_name->setMaxLength(16);
    txt_char_name->setPlaceholderText(QStringLiteral("3–16 harf/rakam (tamamı rakam olamaz)"));
    row->addWidget(txt_char_name, 1);
    btn_rand_name = new QPushButton(QStringLiteral("🎲 Rastgele İsim"));
    btn_rand_name->setFixedHeight(32);
    row->addWidget(btn_rand_name);
    v->addLayout(row);
    lbl_name_hint = new QLabel(hint_neutral_text());
    lbl_name_hint->setTextFormat(Qt::PlainText);
    lbl_name_hint->setStyleSheet(QString::fromLatin1(kHintNeutralStyle));
    v->addWidget(lbl_name_hint);
    v->addStretch();
    // textChanged also fires for setText, unlike textEdited, so a generated name gets the same
    // live check as a typed one.
    connect(txt_char_name, &QLineEdit::textChanged, this, [this] { _validate_name_live(); });
    connect(btn_rand_name, &QPushButton::clicked, this, [this] { txt_char_name->setText(generate_random_char_name()); });
    never_on_enter(btn_rand_name);
    return page;
}

// The race is stored before the refresh, which reads _selected_race to choose the weapons and,
// through them, the armours.
void CharacterCreateDialog::_on_race_picked(const QString& race) {
    _selected_race = race;
    _refresh_step2_weapons();
}

// Refills the weapons for the current race and then the armours once. Adding the first item to the
// emptied box selects it, so an earlier weapon choice is not kept.
void CharacterCreateDialog::_refresh_step2_weapons() {
    {
        // Without the blocker, clear() and the first addItem would each emit an index change and
        // run the armour refresh on a half-filled box. The inner scope ends the block, so later
        // picks by the user are signalled again.
        const QSignalBlocker block(cmb_weapon);
        cmb_weapon->clear();
        for (const CatalogWeapon& w : catalog_weapons(catalog, _selected_race))
            cmb_weapon->addItem(w.label, QStringList{w.id, w.description});
    }
    _refresh_step2_armors();
}

// Follows the selected weapon: shows its description and lists the armours that fit it and the
// race.
void CharacterCreateDialog::_refresh_step2_armors() {
    // A weapon item carries a list of exactly two strings, id and description. With no weapon
    // selected the data converts to an empty list, so the size test yields an empty id and clears
    // the description.
    const QStringList pair = cmb_weapon->currentData().toStringList();
    const QString weapon_id = pair.size() == 2 ? pair[0] : QString();
    const QString desc = pair.size() == 2 ? pair[1] : QString();
    if (lbl_weapon_desc)
        set_source_text(lbl_weapon_desc, as_given(desc.isEmpty() ? QString() : QString(desc).replace(u'\n', QStringLiteral("  •  "))));
    cmb_armor->clear();
    for (const auto& [cls, label] : get_compatible_armors(catalog, _selected_race, weapon_id)) cmb_armor->addItem(label, cls);
}

// Rebuilds the portrait grid from scratch, since race or gender may have changed on an earlier
// step. The old selection is dropped with the old buttons, so a look of another race or gender
// cannot reach the request.
void CharacterCreateDialog::_refresh_step3_portraits() {
    while (gl_portraits->count() > 0) {
        // takeAt hands over ownership of the layout item, which is deleted here. The button is not
        // owned by that item and is removed later by the event loop.
        QLayoutItem* item = gl_portraits->takeAt(0);
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    // The list holds raw pointers to the buttons just scheduled for deletion, so it is emptied
    // before new ones are added.
    _preset_buttons.clear();
    _selected_preset.reset();
    const QString gender = combo_data_text(cmb_gender, "male");
    const std::vector<CharPreset> presets = get_shipped_presets(catalog, _selected_race, gender);
    // The previous group holds no button any more; one group at a time.
    delete _portrait_group;
    _portrait_group = new QButtonGroup(this);
    _portrait_group->setExclusive(true);
    for (std::size_t idx = 0; idx < presets.size(); ++idx) {
        const CharPreset& preset = presets[idx];
        const QString key = catalog_text(json::get(preset, "key"));
        // The key stands in as the kind only when the preset has no "kind" member at all.
        const bj::value* kind_v = json::get(preset, "kind");
        const QString kind = kind_v ? catalog_text(kind_v) : key;
        const QString pname = catalog_text(json::get(preset, "name"));
        // Two lines, kind above name; a preset without a name shows the kind alone.
        auto* b = new QPushButton(pname.isEmpty() ? kind : kind + u'\n' + pname);
        b->setCheckable(true);
        b->setMinimumHeight(84);
        b->setStyleSheet(QString::fromLatin1(kPortraitStyle));
        const QPixmap pix = GAME_DATA().get_char_portrait_pixmap(PortraitQuery{.style = key.toStdString()}, 56);
        // Without a picture the button keeps its text only and can still be picked.
        if (!pix.isNull()) {
            b->setIcon(QIcon(pix));
            b->setIconSize(QSize(56, 56));
        }
        // The preset is captured as a copy, because the reference points into the local vector,
        // which is gone when the user clicks.
        connect(b, &QPushButton::clicked, this, [this, preset] { _on_preset_selected(preset); });
        never_on_enter(b);
        _portrait_group->addButton(b);
        _preset_buttons.emplace_back(b, preset);
        // Two columns, filled row by row: index 3 lands in row 1, column 1.
        gl_portraits->addWidget(b, int(idx / 2), int(idx % 2));
        // The first look is preselected. Checking a button in code does not emit clicked, so
        // _selected_preset is set beside it; with no presets it stays empty and _on_create_clicked
        // refuses to go on.
        if (idx == 0) {
            b->setChecked(true);
            _selected_preset = preset;
        }
    }
}

void CharacterCreateDialog::_on_preset_selected(const CharPreset& preset) { _selected_preset = preset; }

void CharacterCreateDialog::_validate_name_live() {
    const QString text = txt_char_name->text();
    const auto [ok, msg] = validate_char_name(text);
    // Blank text is handled before the verdict, so an empty or whitespace-only field shows the
    // neutral hint and not an error.
    if (text.trimmed().isEmpty()) {
        set_source_text(lbl_name_hint, SourceText(hint_neutral_text()));
        lbl_name_hint->setStyleSheet(QString::fromLatin1(kHintNeutralStyle));
    } else if (ok) {
        set_source_text(lbl_name_hint, SourceText(QStringLiteral("✅ Geçerli karakter adı.")));
        lbl_name_hint->setStyleSheet(QString::fromLatin1(kHintOkStyle));
    } else {
        set_source_text(lbl_name_hint, SourceText(QStringLiteral("⚠️ {1}"), {SourceText(msg)}));
        lbl_name_hint->setStyleSheet(QString::fromLatin1(kHintBadStyle));
    }
}

// Shows step idx, 0 to 2, and brings what surrounds the page into line with it. Entering the
// second or third step also refills its lists, whichever direction the user came from.
void CharacterCreateDialog::_set_step(int idx) {
    stack->setCurrentIndex(idx);
    set_source_text(lbl_step_badge, SourceText(QStringLiteral("Adım {1} / 3"), {plain(QString::number(idx + 1))}));
    // Clears the message of the step being left, so an old warning does not follow the user.
    set_source_text(lbl_status, SourceText());
    // For idx 1 the first pill is done, the second current and the third pending.
    for (int i = 0; i < _step_pills.size(); ++i)
        _step_pills[i]->setStyleSheet(QString::fromLatin1(i == idx ? kPillCurrent : i < idx ? kPillDone : kPillPending));
    set_source_text(btn_back, SourceText(idx == 0 ? QStringLiteral("İptal") : QStringLiteral("← Geri")));
    btn_next->setVisible(idx < 2);
    btn_create->setVisible(idx == 2);
    // Enter goes on to the next step, and on the last creates the
    // character under the name typed; it never picks a race or a look.
    if (idx < 2) never_on_enter(btn_create);
    press_on_enter(idx < 2 ? btn_next : btn_create);
    if (idx == 1) {
        // Entering this step starts again at the first weapon and its armours; gender, height and
        // body keep their choice.
        _refresh_step2_weapons();
    } else if (idx == 2) {
        // Has to wait for this step, as the portraits depend on the race from the first page and
        // the gender from the second.
        _refresh_step3_portraits();
        txt_char_name->setFocus();
    }
}

void CharacterCreateDialog::_on_back() {
    if (_busy) return;
    const int idx = stack->currentIndex();
    // On the first step the button reads as cancel, so it closes the dialog. The base reject is
    // enough here, since _busy was ruled out above.
    if (idx <= 0)
        QDialog::reject();
    else
        _set_step(idx - 1);
}

void CharacterCreateDialog::_on_next() {
    if (_busy) return;
    const int idx = stack->currentIndex();
    if (idx < 2) _set_step(idx + 1);
}

// Returning without calling the base class is what keeps the dialog open during a request;
// _on_create_finished picks up _close_pending afterwards.
void CharacterCreateDialog::reject() {
    if (_busy) {
        _close_pending = true;
        set_source_text(lbl_status, SourceText(QString::fromUtf8(DIALOG_BUSY_CLOSE_TEXT)));
        return;
    }
    QDialog::reject();
}

// Checks first, then collects, then sends. The early returns come before _busy is set, so after a
// refused attempt the dialog is still fully usable and the user can correct the input and press
// again.
void CharacterCreateDialog::_on_create_clicked() {
    if (_busy) return;
    // The trimmed name is both the one checked and the one sent, so surrounding spaces do not
    // count against it.
    const QString name = txt_char_name->text().trimmed();
    if (const auto [ok, err] = validate_char_name(name); !ok) {
        set_source_text(lbl_status, SourceText(QStringLiteral("⚠️ {1}"), {SourceText(err)}));
        return;
    }
    if (!_selected_preset || _selected_preset->empty()) {
        set_source_text(lbl_status, SourceText(QStringLiteral("⚠️ Lütfen bir karakter görünümü seçin.")));
        return;
    }
    // Every value the request sends is taken here, on the interface thread.
    const QStringList weapon_pair = cmb_weapon->currentData().toStringList();
    CharacterCreateRequest req;
    req.name = name;
    req.style = catalog_text(json::get(*_selected_preset, "key"));
    // Falls back to "sword" when no weapon is selected or its id is empty; the armour and gender
    // below have their own fallbacks in the same way.
    req.weapon = weapon_pair.size() == 2 && !weapon_pair[0].isEmpty() ? weapon_pair[0] : QStringLiteral("sword");
    req.armor_class = combo_data_text(cmb_armor, "heavy");
    req.gender = combo_data_text(cmb_gender, "male");
    req.height = data_factor(cmb_height);
    req.body = data_factor(cmb_body);
    req.race = _selected_race;
    // A preset without a usable object id ends the attempt here with a message naming the problem,
    // before anything is sent.
    const std::optional<qint64> ref = preset_ref_obj_id(*_selected_preset);
    if (!ref) {
        set_source_text(lbl_status, SourceText(QStringLiteral("❌ {1}"), {bad_ref_obj_id_text(*_selected_preset)}));
        return;
    }
    req.ref_obj_id = *ref;

    // Set before the task is spawned, and cleared only in _on_create_finished, so a second click
    // cannot start another creation in between.
    _busy = true;
    btn_create->setEnabled(false);
    btn_back->setEnabled(false);
    set_source_text(lbl_status, SourceText(QStringLiteral("⏳ '{1}' karakteri sunucuda oluşturuluyor..."), {plain(name)}));
    tasks_.spawn(create_task(std::move(req)), QStringLiteral("character creation"));
}

// The request is taken by value, so the coroutine frame owns it after the click handler that
// spawned the task has returned. The blocking call runs on the pool while this coroutine is
// suspended; the code after co_await hands the outcome to the widgets.
Task<> CharacterCreateDialog::create_task(CharacterCreateRequest request) {
    QThreadPool* pool = pool_ ? pool_ : QThreadPool::globalInstance();
    const CreationOutcome r = co_await create_character_on_worker(pool, api, std::move(request));
    _on_create_finished(r.ok, r.created, r.reason);
}

// Lifts the busy state first, on success and failure alike, so the dialog can be closed or the
// creation tried again.
void CharacterCreateDialog::_on_create_finished(bool ok, const bj::object& created, const SourceText& err) {
    _busy = false;
    btn_create->setEnabled(true);
    btn_back->setEnabled(true);
    if (ok) {
        // Filled before accept(), because the accepted signal may run a listener at once and that
        // listener needs the record. A pending close needs no handling on this path, as accept()
        // closes the dialog anyway.
        created_character = creation_result_record(created, txt_char_name->text());
        accept();
        return;
    }
    set_source_text(lbl_status, SourceText(QStringLiteral("❌ {1}"), {err}));
    // Carries out a close asked for during the request. The flag is reset first, and the base
    // reject is called directly because the deferral no longer applies.
    if (_close_pending) {
        _close_pending = false;
        QDialog::reject();
    }
}

}  // namespace orvex
