/*
 * Runs the monster preference page: a preference for each type, a target order and two lists of
 * single monsters, all read by the engine's ranking. The state lives in plain fields and the
 * widgets are built from them later, so loading, saving and ranking work before the page is first
 * shown; methods that can run earlier check for the widget first. Once built, the combos write
 * into the fields through currentIndexChanged, while `activated` and the list actions report a
 * user's edit through _changed. List changes pass through _lists_changed, which rebuilds the id
 * sets used for ranking.
 */
#include "ui/tabs/skills/monster_pref_widget.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/text.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "ui/page_sight.h"

namespace orvex {

namespace bj = boost::json;

namespace {

const char* const PAGE_SHEET =
    "MonsterPrefWidget { background-color: #080C16; color: #F8FAFC; }"
    "QGroupBox { background-color: #0B101E; border: 1px solid #1C2841; border-radius: 6px; margin-top: 10px;"
    " font-size: 11px; font-weight: bold; }"
    "QGroupBox::title { color: #38BDF8; subcontrol-origin: margin; left: 10px; padding: 0 4px;"
    " border: 1px solid #1C2841; border-radius: 3px; background-color: #0B101E; }"
    "QComboBox, QLineEdit { background-color: #070B15; color: #F8FAFC; border: 1px solid #243556;"
    " border-radius: 4px; padding: 2px 6px; }"
    "QComboBox:focus, QLineEdit:focus { border: 1px solid #38BDF8; }"
    "QListWidget { background-color: #070B15; color: #F1F5F9; }"
    "QListWidget::item:selected { background-color: #1D4ED8; }"
    "QTableWidget { background-color: #070B15; alternate-background-color: #0B1120; color: #F1F5F9;"
    " selection-background-color: #1E3A8A; }"
    "QHeaderView::section { background-color: #0F172A; color: #94A3B8; font-weight: bold; border: none;"
    " padding: 4px; }";

const char* const TYPE_LABEL_SHEET = "font-size: 11px; color: #CBD5E1;";

// `text` is read as UTF-8 because the labels hold Turkish letters and emoji. A null `name` or
// `sheet` leaves that property unset.
QPushButton* button(QWidget* parent, const char* text, const char* name, const char* sheet) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    if (name) b->setObjectName(QLatin1String(name));
    b->setFixedHeight(28);
    if (sheet) b->setStyleSheet(QString::fromLatin1(sheet));
    return b;
}

// A stored list: an object of id -> label, the labels kept as texts.
std::optional<OrderedMap<QString, QString>> id_map_of(const bj::value& v) {
    // No value for anything but an object, so that a damaged member can be told from an empty
    // list: an empty object is a valid list with no monsters.
    const bj::object* o = v.if_object();
    if (!o) return std::nullopt;
    OrderedMap<QString, QString> m;
    for (const auto& kv : *o)
        m.insert_or_assign(to_qstring(std::string_view(kv.key().data(), kv.key().size())),
                           to_qstring(json::text_of(&kv.value())));
    return m;
}

// The way back from id_map_of: ids become the member names and labels the texts, both in UTF-8.
bj::object id_map_value(const OrderedMap<QString, QString>& m) {
    bj::object o;
    o.reserve(m.size());
    for (const auto& [id, label] : m) o[id.toStdString()] = label.toStdString();
    return o;
}

}  // namespace

MonsterPrefWidget::MonsterPrefWidget(VavUvoWsClient* ws, QWidget* parent) : QWidget(parent), ws_(ws) {
    setObjectName(QStringLiteral("MonsterPrefWidget"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QString::fromLatin1(PAGE_SHEET));
    type_prefs_.fill(PREF_NONE);
    // Key and mode are two forms of one choice: the key is what gets saved, the mode what the
    // ranking reads. They have to be set together.
    priority_key_ = QString::fromLatin1(PRIORITY_MODES[std::size_t(DEFAULT_PRIORITY_INDEX)].key);
    priority_mode_ = priority_mode_of(priority_key_);
    // Before the live timer starts: a live entry is added with level 0, and a model of the same
    // key loaded after it would be skipped along with its level.
    _load_vavuvo_monster_catalog();
    // The type rows (a combo box each), the catalogue's table and the two
    // lists are some 170 widgets, each styled by the window's sheet: built
    // when the page is first looked at, from the fields.
    build_at_first_show(this, [this] {
        _init_ui();
        _refresh_rule_lists();
        _populate_mob_table();
    });
    // Runs from construction on, whether or not the page has been shown, so monsters met in the
    // meantime are already in the catalogue when the table is first filled.
    _live_timer = new QTimer(this);
    _live_timer->setObjectName(QStringLiteral("_live_timer"));
    connect(_live_timer, &QTimer::timeout, this, [this] { _ingest_live_entities(); });
    _live_timer->start(3000);
}

// Without the disconnect, a signal from the model during that teardown would run
// read_priority_combo on fields already destroyed.
MonsterPrefWidget::~MonsterPrefWidget() {
    // The combo's model goes with the children, after this object's members.
    if (mode_model_) QObject::disconnect(mode_model_, nullptr, this, nullptr);
}

void MonsterPrefWidget::_load_vavuvo_monster_catalog() { load_model_map_file(_catalog); }

void MonsterPrefWidget::_ingest_live_entities() {
    VavUvoWsClient* client = _get_ws();
    if (!client || client->entities.empty()) return;
    const LiveIngest r = ingest_live_entities(_catalog, client->entities, live_held_);
    // Logged once: later calls find the catalogue full and return with cap_reached false.
    if (r.cap_reached)
        client->log(SourceText(QStringLiteral("[!] Canavar listesi {1} canlı kayıtta doldu; yeni adlar eklenmiyor."),
                               {plain(text::grouped(MAX_LIVE_MONSTERS))}));
    // A redraw rebuilds all rows and drops the user's selection, so it is done only when there is
    // something new to see.
    if (r.added && isVisible()) _populate_mob_table();
}

// Unlike the timer's path, this redraws even when no monster was added.
void MonsterPrefWidget::_on_scan_live_mobs() {
    _ingest_live_entities();
    _populate_mob_table();
}

// Builds the widgets from the current fields, and must run once: type_combo_order_ grows by one
// combo for each type. Every combo gets its index before its signals are connected, so building
// neither writes the fields back nor reports an edit.
void MonsterPrefWidget::_init_ui() {
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(8);

    auto* types = new QGroupBox(QStringLiteral("Tür Tercihleri"), this);
    types->setObjectName(QStringLiteral("gb_types"));
    // As narrow as its rows and title allow; the lists beside take the rest.
    types->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* grid = new QGridLayout(types);
    grid->setContentsMargins(10, 14, 10, 8);
    grid->setVerticalSpacing(6);
    int row = 0;
    // `row` is the grid row and, at the same time, the index into MONSTER_TYPE_DEFS, type_prefs_
    // and type_combo_order_. After the eleven types it is 11, the row of the target order.
    for (const MonsterTypeDef& t : MONSTER_TYPE_DEFS) {
        auto* label = new QLabel(QString::fromUtf8(t.label), types);
        label->setStyleSheet(QString::fromLatin1(TYPE_LABEL_SHEET));
        auto* combo = new QComboBox(types);
        combo->setObjectName(QStringLiteral("cmb_type_") + QLatin1String(t.key));
        combo->setFixedHeight(26);
        for (const char* o : PREF_OPTIONS) combo->addItem(QString::fromUtf8(o));
        combo->setCurrentIndex(type_prefs_[std::size_t(row)]);
        // Follows changes made by the program as well as by the user. Index -1, a combo with
        // nothing chosen, is stored as PREF_NONE, because type_prefs_ is used unchecked as an
        // index into PREF_OPTIONS.
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, row](int index) { type_prefs_[std::size_t(row)] = index >= 0 ? index : int(PREF_NONE); });
        // `activated` comes from the user alone, and after currentIndexChanged, so the field
        // already holds the new choice when on_change_ runs. Settings applied by the program stay
        // unreported.
        connect(combo, &QComboBox::activated, this, [this] { _changed(); });
        _type_combos[QString::fromLatin1(t.key)] = combo;
        type_combo_order_.push_back(combo);
        grid->addWidget(label, row, 0);
        grid->addWidget(combo, row, 1);
        ++row;
    }
    auto* prio_label = new QLabel(QStringLiteral("Öncelikli Hedef:"), types);
    prio_label->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: bold; color: #94A3B8;"));
    cmb_priority = new QComboBox(types);
    cmb_priority->setObjectName(QStringLiteral("cmb_priority"));
    cmb_priority->setFixedHeight(26);
    // The key travels as the item's data, so the mode does not depend on the text shown.
    for (const PriorityModeDef& m : PRIORITY_MODES)
        cmb_priority->addItem(QString::fromUtf8(m.label), QString::fromLatin1(m.key));
    const int chosen = cmb_priority->findData(priority_key_);
    // A key that no item carries falls back to "nearest", index 1.
    cmb_priority->setCurrentIndex(chosen >= 0 ? chosen : DEFAULT_PRIORITY_INDEX);
    connect(cmb_priority, &QComboBox::currentIndexChanged, this, [this] { read_priority_combo(); });
    connect(cmb_priority, &QComboBox::activated, this, [this] { _changed(); });
    watch_priority_items(cmb_priority->model());
    grid->addWidget(prio_label, row, 0);
    grid->addWidget(cmb_priority, row, 1);
    grid->setRowStretch(row + 1, 1);
    root->addWidget(types);

    auto* rules = new QGroupBox(QStringLiteral("Canavar Bazlı Kurallar"), this);
    rules->setObjectName(QStringLiteral("gb_mob_rules"));
    auto* v = new QVBoxLayout(rules);
    v->setContentsMargins(10, 14, 10, 8);
    v->setSpacing(6);

    auto* search_row = new QHBoxLayout;
    edt_mob_search = new QLineEdit(rules);
    edt_mob_search->setObjectName(QStringLiteral("edt_mob_search"));
    edt_mob_search->setFixedHeight(28);
    edt_mob_search->setPlaceholderText(QStringLiteral("Canavar adı veya ID'ye göre ara..."));
    // Filters anew at each keystroke; the search button beside it runs the same filter again.
    connect(edt_mob_search, &QLineEdit::textChanged, this, [this] { _populate_mob_table(); });
    auto* btn_search = button(rules, "Ara", "btn_mob_search", nullptr);
    connect(btn_search, &QPushButton::clicked, this, [this] { _populate_mob_table(); });
    auto* btn_scan = button(rules, "📡 Çevreden Çek", "btn_scan_live", "color: #38BDF8;");
    btn_scan->setToolTip(QStringLiteral("Oyun dünyasında şu an çevrede bulunan canlı canavarları listeye ekler"));
    connect(btn_scan, &QPushButton::clicked, this, [this] { _on_scan_live_mobs(); });
    search_row->addWidget(edt_mob_search, 1);
    search_row->addWidget(btn_search);
    search_row->addWidget(btn_scan);
    v->addLayout(search_row);

    // _get_selected_mobs reads these cells back as a rule's id, name and level, so the column
    // order and the cell texts are more than display.
    tbl_mobs = new QTableWidget(0, 3, rules);
    tbl_mobs->setObjectName(QStringLiteral("tbl_mobs"));
    tbl_mobs->setProperty("_orvex_no_i18n_cells", true);  // monster ids, names and levels
    tbl_mobs->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("İsim"), QStringLiteral("Seviye")});
    tbl_mobs->verticalHeader()->setVisible(false);
    // An edited cell would end up as the id or label of a rule.
    tbl_mobs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // selectedRows() reports only rows selected across all columns, so whole rows have to be
    // selected.
    tbl_mobs->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl_mobs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tbl_mobs->setAlternatingRowColors(true);
    QHeaderView* h = tbl_mobs->horizontalHeader();
    h->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(1, QHeaderView::Stretch);
    h->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    v->addWidget(tbl_mobs, 3);

    auto* action_row = new QHBoxLayout;
    btn_add_pref = button(rules, "Tercihlere Ekle", "btn_add_pref",
                          "QPushButton { background-color: #166534; color: #F8FAFC; border-radius: 4px; padding: 0 10px; }"
                          "QPushButton:hover { background-color: #166534; }");
    btn_add_ignore = button(rules, "Yoksayılanlara Ekle", "btn_add_ignore",
                            "QPushButton { background-color: #B91C1C; color: #F8FAFC; border-radius: 4px; padding: 0 10px; }"
                            "QPushButton:hover { background-color: #991B1B; }");
    connect(btn_add_pref, &QPushButton::clicked, this, [this] { _on_add_preferred(); });
    connect(btn_add_ignore, &QPushButton::clicked, this, [this] { _on_add_ignored(); });
    auto* hint = new QLabel(QStringLiteral("💡 Kaldırmak için alttaki listeden çift tıklayın"), rules);
    hint->setStyleSheet(QStringLiteral("font-size: 10px; color: #8491A7;"));
    action_row->addWidget(btn_add_pref);
    action_row->addWidget(btn_add_ignore);
    action_row->addWidget(hint);
    action_row->addStretch(1);
    v->addLayout(action_row);

    auto* lists_row = new QHBoxLayout;
    auto* gb_pref = new QGroupBox(QStringLiteral("Tercih Edilen"), rules);
    gb_pref->setObjectName(QStringLiteral("gb_preferred"));
    // The box's own sheet wins where both set a property, so this changes the border and the title
    // colour and leaves the rest to the page's sheet.
    gb_pref->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid #14532D; } QGroupBox::title { color: #4ADE80; }"));
    auto* gb_ign = new QGroupBox(QStringLiteral("Yoksayılan"), rules);
    gb_ign->setObjectName(QStringLiteral("gb_ignored"));
    gb_ign->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid #7F1D1D; } QGroupBox::title { color: #F87171; }"));
    lst_preferred = new QListWidget(gb_pref);
    lst_preferred->setObjectName(QStringLiteral("lst_preferred"));
    lst_ignored = new QListWidget(gb_ign);
    lst_ignored->setObjectName(QStringLiteral("lst_ignored"));
    (new QVBoxLayout(gb_pref))->addWidget(lst_preferred);
    (new QVBoxLayout(gb_ign))->addWidget(lst_ignored);
    connect(lst_preferred, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) { _on_remove_preferred(i); });
    connect(lst_ignored, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) { _on_remove_ignored(i); });
    lists_row->addWidget(gb_pref, 1);
    lists_row->addWidget(gb_ign, 1);
    v->addLayout(lists_row, 2);
    root->addWidget(rules, 1);
}

// Shows the catalogue entries whose name or id contains the search text, ignoring case; an empty
// search shows all of them. The rows are pointers into _catalog, which must not change until the
// table is filled.
void MonsterPrefWidget::_populate_mob_table() {
    if (!tbl_mobs) return;  // drawn when built
    const QString query = edt_mob_search->text().trimmed().toLower();
    struct Row {
        const MonsterEntry* e;
        // Lowered once here instead of at each comparison of the sort.
        QString name_lower;
    };
    std::vector<Row> kept;
    kept.reserve(_catalog.size());
    for (const auto& [key, e] : _catalog) {
        QString lower = e.name.toLower();
        if (query.isEmpty() || lower.contains(query) || e.id.toLower().contains(query)) kept.push_back({&e, std::move(lower)});
    }
    // Known levels first and rising, then the unknown ones, ties by name: levels 25, 0 and 3 come
    // out as 3, 25 and "-". Entries equal in both keep their catalogue order.
    std::stable_sort(kept.begin(), kept.end(), [](const Row& a, const Row& b) {
        const int ka = a.e->level > 0 ? 0 : 1, kb = b.e->level > 0 ? 0 : 1;
        if (ka != kb) return ka < kb;
        if (a.e->level != b.e->level) return a.e->level < b.e->level;
        return a.name_lower < b.name_lower;
    });
    std::vector<const MonsterEntry*> rows;
    rows.reserve(kept.size());
    for (const Row& k : kept) rows.push_back(k.e);
    // Emptied first: writing new items over filled rows of a table whose
    // columns fit their contents costs many times more than filling empty
    // rows, and grows much faster than the row count.
    tbl_mobs->setRowCount(0);
    tbl_mobs->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const MonsterEntry& e = *rows[std::size_t(r)];
        tbl_mobs->setItem(r, 0, new QTableWidgetItem(e.id));
        tbl_mobs->setItem(r, 1, new QTableWidgetItem(e.name));
        // The "-" is also a mark for _get_selected_mobs, which leaves the level out of the label
        // when it finds it.
        auto* lv = new QTableWidgetItem(e.level > 0 ? QString::number(e.level) : QStringLiteral("-"));
        lv->setTextAlignment(Qt::AlignCenter);
        tbl_mobs->setItem(r, 2, lv);
    }
}

// Gives each selected row as id and label, for example "mob_ev_bear_25" with "Event Bear (Lv.25)".
// Before the table is built, or with nothing selected, the result is empty.
std::vector<std::pair<QString, QString>> MonsterPrefWidget::_get_selected_mobs() const {
    std::vector<std::pair<QString, QString>> out;
    if (!tbl_mobs) return out;
    QSet<QString> taken;
    for (const QModelIndex& idx : tbl_mobs->selectionModel()->selectedRows()) {
        const int r = idx.row();
        const QTableWidgetItem* c0 = tbl_mobs->item(r, 0);
        const QTableWidgetItem* c1 = tbl_mobs->item(r, 1);
        if (!c0 || !c1) continue;
        // Lower-cased because MonsterIdSet::assign leaves out an id with capitals: such a rule
        // would be listed but never match.
        const QString id = c0->text().trimmed().toLower();
        if (taken.contains(id)) continue;
        taken.insert(id);
        const QTableWidgetItem* c2 = tbl_mobs->item(r, 2);
        QString label = c1->text();
        if (c2 && c2->text() != u"-") label += QStringLiteral(" (Lv.") + c2->text() + QLatin1Char(')');
        out.emplace_back(id, label);
    }
    return out;
}

// Moves the selected monsters into one list and out of the other, so one added here is never both
// preferred and ignored. Adding it again replaces its label. `into` and `other` must be different
// maps.
void MonsterPrefWidget::_add_selected(OrderedMap<QString, QString>& into, OrderedMap<QString, QString>& other) {
    const auto picked = _get_selected_mobs();
    for (const auto& [id, label] : picked) {
        other.erase(id);
        into.insert_or_assign(id, label);
    }
    _lists_changed();
    // A click with nothing selected changes no rule and reports no edit.
    if (!picked.empty()) _changed();
}

void MonsterPrefWidget::_on_add_preferred() { _add_selected(_preferred_mobs, _ignored_mobs); }
void MonsterPrefWidget::_on_add_ignored() { _add_selected(_ignored_mobs, _preferred_mobs); }

void MonsterPrefWidget::_remove(OrderedMap<QString, QString>& from, QListWidgetItem* item) {
    if (!item) return;
    // Copied out before _lists_changed, which clears the list widget and deletes `item` with it.
    // The id comes from the item's data, since its text is the label with a mark in front.
    const QString id = item->data(Qt::UserRole).toString();
    if (id.isEmpty()) return;
    from.erase(id);
    _lists_changed();
    _changed();
}

void MonsterPrefWidget::_on_remove_preferred(QListWidgetItem* item) { _remove(_preferred_mobs, item); }
void MonsterPrefWidget::_on_remove_ignored(QListWidgetItem* item) { _remove(_ignored_mobs, item); }

// Has to follow every change to the two maps: the ranking looks only at the id sets, which are
// copies and would otherwise keep the old rules. It also works before the page is built, when the
// redraw does nothing.
void MonsterPrefWidget::_lists_changed() {
    preferred_ids_.assign(_preferred_mobs);
    ignored_ids_.assign(_ignored_mobs);
    _refresh_rule_lists();
}

void MonsterPrefWidget::_refresh_rule_lists() {
    if (!lst_preferred) return;  // drawn when built
    // Sorts pointers by lower-cased label for display alone; the map keeps its own order, which is
    // the order get_settings writes.
    const auto fill = [](QListWidget* list, const OrderedMap<QString, QString>& m, const QString& mark) {
        list->clear();
        std::vector<const std::pair<QString, QString>*> entries;
        entries.reserve(m.size());
        for (const auto& kv : m) entries.push_back(&kv);
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto* a, const auto* b) { return a->second.toLower() < b->second.toLower(); });
        for (const auto* kv : entries) {
            // Given the list as parent, the item appends itself.
            auto* item = new QListWidgetItem(mark + kv->second, list);
            item->setData(Qt::UserRole, kv->first);
        }
    };
    fill(lst_preferred, _preferred_mobs, QStringLiteral("✅ "));
    fill(lst_ignored, _ignored_mobs, QStringLiteral("🚫 "));
}

// Reports an edit by the user. apply_settings does not come through here, so loading a record is
// not taken for an edit.
void MonsterPrefWidget::_changed() {
    if (on_change_) on_change_();
}

QString MonsterPrefWidget::get_priority_mode() const {
    // The key is empty when the combo's current item carries no data.
    return priority_key_.isEmpty() ? QStringLiteral("nearest") : priority_key_;
}

// Brings key and mode in line with the combo's current item, so the combo must exist. Data of a
// type other than QString still leaves its text in the key, but ranks as Nearest.
void MonsterPrefWidget::read_priority_combo() {
    const QVariant mode = cmb_priority->currentData();
    priority_key_ = mode.toString();
    priority_mode_ = priority_mode_of(mode.typeId() == QMetaType::QString ? QStringView(priority_key_) : QStringView());
}

// Watches one model at a time: the previous one is let go first, and a null model just ends the
// watching.
void MonsterPrefWidget::watch_priority_items(QAbstractItemModel* model) {
    if (mode_model_) QObject::disconnect(mode_model_, nullptr, this, nullptr);
    mode_model_ = model;
    if (!model) return;
    // The items' data is the mode: read again when they change.
    const auto again = [this] { read_priority_combo(); };
    connect(model, &QAbstractItemModel::dataChanged, this, again);
    connect(model, &QAbstractItemModel::rowsInserted, this, again);
    connect(model, &QAbstractItemModel::rowsRemoved, this, again);
    connect(model, &QAbstractItemModel::rowsMoved, this, again);
    connect(model, &QAbstractItemModel::modelReset, this, again);
    connect(model, &QAbstractItemModel::layoutChanged, this, again);
}

std::optional<SortKey> MonsterPrefWidget::evaluate_monster(const Entity& ent, double dist_to_player,
                                                           bool is_attacking_me) const {
    // While every type is at "Yok" no candidate is classified: the page at
    // its defaults ranks as cheaply as the default component.
    const bool types_matter =
        std::any_of(type_prefs_.begin(), type_prefs_.end(), [](int pref) { return pref != int(PREF_NONE); });
    // Reads fields alone, never a widget, so it works before the page is built. In Nearest mode a
    // preferred monster at distance 12 gets (0, 12, hp) and one of a preferred type at distance 5
    // gets (1, 5, hp): the first is taken although it is farther away.
    return evaluate_monster_reading(
        &preferred_ids_, &ignored_ids_, types_matter, [this](int type) { return type_prefs_[std::size_t(type)]; },
        [this] { return priority_mode(); }, ent, dist_to_player, is_attacking_me);
}

bj::object MonsterPrefWidget::get_settings() const {
    // Starts from the record last applied, so members this page does not know are written back as
    // they came. The four members below are replaced whole.
    bj::object rec = last_applied_;
    bj::object types;
    // Each preference must be 0 to 3 here: 1 at index 2 is written as "giant": "Tercih Et".
    for (int i = 0; i < MONSTER_TYPE_COUNT; ++i)
        types[MONSTER_TYPE_DEFS[std::size_t(i)].key] = PREF_OPTIONS[std::size_t(type_prefs_[std::size_t(i)])];
    rec["types"] = std::move(types);
    rec["priority_mode"] = get_priority_mode().toStdString();
    rec["preferred_mobs"] = id_map_value(_preferred_mobs);
    rec["ignored_mobs"] = id_map_value(_ignored_mobs);
    return rec;
}

// Takes over what the record holds and leaves the rest as it is: a missing or unreadable member
// keeps its current value, and a record that is empty or not an object changes nothing.
void MonsterPrefWidget::apply_settings(const bj::value& cfg) {
    const bj::object* o = cfg.if_object();
    if (!o || o->empty()) return;
    last_applied_ = *o;
    // With no sink set, messages go to one that drops them.
    const settings::LogSink log = log_ ? log_ : settings::LogSink([](const SourceText&) {});
    settings::SectionReader r("skills.monster_pref", *o, log, once_);
    bj::object types;
    if (r.read_as("types", types, [](const bj::value& v) -> std::optional<bj::object> {
            if (const bj::object* t = v.if_object()) return *t;
            return std::nullopt;
        })) {
        for (const auto& kv : types) {
            const QString key = to_qstring(std::string_view(kv.key().data(), kv.key().size()));
            const int type = monster_type_index(key);
            const bj::string* text = kv.value().if_string();
            // Skips just this entry; the other types of the record still apply.
            if (type < 0 || !text) continue;
            const int idx = pref_option_index(to_qstring(std::string_view(text->data(), text->size())));
            if (idx < 0) continue;
            // Written directly because the combos may not exist yet. When they do, setCurrentIndex
            // signals a real change and the handler stores the same value again.
            type_prefs_[std::size_t(type)] = idx;
            if (!type_combo_order_.empty()) type_combo_order_[std::size_t(type)]->setCurrentIndex(idx);
        }
    }
    QString mode;
    // A key naming no mode of the list leaves the order as it is.
    if (r.read("priority_mode", mode) && !mode.isEmpty()) {
        if (cmb_priority) {
            // Setting the index is enough: on a change the combo's signal runs
            // read_priority_combo, which updates key and mode.
            const int i = cmb_priority->findData(mode);
            if (i >= 0) cmb_priority->setCurrentIndex(i);
        } else if (std::any_of(PRIORITY_MODES.begin(), PRIORITY_MODES.end(),
                               [&](const PriorityModeDef& m) { return mode == QLatin1String(m.key); })) {
            // No combo yet: the fields are set by hand, after the same test against the list of
            // modes, and _init_ui later picks the item from the key.
            priority_key_ = mode;
            priority_mode_ = priority_mode_of(mode);
        }
    }
    // Read into a fresh map, so a list that cannot be read leaves the current one whole.
    OrderedMap<QString, QString> m;
    if (r.read_as("preferred_mobs", m, id_map_of)) _preferred_mobs = m;
    OrderedMap<QString, QString> n;
    if (r.read_as("ignored_mobs", n, id_map_of)) _ignored_mobs = n;
    // Once, after both lists. An id the record holds in both stays in both, and the ranking
    // refuses that monster because it tests the ignored list first.
    _lists_changed();
}

}  // namespace orvex
