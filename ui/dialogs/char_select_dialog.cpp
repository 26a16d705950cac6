#include "ui/dialogs/char_select_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QThreadPool>
#include <QVBoxLayout>

#include "core/game_data/game_data_manager.h"
#include "core/json/json_metatype.h"
#include "core/json/json_read.h"
#include "core/session/character_creation_call.h"
#include "core/text.h"
#include "ui/dialogs/char_create_dialog.h"
#include "ui/dialogs/char_dialog_style.h"
#include "ui/widgets/enter_key.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

const char* const kSlotsStyle =
    "background-color: #0D1F3C; color: #38BDF8; border: 1px solid #1E3A8A; border-radius: 11px; "
    "padding: 3px 10px; font-weight: 700; font-size: 11px;";
const char* const kListStyle =
    "QListWidget { background-color: #070B14; color: #F8FAFC; border: 1px solid #1E293B; border-radius: 6px; "
    "padding: 4px; outline: none; font-size: 12px; font-weight: 600; }"
    "QListWidget::item { padding: 6px 10px; border-bottom: 1px solid #0F172A; border-radius: 5px; }"
    "QListWidget::item:selected { background-color: #1E3A8A; color: #FFFFFF; border: 1px solid #38BDF8; }"
    "QListWidget::item:hover:!selected { background-color: #111C33; }";
const char* const kAutoStatusStyle = "color: #38BDF8; font-size: 11px;";

// A text member of a character record: a non-empty text, else nothing (a
// missing, null, empty or mistyped member takes the reader's fallback).
QString record_text(const bj::object* rec, std::initializer_list<const char*> keys) {
    if (!rec) return {};
    for (const char* key : keys) {
        const bj::value* v = json::get(*rec, key);
        if (v && v->is_string() && !v->get_string().empty()) return QString::fromStdString(std::string(v->get_string()));
    }
    return {};
}

// A whole-number member: an integer, a fraction cut toward zero, a text
// holding an integer; 0 for anything else.
qint64 record_int(const bj::object* rec, std::initializer_list<const char*> keys) {
    if (!rec) return 0;
    for (const char* key : keys) {
        const bj::value* v = json::get(*rec, key);
        if (!v || v->is_bool()) continue;
        if (v->is_number() || v->is_string())
            if (auto n = json::try_int(v); n && *n != 0) return *n;
    }
    return 0;
}

SourceText slots_text(std::size_t n) {
    return SourceText(QStringLiteral("Karakterler: {1} / {2}"),
                      {plain(QString::number(n)), plain(QString::number(MAX_CHAR_SLOTS))});
}

}  // namespace

CharacterSelectDialog::CharacterSelectDialog(std::shared_ptr<VavUvoApiClient> api_, bj::array characters_,
                                             QWidget* parent)
    : QDialog(parent), api(std::move(api_)), characters(std::move(characters_)), catalog(load_char_create_catalog()) {
    setWindowTitle(QStringLiteral("👤 Karakter Seçimi — ORVEX"));
    setModal(true);
    setMinimumSize(560, 480);
    setStyleSheet(QString::fromUtf8(DIALOG_BASE_QSS));
    _init_ui();
    _populate_list();
}

CharacterSelectDialog::~CharacterSelectDialog() = default;

void CharacterSelectDialog::_init_ui() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 14, 14, 14);
    root->setSpacing(12);

    auto* header = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("Dünyaya girmek için bir karakter seçin:"));
    title->setObjectName(QStringLiteral("title"));
    header->addWidget(title);
    header->addStretch();
    lbl_slots = new QLabel;
    set_source_text(lbl_slots, slots_text(characters.size()));
    lbl_slots->setStyleSheet(QString::fromLatin1(kSlotsStyle));
    header->addWidget(lbl_slots);
    root->addLayout(header);

    auto* list_card = new QFrame();
    list_card->setObjectName(QStringLiteral("card"));
    auto* lv = new QVBoxLayout(list_card);
    lv->setContentsMargins(12, 10, 12, 10);
    lv->setSpacing(6);
    list_chars = new QListWidget();
    list_chars->setIconSize(QSize(38, 38));
    list_chars->setMinimumHeight(165);
    list_chars->setStyleSheet(QString::fromLatin1(kListStyle));
    connect(list_chars, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { _on_enter_clicked(); });
    lv->addWidget(list_chars);
    root->addWidget(list_card, 1);

    auto* auto_card = new QFrame();
    auto_card->setObjectName(QStringLiteral("card"));
    auto* av = new QVBoxLayout(auto_card);
    av->setContentsMargins(12, 10, 12, 10);
    av->setSpacing(8);
    auto* cap = new QLabel(QStringLiteral("OTOMATİK KARAKTER OLUŞTUR (HIZLI)"));
    cap->setObjectName(QStringLiteral("caption"));
    av->addWidget(cap);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    cmb_ac_race = new QComboBox();
    cmb_ac_race->addItem(QStringLiteral("🐉 Çin (CH)"), QStringLiteral("chinese"));
    cmb_ac_race->addItem(QStringLiteral("🛡️ Avrupa (EU)"), QStringLiteral("european"));
    cmb_ac_gender = new QComboBox();
    cmb_ac_gender->addItem(QStringLiteral("Erkek"), QStringLiteral("male"));
    cmb_ac_gender->addItem(QStringLiteral("Kadın"), QStringLiteral("female"));
    cmb_ac_weapon = new QComboBox();
    cmb_ac_armor = new QComboBox();
    for (QComboBox* c : {cmb_ac_race, cmb_ac_gender, cmb_ac_weapon, cmb_ac_armor}) c->setFixedHeight(28);
    grid->addWidget(new QLabel(QStringLiteral("Irk:")), 0, 0);
    grid->addWidget(cmb_ac_race, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Cinsiyet:")), 0, 2);
    grid->addWidget(cmb_ac_gender, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Silah:")), 1, 0);
    grid->addWidget(cmb_ac_weapon, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Zırh:")), 1, 2);
    grid->addWidget(cmb_ac_armor, 1, 3);
    btn_auto_create = new QPushButton(QStringLiteral("⚡ Oto Oluştur"));
    btn_auto_create->setObjectName(QStringLiteral("accentBtn"));
    btn_auto_create->setFixedHeight(28);
    btn_auto_create->setToolTip(
        QStringLiteral("Rastgele geçerli isim ve görünüm ile karakter oluşturur (isim reddedilirse 12 kez dener)"));
    grid->addWidget(btn_auto_create, 0, 4, 2, 1);
    connect(cmb_ac_race, &QComboBox::currentIndexChanged, this, [this](int) { _refresh_ac_weapons(); });
    connect(cmb_ac_weapon, &QComboBox::currentIndexChanged, this, [this](int) { _refresh_ac_armors(); });
    connect(btn_auto_create, &QPushButton::clicked, this, [this] { _on_auto_create(); });
    never_on_enter(btn_auto_create);
    av->addLayout(grid);
    lbl_auto_status = new QLabel();
    lbl_auto_status->setTextFormat(Qt::PlainText);  // quotes server texts and names
    lbl_auto_status->setWordWrap(true);
    lbl_auto_status->setStyleSheet(QString::fromLatin1(kAutoStatusStyle));
    av->addWidget(lbl_auto_status);
    root->addWidget(auto_card);

    auto* footer = new QHBoxLayout();
    footer->setSpacing(8);
    btn_back = new QPushButton(QStringLiteral("Geri"));
    btn_open_create = new QPushButton(QStringLiteral("✨ Karakter Oluştur"));
    btn_enter = new QPushButton(QStringLiteral("▶️ Oyuna Gir"));
    btn_enter->setObjectName(QStringLiteral("primaryBtn"));
    footer->addWidget(btn_back);
    footer->addStretch();
    footer->addWidget(btn_open_create);
    footer->addWidget(btn_enter);
    for (QPushButton* b : {btn_back, btn_open_create, btn_enter}) b->setFixedHeight(34);
    connect(btn_back, &QPushButton::clicked, this, [this] { reject(); });
    connect(btn_open_create, &QPushButton::clicked, this, [this] { _on_open_create_wizard(); });
    connect(btn_enter, &QPushButton::clicked, this, [this] { _on_enter_clicked(); });
    root->addLayout(footer);
    // Enter enters the selected character, as a double click does; it
    // never creates one nor opens the wizard.
    press_on_enter(btn_enter);
    never_on_enter(btn_open_create);

    _refresh_ac_weapons();
}

void CharacterSelectDialog::_populate_list() {
    list_chars->clear();
    const std::size_t n = characters.size();
    set_source_text(lbl_slots, slots_text(n));
    if (n == 0) {
        auto* item = new QListWidgetItem;
        set_source_text(item, SourceText(QStringLiteral("Henüz karakter yok — aşağıdan yeni karakter oluşturabilirsiniz.")));
        item->setFlags(Qt::NoItemFlags);
        list_chars->addItem(item);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            // An element that is not a record shows the fallbacks and
            // carries no data, so it cannot be entered.
            const bj::object* rec = characters[i].if_object();
            const QString given = record_text(rec, {"name"});
            const SourceText name = given.isEmpty() ? SourceText(QStringLiteral("Bilinmeyen")) : as_given(text::shown_line(given));
            qint64 level = record_int(rec, {"level"});
            if (level == 0) level = 1;
            const QString race_text = record_text(rec, {"race", "style"}).toLower();
            const QString tag = race_text.contains(u"eu") || race_text.contains(u"europe") ? QStringLiteral("EU")
                                                                                            : QStringLiteral("CH");
            // The name fills its place once: a "{2}" in it stays as it is.
            auto* item = new QListWidgetItem;
            set_source_text(item, SourceText(QStringLiteral("{1}  —  Lv. {2} ({3})   [Slot {4}]"),
                                             {name, plain(QString::number(level)), plain(tag), plain(QString::number(i + 1))}));
            if (rec) {
                item->setData(Qt::UserRole, QVariant::fromValue(*rec));
                PortraitQuery q;
                q.style = record_text(rec, {"style", "preset"}).toStdString();
                q.ref_obj_id = record_int(rec, {"refObjId", "ref_obj_id"});
                q.race = record_text(rec, {"race"}).toStdString();
                q.gender = record_text(rec, {"gender"}).toStdString();
                const QPixmap pix = GAME_DATA().get_char_portrait_pixmap(q, 36);
                if (!pix.isNull()) item->setIcon(QIcon(pix));
            }
            list_chars->addItem(item);
        }
        list_chars->setCurrentRow(0);
    }
    btn_enter->setEnabled(n > 0);
    btn_open_create->setEnabled(n < std::size_t(MAX_CHAR_SLOTS));
    btn_auto_create->setEnabled(n < std::size_t(MAX_CHAR_SLOTS));
}

void CharacterSelectDialog::_on_enter_clicked() {
    if (_busy) return;
    QListWidgetItem* item = list_chars->currentItem();
    if (!item) return;
    const QVariant data = item->data(Qt::UserRole);
    if (!data.canConvert<bj::object>()) return;
    selected_character = data.value<bj::object>();
    accept();
}

void CharacterSelectDialog::_on_open_create_wizard() {
    if (_busy) return;
    // On the heap and watched: the modal run spins the event loop, and a
    // parent closing meanwhile deletes the wizard (or this dialog) with it.
    QPointer<CharacterSelectDialog> self(this);
    QPointer<CharacterCreateDialog> wizard = new CharacterCreateDialog(api, int(characters.size()), this);
    wizard->set_worker_pool(pool_);
    const int result = wizard->exec();
    if (!self || !wizard) return;
    std::optional<bj::object> created = wizard->created_character;
    delete wizard.data();
    if (result == QDialog::Accepted && created && !created->empty()) accept_created(std::move(*created));
}

void CharacterSelectDialog::accept_created(bj::object created) {
    characters.push_back(created);
    selected_character = std::move(created);
    accept();
}

void CharacterSelectDialog::_refresh_ac_weapons() {
    const QString race = combo_data_text(cmb_ac_race, "chinese");
    {
        const QSignalBlocker block(cmb_ac_weapon);
        cmb_ac_weapon->clear();
        for (const CatalogWeapon& w : catalog_weapons(catalog, race)) cmb_ac_weapon->addItem(w.label, w.id);
    }
    _refresh_ac_armors();
}

void CharacterSelectDialog::_refresh_ac_armors() {
    const QString race = combo_data_text(cmb_ac_race, "chinese");
    const QString weapon = cmb_ac_weapon->currentData().toString();
    cmb_ac_armor->clear();
    for (const auto& [cls, label] : get_compatible_armors(catalog, race, weapon)) cmb_ac_armor->addItem(label, cls);
}

void CharacterSelectDialog::reject() {
    if (_busy) {
        _close_pending = true;
        set_source_text(lbl_auto_status, SourceText(QString::fromUtf8(DIALOG_BUSY_CLOSE_TEXT)));
        return;
    }
    QDialog::reject();
}

void CharacterSelectDialog::_on_auto_create() {
    if (_busy || characters.size() >= std::size_t(MAX_CHAR_SLOTS)) return;
    const QString race = combo_data_text(cmb_ac_race, "chinese");
    const QString gender = combo_data_text(cmb_ac_gender, "male");
    const QString weapon = combo_data_text(cmb_ac_weapon, "sword");
    const QString armor = combo_data_text(cmb_ac_armor, "heavy");
    std::vector<CharPreset> presets = get_shipped_presets(catalog, race, gender);
    if (presets.empty()) {
        set_source_text(lbl_auto_status, SourceText(QStringLiteral("❌ Bu ırk/cinsiyet için aktif model bulunamadı.")));
        return;
    }
    _busy = true;
    for (QPushButton* b : {btn_auto_create, btn_open_create, btn_enter, btn_back}) b->setEnabled(false);
    tasks_.spawn(auto_create_task(race, gender, weapon, armor, std::move(presets)), QStringLiteral("quick creation"));
}

Task<> CharacterSelectDialog::auto_create_task(QString race, QString gender, QString weapon, QString armor,
                                               std::vector<CharPreset> presets) {
    QThreadPool* pool = pool_ ? pool_ : QThreadPool::globalInstance();
    SourceText last_err;
    for (int attempt = 1; attempt <= QUICK_CREATE_ATTEMPTS; ++attempt) {
        if (_close_pending) {
            // The dialog is to close: no further attempt.
            _on_auto_done(false, {}, last_err);
            co_return;
        }
        const QString cand_name = generate_random_char_name();
        const CharPreset preset = presets[QRandomGenerator::global()->bounded(quint32(presets.size()))];
        _on_auto_progress(SourceText(QStringLiteral("⏳ Deneme {1}/{2}: '{3}' ({4}) oluşturuluyor..."),
                                     {plain(QString::number(attempt)), plain(QString::number(QUICK_CREATE_ATTEMPTS)),
                                      plain(cand_name), plain(text::plain_line(catalog_text(json::get(preset, "kind"))))}));
        const std::optional<qint64> ref = preset_ref_obj_id(preset);
        if (!ref) {
            _on_auto_done(false, {}, bad_ref_obj_id_text(preset));
            co_return;
        }
        CharacterCreateRequest req;
        req.name = cand_name;
        req.style = catalog_text(json::get(preset, "key"));
        req.weapon = weapon;
        req.armor_class = armor;
        req.ref_obj_id = *ref;
        req.height = 1.0;
        req.body = 1.0;
        req.race = race;
        req.gender = gender;
        const CreationOutcome r = co_await create_character_on_worker(pool, api, std::move(req));
        if (r.ok) {
            _on_auto_done(true, r.created, {});
            co_return;
        }
        last_err = r.reason;
        if (!r.err.contains(u"name_taken") && !r.err.contains(u"bad_name")) {
            _on_auto_done(false, {}, last_err);
            co_return;
        }
        _on_auto_progress(SourceText(QStringLiteral("⚠️ İsim reddedildi; {1}/{2} tekrar deneniyor..."),
                                     {plain(QString::number(attempt)), plain(QString::number(QUICK_CREATE_ATTEMPTS))}));
    }
    _on_auto_done(false, {},
                  SourceText(QStringLiteral("{1} denemede uygun isim bulunamadı: {2}"),
                             {plain(QString::number(QUICK_CREATE_ATTEMPTS)), last_err}));
}

void CharacterSelectDialog::_on_auto_progress(const SourceText& msg) { set_source_text(lbl_auto_status, msg); }

void CharacterSelectDialog::_on_auto_done(bool ok, const bj::object& created, const SourceText& err) {
    _busy = false;
    btn_back->setEnabled(true);
    _populate_list();
    if (ok && !created.empty()) {
        _close_pending = false;
        accept_created(created);
        return;
    }
    if (_close_pending) {
        _close_pending = false;
        QDialog::reject();
        return;
    }
    set_source_text(lbl_auto_status, SourceText(QStringLiteral("❌ {1}"), {err}));
}

}  // namespace orvex
