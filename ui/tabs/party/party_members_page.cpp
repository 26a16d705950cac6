// The live party: the status line, the members table with its distances
// (refreshed every 800 ms while the page and its sub-tab are shown), the
// incoming applications group, and the party update with its three rules:
// leave when the leader is not the required master (once per party),
// invite again a member who dropped out (through the invitations' book),
// and create then register the party on the match board (once per
// party-less spell, once per party).

#include <cmath>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/client/party_member_match.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "ui/row_cap.h"
#include "ui/tabs/party/allowed_players.h"
#include "ui/tabs/party/match_board.h"
#include "ui/tabs/party/numeric_table_item.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/widgets/elided_cells.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The order is the order of the columns on screen, and the last name is their count, used to size
// the table. A new column goes before MemberColumns and needs its header label at the same place
// in the list given to setHorizontalHeaderLabels.
enum MemberColumn { ColNo, ColName, ColLevel, ColHp, ColMp, ColDistance, ColRole, MemberColumns };

// A non-empty value of the first key that has one.
const bj::value* first_set(const bj::object& o, std::initializer_list<std::string_view> keys) {
    return json::first_non_empty(o, keys);
}

// Ids are compared and shown as trimmed text throughout this page; an absent id becomes an empty
// text, which the callers treat as "not known".
QString id_text(const std::optional<bj::value>& v) { return v ? qtext_of(&*v).trimmed() : QString(); }


SourceText vitals_cell(std::optional<qint64> c, std::optional<qint64> x) {
    // Half a pair is not shown: with 350 HP and no maximum the cell is "-", with both it is "350 /
    // 500".
    if (!c || !x) return as_given(QStringLiteral("-"));
    return SourceText(QStringLiteral("{1} / {2}"), {plain(QString::number(*c)), plain(QString::number(*x))});
}

// A member's level and vitals: the party message's, except for the own
// row, which follows the character's record once the server has reported
// the character (its vitals known; the default level 1 means nothing
// before): the party message comes only when the party changes.
struct MemberFigures {
    // An absent figure stays apart from zero, so the table can show "-" for what the server did
    // not say and a real 0 for what it did.
    std::optional<qint64> level, hp, max_hp, mp, max_mp;
    bool dead = false;
};

// own is null for other members, whose figures then come from the message alone. For the own row
// the vitals are replaced as a set, so current and maximum values come from the same source; the
// level is replaced just when the record has one above 0.
MemberFigures member_figures(const bj::object& m, const CharacterStats* own) {
    MemberFigures f;
    f.level = party::whole_number(json::get(m, "level"));
    f.hp = party::whole_number(json::get(m, "hp"));
    f.max_hp = party::whole_number(json::get(m, "maxHp"));
    f.mp = party::whole_number(json::get(m, "mp"));
    f.max_mp = party::whole_number(json::get(m, "maxMp"));
    if (own && own->vitals_known) {
        if (own->level > 0) f.level = own->level;
        f.hp = own->current_hp;
        f.max_hp = own->max_hp;
        f.mp = own->current_mp;
        f.max_mp = own->max_mp;
    }
    // Both HP figures have to be known and the maximum above zero. 0 of 500 is dead, while 0 of 0
    // or a missing figure is not, so a member with no vitals yet is not shown as dead.
    f.dead = f.hp && f.max_hp && *f.max_hp > 0 && *f.hp <= 0;
    return f;
}

SourceText distance_cell(const std::optional<double>& d) {
    return d ? units::metres(*d, 1) : as_given(QStringLiteral("-"));
}

SourceText role_cell(bool dead, bool leader) {
    // Death outranks leadership: a dead leader reads "Ölü", though the crown in the name column
    // stays.
    return SourceText(dead ? QStringLiteral("Ölü") : leader ? QStringLiteral("Lider") : QStringLiteral("Üye"));
}

bool is_leader(const bj::object& m, const QString& leader_id) {
    // The ids decide whenever both sides have one, and then a differing id means "not the leader"
    // even if the member's own flag says otherwise. The flag is consulted just when an id is
    // missing, and it counts as set if it is a real boolean true; a text or number under that key
    // does not.
    if (!leader_id.isEmpty()) {
        const QString id = qtext_of(json::first_non_empty(m, {"charId", "id"})).trimmed();
        if (!id.isEmpty()) return id == leader_id;
    }
    const bj::value* f = json::get(m, "leader");
    return f && f->is_bool() && f->get_bool();
}

// The name exactly as sent; callers fold it for comparing and shorten it for showing.
QString member_name(const bj::object& m) { return qtext_of(json::get(m, "name")); }

}  // namespace

QWidget* PartyTab::_create_party_members_page() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->setSpacing(8);

    lbl_party_status = new QLabel(QStringLiteral("Partide Değil"), page);
    lbl_party_status->setObjectName(QStringLiteral("lbl_party_status"));
    lbl_party_status->setWordWrap(true);
    lbl_party_status->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13px; color: #F8FAFC;"));
    lay->addWidget(lbl_party_status);

    table_members = new QTableWidget(0, MemberColumns, page);
    table_members->setObjectName(QStringLiteral("table_members"));
    // Player names must not be translated, so the language pass leaves the cells alone. The fixed
    // words in them, such as the roles, are renewed when retranslate_tables draws the table again.
    table_members->setProperty(NO_I18N_CELLS_PROP, true);
    table_members->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Karakter Adı"),
                                              QStringLiteral("Seviye"), QStringLiteral("Can (HP)"),
                                              QStringLiteral("Mana (MP)"), QStringLiteral("Mesafe (Menzil)"),
                                              QStringLiteral("Durum / Rol")});
    table_members->verticalHeader()->setVisible(false);
    table_members->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_members->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_members->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    lay->addWidget(table_members, 1);
    lbl_members_cut = make_cut_label(page);
    lay->addWidget(lbl_members_cut);

    gb_party_apps = new QGroupBox(QStringLiteral("📩 Gelen Parti Başvuruları (0)"), page);
    gb_party_apps->setObjectName(QStringLiteral("gb_party_apps"));
    auto* apps = new QVBoxLayout(gb_party_apps);
    auto* row = new QHBoxLayout();
    chk_auto_accept_apps = new QCheckBox(QStringLiteral("Gelen başvuruları otomatik kabul et"), gb_party_apps);
    chk_auto_accept_apps->setObjectName(QStringLiteral("chk_auto_accept_apps"));
    chk_auto_accept_apps->setChecked(false);
    row->addWidget(chk_auto_accept_apps);
    row->addStretch(1);
    auto* clear = new QPushButton(QStringLiteral("Listeyi Temizle"), gb_party_apps);
    clear->setFixedHeight(22);
    connect(clear, &QPushButton::clicked, this, &PartyTab::_clear_party_applications);
    row->addWidget(clear);
    apps->addLayout(row);

    table_applications = new QTableWidget(0, 4, gb_party_apps);
    table_applications->setObjectName(QStringLiteral("table_applications"));
    table_applications->setProperty(NO_I18N_CELLS_PROP, true);
    table_applications->setHorizontalHeaderLabels(
        {QStringLiteral("Oyuncu Adı"), QStringLiteral("Seviye"), QStringLiteral("Irk"), QStringLiteral("İşlem")});
    table_applications->verticalHeader()->setVisible(false);
    table_applications->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_applications->setSelectionMode(QAbstractItemView::NoSelection);
    table_applications->verticalHeader()->setDefaultSectionSize(28);
    table_applications->setMaximumHeight(145);
    QHeaderView* h = table_applications->horizontalHeader();
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    h->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // The actions column has a set width, while level and race fit their contents and the name
    // takes what remains.
    h->setSectionResizeMode(3, QHeaderView::Fixed);
    table_applications->setColumnWidth(3, 165);
    _make_application_actions();
    apps->addWidget(table_applications);
    lbl_apps_cut = new QLabel(gb_party_apps);
    lbl_apps_cut->setObjectName(QStringLiteral("lbl_apps_cut"));
    lbl_apps_cut->setVisible(false);
    apps->addWidget(lbl_apps_cut);
    lay->addWidget(gb_party_apps);
    return page;
}

void PartyTab::_refresh_party_status_label(std::optional<int> count) {
    // Without an argument the number of stored members is used; a caller may pass its own count
    // instead. Zero or less reads as not being in a party, and the rest of the line is then left
    // out.
    const int n = count.value_or(int(members_.size()));
    if (n <= 0) {
        set_source_text(lbl_party_status, QStringLiteral("Partide Değil"));
        return;
    }
    // A capacity that is missing, not a whole number or not above zero falls back to 8: three
    // members without a given capacity read "3 / 8". With match number 57 known, the line goes on
    // with "Party Match #57".
    const std::optional<qint64> cap = max_members_ ? party::whole_number(&*max_members_) : std::nullopt;
    // The count is one figure pair; the match's number is the server's.
    const SourceText count_text =
        as_given_ltr(QString::number(n) + QStringLiteral(" / ") + QString::number(cap && *cap > 0 ? *cap : 8));
    const QString match = id_text(match_id_);
    if (match.isEmpty()) {
        set_source_text(lbl_party_status, count_text);
        return;
    }
    set_source_text(lbl_party_status, SourceText(QStringLiteral("{1}  | Party Match #{2}"),
                                                 {count_text, plain(text::shown_line(match))}));
}

void PartyTab::update_party(const bj::object& data) {
    // A copy is needed here, because members_ is replaced a few lines below and the invitation
    // rule has to compare the old list with the new one.
    const bj::array previous = members_;
    const bool had_party = !previous.empty();
    RecordRows read = read_record_rows(json::get(data, "members"));
    // Built before read.kept is moved into members_, while the rows are still there to report on.
    if (const SourceText line = rows_reader_line(QStringLiteral("party.update"), read); !line.is_empty())
        log_line(line);
    members_ = std::move(read.kept);
    members_cut_ = read.cut;
    show_rows_cut(lbl_members_cut, members_cut_);
    const bool in_party = !members_.empty();

    // The leader is worked out afresh from each message, so one that names no leader does not
    // leave the former one standing. The key "leader" can also hold a flag or a whole record;
    // booleans, objects and arrays are passed over and just a plain id is taken.
    leader_id_.reset();
    for (const char* key : {"leaderId", "leaderCharId", "leader"}) {
        const bj::value* v = json::get(data, key);
        if (json::is_empty(v) || v->is_bool() || v->is_object() || v->is_array()) continue;
        leader_id_ = *v;
        break;
    }
    // Without an id at the top of the message, the first member flagged as leader supplies it. The
    // search ends at that member even if the record has no id; leader_id_ then stays unset, and
    // is_leader goes by the flags.
    if (!leader_id_) {
        for (const bj::value& m : members_) {
            const bj::object& o = m.get_object();
            const bj::value* f = json::get(o, "leader");
            if (f && f->is_bool() && f->get_bool()) {
                if (const bj::value* id = json::first_non_empty(o, {"charId", "id"})) leader_id_ = *id;
                break;
            }
        }
    }
    leader_name_.clear();
    if (in_party) {
        if (const bj::value* n = first_set(data, {"leaderName"})) {
            leader_name_ = qtext_of(n);
        } else {
            // Has to come after the leader's id is settled, as is_leader compares with it. With an
            // empty id the members' flags decide.
            const QString lid = id_text(leader_id_);
            for (const bj::value& m : members_)
                if (is_leader(m.get_object(), lid)) {
                    leader_name_ = member_name(m.get_object());
                    break;
                }
        }
    }
    // While in a party, a message without a party id keeps the known one, since the rules below
    // use it as the key for "once per party". Out of a party, a missing id clears it.
    if (const bj::value* p = json::first_non_empty(data, {"partyId", "id"})) party_id_ = *p;
    else if (!in_party) party_id_.reset();
    if (const bj::value* cap = json::first_non_empty(data, {"maxMembers", "max", "capacity"})) max_members_ = *cap;
    // The advert's number belongs to the party and goes with it. Inside a party a message that
    // does not mention it changes nothing; update_party_match may set or clear it from the board
    // as well.
    if (!in_party) {
        match_id_.reset();
    } else if (const bj::value* mid = json::first_not_null(data, {"matchId", "match_id"})) {
        match_id_ = *mid;
    }

    _render_members_table();
    _refresh_party_status_label();
    // Runs before the rules on purpose: it clears the invitation counts when the membership has
    // changed, and apply_party_rules then asks the same book for its verdicts. Both need the
    // leader, party id and capacity set above.
    note_members_changed(party::member_keys(&previous, {}), party::member_keys(&members_, {}));
    // The flag is true just when there were members both before and after the update. Joining,
    // leaving or losing the party is thereby no reason to invite anyone again.
    apply_party_rules(previous, had_party && in_party);
}

void PartyTab::start_for_another_character() {
    // All of the former character's party state is emptied before anything is drawn, since the
    // calls at the end build the table and the status line from these fields.
    members_ = bj::array();
    members_cut_ = 0;
    leader_id_.reset();
    leader_name_.clear();
    party_id_.reset();
    max_members_.reset();
    match_id_.reset();
    // With the two keys and the created flag cleared, the once-per-party and once-per-spell rules
    // may act again for the new character, even in a party whose key was handled before.
    left_party_key_.clear();
    registered_party_key_.clear();
    created_while_alone_ = false;
    seen_party_ = false;
    // A fresh book forgets the invitations and counts of the former character; the empty shape
    // makes the next note_members_changed see a new party.
    invite_book_ = party::InviteBook();
    invite_party_shape_.clear();
    invites_refused_not_leader_ = false;
    invites_rest_told_ = false;
    taxi_skip_told_.clear();
    show_rows_cut(lbl_members_cut, members_cut_);
    _render_members_table();
    _refresh_party_status_label();
    _clear_party_applications();
}

void PartyTab::_render_members_table() {
    const QSignalBlocker block(table_members);
    table_members->setUpdatesEnabled(false);
    table_members->setRowCount(int(members_.size()));
    // Leader id and own identity are read once for the whole table, so all rows are judged by the
    // same values.
    const QString lid = id_text(leader_id_);
    const PartyIdentity me = get_my_position_and_identity();
    // Creates an item the first time and reuses it afterwards. The first write fixes its kind, so
    // a column that should carry a sort value has to pass one from the start; later writes renew
    // the value along with the text.
    auto cell = [this](int r, int c, const SourceText& text, std::optional<double> sort = std::nullopt) {
        QTableWidgetItem* it = table_members->item(r, c);
        if (!it) {
            it = sort ? new NumericTableWidgetItem(QString(), *sort) : new QTableWidgetItem();
            table_members->setItem(r, c, it);
        } else if (auto* n = dynamic_cast<NumericTableWidgetItem*>(it); n && sort) {
            n->_sort_val = *sort;
        }
        set_source_text(it, text);
    };
    for (int r = 0; r < int(members_.size()); ++r) {
        const bj::object& m = members_[std::size_t(r)].get_object();
        const bool leader = is_leader(m, lid);
        cell(r, ColNo, as_given(QString::number(r + 1)), double(r + 1));
        const QString name = member_name(m);
        cell(r, ColName, SourceText(leader ? QStringLiteral("👑 {1}") : QStringLiteral("{1}"), {plain(text::shown_line(name))}));
        table_members->item(r, ColName)->setData(WHOLE_TEXT_ROLE, whole_for_tip(name));
        // For other members own_stats gives null, so their figures are the message's; the own row
        // takes the client's record.
        const MemberFigures f = member_figures(m, own_stats(m, me));
        cell(r, ColLevel, as_given(f.level ? QString::number(*f.level) : QStringLiteral("-")),
             f.level ? double(*f.level) : 0.0);
        cell(r, ColHp, vitals_cell(f.hp, f.max_hp));
        cell(r, ColMp, vitals_cell(f.mp, f.max_mp));
        const std::optional<double> d = calculate_member_distance(m, me);
        // A member at an unknown distance gets 1e9 as sort value and so ranks as the farthest, not
        // as the nearest as a zero would make it.
        cell(r, ColDistance, distance_cell(d), d.value_or(1e9));
        cell(r, ColRole, role_cell(f.dead, leader));
    }
    table_members->setUpdatesEnabled(true);
}

const CharacterStats* PartyTab::own_stats(const bj::object& member, const PartyIdentity& me) const {
    // Points into the client's live record and is meant for use within the call, not for keeping.
    // Null means either no client or somebody else's row.
    return ws_ && is_own_member(member, me) ? &ws_->stats : nullptr;
}

void PartyTab::update_stats(const CharacterStats&) {
    // Only the own row reads the record: its level, vitals and role.
    const PartyIdentity me = get_my_position_and_identity();
    // Row r of the table is member r of the list, as _render_members_table writes them. The second
    // bound covers the case where the table has fewer rows than the list. The argument is not
    // used; the figures come through own_stats from the client's record.
    for (int r = 0; r < int(members_.size()) && r < table_members->rowCount(); ++r) {
        const bj::object& m = members_[std::size_t(r)].get_object();
        const CharacterStats* own = own_stats(m, me);
        if (!own) continue;
        const MemberFigures f = member_figures(m, own);
        if (auto* it = dynamic_cast<NumericTableWidgetItem*>(table_members->item(r, ColLevel))) {
            it->_sort_val = f.level ? double(*f.level) : 0.0;
            set_source_text(it, as_given(f.level ? QString::number(*f.level) : QStringLiteral("-")));
        }
        if (QTableWidgetItem* it = table_members->item(r, ColHp)) set_source_text(it, vitals_cell(f.hp, f.max_hp));
        if (QTableWidgetItem* it = table_members->item(r, ColMp)) set_source_text(it, vitals_cell(f.mp, f.max_mp));
        const bool leader = is_leader(m, id_text(leader_id_));
        // The role is written along with the vitals because death is derived from them: HP falling
        // to 0 turns the cell to "Ölü" without a party message.
        if (QTableWidgetItem* it = table_members->item(r, ColRole)) set_source_text(it, role_cell(f.dead, leader));
    }
}

void PartyTab::_refresh_member_distances() {
    // Members are looked up in the world for this, so the work is skipped while the page is hidden
    // or another sub-tab than the first is in front.
    if (!isVisible() || !tabs || tabs->currentIndex() != 0) return;
    const PartyIdentity me = get_my_position_and_identity();
    for (int r = 0; r < int(members_.size()) && r < table_members->rowCount(); ++r) {
        const bj::object& m = members_[std::size_t(r)].get_object();
        const std::optional<double> d = calculate_member_distance(m, me);
        if (QTableWidgetItem* it = table_members->item(r, ColDistance)) set_source_text(it, distance_cell(d));
        const bool leader = is_leader(m, id_text(leader_id_));
        // The role is renewed together with the distance, so the own row's death or revival is
        // picked up here from the client's record too.
        const MemberFigures f = member_figures(m, own_stats(m, me));
        if (QTableWidgetItem* it = table_members->item(r, ColRole)) set_source_text(it, role_cell(f.dead, leader));
    }
}

PartyIdentity PartyTab::get_my_position_and_identity() const {
    PartyIdentity me;
    if (ws_) {
        const CharacterStats& st = ws_->stats;
        // Lowered and trimmed at the source; leads_party and the invitation rule compare folded
        // names directly with this value.
        me.name = st.name.trimmed().toLower();
        // Empty text and entity id 0 mean "not known" and leave the field unset, so they cannot
        // match a member who has no id either. The position is set just when there is a client,
        // which is what calculate_member_distance tests.
        if (!st.char_id.trimmed().isEmpty()) me.char_id = bj::value(to_json_string(st.char_id.trimmed()));
        if (st.entity_id != 0) me.entity_id = bj::value(st.entity_id);
        me.x = st.position.x;
        me.z = st.position.z;
    }
    // The client's record goes first; what it lacks is filled from the hooks, name and id
    // independently. A hook may be unset, so it is tested before the call.
    if (me.name.isEmpty() && hooks_.last_entered_char_name) me.name = hooks_.last_entered_char_name().trimmed().toLower();
    if (!me.char_id && hooks_.selected_char_id) {
        const QString cid = hooks_.selected_char_id().trimmed();
        if (!cid.isEmpty()) me.char_id = bj::value(to_json_string(cid));
    }
    return me;
}

std::optional<double> PartyTab::calculate_member_distance(const bj::object& member, const PartyIdentity& me) const {
    // The sources are tried from the most current to the least: the own row is 0, then the
    // member's entity in the client's world, then the position in the message, then a distance the
    // message states itself. Without an own position just the last one can answer; if none does,
    // the cell shows "-".
    const bool have_me = me.x && me.z;
    // The own row is where she stands; the message's position of her is
    // the server's of when the party last changed.
    if (have_me && ws_ && is_own_member(member, me)) return 0.0;
    if (have_me && ws_) {
        // Measured on the ground, from x and z without the height, and rounded to one decimal:
        // 12.34 becomes 12.3, the precision the cell shows.
        if (const std::optional<LocatedMember> at = locate_party_member(member, ws_->entities))
            return text::round_to(ground_distance(at->entity->position.x, at->entity->position.z, *me.x, *me.z), 1);
    }
    if (have_me) {
        const bj::value* mx = json::first_present(member, {"x", "px", "posX"});
        const bj::value* mz = json::first_present(member, {"z", "pz", "posZ"});
        const std::optional<double> x = mx ? json::try_float(mx) : std::nullopt;
        const std::optional<double> z = mz ? json::try_float(mz) : std::nullopt;
        // Both coordinates have to be readable and finite; a lone x, or a NaN, drops through to
        // the stated distance instead of producing a meaningless figure.
        if (x && z && std::isfinite(*x) && std::isfinite(*z))
            return text::round_to(ground_distance(*x, *z, *me.x, *me.z), 1);
    }
    // A real JSON number is required here, not a number in a text, and negative or non-finite
    // values are refused.
    if (const bj::value* d = json::get(member, "distance"); d && (d->is_double() || d->is_int64() || d->is_uint64())) {
        const std::optional<double> v = json::try_float(d);
        if (v && std::isfinite(*v) && *v >= 0) return text::round_to(*v, 1);
    }
    return std::nullopt;
}

// ---- The rules of a party update ------------------------------------------------------

SourceText PartyTab::leave_line(const QString& required, const QString& leader) {
    return SourceText(QStringLiteral("[👥 Parti] Parti lideri '{1}' değil ('{2}'); partiden ayrılıyor."),
                      {plain(text::plain_line(required)), plain(text::plain_line(leader))});
}

void PartyTab::note_members_changed(const QStringList& before, const QStringList& after) {
    // A changed membership gives the members a clean count in the invitation book.
    if (before != after) invite_book_.clear_counts();
    // The shape is a text of party id, leader id, folded leader name and sorted member keys, for
    // example "77|5|a|a,b,c". Sorting makes the same members in another order the same shape. When
    // the shape changes, the notes that a refusal happened and that the rest was told are taken
    // back, so both may be raised again for the new situation.
    QStringList keys = after;
    keys.sort();
    const QString shape = id_text(party_id_) + QLatin1Char('|') + id_text(leader_id_) + QLatin1Char('|') +
                          party::fold_name(leader_name_) + QLatin1Char('|') + keys.join(QLatin1Char(','));
    if (shape != invite_party_shape_) {
        invite_party_shape_ = shape;
        invites_refused_not_leader_ = false;
        invites_rest_told_ = false;
    }
}

// Three answers: true, false, and none when there is no party or the message identified no leader.
// Callers have to decide what "not known" means for them; apply_party_rules takes it as not
// leading.
std::optional<bool> PartyTab::leads_party() const {
    if (members_.empty()) return std::nullopt;
    const QString lid = id_text(leader_id_);
    if (lid.isEmpty() && leader_name_.trimmed().isEmpty()) return std::nullopt;
    const PartyIdentity identity = get_my_position_and_identity();
    const QString my_cid = identity.char_id ? qtext_of(&*identity.char_id).trimmed() : QString();
    // Either the name or the id is enough. Both own values are tested for being empty first, since
    // an empty own name would otherwise equal an unknown leader's empty name.
    return (!identity.name.isEmpty() && party::fold_name(leader_name_) == identity.name) ||
           (!my_cid.isEmpty() && lid == my_cid);
}

void PartyTab::apply_party_rules(const bj::array& previous_members, bool party_went_on) {
    if (!ws_) return;
    const bool in_party = !members_.empty();
    const QString party_key = id_text(party_id_);
    const PartyIdentity identity = get_my_position_and_identity();
    const QString me = identity.name;
    const bool i_lead = in_party && leads_party().value_or(false);

    if (!in_party) {
        // The created flag is taken back just on the step from a party to none. Repeated updates
        // without a party leave it set, so one party-less spell leads to one successful creation.
        // This bookkeeping precedes the leave rule, whose early return would skip it.
        if (seen_party_) created_while_alone_ = false;
        seen_party_ = false;
        registered_party_key_.clear();
    } else {
        seen_party_ = true;
    }

    // Leave when the leader is not the required master, once per party.
    if (in_party && chk_leave_if_not_master->isChecked()) {
        const QString required = txt_required_master->text().trimmed();
        // An empty requirement switches the rule off, and an unknown leader name is not taken as
        // the wrong leader. Names are compared folded. The party's key is noted before the request
        // is sent, so further updates of the same party while the leaving is under way send
        // nothing more.
        if (!required.isEmpty() && !leader_name_.trimmed().isEmpty() &&
            party::fold_name(leader_name_) != party::fold_name(required) && left_party_key_ != party_key) {
            left_party_key_ = party_key;
            log_line(leave_line(required, leader_name_));
            ws_->leave_party();
            // Nothing else applies to a party that is being left: no invitations and no advert.
            return;
        }
    }

    // Invite again the members who dropped out while the party goes on:
    // no more than the party has free places (a list of any length before
    // sends no flood of invitations after).
    if (party_went_on && i_lead && chk_auto_reinvite->isChecked()) {
        const QStringList now_keys = party::member_keys(&members_, {});
        const double now = ws_->now();
        const std::optional<qint64> cap = max_members_ ? party::whole_number(&*max_members_) : std::nullopt;
        // With a capacity of 8 and 6 members there are 2 places, so the loop stops after two
        // invitations however many dropped out. More members than the capacity gives 0, not a
        // negative number.
        qint64 free_places = std::max<qint64>(0, (cap && *cap > 0 ? *cap : 8) - qint64(members_.size()));
        for (const bj::value& m : previous_members) {
            if (free_places == 0) break;
            const QString name = member_name(m.get_object()).trimmed();
            // Passes over records without a name, the player herself and members who are still
            // there; what remains are those who dropped out.
            if (name.isEmpty() || party::fold_name(name) == me || now_keys.contains(party::fold_name(name))) continue;
            // A member this client removed stays out.
            const QString cid = qtext_of(json::first_non_empty(m.get_object(), {"charId", "id"})).trimmed();
            if (ws_->kicked_recently(cid, now) || kept_out_by_taxi(name)) continue;
            // The breaks leave the switch, not the loop, so one resting member does not hold up
            // the next. A free place is used up just by an invitation actually sent, and the book
            // records it first, so that the next verdict counts this attempt.
            switch (invite_book_.verdict(name, now)) {
            case party::InviteBook::Verdict::Wait: break;
            case party::InviteBook::Verdict::Rest:
                if (invite_book_.take_rest_line(name)) log_line(party::rest_line(name));
                break;
            case party::InviteBook::Verdict::Invite:
                invite_book_.record(name, now);
                ws_->invite_party(bj::value(to_json_string(name)));
                --free_places;
                break;
            }
        }
    }

    // Create a party while alone, then register it on the board.
    if (chk_auto_match_reg->isChecked()) {
        if (!in_party) {
            if (!created_while_alone_) {
                const party::ShareFlags f = _get_desired_party_share_flags();
                // The flag is set just when create_party reports success; after a failure the next
                // update without a party tries again.
                if (ws_->create_party(f.exp_share, f.item_share, {}, true)) created_while_alone_ = true;
            }
        } else if (i_lead && !match_id_ && registered_party_key_ != party_key) {
            if (ws_->register_party_match(party::sent_match_title(txt_auto_match_title->text()),
                                          spn_rule_min_lvl->value(), spn_rule_max_lvl->value()))
                registered_party_key_ = party_key;
        }
    }
}

void PartyTab::retranslate_tables() {
    // The tables are kept out of the window's language pass, so they are written again from the
    // stored records; no message from the server is needed for a language switch.
    shown_language_ = get_language();
    _render_members_table();
    _render_applications_table();
    _refresh_party_status_label();
    if (!filtered_.empty()) _render_match_table();
}

}  // namespace orvex
