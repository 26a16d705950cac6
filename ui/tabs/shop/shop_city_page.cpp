// The city NPC shop page: five cities with five shops each, the chosen
// shop's catalogue with its category row and filters, the card grid and the
// detail panel, the walk to the shop's NPC and the purchase near it.

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "core/sat_math.h"
#include "core/assets/asset_pack.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "ui/page_sight.h"
#include "ui/tabs/shop/shop_page_parts.h"
#include "ui/tabs/shop/shop_tab.h"
#include "ui/widgets/flow_layout.h"

namespace orvex {

namespace bj = boost::json;
using shop::ShopEntry;
using shop_ui::buttons_and_search;
using shop_ui::choice_button;
using shop_ui::Proximity;

namespace {

// Passes the length explicitly, so the view needs no terminating zero, and decodes the bytes as
// UTF-8.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

const char* const CITY_BTN_QSS =
    "QPushButton { color: #94A3B8; background: #111827; border: 1px solid #1E293B; border-radius: 5px; padding: 5px 10px; }"
    "QPushButton:checked { color: #FACC15; border: 1px solid #EAB308; background: #1E293B; }";
const char* const SHOP_BTN_QSS =
    "QPushButton { color: #94A3B8; background: #0F172A; border: 1px solid #1E293B; border-radius: 5px; padding: 5px 10px; }"
    "QPushButton:checked { color: #38BDF8; border: 1px solid #38BDF8; background: #17253B; }";
const char* const CAT_BTN_QSS =
    "QPushButton { color: #94A3B8; background: #0F172A; border: 1px solid #1E293B; border-radius: 5px; padding: 4px 9px; }"
    "QPushButton:checked { color: #FACC15; border: 1px solid #EAB308; background: #1E293B; }";


}  // namespace

// Builds the widgets from top to bottom, then the grid and the walk timer, and lastly loads the
// start city's catalogue into them. The shop row, category row, degree list and type list are
// created empty here because their content depends on the chosen NPC; the city row and the race
// and gender lists are filled once.
QWidget* ShopTab::_build_npc_shop_page() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(7);

    auto* top = new QFrame(page);
    top->setObjectName(QStringLiteral("shop_npc_top"));
    top->setStyleSheet(QStringLiteral("QFrame#shop_npc_top { background: #111827; border: 1px solid #1E293B; border-radius: 7px; }"));
    auto* top_row = new QHBoxLayout(top);
    top_row->setContentsMargins(12, 8, 12, 8);
    top_row->setSpacing(12);
    lbl_gold_bal = new QLabel(QStringLiteral("💰 Gold: 0"), top);
    lbl_gold_bal->setStyleSheet(QStringLiteral("color: #FACC15; background: #1C1917; border: 1px solid #A16207; border-radius: 5px;"
                                               " padding: 4px 10px; font-size: 13px; font-weight: bold;"));
    lbl_npc_active_info = new QLabel(top);
    set_source_text(lbl_npc_active_info, as_given(QStringLiteral("NPC: -")));  // the same in every language
    lbl_npc_active_info->setTextFormat(Qt::PlainText);
    lbl_npc_active_info->setStyleSheet(QStringLiteral("color: #CBD5E1;"));
    btn_go_npc = new QPushButton(QStringLiteral("🚶 Seçili NPC'ye Git"), top);
    btn_go_npc->setCursor(Qt::PointingHandCursor);
    // Both looks of the walk button are kept as members because _show_npc_state hands the pair
    // over at every refresh, and the button changes between them while a walk runs.
    _btn_go_npc_idle_qss = QStringLiteral(
        "QPushButton { background: #1E293B; color: #F1F5F9; border: 1px solid #334155; border-radius: 5px; padding: 6px 12px; }"
        "QPushButton:hover { color: #FACC15; border: 1px solid #FACC15; }");
    _btn_go_active_qss = QStringLiteral(
        "QPushButton { background: #0369A1; color: #FFFFFF; border: 1px solid #38BDF8; border-radius: 5px; padding: 6px 12px; }"
        "QPushButton:hover { background: #0369A1; }");
    btn_go_npc->setStyleSheet(_btn_go_npc_idle_qss);
    connect(btn_go_npc, &QPushButton::clicked, this, &ShopTab::_action_go_to_selected_npc);
    top_row->addWidget(lbl_gold_bal);
    top_row->addWidget(lbl_npc_active_info, 1);
    top_row->addWidget(btn_go_npc);
    v->addWidget(top);

    auto* city_row = new QHBoxLayout();
    city_row->setSpacing(5);
    _npc_city_group = new QButtonGroup(this);
    _npc_city_group->setExclusive(true);
    for (const shop::City& c : shop::CITY_SHOPS) {
        // The click handler captures its own copy of the key, the same string that indexes
        // _npc_city_buttons and is compared with _npc_active_city.
        const QString key = qs(c.key);
        auto* b = choice_button(qs(c.label), CITY_BTN_QSS, page);
        b->setChecked(key == _npc_active_city);
        connect(b, &QPushButton::clicked, this, [this, key] { _on_npc_city_selected(key); });
        _npc_city_group->addButton(b);
        _npc_city_buttons[key] = b;
        city_row->addWidget(b);
    }
    city_row->addStretch();
    v->addLayout(city_row);

    _npc_shop_layout = new QHBoxLayout();
    _npc_shop_layout->setSpacing(5);
    _npc_shop_group = new QButtonGroup(this);
    _npc_shop_group->setExclusive(true);
    txt_npc_search = new QLineEdit(page);
    txt_npc_search->setPlaceholderText(QStringLiteral("🔍 Dükkan eşyası ara..."));
    txt_npc_search->setFixedWidth(210);
    v->addLayout(buttons_and_search(_npc_shop_layout, txt_npc_search));

    npc_cat_frame = new QFrame(page);
    npc_cat_frame->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    _npc_cat_layout = new QHBoxLayout(npc_cat_frame);
    _npc_cat_layout->setContentsMargins(0, 0, 0, 0);
    _npc_cat_layout->setSpacing(5);
    _npc_cat_group = new QButtonGroup(this);
    _npc_cat_group->setExclusive(true);
    v->addWidget(npc_cat_frame);

    npc_filter_frame = new QFrame(page);
    npc_filter_frame->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    // Each caption stays beside its list; the pairs go onto a second line
    // where the page is narrower than the four.
    auto* frow = new FlowLayout(npc_filter_frame, 8);
    frow->setContentsMargins(0, 0, 0, 0);
    auto filter_label = [this](const QString& t) {
        auto* l = new QLabel(t, npc_filter_frame);
        l->setStyleSheet(QStringLiteral("color: #94A3B8;"));
        return l;
    };
    lbl_npc_deg = filter_label(QStringLiteral("Derece:"));
    cmb_npc_degree = new QComboBox(npc_filter_frame);
    lbl_npc_race = filter_label(QStringLiteral("Irk:"));
    cmb_npc_race = new QComboBox(npc_filter_frame);
    // The second argument is the value the filter works with; _on_npc_filter_changed reads it back
    // through currentData, so the caption can be reworded but the data string cannot. "all" stands
    // first because index 0 is the fallback in _rebuild_npc_filter_controls.
    cmb_npc_race->addItem(QStringLiteral("Tüm Irklar"), QStringLiteral("all"));
    cmb_npc_race->addItem(QStringLiteral("🐉 Çin (CH)"), QStringLiteral("chinese"));
    cmb_npc_race->addItem(QStringLiteral("🛡️ Avrupa (EU)"), QStringLiteral("european"));
    lbl_npc_type = filter_label(QStringLiteral("Tür:"));
    cmb_npc_type = new QComboBox(npc_filter_frame);
    lbl_npc_gender = filter_label(QStringLiteral("Cinsiyet:"));
    cmb_npc_gender = new QComboBox(npc_filter_frame);
    cmb_npc_gender->addItem(QStringLiteral("Tümü"), QStringLiteral("all"));
    cmb_npc_gender->addItem(QStringLiteral("♂ Erkek (M)"), QStringLiteral("male"));
    cmb_npc_gender->addItem(QStringLiteral("♀ Kadın (F)"), QStringLiteral("female"));
    for (auto [caption, list] : {std::pair<QWidget*, QWidget*>{lbl_npc_deg, cmb_npc_degree}, {lbl_npc_race, cmb_npc_race},
                                 {lbl_npc_type, cmb_npc_type}, {lbl_npc_gender, cmb_npc_gender}}) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(8);
        pair->addWidget(caption);
        pair->addWidget(list);
        frow->addLayout(pair);
    }
    // Connected after the race and gender items are added: the first item put into an empty combo
    // box moves its index from -1 to 0 and emits this signal, which would run the handler before
    // the grid it rebuilds exists.
    for (QComboBox* c : {cmb_npc_degree, cmb_npc_race, cmb_npc_type, cmb_npc_gender})
        connect(c, &QComboBox::currentIndexChanged, this, &ShopTab::_on_npc_filter_changed);
    npc_filter_frame->hide();
    v->addWidget(npc_filter_frame);

    auto* body = new QHBoxLayout();
    body->setSpacing(10);
    npc_scroll = new QScrollArea(page);
    npc_scroll->setWidgetResizable(true);
    auto* host = new QWidget(npc_scroll);
    host->setObjectName(QStringLiteral("shop_grid_host"));
    host->setStyleSheet(QStringLiteral("QWidget#shop_grid_host { background: #080C16; }"));
    npc_grid = new QGridLayout(host);
    npc_grid->setContentsMargins(8, 8, 8, 8);
    npc_grid->setSpacing(8);
    npc_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    npc_scroll->setWidget(host);
    body->addWidget(npc_scroll, 3);
    auto [panel, det] = shop::make_detail_panel(
        page, {QStringLiteral("Gold"), QStringLiteral("#FACC15"), QStringLiteral("#854D0E"), QStringLiteral("#713F12")},
        [this] { _action_buy_npc_item(); }, [this] { _refresh_npc_detail(); });
    _npc_det = det;
    // Replaces the panel's standard 1..20 range for this page. The lower bound of 1 keeps a zero
    // quantity out of the total and the order.
    _npc_det.qty->setRange(1, 10000);
    body->addWidget(panel);
    v->addLayout(body, 1);

    // The grid keeps no filter state of its own: it calls these back, so each rebuild sees the
    // current filters and search text. The second lambda needs its written return type; without it
    // the lambda would return a copy, and the reference passed on would point to a destroyed
    // temporary.
    npc_cards = new shop::ShopGrid(
        npc_grid, GOLD, [this] { return passing_npc_entries(); },
        [this]() -> const std::optional<ShopEntry>& { return _npc_selected; },
        [this](const ShopEntry& e) { _select_npc_entry(e); }, this);
    // The search text is not stored in _npc_filters; passing_npc_entries reads it from the box at
    // rebuild time. That is why this handler has nothing to save and why the text survives a
    // change of city or shop.
    connect(txt_npc_search, &QLineEdit::textChanged, this, [this] { npc_cards->rebuild_later(); });

    _npc_walk_timer = new QTimer(this);
    // Created stopped. _start_npc_walk starts it and _end_npc_walk stops it, so a running walk is
    // checked once a second.
    _npc_walk_timer->setInterval(1000);
    connect(_npc_walk_timer, &QTimer::timeout, this, &ShopTab::_update_npc_proximity_ui);

    // These come last because the load fills the combo boxes, rebuilds through npc_cards and
    // refreshes the proximity display, which returns at once while the panel or the timer is
    // absent.
    _rebuild_npc_shop_buttons();
    _load_active_npc_catalog();
    return page;
}

// Moves to the first shop of the city, with fresh filters and no selection. The new NPC id has to
// be set before the two calls at the end: the button row uses it to decide which shop is checked,
// and the load uses it to pick the catalogue. For a key city_of does not know, the previous NPC id
// stays.
void ShopTab::_on_npc_city_selected(const QString& ckey) {
    _npc_active_city = ckey;
    if (const shop::City* c = shop::city_of(ckey)) _npc_active_id = qs(c->shops[0].npc_id);
    _npc_filters = shop::NpcFilters{};
    _npc_selected.reset();
    _rebuild_npc_shop_buttons();
    _load_active_npc_catalog();
}

void ShopTab::_rebuild_npc_shop_buttons() {
    // The old buttons leave the exclusive group first, since clear_layout deletes them later, from
    // the event loop; until then they would still take part in the group beside the new ones. The
    // map is emptied for the same reason, so it holds no pointer to a button about to go.
    for (auto& [id, b] : _npc_shop_buttons) _npc_shop_group->removeButton(b);
    shop::clear_layout(_npc_shop_layout);
    _npc_shop_buttons.clear();
    const shop::City* c = shop::city_of(_npc_active_city);
    if (!c) return;
    for (const shop::CityShop& s : c->shops) {
        const QString id = qs(s.npc_id);
        // Built again at each switch of town: the caption goes through the
        // text path, in the language shown.
        auto* b = choice_button(QString(), SHOP_BTN_QSS, this);
        set_source_text(b, SourceText(qs(s.label)));
        // setChecked does not emit clicked, so marking the active shop here does not load its
        // catalogue a second time.
        b->setChecked(id == _npc_active_id);
        connect(b, &QPushButton::clicked, this, [this, id] { _on_npc_shop_selected(id); });
        _npc_shop_group->addButton(b);
        _npc_shop_buttons[id] = b;
        _npc_shop_layout->addWidget(b);
    }
}

// The shop row is not rebuilt as it is for a city change: the city's shops are the same, and the
// exclusive group has already moved the check mark to the clicked button.
void ShopTab::_on_npc_shop_selected(const QString& npc_id) {
    _npc_active_id = npc_id;
    _npc_filters = shop::NpcFilters{};
    _npc_selected.reset();
    _load_active_npc_catalog();
}

// Reads the active NPC's catalogue and brings the page in line with it. The order matters: the
// category is settled before its buttons are made, and the filter controls may reset filters the
// new catalogue cannot satisfy, so the grid is rebuilt after both.
void ShopTab::_load_active_npc_catalog() {
    shop::NpcCatalog cat = shop::build_npc_catalog(_shop_data, _npc_active_id, shop::game_data_items());
    _npc_entries = std::move(cat.entries);
    bool known = false;
    for (const auto& [k, l] : cat.cats) known = known || k == _npc_filters.cat;
    // A stored category is kept if the new catalogue has it, otherwise the first one is taken.
    // With categories A and B, a stored B stays and a stored C becomes A; with no categories the
    // filter becomes an empty string.
    if (!known) _npc_filters.cat = cat.cats.empty() ? QString() : cat.cats.front().first;
    // The count is that of the whole catalogue, before category, filters and search, so it does
    // not follow what the grid shows.
    set_source_text(lbl_npc_active_info, SourceText(QStringLiteral("NPC: {1}  ({2} ürün)"),
                                                    {plain(cat.npc_name), plain(QString::number(_npc_entries.size()))}));
    _rebuild_npc_cat_buttons(cat.cats);
    _rebuild_npc_filter_controls();
    npc_cards->rebuild();
    _update_npc_proximity_ui();
}

void ShopTab::_rebuild_npc_cat_buttons(const std::vector<std::pair<QString, SourceText>>& cats) {
    for (auto& [k, b] : _npc_cat_buttons) _npc_cat_group->removeButton(b);
    shop::clear_layout(_npc_cat_layout);
    _npc_cat_buttons.clear();
    // One category offers no choice, so the row is hidden. The grid still filters correctly
    // because the load has already put that category, or an empty string, into _npc_filters.cat.
    if (cats.size() <= 1) {
        npc_cat_frame->hide();
        return;
    }
    npc_cat_frame->show();
    for (const auto& [key, label] : cats) {
        auto* b = choice_button(QString(), CAT_BTN_QSS, npc_cat_frame);
        b->setChecked(key == _npc_filters.cat);
        set_source_text(b, label);
        // The handler copies the key, since `cats` belongs to the catalogue that is local to the
        // load and is gone by the time a button is clicked.
        connect(b, &QPushButton::clicked, this, [this, k = key] { _on_npc_cat_selected(k); });
        _npc_cat_group->addButton(b);
        _npc_cat_buttons[key] = b;
        _npc_cat_layout->addWidget(b);
    }
    // clear_layout took the previous stretch out along with the buttons, so it is added again at
    // each rebuild to keep the buttons to the left.
    _npc_cat_layout->addStretch(1);
}

// The filter lists are left as they are: their options come from all of _npc_entries, not from one
// category, so a change of category cannot alter them.
void ShopTab::_on_npc_cat_selected(const QString& ckey) {
    _npc_filters.cat = ckey;
    npc_cards->rebuild();
}

void ShopTab::_rebuild_npc_filter_controls() {
    if (!npc_filter_frame) return;
    const shop::NpcFilterOptions o = shop::npc_filter_options(_npc_entries);
    // Selects the wanted value and reports whether that worked. If the filter is off or the value
    // is missing, the list goes to index 0, the unrestricted entry, and the caller resets the
    // stored filter to match, so list and filter agree. For example, a stored degree 7 in a
    // catalogue offering 8 and 9 gives -1 from findData, index 0 and a filter degree of 0.
    auto select = [](QComboBox* c, const QVariant& want, bool on) {
        const int at = on ? c->findData(want) : -1;
        c->setCurrentIndex(at >= 0 ? at : 0);
        return at >= 0;
    };
    {
        // Clearing, filling and selecting all emit currentIndexChanged. Unblocked, that would run
        // _on_npc_filter_changed on a half-filled list, overwriting the stored filters before they
        // are looked up and rebuilding the grid each time. Each list below is blocked for the same
        // reason, and the blocker ends with its scope.
        const QSignalBlocker block(cmb_npc_degree);
        cmb_npc_degree->clear();
        add_source_item(cmb_npc_degree, SourceText("Tüm Dereceler"), 0);
        for (std::int64_t d : o.degrees)
            add_source_item(cmb_npc_degree, SourceText(QStringLiteral("Degree {1} (D{1})"), {plain(QString::number(d))}),
                            QVariant::fromValue<qlonglong>(d));
        if (!select(cmb_npc_degree, QVariant::fromValue<qlonglong>(_npc_filters.degree), true)) _npc_filters.degree = 0;
    }
    {
        const QSignalBlocker block(cmb_npc_race);
        // The race list is fixed, so it is not refilled. Where the catalogue does not offer
        // several races the list is hidden below, and resetting the filter here keeps a hidden
        // choice from still removing cards.
        if (!select(cmb_npc_race, _npc_filters.race, o.multi_race)) _npc_filters.race = QStringLiteral("all");
    }
    {
        const QSignalBlocker block(cmb_npc_type);
        cmb_npc_type->clear();
        add_source_item(cmb_npc_type, SourceText("Tüm Türler"), QStringLiteral("all"));
        for (const QString& t : o.types) add_source_item(cmb_npc_type, SourceText(shop::npc_item_type_label(t)), t);
        if (!select(cmb_npc_type, _npc_filters.type, o.type_on())) _npc_filters.type = QStringLiteral("all");
    }
    {
        const QSignalBlocker block(cmb_npc_gender);
        if (!select(cmb_npc_gender, _npc_filters.gender, o.gender_on)) _npc_filters.gender = QStringLiteral("all");
    }
    lbl_npc_deg->setVisible(o.degree_on());
    cmb_npc_degree->setVisible(o.degree_on());
    lbl_npc_race->setVisible(o.multi_race);
    cmb_npc_race->setVisible(o.multi_race);
    lbl_npc_type->setVisible(o.type_on());
    cmb_npc_type->setVisible(o.type_on());
    lbl_npc_gender->setVisible(o.gender_on);
    cmb_npc_gender->setVisible(o.gender_on);
    // With no filter on, the whole frame is hidden as well, so it leaves no empty row above the
    // grid.
    npc_filter_frame->setVisible(o.degree_on() || o.multi_race || o.type_on() || o.gender_on);
}

// Reads all four lists whichever one changed, so the stored filters match the controls as a whole.
// A list with nothing current gives invalid data, which becomes degree 0 or "all", the values of
// the unrestricted entries.
void ShopTab::_on_npc_filter_changed() {
    _npc_filters.degree = cmb_npc_degree->currentData().toLongLong();
    auto data = [](QComboBox* c) {
        const QString s = c->currentData().toString();
        return s.isEmpty() ? QStringLiteral("all") : s;
    };
    _npc_filters.race = data(cmb_npc_race);
    _npc_filters.type = data(cmb_npc_type);
    _npc_filters.gender = data(cmb_npc_gender);
    npc_cards->rebuild();
}

// Returns copies and leaves _npc_entries complete, so loosening a filter or shortening the search
// needs no new catalogue load. The search text is turned into its key once per call rather than
// once per entry.
std::vector<ShopEntry> ShopTab::passing_npc_entries() {
    const QString q = txt_npc_search ? shop::search_key(txt_npc_search->text()) : QString();
    std::vector<ShopEntry> out;
    for (ShopEntry& e : _npc_entries)
        if (shop::npc_entry_passes(e, _npc_filters, q)) out.push_back(e);
    return out;
}

// The old choice is copied before it is overwritten, because restyle needs both: `before` for the
// card to unmark, and the new one, which the grid reads from _npc_selected through its callback.
void ShopTab::_select_npc_entry(const ShopEntry& entry) {
    const std::optional<ShopEntry> before = _npc_selected;
    _npc_selected = entry;
    _refresh_npc_detail();
    npc_cards->restyle(before);
}

// Runs on a selection and on a quantity change. The proximity refresh must come second:
// fill_detail enables the buy button for any entry, without regard to how far away the NPC is.
void ShopTab::_refresh_npc_detail() {
    shop::fill_detail(_npc_det, _npc_selected, GOLD);
    _update_npc_proximity_ui();
}

// ---- Locations, walking and buying --------------------------------------------------

void ShopTab::_load_npc_known_coords() {
    // The table is read on first need and then kept. A failed read leaves it empty, so the next
    // press of the walk button tries again.
    if (!_npc_known_coords.empty()) return;
    std::optional<bj::value> doc;
    QString error;
    // A failed read must not stop the walk: the exception becomes a text for the log, the table
    // stays empty, and _action_go_to_selected_npc goes on to the city centre.
    try {
        doc = hooks_.map_document ? hooks_.map_document() : ASSETS().read_json(QString::fromLatin1(shop::ORIG_MAP_REL));
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (error.isEmpty() && doc) {
        std::optional<shop::KnownCoords> table = shop::build_npc_known_coords(*doc, _shop_data, &error);
        if (table) {
            _npc_known_coords = std::move(*table);
            return;
        }
    }
    if (!error.isEmpty())
        log(SourceText(QStringLiteral("[!] NPC konumları okunamadı (orig_map.json): {1}"), {plain(text::plain_line(error))}));
}

// Empty means not connected or not among the entities known now, which is normal while she is far
// away; callers then use a stored position or treat the distance as unknown.
std::optional<Entity> ShopTab::_find_active_city_npc() const {
    if (!ws_) return std::nullopt;
    return shop::find_city_npc(ws_->entities, _shop_data, _npc_active_id);
}

void ShopTab::_show_npc_state(int state, std::optional<double> distance) {
    shop_ui::ProximityTexts t;
    t.near_guard = QStringLiteral("✅ NPC'nin yanındasınız — seçtiğiniz ürünü Gold ile satın alabilirsiniz.");
    t.near_buy = QStringLiteral("🛒 Satın Al (Gold)");
    t.walking_guard = SourceText(QStringLiteral("🚶 NPC'ye gidiliyor: {1}"), {plain(_npc_walking_label)});
    t.far_guard = QStringLiteral("⚠️ Satın alım için bu NPC'nin yanında olmalısınız");
    t.far_tail = QStringLiteral("Yukarıdaki '🚶 Seçili NPC'ye Git' butonunu kullanın.");
    t.go_idle = QStringLiteral("🚶 Seçili NPC'ye Git");
    t.go_idle_qss = _btn_go_npc_idle_qss;
    t.go_active_qss = _btn_go_active_qss;
    shop_ui::show_proximity(_npc_det, btn_go_npc, Proximity(state), distance,
                            _npc_selected.has_value() && !_npc_selected->id.isEmpty(), t);
}

// One step of the walk: measures the distance, re-aims once if needed, then decides between going
// on, arriving and giving up, and leaves the outcome in _npc_proximity for the display. It also
// runs without a walk, from the page's other refreshes, and then only tells near from far.
void ShopTab::_follow_npc_walk() {
    std::optional<double> distance;
    std::optional<Entity> npc;
    const bool up = connected();
    if (up && (npc = _find_active_city_npc())) {
        const Vector3& me = ws_->stats.position;
        distance = shop::ground_distance(npc->position.x, npc->position.z, me.x, me.z);
        // A walk aimed at a known position goes on to where the NPC
        // stands once it is in sight, even when that is already near:
        // the known position can lie farther from the NPC than the
        // shop serves, so stopping there would leave the purchase out
        // of reach.
        if (!_pending_go_npc_id.isEmpty() && _pending_go_npc_id == _npc_active_id) {
            // Cleared before the new walk order so that the re-aim happens once; otherwise every
            // later tick with the NPC in sight would send the order again.
            _pending_go_npc_id.clear();
            _walk(npc->position.x, npc->position.z);
        }
    }
    const bool near = distance && *distance <= NEAR_M;
    if (!_npc_walking_active) {
        _npc_proximity = {near ? Proximity::Near : Proximity::Far, distance};
        return;
    }
    // While the NPC is out of sight, progress is measured to the point being walked to. If neither
    // distance is known, as when disconnected, the verdict stays Going and the loss of the claim
    // is what ends the walk.
    std::optional<double> remaining = distance;
    if (!remaining && _npc_walking_target && up) {
        const Vector3& me = ws_->stats.position;
        remaining = shop::ground_distance(_npc_walking_target->first, _npc_walking_target->second, me.x, me.z);
    }
    // Arrived: inside the buy reach by a margin, or stopped short within it.
    bool arrived = distance && *distance <= CITY_ARRIVAL_M;
    if (!arrived) {
        using Verdict = shop::WalkProgress::Verdict;
        const Verdict verdict = remaining ? _npc_walk_progress.observe(now(), *remaining) : Verdict::Going;
        const bool watch_ended = verdict == Verdict::Stalled || verdict == Verdict::Overrun;
        // Stopping between CITY_ARRIVAL_M and NEAR_M counts as arrival, since the purchase is
        // already possible there. It needs the claim still held, because the stay takes that claim
        // over.
        if (watch_ended && near && _npc_walk_claim.held()) {
            arrived = true;
        } else if (watch_ended || !_npc_walk_claim.held()) {
            // The walk stopped getting nearer, passed its overall bound, or
            // lost the character (the connection ended, the claim ran out):
            // give it up.
            _end_npc_walk();
            log(SourceText(QStringLiteral("[🚶 Şehir NPC] NPC'ye ulaşılamadı: {1}"),
                           {plain(text::plain_line(_npc_walking_label))}));
            _npc_proximity = {near ? Proximity::Near : Proximity::Far, distance};
            return;
        } else if (verdict == Verdict::Progress) {
            // The claim is renewed on progress alone, for the time the watch still allows plus a
            // slack, so a walk that stops getting nearer does not hold the character indefinitely.
            _npc_walk_claim.extend(_npc_walk_progress.span_left(now()) + WALK_CLAIM_SLACK_S);
        }
    }
    // Both ways of arriving require a distance, and a distance is set only with the NPC found, so
    // `npc` holds a value here. The stay begins before _end_npc_walk, which clears _npc_walking_id
    // and releases the claim that the stay needs.
    if (arrived) {
        // The purchase is in reach: the walk's claim stays with her at the
        // NPC for the stay, then the hunt may have her back.
        _begin_stay(_npc_walk_claim, _npc_walking_id, _npc_walking_label, {npc->position.x, npc->position.z});
        _end_npc_walk();
        _npc_proximity = {Proximity::Near, distance};
        return;
    }
    _npc_proximity = {Proximity::Walking, remaining};
}

void ShopTab::_update_npc_proximity_ui() {
    if (!_npc_det.guard || !_npc_walk_timer) return;
    _follow_npc_walk();
    // The walk step above runs even when the tab is out of sight, as the walk has to be re-aimed,
    // renewed or ended regardless. Just the drawing is skipped, and display_stale_ records that
    // the panel is behind.
    if (!in_sight(this)) {
        display_stale_ = true;
        return;
    }
    _show_npc_state(int(_npc_proximity.state), _npc_proximity.distance);
}

// Clears the pending id too, so a later sighting of the NPC does not set her walking again. The
// label is left in place because _follow_npc_walk still logs it after this call.
void ShopTab::_end_npc_walk() {
    _npc_walking_active = false;
    _npc_walking_target.reset();
    _npc_walking_id.clear();
    _pending_go_npc_id.clear();
    _npc_walk_timer->stop();
    _npc_walk_claim.release();
}

// Starts a walk to (x, z) for the active NPC or re-aims the one under way. The caller must have
// checked the connection, since the position is read through ws_.
void ShopTab::_start_npc_walk(double x, double z, const QString& label) {
    // A second press during the walk to this NPC: the walk keeps its claim;
    // the same target is not sent twice, a better one re-aims it.
    const bool same_walk = _npc_walking_active && _npc_walk_claim.held() && _npc_walking_id == _npc_active_id;
    if (same_walk && _npc_walking_target == shop::GroundXZ{x, z}) return;
    if (!same_walk &&
        !_claim_shop_walk(_npc_walk_claim, label, shop::WalkProgress::STALL_S + WALK_CLAIM_SLACK_S, _npc_det.guard)) {
        // The caller may have set the pending id just before. Without a claim it has to go, or the
        // next proximity refresh that sees the NPC would send a walk order nobody granted.
        _pending_go_npc_id.clear();
        return;
    }
    _npc_walking_active = true;
    _npc_walking_id = _npc_active_id;
    _npc_walking_label = label;
    _npc_walking_target = shop::GroundXZ{x, z};
    // A re-aim of the same walk (a press once the NPC is in sight) keeps
    // its watch: the way so far counts, its bounds stay.
    if (!same_walk)
        _npc_walk_progress.start(now(), shop::ground_distance(x, z, ws_->stats.position.x, ws_->stats.position.z));
    _npc_walk_timer->start();
    _walk(x, z);
    log(SourceText(QStringLiteral("[🚶 Şehir NPC] Seçili NPC'ye gidiliyor: {1} ({2}, {3})"),
                   {plain(text::plain_line(label)), plain(text::fixed(x, 1)), plain(text::fixed(z, 1))}));
    // Shows the walking state at once instead of at the first timer tick a second later.
    _update_npc_proximity_ui();
}

// Picks the best target available: the NPC itself if in sight, else its position from the map
// table, else the centre of the city. The last two are approximate, so they set _pending_go_npc_id
// and _follow_npc_walk corrects the aim once the NPC appears.
void ShopTab::_action_go_to_selected_npc() {
    if (!connected()) {
        set_source_text(_npc_det.guard, SourceText("⚠️ NPC'ye gitmek için önce oyuna bağlanmalısınız."));
        return;
    }
    _load_npc_known_coords();
    const bj::object* npcs = json::as_object(json::get(_shop_data, "npcs"));
    // Held in a named variable because the string_view below points into its bytes.
    const QByteArray key = _npc_active_id.toUtf8();
    const bj::object* rec =
        npcs ? json::as_object(json::get(*npcs, std::string_view(key.constData(), std::size_t(key.size())))) : nullptr;
    const bj::value* nm = rec ? json::get(*rec, "name") : nullptr;
    const QString name = json::is_empty(nm) ? _npc_active_id : QString::fromStdString(json::text_of(nm));
    if (const std::optional<Entity> npc = _find_active_city_npc()) {
        _pending_go_npc_id.clear();
        _start_npc_walk(npc->position.x, npc->position.z, name);
        return;
    }
    // Looked up by id first, then by display name, both in lower case, so the table's keys have to
    // be lower case to be found.
    auto known = _npc_known_coords.find(_npc_active_id.toLower());
    if (known == _npc_known_coords.end()) known = _npc_known_coords.find(name.toLower());
    if (known != _npc_known_coords.end()) {
        _pending_go_npc_id = _npc_active_id;
        _start_npc_walk(known->second.first, known->second.second, name);
        return;
    }
    if (const shop::City* c = shop::city_of(_npc_active_city)) {
        _pending_go_npc_id = _npc_active_id;
        _start_npc_walk(c->centre_x, c->centre_z,
                        name + QStringLiteral(" (") + shop::title_case(qs(c->key)) + QLatin1Char(')'));
    }
}

void ShopTab::_action_buy_npc_item() {
    if (!_npc_selected || _npc_selected->id.isEmpty()) return;
    if (!connected()) {
        warn(QStringLiteral("Bağlantı Yok"), QStringLiteral("Satın alma yapabilmek için önce oyuna giriş yapmalısınız."));
        return;
    }
    if (_qty_refused(_npc_det)) return;
    // Entry, quantity and total are fixed here, so the balance check, the question and the order
    // sent all concern the same purchase even if the panel changes meanwhile. A price of 250 and a
    // quantity of 40 give a total of 10000; with 4000 gold the check below warns and reports a
    // shortage.
    const ShopEntry e = *_npc_selected;
    const std::int64_t qty = _npc_det.qty->value();
    const std::int64_t total = sat_mul(e.price, qty);
    // A price the data does not give is the server's to judge.
    auto short_of_gold = [&] {
        if (!e.price_known || covered_by(total, _gold)) return false;
        warn(QStringLiteral("Yetersiz Gold Bakiyesi"),
             SourceText(QStringLiteral("{1}\n\n{2}\n{3}\n{4}"),
                        {SourceText(QStringLiteral("Gold bakiyeniz yetersiz!")), shop_ui::item_line(e, qty),
                         SourceText(QStringLiteral("Gerekli Gold: {1}"), {plain(text::grouped(total))}),
                         SourceText(QStringLiteral("Mevcut Gold: {1}"), {plain(text::grouped(_gold))})}));
        return true;
    };
    // Built when called, not beforehand. Like the check above it captures locals by reference, so
    // it may be used only while this method is running. An unknown price is stated as such, not
    // shown as a total.
    auto question = [&] {
        return SourceText(QStringLiteral("{1}\n\n{2}\n{3}\n{4}\n\n{5}"),
                          {SourceText(QStringLiteral("Aşağıdaki ürünü NPC'den satın almak istediğinize emin misiniz?")),
                           SourceText(QStringLiteral("• Ürün: {1}"), {name_text(e)}),
                           SourceText(QStringLiteral("• Adet: {1}"), {plain(QString::number(qty))}),
                           SourceText(QStringLiteral("• Toplam Tutar: {1}"),
                                      {e.price_known ? SourceText(QStringLiteral("💰 {1} Gold"), {plain(text::grouped(total))})
                                                     : SourceText(QStringLiteral("Fiyat bilinmiyor"))}),
                           SourceText(QStringLiteral("Bu işlem geri alınamaz!"))});
    };
    // Measures afresh at each call, from the positions known at that moment, and gives no distance
    // when the connection or the NPC is gone.
    const auto city_npc_distance = [this]() -> std::optional<double> {
        const std::optional<Entity> npc = connected() ? _find_active_city_npc() : std::nullopt;
        if (!npc) return std::nullopt;
        const Vector3& me = ws_->stats.position;
        return shop::ground_distance(npc->position.x, npc->position.z, me.x, me.z);
    };
    if (!_purchase_confirmed(short_of_gold, QStringLiteral("🏪 Şehir NPC — Satın Alma Onayı"), question, _npc_active_id,
                             &_npc_det, [&] { return out_of_reach_line(city_npc_distance()); }))
        return;
    ws_->buy_supply_item(_npc_active_id, e.id, qty);
    _purchase_sent(_npc_active_id, e.id);
    // Back to 1 after sending, so another press does not carry over a large quantity.
    take_value(_npc_det.qty, 1);
}

}  // namespace orvex
