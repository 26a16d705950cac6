// The party-buff page: the options the engine's party-buff and resurrection
// steps read, the catalogue list with its members' counts, the member panel
// of the selected row, and the member box. The assignments and the options
// notify the section (the 1 s save); the engine's task list is kept in a
// cache that any change of its inputs invalidates.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/units.h"
#include "core/text.h"
#include "ui/tabs/skills/party_buff_catalog_model.h"
#include "ui/tabs/skills/mastery_tables.h"
#include "ui/tabs/skills/party_candidates.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/widgets/elided_cells.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

namespace orvex {

using skills::PartyBuffCatalogModel;
using skills::PartyBuffCatalogRow;

namespace {

// The placeholder appears twice, for the card's border text and for its title, and a single arg()
// call fills both. The style must pass through arg() before use, or the colour stays a literal %1.
const QString PB_CARD_QSS = QStringLiteral(
    "QGroupBox { background-color: #0B101E; border: 1px solid #1C2841; border-radius: 5px; margin-top: 8px; "
    "padding-top: 6px; font-weight: bold; font-size: 11px; color: %1; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 10px; padding: 0 5px; "
    "color: %1; }");
// Names both view classes because the catalogue is a QListView and the member panel a QListWidget.
// It has no placeholder, so it is applied as it stands.
const QString PB_LIST_QSS = QStringLiteral(
    "QListView, QListWidget { background-color: #070B15; color: #F8FAFC; font-size: 11px; border: 1px solid #1C2A44; "
    "border-radius: 4px; outline: 0; } QListView::item, QListWidget::item { padding: 3px 4px; }"
    "QListView::item:selected, QListWidget::item:selected { background-color: #1E3A8A; }");

// A colour given here also turns the caption bold; without one the box keeps the plain grey style.
// The checked state is set before the caller can connect anything, so the initial value reaches no
// handler.
QCheckBox* make_box(QWidget* parent, const char* name, const QString& text, bool on, const QString& tip,
                    const QString& colour = {}) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(on);
    c->setToolTip(tip);
    c->setStyleSheet(colour.isEmpty() ? QStringLiteral("QCheckBox { color: #CBD5E1; font-size: 11px; }")
                                      : QStringLiteral("QCheckBox { color: %1; font-size: 11px; font-weight: bold; }").arg(colour));
    return c;
}

QPushButton* make_button(QWidget* parent, const char* name, const QString& text, const QString& colour) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedHeight(27);  // as wide as its caption needs
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: #F8FAFC; border-radius: 4px; "
                                    "font-size: 11px; font-weight: bold; }")
                         .arg(colour));
    return b;
}

}  // namespace

// Builds the page and returns it with the catalogue list still empty. The rows arrive when one of
// the refreshers registered at the end runs, or when the open-only filter is toggled; only the
// member box is filled here.
QWidget* SkillsTab::_create_party_buff_tab() {
    // A freshly built page starts with no assignments and no custom skill ids, whatever an earlier
    // page held.
    _party_buff_assignments = {};
    _party_buff_custom_gids.clear();
    auto* page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("tab_party_buff"));
    page->setStyleSheet(QStringLiteral("background-color: #080C16; color: #F8FAFC;"));
    auto* main = new QHBoxLayout(page);
    main->setContentsMargins(6, 6, 6, 6);
    main->setSpacing(8);
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    main->addLayout(col, 1);

    auto* rules1 = new QHBoxLayout;
    rules1->setContentsMargins(4, 2, 4, 2);
    rules1->setSpacing(18);
    pb.chk_pb_auto_weapon_switch = make_box(
        page, "chk_pb_auto_weapon_switch", QStringLiteral("Silah / Kalkan otomatik değiştirerek bas"), true,
        QStringLiteral("Cleric Rod, Bard Harp veya Kalkan gerektiren parti bufflarını basarken otomatik silah değiştirir"));
    pb.chk_pb_only_open = make_box(
        page, "chk_pb_only_open", QStringLiteral("Sadece açık (Sv > 0) parti buffları"), true,
        QStringLiteral("İşaretlendiğinde yalnızca karakterde açılmış (Sv > 0) olan parti bufflarını listeler"),
        QStringLiteral("#38BDF8"));
    pb.chk_pb_no_attack = make_box(
        page, "chk_pb_no_attack", QStringLiteral("🛡️ Atak Yapma (Sadece Buffer)"), false,
        QStringLiteral("İşaretlendiğinde karakter canavarlara saldırmaz ve kendi atak becerilerini devre dışı bırakır;\n"
                       "yalnızca kendine/partiye buff, heal, cure, koruma ve toplama işlemlerini kesintisiz yürütür."),
        QStringLiteral("#F59E0B"));
    rules1->addWidget(pb.chk_pb_auto_weapon_switch);
    rules1->addWidget(pb.chk_pb_only_open);
    rules1->addWidget(pb.chk_pb_no_attack);
    rules1->addStretch();
    col->addLayout(rules1);

    auto* rules2 = new QHBoxLayout;
    rules2->setContentsMargins(4, 0, 4, 2);
    rules2->setSpacing(12);
    auto* range_lbl = new QLabel(QStringLiteral("🎯 Buff / Ress Menzili:"), page);
    range_lbl->setStyleSheet(QStringLiteral("color: #38BDF8; font-size: 11px; font-weight: bold;"));
    pb.spn_pb_range = new NumberBox(page);
    pb.spn_pb_range->setObjectName(QStringLiteral("spn_pb_range"));
    // The lower bound is the same 5 that get_party_buff_range() uses as its floor, and the
    // starting 45 is the same value it returns while the box does not exist. Keep these pairs
    // equal when changing either.
    pb.spn_pb_range->setRange(5, 150);
    take_value(pb.spn_pb_range, 45);
    set_source_text(pb.spn_pb_range, units::suffix(units::Unit::Metres), TextRole::Suffix);
    pb.spn_pb_range->setToolTip(
        QStringLiteral("Parti buff, heal, cure ve otomatik diriltme (Ress) becerileri için ayrı dinamik menzil (5–150 m).\n"
                       "Bu mesafeden uzak parti üyelerine buff/ress atılmaz ve yanlarına yürünmez."));
    pb.chk_pb_walk_to_target = make_box(
        page, "chk_pb_walk_to_target", QStringLiteral("Menzil içindeyse yanına yürüyüp bas"), true,
        QStringLiteral("Açıkken: Parti üyesi Buff Menzili içindeyse ama becerinin atış menzili (~18m) dışındaysa yanına "
                       "yürüyüp buff basar.\nKapalıyken: Yerinden kıpırdamaz, yalnızca hem Buff Menzili hem beceri atış "
                       "menzili içindekilere basar."),
        QStringLiteral("#4ADE80"));
    rules2->addWidget(range_lbl);
    rules2->addWidget(pb.spn_pb_range);
    rules2->addWidget(pb.chk_pb_walk_to_target);
    rules2->addStretch();
    col->addLayout(rules2);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(10);
    auto* cat_card = new QGroupBox(QStringLiteral("✦ Parti Buff Skilleri"), page);
    cat_card->setStyleSheet(PB_CARD_QSS.arg(QStringLiteral("#38BDF8")));
    auto* cat_l = new QVBoxLayout(cat_card);
    cat_l->setContentsMargins(10, 12, 10, 10);
    cat_l->setSpacing(6);
    pb_model = new PartyBuffCatalogModel(&SkillsTab::row_icon, this);
    pb.list_pb_skills = new QListView(cat_card);
    pb.list_pb_skills->setObjectName(QStringLiteral("list_pb_skills"));
    // setModel() also creates the view's selection model, so it has to run before the
    // currentRowChanged connection further down. The view does not take ownership of the model.
    pb.list_pb_skills->setModel(pb_model);
    pb.list_pb_skills->setIconSize(QSize(24, 24));
    pb.list_pb_skills->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pb.list_pb_skills->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pb.list_pb_skills->setStyleSheet(PB_LIST_QSS);
    cat_l->addWidget(pb.list_pb_skills, 1);

    auto* mem_card = new QGroupBox(QStringLiteral("✦ Atanan Parti Üyeleri"), page);
    mem_card->setStyleSheet(PB_CARD_QSS.arg(QStringLiteral("#F59E0B")));
    auto* mem_l = new QVBoxLayout(mem_card);
    mem_l->setContentsMargins(10, 12, 10, 10);
    mem_l->setSpacing(6);
    pb.lbl_pb_selected_info = new QLabel(QStringLiteral("Seçili Beceri: -"), mem_card);
    pb.lbl_pb_selected_info->setObjectName(QStringLiteral("lbl_pb_selected_info"));
    pb.lbl_pb_selected_info->setTextFormat(Qt::PlainText);
    pb.lbl_pb_selected_info->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px; font-weight: bold;"));
    // The rows stand in the same order as the names in the selected skill's assignment list.
    // Removal works by row number, so sorting or filtering this widget would remove the wrong
    // member.
    pb.list_pb_assigned_members = new QListWidget(mem_card);
    pb.list_pb_assigned_members->setObjectName(QStringLiteral("list_pb_assigned_members"));
    pb.list_pb_assigned_members->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pb.list_pb_assigned_members->setStyleSheet(PB_LIST_QSS);
    // Member names are shown as they are.
    pb.list_pb_assigned_members->setProperty("_orvex_no_i18n", true);
    auto* ctl = new QHBoxLayout;
    ctl->setSpacing(6);
    pb.cmb_pb_member_input = new QComboBox(mem_card);
    pb.cmb_pb_member_input->setObjectName(QStringLiteral("cmb_pb_member_input"));
    pb.cmb_pb_member_input->setEditable(true);
    pb.cmb_pb_member_input->setFixedHeight(27);
    // Pressing Enter on a typed name adds no entry to the box. A name becomes an assignment only
    // through _on_pb_add_member().
    pb.cmb_pb_member_input->setInsertPolicy(QComboBox::NoInsert);
    // Its entries go through the text path: ours in the reader's language,
    // the members' names as given.
    if (QLineEdit* le = pb.cmb_pb_member_input->lineEdit())
        le->setPlaceholderText(QStringLiteral("Parti üyesi seçin veya isim yazın..."));
    pb.btn_pb_refresh = make_button(mem_card, "btn_pb_refresh", QStringLiteral("🔄"), QStringLiteral("#1E293B"));
    pb.btn_pb_refresh->setToolTip(QStringLiteral("Partideki ve çevredeki oyuncuları canlı olarak listeye getir"));
    pb.btn_pb_add = make_button(mem_card, "btn_pb_add", QStringLiteral("Ekle"), QStringLiteral("#1D4ED8"));
    pb.btn_pb_remove = make_button(mem_card, "btn_pb_remove", QStringLiteral("Kaldır"), QStringLiteral("#B91C1C"));
    ctl->addWidget(pb.cmb_pb_member_input, 1);
    ctl->addWidget(pb.btn_pb_refresh);
    ctl->addWidget(pb.btn_pb_add);
    ctl->addWidget(pb.btn_pb_remove);
    mem_l->addWidget(pb.lbl_pb_selected_info);
    mem_l->addWidget(pb.list_pb_assigned_members, 1);
    mem_l->addLayout(ctl);
    cards->addWidget(cat_card, 1);
    cards->addWidget(mem_card, 1);
    col->addLayout(cards, 1);

    // Connected after the initial states, so building notifies nothing.
    for (QCheckBox* c : {pb.chk_pb_auto_weapon_switch, pb.chk_pb_no_attack, pb.chk_pb_walk_to_target})
        connect(c, &QCheckBox::toggled, this, [this] { _auto_persist_party_buffs(); });
    // The lambda drops the new value: the handler only announces a change, and the value is read
    // from the widget when someone asks for it.
    connect(pb.spn_pb_range, &QSpinBox::valueChanged, this, [this] { _auto_persist_party_buffs(); });
    // This filter only redraws the list and requests no save. It also leaves the task cache alone,
    // because the tasks are built from the full catalogue and not from the rows on show.
    connect(pb.chk_pb_only_open, &QCheckBox::toggled, this, [this] { _populate_pb_center_skills(); });
    // Serves moves of the current row made by the user. The rebuild in
    // _populate_pb_center_skills() blocks this signal and calls the handler itself. An invalid
    // index becomes -1, which the handler shows as no selection.
    connect(pb.list_pb_skills->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { _on_pb_skill_selected(cur.isValid() ? cur.row() : -1); });
    // The press that begins a double click has already made the item current, so the handler can
    // work from the current row and needs no item passed in.
    connect(pb.list_pb_assigned_members, &QListWidget::itemDoubleClicked, this, [this] { _on_pb_remove_member(); });
    connect(pb.btn_pb_refresh, &QPushButton::clicked, this, [this] { _refresh_pb_candidate_members(); });
    connect(pb.btn_pb_add, &QPushButton::clicked, this, [this] { _on_pb_add_member(); });
    connect(pb.btn_pb_remove, &QPushButton::clicked, this, [this] { _on_pb_remove_member(); });
    // The catalogue follows the race, the levels and the tree.
    add_refresher(Refresh::RaceLayout, QStringLiteral("_populate_party_buff_tab"), [this](bool) {
        // The visible list reads the catalogue directly, but the engine's tasks come from the
        // cache. Both depend on race and skill levels, so refreshing only the list would leave the
        // engine working with the old catalogue.
        pb_tasks_.invalidate();
        _populate_party_buff_tab();
    });
    add_refresher(Refresh::SkillLists, QStringLiteral("_populate_party_buff_tab"), [this](bool) {
        pb_tasks_.invalidate();
        _populate_party_buff_tab();
    });
    _refresh_pb_candidate_members();
    return page;
}

// Builds a new catalogue on each call from the current skill state and the custom ids. The rows
// are returned by value, so a caller may move them out, as the list rebuild does. The race is a
// parameter because that rebuild also asks for the race the character does not have.
std::vector<PartyBuffCatalogRow> SkillsTab::_get_race_party_buff_catalog(bool is_cn) const {
    return skills::party_buff_catalog(
        is_cn, [this](const QString& gid) { return state.skill(gid); }, _party_buff_custom_gids,
        [this](const QString& g, const QString& n, const QString& i, int lv) { return _build_skill_meta(g, n, i, lv); });
}

// Builds the tasks on the first call after an invalidation and hands back the cached list
// otherwise. Any new code that changes the assignments, the race or the skill levels must
// invalidate pb_tasks_, or the engine keeps the previous tasks.
const std::vector<PartyBuffTask>& SkillsTab::get_active_party_buff_tasks() const {
    // Unlike the list on the page, this uses the current race alone. An assignment kept for the
    // other race's skill can be visible offline without its row being part of this catalogue.
    return pb_tasks_.get([this] {
        return skills::party_buff_tasks(_get_race_party_buff_catalog(state.char_race == skills::CHINESE),
                                        _party_buff_assignments);
    });
}

// Returns the range in metres and whether to walk up to a member. Until the page exists it answers
// with the page's own starting values, 45 and true.
std::pair<double, bool> SkillsTab::get_party_buff_range() const {
    const double range = pb.spn_pb_range ? static_cast<double>(pb.spn_pb_range->value()) : 45.0;
    const bool walk = pb.chk_pb_walk_to_target ? pb.chk_pb_walk_to_target->isChecked() : true;
    return {std::max(5.0, range), walk};
}

// A missing box counts as on, the state the page gives it when built.
bool SkillsTab::chk_pb_auto_weapon_switch() const {
    return !pb.chk_pb_auto_weapon_switch || pb.chk_pb_auto_weapon_switch->isChecked();
}

// A missing box counts as off, so the character keeps attacking until the option exists and is
// checked.
bool SkillsTab::chk_pb_no_attack() const { return pb.chk_pb_no_attack && pb.chk_pb_no_attack->isChecked(); }

void SkillsTab::_populate_party_buff_tab() { _populate_pb_center_skills(); }

// Rebuilds the catalogue rows with their member counts and then redraws the member panel. The
// selection is carried over by skill key, since row numbers shift when the filter or the levels
// change. It requests no save, so refreshers can call it freely; the handlers that edit
// assignments ask for the save themselves.
void SkillsTab::_populate_pb_center_skills() {
    if (!pb.list_pb_skills) return;
    QListView* view = pb.list_pb_skills;
    const QModelIndex cur = view->currentIndex();
    // Must be read before the model is reset, because the reset discards the current index.
    const QString previous = cur.isValid() ? cur.data(PartyBuffCatalogModel::KeyRole).toString() : QString();
    const bool is_cn = state.char_race == skills::CHINESE;
    const bool only_open = pb.chk_pb_only_open && pb.chk_pb_only_open->isChecked();
    VavUvoWsClient* c = ws();
    const bool online = c && c->is_running.load();
    std::vector<PartyBuffCatalogRow> rows = _get_race_party_buff_catalog(is_cn);
    // Guards against showing a skill twice when both catalogues contain the same key.
    QSet<QString> keys;
    for (const PartyBuffCatalogRow& r : rows) keys.insert(r.key);
    // Offline the race may still be the default one: every assigned row of
    // the other race stays visible.
    if (!online && !_party_buff_assignments.empty()) {
        for (PartyBuffCatalogRow& r : _get_race_party_buff_catalog(!is_cn)) {
            const QStringList* m = _party_buff_assignments.find(r.key);
            // From the other race only rows with at least one member are taken, so its unassigned
            // skills do not fill the list.
            if (keys.contains(r.key) || !m || m->isEmpty()) continue;
            keys.insert(r.key);
            rows.push_back(std::move(r));
        }
    }
    std::vector<PartyBuffCatalogModel::Shown> shown;
    // Stays at the first row when nothing was selected or the selected skill is no longer shown.
    int restore = 0;
    for (PartyBuffCatalogRow& r : rows) {
        const QStringList* m = _party_buff_assignments.find(r.key);
        const int members = m ? static_cast<int>(m->size()) : 0;
        // Offline, a level 0 row with members survives the filter, as the levels may simply not be
        // known yet. With 2 members and level 0 it is shown offline and hidden online. Hiding a
        // row leaves its assignment in place.
        if (only_open && r.cur_lv <= 0 && (online || members == 0)) continue;
        // The size before the push is the index this row is about to get. If the old rows were A,
        // B, C with C selected and A is now filtered out, C arrives when one row is stored and
        // restore becomes 1. The key comparison must come before the row is moved from.
        if (!previous.isEmpty() && previous == r.key) restore = static_cast<int>(shown.size());
        shown.push_back({std::move(r), members});
    }
    {
        // Keeps the reset from reporting a change of row while the list is between its old and new
        // contents.
        const QSignalBlocker block(view->selectionModel());
        pb_model->reset(std::move(shown));
    }
    if (pb_model->rowCount() > 0) {
        {
            const QSignalBlocker block(view->selectionModel());
            view->setCurrentIndex(pb_model->index(restore));
        }
        // Called directly because the signal was blocked. This also redraws the panel when the row
        // number is unchanged but its members are not, as after adding or removing one.
        _on_pb_skill_selected(restore);
    } else {
        // With no row left there is nothing to select, so the panel is emptied here; otherwise the
        // members of the last selected skill would stay on screen.
        pb.list_pb_assigned_members->clear();
        set_source_text(pb.lbl_pb_selected_info, SourceText(QStringLiteral("Seçili Beceri: Açık parti buff becerisi bulunamadı")));
    }
}

// Redraws the caption and the member panel from the assignments of the given catalogue row. It
// changes no assignment, so it can run as often as needed.
void SkillsTab::_on_pb_skill_selected(int row) {
    if (!pb.list_pb_assigned_members) return;
    pb.list_pb_assigned_members->clear();
    if (row < 0 || row >= pb_model->rowCount()) {
        set_source_text(pb.lbl_pb_selected_info, SourceText(QStringLiteral("Seçili Beceri: -")));
        return;
    }
    // The row indexes the model's filtered rows, not the full catalogue, and the bounds check
    // above is made against the same model.
    const PartyBuffCatalogRow& r = pb_model->rows()[static_cast<std::size_t>(row)].row;
    const QString label = r.label.isEmpty() ? r.key : r.label;
    const QStringList* m = _party_buff_assignments.find(r.key);
    const QStringList members = m ? *m : QStringList();
    // A row without an assignment entry counts as 0 members. For a label X with three names the
    // caption reads "Seçili Beceri: X (3 Üye)" before translation.
    set_source_text(pb.lbl_pb_selected_info, SourceText(QStringLiteral("Seçili Beceri: {1} ({2} Üye)"),
                                                        {plain(label), plain(QString::number(members.size()))}));
    pb.lbl_pb_selected_info->setStyleSheet(QStringLiteral("color: #38BDF8; font-size: 11px; font-weight: bold;"));
    for (const QString& name : members) {
        // A member's name is the server's: one plain line of a name's bound.
        auto* item = new QListWidgetItem(pb.list_pb_assigned_members);
        set_source_text(item, SourceText(QStringLiteral("👤  {1}"), {plain(text::shown_line(name))}));
        item->setData(WHOLE_TEXT_ROLE, whole_for_tip(name));
        // Keeps the name unaltered beside the shown text, which carries an icon and may be
        // shortened.
        item->setData(100, name);
    }
}

// Takes over the member list of a party message. A missing or non-array "members" is stored as an
// empty list, replacing the previous one, so former members do not linger.
void SkillsTab::update_party(const boost::json::object& data) {
    const boost::json::value* m = data.if_contains("members");
    boost::json::array members;
    if (m && m->is_array()) members = m->get_array();
    // The array is an own copy, so it outlives the message. Once this has run, the refresh below
    // passes a pointer to an array, possibly empty, where it passed null before the first message.
    _live_party_members_ = std::move(members);
    _refresh_pb_candidate_members();
}

// Refills the member box from the last party message and, if there is a client, from its party
// members and entities. Without a client those two sources are passed as null.
void SkillsTab::_refresh_pb_candidate_members() {
    QComboBox* box = pb.cmb_pb_member_input;
    if (!box) return;
    // Party messages can arrive while the user is typing. Clearing and refilling the box
    // overwrites its edit text, so it is saved here and put back at the end.
    const QString typed = box->currentText().trimmed();
    VavUvoWsClient* c = ws();
    const QStringList candidates = skills::party_candidates(
        _live_party_members_ ? &*_live_party_members_ : nullptr, c ? &c->party_members : nullptr,
        c ? &c->entities : nullptr);
    const QSignalBlocker block(box);
    box->clear();
    // The whole party is our entry; the names are the server's: each cut
    // to a member name's bound, the whole in its tip. Each entry keeps what
    // a pick adds as its data.
    for (const QString& name : candidates) {
        // The data of both kinds of entry is the unmodified name. The visible text may be
        // translated or cut, so an assignment must be taken from the data.
        if (name == skills::WHOLE_PARTY) add_source_item(box, SourceText(name), name);
        else add_outside_item(box, name, name, skills::MAX_MEMBER_NAME);
    }
    box->setEditText(typed);
}

// Assigns the picked or typed member to the selected skill. Each failed check gives feedback and
// returns before anything is changed, so a refused name stays in the box for correction.
void SkillsTab::_on_pb_add_member() {
    const QModelIndex cur = pb.list_pb_skills->currentIndex();
    if (!cur.isValid()) {
        show_feedback(QStringLiteral("⚠️ Lütfen orta listeden bir Parti Buff becerisi seçin!"));
        return;
    }
    QComboBox* box = pb.cmb_pb_member_input;
    // An entry picked is the name it keeps; a name typed is the text.
    const int picked = box->currentIndex();
    // An editable box keeps its current index while other text is typed, so the index alone does
    // not prove a pick. With entry "Bob" current and "Tom" typed, the texts differ and "Tom" is
    // used; if they match, the entry's data supplies the full name.
    const QString name = picked >= 0 && box->itemText(picked) == box->currentText()
                             ? box->itemData(picked).toString().trimmed()
                             : box->currentText().trimmed();
    if (name.isEmpty()) {
        show_feedback(QStringLiteral("⚠️ Lütfen eklenecek parti üyesinin adını seçin veya yazın!"));
        return;
    }
    if (name.size() > skills::MAX_MEMBER_NAME) {
        show_feedback(QStringLiteral("⚠️ İsim en fazla 32 karakter olabilir."));
        return;
    }
    const QString key = cur.data(PartyBuffCatalogModel::KeyRole).toString();
    // Creates the list when the skill has no members yet. This is why the name is checked first: a
    // later refusal would leave an empty entry behind.
    QStringList& list = _party_buff_assignments[key];
    // A name already present is not added again. The comparison is case-sensitive, so two
    // spellings differing in case count as two members.
    if (!list.contains(name)) list << name;
    pb_tasks_.invalidate();
    // The member count is part of the catalogue row, so the whole list is rebuilt and not only the
    // panel. The rebuild keeps the current skill selected by its key.
    _populate_pb_center_skills();
    pb.cmb_pb_member_input->setEditText(QString());
    _auto_persist_party_buffs();
}

// Removes the current member from the selected skill, for the button and the double click alike.
// With no skill or no member selected it does nothing and requests no save.
void SkillsTab::_on_pb_remove_member() {
    const QModelIndex cur = pb.list_pb_skills->currentIndex();
    if (!cur.isValid()) return;
    const QString key = cur.data(PartyBuffCatalogModel::KeyRole).toString();
    QStringList* members = _party_buff_assignments.find(key);
    const int row = pb.list_pb_assigned_members->currentRow();
    // The panel's row is used directly as the index into the stored list, so it is checked against
    // that list's size.
    if (!members || row < 0 || row >= members->size()) return;
    members->removeAt(row);
    // The entry goes with its last member, so removal leaves no empty lists. The pointer may not
    // be used after this.
    if (members->isEmpty()) _party_buff_assignments.erase(key);
    pb_tasks_.invalidate();
    _populate_pb_center_skills();
    _auto_persist_party_buffs();
}

// The one place where this page's changes reach the section, used by the saved options and by both
// assignment handlers.
void SkillsTab::_auto_persist_party_buffs() { settings_changed(); }

}  // namespace orvex
