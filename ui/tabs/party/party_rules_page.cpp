// The rules page ("Otomasyon & Davet"): invitation and application rules,
// the allowed players with their buttons, and automatic joining; its two
// timers start here and run for the life of the tab. The allowed-players
// list operations live here too; the list's entries are data (names), so
// the window's language pass leaves them alone.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/widgets/wrapping_check_box.h"
#include "core/i18n/units.h"
#include "ui/tabs/party/allowed_players.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/widgets/elided_cells.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

// The data strings are the codes that current_settings() reads and put_settings() searches for, so
// changing one breaks the match with stored settings. The visible texts can change freely.
void add_who_items(QComboBox* c) {
    c->addItem(QStringLiteral("Herkes"), QStringLiteral("all"));
    c->addItem(QStringLiteral("İzin Verilen Kişiler"), QStringLiteral("allowed"));
    // Starts on "allowed", the narrower choice. It depends on the order of the two items above and
    // agrees with the fallback current_settings() uses for these combos.
    c->setCurrentIndex(1);
}

const char* const COMBO_STYLE =
    "QComboBox { background: #0F172A; color: #F8FAFC; border: 1px solid #334155; border-radius: 4px; padding: 3px 6px; }";

// Only the text colour varies between the page's buttons; it replaces %1 in the style sheet. The
// caller connects the click and places the button in a layout, while the parent given here owns
// it.
QPushButton* button(const QString& text, QWidget* parent, const char* colour = "#E2E8F0") {
    auto* b = new QPushButton(text, parent);
    b->setStyleSheet(QStringLiteral("QPushButton { background: #1E293B; color: %1; border: 1px solid #475569; "
                                    "border-radius: 4px; font-weight: bold; font-size: 11px; padding: 4px 10px; }"
                                    "QPushButton:hover { background: #253245; border-color: #60A5FA; }")
                         .arg(QLatin1String(colour)));
    return b;
}

// Returns the pointer it was given with its own type, so a widget can be created, named and stored
// in its field in one expression. A plain QWidget* would not fit the typed fields.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

// Called from _init_ui() while the tab is being constructed. It creates the widgets that
// current_settings() and put_settings() use without null checks, so it must run before either. The
// starting values set here send no settings notification, because connect_settings_notifications()
// runs later.
QWidget* PartyTab::_create_party_rules_page() {
    auto* page = new QWidget(this);
    page->setStyleSheet(QStringLiteral(
        "QGroupBox { color: #E2E8F0; font-weight: bold; border: 1px solid #334155; border-radius: 6px; "
        "margin-top: 10px; padding-top: 8px; } QCheckBox, QLabel { color: #CBD5E1; }"));
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->setSpacing(8);
    auto* top = new QHBoxLayout();
    top->setSpacing(8);

    // Invitation rules.
    auto* rules = new QGroupBox(QStringLiteral("Parti Davet & Kabul Otomasyonu"), page);
    auto* g = new QGridLayout(rules);
    g->setSpacing(7);
    chk_auto_accept_invites = named(new WrappingCheckBox(QStringLiteral("Bana gelen parti davetlerini kabul et:"), rules),
                                    "chk_auto_accept_invites");
    chk_auto_accept_invites->setChecked(false);
    cmb_accept_who = named(new QComboBox(rules), "cmb_accept_who");
    cmb_accept_who->setStyleSheet(QLatin1String(COMBO_STYLE));
    add_who_items(cmb_accept_who);
    g->addWidget(chk_auto_accept_invites, 0, 0);
    g->addWidget(cmb_accept_who, 0, 1);

    chk_auto_send_invites = named(new WrappingCheckBox(QStringLiteral("Oyunculara otomatik parti daveti gönder:"), rules),
                                  "chk_auto_send_invites");
    chk_auto_send_invites->setChecked(false);
    cmb_send_who = named(new QComboBox(rules), "cmb_send_who");
    cmb_send_who->setStyleSheet(QLatin1String(COMBO_STYLE));
    add_who_items(cmb_send_who);
    g->addWidget(chk_auto_send_invites, 1, 0);
    g->addWidget(cmb_send_who, 1, 1);

    g->addWidget(new QLabel(QStringLiteral("Onaylanacak / Gönderilecek Parti Tipi:"), rules), 2, 0);
    cmb_auto_party_type = named(new QComboBox(rules), "cmb_auto_party_type");
    cmb_auto_party_type->setStyleSheet(QLatin1String(COMBO_STYLE));
    // The first item added to an empty combo becomes current, so "exp_item" is the starting
    // choice, the same code current_settings() falls back to. cmb_ltp_party_type further down uses
    // the same five codes in another order.
    cmb_auto_party_type->addItem(QStringLiteral("Oto EXP / Oto Eşya (Paylaşımlı)"), QStringLiteral("exp_item"));
    cmb_auto_party_type->addItem(QStringLiteral("Oto EXP / Serbest Eşya"), QStringLiteral("exp_only"));
    cmb_auto_party_type->addItem(QStringLiteral("Serbest EXP / Oto Eşya"), QStringLiteral("item_only"));
    cmb_auto_party_type->addItem(QStringLiteral("Serbest EXP / Serbest Eşya (No EXP / No Item)"), QStringLiteral("none"));
    cmb_auto_party_type->addItem(QStringLiteral("Fark Etmez (Tüm Tipler)"), QStringLiteral("any"));
    g->addWidget(cmb_auto_party_type, 2, 1);

    chk_leave_if_not_master = named(new WrappingCheckBox(QStringLiteral("Bu kişi parti masteri değilse partiden ayrıl:"), rules),
                                    "chk_leave_if_not_master");
    chk_leave_if_not_master->setChecked(false);
    txt_required_master = named(new QLineEdit(rules), "txt_required_master");
    txt_required_master->setPlaceholderText(QStringLiteral("Master karakter nicki..."));
    g->addWidget(chk_leave_if_not_master, 3, 0);
    g->addWidget(txt_required_master, 3, 1);

    g->addWidget(new QLabel(QStringLiteral("Seviye Aralığı (Min - Max):"), rules), 4, 0);
    auto* lv = new QHBoxLayout();
    spn_rule_min_lvl = named(new NumberBox(rules), "spn_rule_min_lvl");
    // The range is set before the value because a spin box holds its value inside the range in
    // force at that moment. The same order is kept for the other number boxes of this page.
    spn_rule_min_lvl->setRange(party::MIN_LEVEL, party::MAX_LEVEL);
    take_value(spn_rule_min_lvl, 1);
    spn_rule_max_lvl = named(new NumberBox(rules), "spn_rule_max_lvl");
    spn_rule_max_lvl->setRange(party::MIN_LEVEL, party::MAX_LEVEL);
    take_value(spn_rule_max_lvl, 80);
    lv->addWidget(spn_rule_min_lvl);
    lv->addWidget(new QLabel(QStringLiteral(" - "), rules));
    lv->addWidget(spn_rule_max_lvl);
    g->addLayout(lv, 4, 1);

    chk_auto_reinvite = named(new WrappingCheckBox(QStringLiteral("Partiden düşen üyeleri otomatik tekrar davet et"), rules),
                              "chk_auto_reinvite");
    // The one rule in this group that starts switched on; the other check boxes here start off.
    chk_auto_reinvite->setChecked(true);
    g->addWidget(chk_auto_reinvite, 5, 0, 1, 2);

    chk_auto_match_reg = named(new WrappingCheckBox(QStringLiteral("Parti yokken otomatik Party Match kaydı aç:"), rules),
                               "chk_auto_match_reg");
    chk_auto_match_reg->setChecked(false);
    // Empty stands for the default title, shown (and sent) in the reader's
    // language.
    txt_auto_match_title = named(new QLineEdit(rules), "txt_auto_match_title");
    txt_auto_match_title->setPlaceholderText(party::DEFAULT_MATCH_TITLE);
    g->addWidget(chk_auto_match_reg, 6, 0);
    g->addWidget(txt_auto_match_title, 6, 1);
    // Row 7 is empty and takes the spare height, which keeps rows 0 to 6 packed at the top when
    // the group is stretched.
    g->setRowStretch(7, 1);
    // Stretch 5 here against 4 for the allowed players shares the width of the row in that
    // proportion.
    top->addWidget(rules, 5);

    // Allowed players.
    auto* allowed = new QGroupBox(QStringLiteral("İzin Verilen Kişiler Listesi"), page);
    auto* al = new QVBoxLayout(allowed);
    al->setSpacing(6);
    auto* specials = new QHBoxLayout();
    specials->setSpacing(6);
    QPushButton* guild = button(QStringLiteral("+ Tüm Guild"), allowed, "#38BDF8");
    guild->setToolTip(QStringLiteral("Tek metinle tüm lonca (Guild) üyelerini izin verilenlere ekler"));
    // Adds a single entry that stands for the whole guild, not one row per member. It takes the
    // same path as a typed name, so a second click finds the entry already present and changes
    // nothing.
    connect(guild, &QPushButton::clicked, this, [this] { _add_allowed_entry(party::GUILD_ENTRY); });
    QPushButton* friends = button(QStringLiteral("+ Tüm Arkadaş Listesi"), allowed, "#4ADE80");
    friends->setToolTip(QStringLiteral("Tek metinle tüm arkadaş listenizi izin verilenlere ekler"));
    connect(friends, &QPushButton::clicked, this, [this] { _add_allowed_entry(party::FRIENDS_ENTRY); });
    specials->addWidget(guild);
    specials->addWidget(friends);
    al->addLayout(specials);

    auto* nick_row = new QHBoxLayout();
    nick_row->setSpacing(5);
    txt_allowed_nick = named(new QLineEdit(allowed), "txt_allowed_nick");
    txt_allowed_nick->setPlaceholderText(QStringLiteral("Oyuncu nicki yazın..."));
    // Enter in the field and the button beside it share one slot, so both trim, check and clear
    // alike.
    connect(txt_allowed_nick, &QLineEdit::returnPressed, this, &PartyTab::_action_add_allowed_nick);
    QPushButton* add_nick = button(QStringLiteral("+ Ekle"), allowed);
    connect(add_nick, &QPushButton::clicked, this, &PartyTab::_action_add_allowed_nick);
    nick_row->addWidget(txt_allowed_nick, 1);
    nick_row->addWidget(add_nick);
    al->addLayout(nick_row);

    auto* near_row = new QHBoxLayout();
    near_row->setSpacing(5);
    cmb_nearby_players = named(new QComboBox(allowed), "cmb_nearby_players");
    cmb_nearby_players->setStyleSheet(QLatin1String(COMBO_STYLE));
    cmb_nearby_players->setPlaceholderText(QStringLiteral("Yakındaki oyuncular..."));
    QPushButton* refresh = button(QStringLiteral("🔄"), allowed);
    refresh->setToolTip(QStringLiteral("Yakındaki oyuncuları yenile"));
    // The combo is filled on request and starts empty; this page connects no automatic refresh to
    // it.
    connect(refresh, &QPushButton::clicked, this, &PartyTab::_refresh_nearby_players_combo);
    QPushButton* add_near = button(QStringLiteral("+ Ekle"), allowed);
    connect(add_near, &QPushButton::clicked, this, &PartyTab::_action_add_nearby_allowed);
    near_row->addWidget(cmb_nearby_players, 1);
    near_row->addWidget(refresh);
    near_row->addWidget(add_near);
    al->addLayout(near_row);

    lst_allowed_players = named(new QListWidget(allowed), "lst_allowed_players");
    lst_allowed_players->setStyleSheet(QStringLiteral(
        "QListWidget { background: #0F172A; border: 1px solid #334155; border-radius: 4px; color: #F8FAFC; "
        "padding: 4px; } QListWidget::item { padding: 3px 6px; border-radius: 3px; } "
        "QListWidget::item:selected { background: #2563EB; color: white; }"));
    al->addWidget(lst_allowed_players, 1);
    auto* list_row = new QHBoxLayout();
    QPushButton* remove = button(QStringLiteral("✕ Seçiliyi Kaldır"), allowed, "#FCA5A5");
    connect(remove, &QPushButton::clicked, this, &PartyTab::_action_remove_selected_allowed);
    QPushButton* clear = button(QStringLiteral("Temizle"), allowed);
    // Empties the list at once, without a question. The list's model reports this as a reset, not
    // as removed rows, which is why connect_settings_notifications() listens to modelReset as
    // well.
    connect(clear, &QPushButton::clicked, lst_allowed_players, &QListWidget::clear);
    list_row->addWidget(remove);
    list_row->addWidget(clear);
    al->addLayout(list_row);
    top->addWidget(allowed, 4);
    lay->addLayout(top, 1);

    // Automatic joining.
    auto* ltp = new QGroupBox(QStringLiteral("🎯 Party Match Oto Katılım (Oto LTP)"), page);
    auto* lg = new QGridLayout(ltp);
    lg->setSpacing(6);
    // The field ends in _box because chk_auto_ltp_join is already a method of the tab; the object
    // name keeps the shorter form. Code that looks the widget up by name must use that one.
    chk_auto_ltp_join_box = named(
        new WrappingCheckBox(QStringLiteral("Parti yokken Party Match listesini tara ve sırayla başvur (Oto LTP)"), ltp),
        "chk_auto_ltp_join");
    chk_auto_ltp_join_box->setChecked(false);
    chk_auto_ltp_join_box->setToolTip(
        QStringLiteral("Partide değilken Party Match panosunu otomatik tarar, seçtiğiniz tipe uyan partilere sırayla "
                       "katılma başvurusu gönderir."));
    // The grid of this group has five columns. In each of its three rows the last two belong
    // together, holding the status, the title filter and the interval.
    lg->addWidget(chk_auto_ltp_join_box, 0, 0, 1, 3);
    lbl_auto_ltp_status = named(new QLabel(QStringLiteral("Durum: Kapalı"), ltp), "lbl_auto_ltp_status");
    lbl_auto_ltp_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_auto_ltp_status->setStyleSheet(QStringLiteral("color: #94A3B8; font-weight: bold; font-size: 11px;"));
    lg->addWidget(lbl_auto_ltp_status, 0, 3, 1, 2);
    lg->addWidget(new QLabel(QStringLiteral("Hedef Parti Tipi:"), ltp), 1, 0);
    cmb_ltp_party_type = named(new QComboBox(ltp), "cmb_ltp_party_type");
    cmb_ltp_party_type->setStyleSheet(QLatin1String(COMBO_STYLE));
    // "none" stands first here and is therefore the starting choice, in line with the fallback
    // current_settings() uses for this combo.
    cmb_ltp_party_type->addItem(QStringLiteral("Paylaşımsız (No EXP / No Item — LTP)"), QStringLiteral("none"));
    cmb_ltp_party_type->addItem(QStringLiteral("Oto EXP / Oto Eşya (Paylaşımlı)"), QStringLiteral("exp_item"));
    cmb_ltp_party_type->addItem(QStringLiteral("Oto EXP / Serbest Eşya"), QStringLiteral("exp_only"));
    cmb_ltp_party_type->addItem(QStringLiteral("Serbest EXP / Oto Eşya"), QStringLiteral("item_only"));
    cmb_ltp_party_type->addItem(QStringLiteral("Fark Etmez (Tüm Tipler)"), QStringLiteral("any"));
    cmb_ltp_party_type->setCurrentIndex(0);
    lg->addWidget(cmb_ltp_party_type, 1, 1);
    lg->addWidget(new QLabel(QStringLiteral("Başlık Filtresi:"), ltp), 1, 2);
    txt_ltp_title_filter = named(new QLineEdit(ltp), "txt_ltp_title_filter");
    txt_ltp_title_filter->setPlaceholderText(QStringLiteral("Örn: LTP, Hotan (boş = hepsi)"));
    lg->addWidget(txt_ltp_title_filter, 1, 3, 1, 2);
    chk_ltp_level_match = named(
        new WrappingCheckBox(QStringLiteral("Yalnızca karakter seviyeme ve ırkıma uygun partilere başvur"), ltp),
        "chk_ltp_level_match");
    chk_ltp_level_match->setChecked(true);
    lg->addWidget(chk_ltp_level_match, 2, 0, 1, 3);
    auto* iv = new QHBoxLayout();
    iv->setSpacing(5);
    iv->addWidget(new QLabel(QStringLiteral("Başvuru Aralığı:"), ltp));
    spn_ltp_interval_sec = named(new NumberBox(ltp), "spn_ltp_interval_sec");
    spn_ltp_interval_sec->setRange(party::MIN_INTERVAL_S, party::MAX_INTERVAL_S);
    take_value(spn_ltp_interval_sec, 5);
    // The unit is set as a translatable suffix of the box, so value() still returns the bare
    // number of seconds.
    set_source_text(spn_ltp_interval_sec, units::suffix(units::Unit::Seconds), TextRole::Suffix);
    iv->addWidget(spn_ltp_interval_sec);
    lg->addLayout(iv, 2, 3, 1, 2);
    lay->addWidget(ltp);

    // Both timers start whatever the check boxes say, so it is left to the tick methods to find
    // out whether their rule is switched on. The tab is their parent and destroys them with
    // itself, so no tick can reach a deleted tab.
    _auto_ltp_timer = new QTimer(this);
    // The beat is fixed at one second; the seconds chosen in spn_ltp_interval_sec are not used as
    // the timer's period here.
    _auto_ltp_timer->setInterval(1000);
    connect(_auto_ltp_timer, &QTimer::timeout, this, &PartyTab::_tick_auto_ltp_join);
    _auto_ltp_timer->start();
    _auto_invite_timer = new QTimer(this);
    _auto_invite_timer->setInterval(5000);
    connect(_auto_invite_timer, &QTimer::timeout, this, &PartyTab::_tick_auto_send_party_invites);
    _auto_invite_timer->start();
    return page;
}

// ---- Allowed players --------------------------------------------------------------------

namespace {

// An entry as the list keeps it: what the rule reads and the settings
// store, whatever language the list shows it in.
constexpr int ENTRY_ROLE = Qt::UserRole;

// Prefers the stored value, since the visible text of a whole-list entry changes with the
// language. An item without stored data falls back to its text, and either result is trimmed.
QString entry_of(const QListWidgetItem* item) {
    const QVariant v = item->data(ENTRY_ROLE);
    return (v.isValid() ? v.toString() : item->text()).trimmed();
}

}  // namespace

// The common way into the list for typed names, nearby players, the two whole-list buttons and
// loaded settings. Blank text is ignored, and so is an entry that differs from an existing one
// only in case or outer blanks: after "Ali", adding " ALI " lowers to "ali", matches and returns,
// so the first spelling stays.
void PartyTab::_add_allowed_entry(const QString& text) {
    const QString value = text.trimmed();
    if (value.isEmpty()) return;
    const QString low = value.toLower();
    for (int i = 0; i < lst_allowed_players->count(); ++i)
        if (entry_of(lst_allowed_players->item(i)).toLower() == low) return;
    auto* item = new QListWidgetItem;
    // The value must be in place before addItem(), which makes the model announce the new row
    // immediately. Whoever reads the entries on that signal gets them through entry_of(); the text
    // is still empty then, and without this data _get_allowed_entries() would skip the row.
    item->setData(ENTRY_ROLE, value);
    // An empty colour means the entry has none of its own, and the item keeps the list's usual
    // one.
    if (const QString c = party::entry_colour(value); !c.isEmpty()) item->setForeground(QColor(c));
    lst_allowed_players->addItem(item);
    // A whole-list entry is ours, in the reader's words; a name as given.
    const bool ours = value == party::GUILD_ENTRY || value == party::FRIENDS_ENTRY;
    // The test above is exact, unlike the duplicate check, so a whole-list entry typed in another
    // case is shown as an ordinary name and not translated.
    set_source_text(item, ours ? SourceText(value) : as_given(value));
}

// The field is cleared even when the name was already in the list, so a duplicate looks like a
// successful entry. A field with only blanks returns early and is left as it is.
void PartyTab::_action_add_allowed_nick() {
    const QString name = txt_allowed_nick->text().trimmed();
    if (name.isEmpty()) return;
    _add_allowed_entry(name);
    txt_allowed_nick->clear();
}

// Rebuilds the combo from the entities the client knows at this moment. Clearing comes first, so
// without a client the combo ends up empty instead of offering old names. An earlier selection is
// lost.
void PartyTab::_refresh_nearby_players_combo() {
    cmb_nearby_players->clear();
    if (!ws_) return;
    // Lower-cased once for the comparison in the loop, which leaves the user's own character out
    // of the choice.
    const QString own = ws_->stats.name.toLower();
    QStringList seen;
    for (const auto& [id, e] : ws_->entities) {
        if (e.entity_type.toLower() != QLatin1String("player")) continue;
        const QString nm = e.name.trimmed();
        const QString low = nm.toLower();
        // Drops nameless entities, the own character and repeats. Names are compared in lower
        // case, so two entities called "Ali" and "ALI" give one item, spelled like whichever the
        // loop meets first.
        if (nm.isEmpty() || low == own || seen.contains(low)) continue;
        seen << low;
        // The name is passed twice, as text to show and as item data; _action_add_nearby_allowed()
        // reads the data.
        add_outside_item(cmb_nearby_players, nm, nm);
    }
}

// With nothing selected currentData() is invalid and turns into an empty string, so the click does
// nothing.
void PartyTab::_action_add_nearby_allowed() {
    // The name itself: the entry may show it cut.
    const QString name = cmb_nearby_players->currentData().toString().trimmed();
    if (!name.isEmpty()) _add_allowed_entry(name);
}

void PartyTab::_action_remove_selected_allowed() {
    const int row = lst_allowed_players->currentRow();
    // currentRow() is -1 when no row is current. takeItem() hands ownership to the caller, so the
    // item has to be deleted here or it would leak.
    if (row >= 0) delete lst_allowed_players->takeItem(row);
}

// Returns the stored values in list order, not the translated texts. The order matters to
// put_settings(), which compares this result with the incoming list. If the list widget does not
// exist yet, the result is empty.
QStringList PartyTab::_get_allowed_entries() const {
    QStringList out;
    if (!lst_allowed_players) return out;
    for (int i = 0; i < lst_allowed_players->count(); ++i) {
        const QString t = entry_of(lst_allowed_players->item(i));
        if (!t.isEmpty()) out << t;
    }
    return out;
}

// Collects the entries and the guild and friends view anew at each call, so a change in the list
// counts from the next question on, with no cache to refresh.
bool PartyTab::_is_player_allowed(const QString& name) const {
    return party::is_player_allowed(name, _get_allowed_entries(), social_view());
}

}  // namespace orvex
