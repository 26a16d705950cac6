/*
 * Builds the pick-up filter page and answers the engine's questions from its state. Search field
 * and lists form a LootFilterInputs, which _apply_filters turns into the model's rows. Ticks, bulk
 * buttons, resets and stored records all end in the one map _rules, which the model shares by
 * reference and the pick-up and rule queries read. Changes to listed rows come back through the
 * model's dataChanged, which refreshes the summary and calls settings_changed. Under an empty list
 * that signal is missing, so some paths refresh by hand. The two bag switches also steer columns 6
 * and 7, their bulk buttons and the summary.
 */
#include "ui/tabs/loot/loot_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSet>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "ui/tabs/loot/loot_cell_delegate.h"
#include "ui/tabs/loot/loot_header_view.h"
#include "ui/tabs/loot/loot_summary_label.h"
#include "ui/message_box.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/wrapping_check_box.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

const char* const BASE_SHEET = "background-color: #080C16; color: #F8FAFC;";
// The disabled rule for buttons stands after the hover rule on purpose: between equally specific
// rules the later one wins.
const char* const PAGE_SHEET =
    "QLineEdit, QComboBox { font-size: 11px; font-weight: bold; background-color: #070B15; color: #F8FAFC;"
    " border: 1px solid #243556; border-radius: 4px; padding: 2px 6px; }"
    "QLineEdit:focus, QComboBox:focus { border: 1px solid #38BDF8; }"
    "QCheckBox { font-size: 11px; color: #F8FAFC; }"
    "QCheckBox::indicator:checked { background-color: #2563EB; border: 1px solid #2563EB; }"
    "QPushButton { background-color: #111C33; color: #F8FAFC; border: 1px solid #243556; border-radius: 4px;"
    " padding: 2px 8px; }"
    "QPushButton:hover { background-color: #1E3A8A; }"
    // A bulk button out of effect is greyed, never drawn as an enabled one.
    "QPushButton:disabled { background-color: #0D1424; color: #7C8BA1; border: 1px solid #1E293B; }"
    "QGroupBox { background-color: #0B101E; border: 1px solid #243556; border-radius: 6px; margin-top: 8px; }"
    "QGroupBox::title { color: #38BDF8; subcontrol-origin: margin; left: 10px; }"
    "QTableView { gridline-color: #1E293B; }";
// Set on the button itself, so it overrides the page's colours and border, while radius and
// padding still come from PAGE_SHEET.
const char* const SYNC_SHEET =
    "QPushButton { background-color: #14532D; border: 1px solid #22C55E; color: #F8FAFC; }"
    "QPushButton:hover { background-color: #166534; }";
const char* const SUMMARY_SHEET =
    "background-color: #0B101E; color: #94A3B8; border: 1px solid #243556; border-radius: 4px; padding: 4px 8px;";

// One bulk button: its caption, the rule key it writes (the same keys as
// LootItemTableModel::action_key), the value it writes and its object name.
struct Bulk {
    const char* text;
    const char* key;
    bool value;
    const char* name;
};
// Store and sell have an "on" button only. The page builder picks these two out by key, because
// they are greyed together with their bag switch.
constexpr Bulk BULK_DEFS[] = {
    {"🧍 +Karakter", "char", true, "btn_bulk_char_on"},  {"🧍 -Karakter", "char", false, "btn_bulk_char_off"},
    {"🐾 +Pet", "pet", true, "btn_bulk_pet_on"},         {"🐾 -Pet", "pet", false, "btn_bulk_pet_off"},
    {"🏦 +Depo", "store", true, "btn_bulk_store_on"},    {"💰 +Sat", "sell", true, "btn_bulk_sell_on"},
};

// Its caption wraps when the page is narrower than the rules' long lines.
QCheckBox* switch_box(QWidget* parent, const char* name, const char* text, bool on) {
    // The starting state is set here, before the caller connects any signal, so building the page
    // doesn't count as a change of settings.
    auto* b = new WrappingCheckBox(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setChecked(on);
    return b;
}

QComboBox* combo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setFixedHeight(28);
    return c;
}

QString combo_data_text(const QComboBox* c, const QString& dflt) {
    const QVariant d = c->currentData();
    // Returns the entry's data and not its caption, so the result doesn't depend on the language
    // shown. With no current entry, or one without data, the fallback is used.
    return d.isValid() && !d.isNull() ? d.toString() : dflt;
}

// The width of `text` in `font`. A text in a font always measures the same,
// and laying out the emoji of the labels (their colour glyphs are decoded
// anew on every layout) is most of what measuring costs, so each is
// measured once per process. Interface thread only.
int text_width(const QFont& font, const QFontMetrics& fm, const QString& text) {
    // `fm` must belong to `font`: the width is stored under the font's key, so a mismatched pair
    // would give wrong widths to every later caller. The table is never emptied and grows with
    // each new pair of font and text.
    static QHash<QString, int> widths;
    const QString key = font.key() + QLatin1Char('\n') + text;
    const auto it = widths.constFind(key);
    if (it != widths.constEnd()) return *it;
    const int w = fm.horizontalAdvance(text);
    widths.insert(key, w);
    return w;
}

}  // namespace

// Each source may be left empty. The catalogue and the icons then come from the game data, and an
// empty `ask` makes ask() open a message box.
LootTab::LootTab(VavUvoWsClient* ws, TabHooks hooks, QWidget* parent, Sources sources)
    : QWidget(parent),
      ws_(ws),
      hooks_(std::move(hooks)),
      catalog_(std::move(sources.catalog)),
      ask_(std::move(sources.ask)) {
    if (!catalog_) catalog_ = LootCatalog::load();
    LootItemTableModel::IconSource icons = std::move(sources.icons);
    if (!icons) icons = [](const QString& id) { return GAME_DATA().get_item_icon(id.toStdString(), 28); };
    // The catalogue has to exist by now, because the model takes pointers to its entries. The
    // model gets _rules by reference, so both sides work on the same map and nothing has to be
    // synchronised.
    _model = new LootItemTableModel(*catalog_, _rules, std::move(icons), this);
    _init_ui();
    // Comes after _init_ui, since the filter inputs are read from the widgets made there.
    _apply_filters();
}

LootTab::~LootTab() = default;

void LootTab::_init_ui() {
    // A subclass of QWidget paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QString::fromLatin1(BASE_SHEET));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(6);
    lay->addWidget(_create_pick_filter_page());
}

// Builds the page from top to bottom. Each widget gets its starting value before its signals are
// connected, and the model's dataChanged is connected last, so nothing done while building calls
// settings_changed.
QWidget* LootTab::_create_pick_filter_page() {
    // Made inside the tab: a page re-parented after its children exist would
    // have every child's style resolved twice.
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("page_pick_filter"));
    // The base colours as a rule of their own: bare declarations before the
    // rules would make the whole sheet one declaration list, and none of its
    // rules (the buttons' looks, enabled and not) would apply.
    page->setStyleSheet(QStringLiteral("QWidget { ") + QString::fromLatin1(BASE_SHEET) + QStringLiteral(" }") +
                        QString::fromLatin1(PAGE_SHEET));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(8);

    auto* gb = new QGroupBox(QStringLiteral("Genel Toplama Kuralları & Resmi Toplama Peti (Grab Pet)"), page);
    gb->setObjectName(QStringLiteral("gb_quick"));
    auto* grid = new QGridLayout(gb);
    grid->setContentsMargins(10, 12, 10, 8);
    grid->setVerticalSpacing(6);
    grid->setHorizontalSpacing(14);
    chk_gold = switch_box(gb, "chk_gold", "🪙 Altın Topla (Gold)", true);
    chk_sos = switch_box(gb, "chk_sos", "⭐ Mühürlü (Bronze/Silver/Gold)", true);
    chk_elixir = switch_box(gb, "chk_elixir", "✨ Elixir & Toz", true);
    chk_stones = switch_box(gb, "chk_stones", "💎 Simya Taşları", true);
    chk_pots = switch_box(gb, "chk_pots", "🧪 Pot & İksirler", true);
    chk_equip = switch_box(gb, "chk_equip", "⚔️ Normal Ekipman", false);
    chk_quest = switch_box(gb, "chk_quest", "📦 Pet & Diğer Eşyalar", true);
    chk_use_pet = switch_box(gb, "chk_use_pet", "🐾 Toplama Peti Aktif (Grab)", true);
    // The category switches decide only the drops the item table does not
    // list: they say so, and turning one off offers to untick the listed
    // items of its category, which follow their own rules.
    const struct {
        QCheckBox* box;
        const char* key;
    } categories[] = {{chk_sos, "sos"},   {chk_elixir, "elixir"}, {chk_stones, "stones"},
                      {chk_pots, "pots"}, {chk_equip, "equip"},   {chk_quest, "quest"}};
    for (const auto& c : categories) {
        // Taken before the caption is extended, so the question in _on_category_switched_off names
        // the category by its short caption.
        const SourceText label(c.box->text());
        set_source_text(c.box, SourceText(QStringLiteral("{1} (kendi kuralı olmayanlar)"), {label}));
        c.box->setToolTip(QStringLiteral(
            "Yalnızca tabloda kendi kuralı olmayan eşyalara bakar; tablodaki eşyalar kendi işaretlerine göre "
            "toplanır. Kapatınca bu kategorinin işaretlerini temizlemeyi sorar."));
        const QString key = QString::fromLatin1(c.key);
        // Uses clicked and not toggled: only a click by hand may ask about the marks. Loading a
        // record or applying the defaults goes through setChecked and asks nothing.
        connect(c.box, &QCheckBox::clicked, this, [this, key, label](bool on) {
            if (!on) _on_category_switched_off(key, label);
        });
    }
    QCheckBox* boxes[] = {chk_gold, chk_sos, chk_elixir, chk_stones, chk_pots, chk_equip, chk_quest, chk_use_pet};
    for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 1);  // the four share the width
    for (int i = 0; i < 8; ++i) {
        // Two rows of four: box 5 (chk_equip) lands in row 1, column 1.
        grid->addWidget(boxes[i], i / 4, i % 4);
        // toggled also fires for setChecked, so changes made by read_settings and apply_defaults
        // reach settings_changed as well.
        connect(boxes[i], &QCheckBox::toggled, this, [this] { settings_changed(); });
    }
    auto* row_pet_sync = new QHBoxLayout;
    row_pet_sync->setObjectName(QStringLiteral("row_pet_sync"));
    row_pet_sync->setSpacing(8);
    cmb_pet_scope = combo(gb, "cmb_pet_scope");
    cmb_pet_scope->setFixedHeight(26);
    // "own" must stay the first entry, because apply_defaults selects index 0. The settings record
    // and the pet settings use the entry's data, never its caption.
    cmb_pet_scope->addItem(QStringLiteral("Pet Kapsamı: Sadece Benim Eşyalarım (own)"), QStringLiteral("own"));
    cmb_pet_scope->addItem(QStringLiteral("Pet Kapsamı: Yerdeki Tüm Eşyalar (all)"), QStringLiteral("all"));
    connect(cmb_pet_scope, &QComboBox::currentIndexChanged, this, [this] { settings_changed(); });
    auto* btn_sync_pet = new QPushButton(QStringLiteral("🔄 Pet Filtresini Sunucuya Uygula (pet.settings)"), gb);
    btn_sync_pet->setObjectName(QStringLiteral("btn_sync_pet"));
    btn_sync_pet->setFixedHeight(26);
    btn_sync_pet->setStyleSheet(QString::fromLatin1(SYNC_SHEET));
    connect(btn_sync_pet, &QPushButton::clicked, this, [this] { _on_sync_pet_settings(); });
    row_pet_sync->addWidget(cmb_pet_scope);
    row_pet_sync->addWidget(btn_sync_pet);
    row_pet_sync->addStretch(1);
    grid->addLayout(row_pet_sync, 2, 0, 1, 4);
    box_sell_junk = switch_box(gb, "chk_sell_junk",
                               "💰 Filtrede 'Sat' işaretli eşyaları anında otomatik sat (inv.sell — şehir gerekmez)", false);
    box_sell_junk->setToolTip(QStringLiteral(
        "'Sat' işaretli eşyaları karakter nerede duruyorsa satar, 1,3 sn'de bir eşya. Mühürlü eşyalar ve koruma "
        "iksiri slotları satılmaz."));
    box_auto_bank = switch_box(gb, "chk_auto_bank", "🏦 Filtrede 'Depo' işaretli eşyaları otomatik depoya aktar", false);
    box_auto_bank->setToolTip(QStringLiteral(
        "'Depo' işaretli eşyaları yalnızca depo görevlisinin yanındayken depoya atar, oraya yürümez; 1,3 sn'de bir "
        "eşya. Koruma iksiri slotları kalır."));
    grid->addWidget(box_sell_junk, 3, 0, 1, 2);
    grid->addWidget(box_auto_bank, 3, 2, 1, 2);
    // Ticking "sell" by hand asks first; a stored record sets it quietly.
    connect(box_sell_junk, &QCheckBox::clicked, this, [this](bool on) { _on_sell_clicked(on); });
    // Both switches act through toggled, whoever changes them. When the sell question is answered
    // with No, unticking the box greys the column and its bulk button again by this same path.
    for (QCheckBox* b : {box_sell_junk, box_auto_bank})
        connect(b, &QCheckBox::toggled, this, [this] {
            _show_bag_switches_in_effect();
            settings_changed();
        });
    v->addWidget(gb);

    // The filter lists and the bulk buttons go onto a second line where
    // the page is narrower than their row (long words, wide emoji faces).
    auto* row_filter = new FlowLayout(nullptr, 6);
    row_filter->setObjectName(QStringLiteral("row_filter"));
    edt_search = new QLineEdit(page);
    edt_search->setObjectName(QStringLiteral("edt_search"));
    edt_search->setFixedHeight(28);
    edt_search->setPlaceholderText(
        QStringLiteral("🔍 Eşya adı veya ID ara (örn: sword, elixir, recovery, bronze)..."));
    cmb_category = combo(page, "cmb_category");
    // The categories carry their source caption as data, so filtering still works on the
    // untranslated text when the list shows another language. The text of the first entry is also
    // the fallback in filter_inputs and has to match it.
    cmb_category->addItem(QStringLiteral("Kategori: Tümü"), QStringLiteral("Kategori: Tümü"));
    for (const char* c : CATEGORY_LABELS) cmb_category->addItem(QString::fromUtf8(c), QString::fromUtf8(c));
    cmb_degree = combo(page, "cmb_degree");
    // -1 means no filter by degree and is also the fallback in filter_inputs. Entries 1 to 11
    // carry their own number, and 0 stands for items without a degree, which the table shows with
    // their level alone.
    cmb_degree->addItem(QStringLiteral("DG: Tümü"), -1);
    for (int d = 1; d <= 11; ++d) add_source_item(cmb_degree, SourceText(QStringLiteral("{1} DG"), {plain(QString::number(d))}), d);
    cmb_degree->addItem(QStringLiteral("DG Yok"), 0);
    cmb_race = combo(page, "cmb_race");
    cmb_race->addItem(QStringLiteral("Irk: Tümü"), QStringLiteral("all"));
    cmb_race->addItem(QStringLiteral("Çin (Chinese)"), QStringLiteral("chinese"));
    cmb_race->addItem(QStringLiteral("Avrupa (European)"), QStringLiteral("european"));
    cmb_race->addItem(QStringLiteral("Ortak"), QString(""));
    cmb_seal = combo(page, "cmb_seal");
    cmb_seal->addItem(QStringLiteral("Mühür: Tümü"), QStringLiteral("all"));
    for (const LabelPair& s : SEAL_LABELS) cmb_seal->addItem(QString::fromUtf8(s.label), QString::fromUtf8(s.key));
    cmb_action_filter = combo(page, "cmb_action_filter");
    // Apart from "all", the data are the rule keys also used by the bulk buttons and the check
    // columns.
    cmb_action_filter->addItem(QStringLiteral("Aksiyon: Tümü"), QStringLiteral("all"));
    cmb_action_filter->addItem(QStringLiteral("🧍 Karakterle Toplanan"), QStringLiteral("char"));
    cmb_action_filter->addItem(QStringLiteral("🐾 Petle Toplanan"), QStringLiteral("pet"));
    cmb_action_filter->addItem(QStringLiteral("🏦 Depoya Atılan"), QStringLiteral("store"));
    cmb_action_filter->addItem(QStringLiteral("💰 Satılan"), QStringLiteral("sell"));
    // The search has a row of its own: its placeholder and the five
    // filters would not share one row in every language.
    v->addWidget(edt_search);
    row_filter->addWidget(cmb_category, 1);
    for (QComboBox* c : {cmb_degree, cmb_race, cmb_seal, cmb_action_filter}) row_filter->addWidget(c);
    connect(edt_search, &QLineEdit::textChanged, this, [this] { _apply_filters(); });
    // The lists are connected only after they are filled, since adding the first entry already
    // changes the current index.
    for (QComboBox* c : {cmb_category, cmb_degree, cmb_race, cmb_seal, cmb_action_filter})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { _apply_filters(); });
    v->addLayout(row_filter);

    auto* row_bulk = new FlowLayout(nullptr, 6);
    row_bulk->setObjectName(QStringLiteral("row_bulk"));
    auto* bulk_label = new QLabel(QStringLiteral("Toplu Uygula (Listelenenlere):"), page);
    bulk_label->setObjectName(QStringLiteral("lbl_bulk"));
    bulk_label->setStyleSheet(QStringLiteral("color: #94A3B8; font-weight: bold;"));
    row_bulk->addWidget(bulk_label);
    for (const Bulk& b : BULK_DEFS) {
        auto* btn = new QPushButton(QString::fromUtf8(b.text), page);
        btn->setObjectName(QString::fromLatin1(b.name));
        btn->setFixedHeight(25);
        const QString key = QString::fromLatin1(b.key);
        const bool value = b.value;
        // Key and value are captured by copy, as the loop's locals are gone by the time the button
        // is clicked.
        connect(btn, &QPushButton::clicked, this, [this, key, value] { _apply_bulk_action(key, value); });
        row_bulk->addWidget(btn);
        // Remembered so that _show_bag_switches_in_effect can enable or grey the button along with
        // its switch.
        if (key == u"store") btn_bulk_store_ = btn;
        if (key == u"sell") btn_bulk_sell_ = btn;
    }
    auto* btn_reset = new QPushButton(QStringLiteral("♻️ Varsayılan"), page);
    btn_reset->setObjectName(QStringLiteral("btn_reset"));
    btn_reset->setFixedHeight(25);
    btn_reset->setToolTip(QStringLiteral("Listelenen eşyaları VavUVO varsayılan kurallarına döndürür"));
    connect(btn_reset, &QPushButton::clicked, this, [this] { _reset_filtered_defaults(); });
    row_bulk->addWidget(btn_reset);
    v->addLayout(row_bulk);

    tbl_items = new QTableView(page);
    tbl_items->setObjectName(QStringLiteral("tbl_items"));
    tbl_items->setHorizontalHeader(new LootHeaderView(Qt::Horizontal, tbl_items));
    // Hidden while the model is set: the header would measure its emoji
    // titles for a height that the style sheet's polish at the first show
    // measures again anyway.
    tbl_items->horizontalHeader()->hide();
    tbl_items->setModel(_model);
    tbl_items->setIconSize(QSize(28, 28));
    tbl_items->verticalHeader()->setVisible(false);
    tbl_items->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Leaves 6 px of room around the 28 px icons.
    tbl_items->verticalHeader()->setDefaultSectionSize(34);
    tbl_items->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl_items->setAlternatingRowColors(true);
    tbl_items->setSortingEnabled(false);
    // This only keeps text editors from opening. Ticks don't need an edit trigger: they reach the
    // model's setData with the check state role.
    tbl_items->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* h = tbl_items->horizontalHeader();
    // A mode for a single section can be set only once that section exists, so this has to follow
    // setModel. The name column takes the width left over, columns 1 to 3 are sized by
    // measure_columns, and the check columns stay at 86 px.
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c <= 7; ++c) h->setSectionResizeMode(c, QHeaderView::Fixed);
    for (int c = 4; c <= 7; ++c) h->resizeSection(c, 86);
    h->show();
    // The table doesn't take ownership of a delegate set for a column; having the table as parent
    // is what gets both deleted.
    auto* labels = new LootCellDelegate(tbl_items);
    for (int c = 0; c <= 3; ++c) tbl_items->setItemDelegateForColumn(c, labels);
    auto* checks = new LootCheckDelegate(tbl_items);
    for (int c = 4; c <= 7; ++c) tbl_items->setItemDelegateForColumn(c, checks);
    v->addWidget(tbl_items, 1);
    measure_columns();

    lbl_summary = new LootSummaryLabel(page);
    lbl_summary->setObjectName(QStringLiteral("lbl_summary"));
    lbl_summary->setStyleSheet(QString::fromLatin1(SUMMARY_SHEET));
    v->addWidget(lbl_summary);
    // Called once by hand, because the bag switches got their starting state before their signals
    // were connected. It needs the model, both boxes, the bulk buttons and the summary label, so
    // it can't move further up.
    _show_bag_switches_in_effect();

    // The one path by which ticks in the table and bulk changes reach the summary and the
    // settings. set_in_effect sends the same signal, so this also runs when a bag switch changes
    // while rows are listed.
    connect(_model, &QAbstractItemModel::dataChanged, this, [this] {
        _update_summary_bar();
        settings_changed();
    });
    return page;
}

// Sets columns 1 to 3 to the widest header or cell text over all five languages, so that a text
// fits whichever language is shown. It measures possible texts and not the listed rows, so
// filtering never changes the widths.
void LootTab::measure_columns() {
    // Font and language events can arrive before the table is built.
    if (!tbl_items) return;
    const QFont cell_font = tbl_items->font();
    const QFont head_font = tbl_items->horizontalHeader()->font();
    const QFontMetrics cell = tbl_items->fontMetrics();
    const QFontMetrics head = tbl_items->horizontalHeader()->fontMetrics();
    // Padding for both sides: a focus margin of 3 gives 2 * (3 + 1) + 12 = 20 px. The header's
    // padding is worked out the same way from its own margin, without the extra pixel.
    const int pad = 2 * (tbl_items->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tbl_items) + 1) + 12;
    const int head_pad = 2 * tbl_items->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, tbl_items) + 12;
    // The widest digit, for the degree and level figures.
    QChar wide = QLatin1Char('0');
    for (char d = '0'; d <= '9'; ++d)
        if (cell.horizontalAdvance(QLatin1Char(d)) > cell.horizontalAdvance(wide)) wide = QLatin1Char(d);
    // Turns a number into as many of the widest digit as it has digits: where 8 is the widest, 110
    // becomes "888". Measuring the maximum itself could come out too narrow, since "111" may take
    // less room than "98" would suggest. The lower bound of 1 keeps a minus sign from being
    // counted as a digit.
    const auto digits = [wide](int n) { return QString(QString::number(std::max(n, 1)).size(), wide); };
    const QString level = digits(catalog_->max_level());
    const SourceText dg_samples[] = {LootItemTableModel::degree_level_text(digits(catalog_->max_degree()), level),
                                     LootItemTableModel::degree_level_text(QString(), level)};
    // Indexed by table column minus 1. col[1] stays empty, because the texts of the degree and
    // level column come from dg_samples.
    QStringList col[3];
    col[0] << QString::fromUtf8(OTHER_CATEGORY);
    for (const char* c : CATEGORY_LABELS) col[0] << QString::fromUtf8(c);
    for (const LabelPair& s : SEAL_LABELS) col[2] << QString::fromUtf8(s.label);
    static const char* const LANGS[] = {"tr", "en", "ar", "vi", "es"};
    for (int i = 0; i < 3; ++i) {
        const int c = i + 1;
        // Each distinct text measured once: most labels read the same in
        // several languages.
        QSet<QString> heads, cells;
        const QString header = QString::fromUtf8(LootItemTableModel::HEADERS[c]);
        for (const char* lang : LANGS) {
            const QString code = QString::fromLatin1(lang);
            heads.insert(orvex::tr(header, code));
            for (const QString& t : col[i]) cells.insert(orvex::tr(t, code));
            // Only the degree and level column (table column 2) uses the samples.
            if (i == 1)
                for (const SourceText& t : dg_samples) cells.insert(orvex::render(t, code));
        }
        int w = 0;
        // Headers and cells have different fonts and padding, so they are measured apart and the
        // larger result wins.
        for (const QString& t : heads) w = std::max(w, text_width(head_font, head, t) + head_pad);
        for (const QString& t : cells) w = std::max(w, text_width(cell_font, cell, t) + pad);
        tbl_items->horizontalHeader()->resizeSection(c, w);
    }
}

void LootTab::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::LanguageChange) measure_columns();
}

void LootTab::on_theme_changed(bool) {
    if (auto* h = tbl_items ? qobject_cast<LootHeaderView*>(tbl_items->horizontalHeader()) : nullptr) h->forget_sections();
    // The model makes its brushes for the theme in force at the moment a cell is asked for.
    // Announcing a new layout with the same rows makes the view ask again, with no need to rebuild
    // the list.
    if (_model) Q_EMIT _model->layoutChanged();
    if (tbl_items) tbl_items->viewport()->update();
}

// ---- Filters, bulk actions, summary ------------------------------------------

LootFilterInputs LootTab::filter_inputs() const {
    // Each fallback equals the data of its list's first entry, so a list with nothing selected
    // filters nothing out.
    LootFilterInputs in;
    in.search = edt_search->text();
    in.category = combo_data_text(cmb_category, QStringLiteral("Kategori: Tümü"));
    const QVariant dg = cmb_degree->currentData();
    in.degree = dg.isValid() ? dg.toInt() : -1;
    in.race = combo_data_text(cmb_race, QStringLiteral("all"));
    in.seal = combo_data_text(cmb_seal, QStringLiteral("all"));
    in.action = combo_data_text(cmb_action_filter, QStringLiteral("all"));
    return in;
}

// Runs on changes to the search field and the lists, and once at construction, but not when a rule
// changes. A row unticked while the list is filtered by that action therefore stays listed until
// the next change of a filter.
void LootTab::_apply_filters() {
    if (!_model || !edt_search) return;
    LootFilterInputs in = filter_inputs();
    // A lengthened search looks only through the rows listed now.
    LootRows rows = last_filter_ && narrows(*last_filter_, in) ? filter_rows(_model->get_filtered(), _rules, in)
                                                               : filter_items(*catalog_, _rules, in);
    // Has to wait until the rows are made: the comparison above needs the previous inputs, and the
    // filtering still reads `in`.
    last_filter_ = std::move(in);
    _model->set_filtered(std::move(rows));
    _update_summary_bar();
}

void LootTab::_apply_bulk_action(const QString& key, bool value) {
    // Only listed rows are changed, so the filters decide how far a bulk button reaches, and an
    // empty list leaves the rules alone.
    if (_model->get_filtered().empty()) return;
    apply_bulk_action(_model->get_filtered(), _rules, key, value);
    // The rules were changed behind the model's back. This call repaints the check columns, and
    // through the dataChanged connection it also updates the summary and reports the change of
    // settings.
    _model->notify_all_changed();
}

void LootTab::_reset_filtered_defaults() {
    if (_model->get_filtered().empty()) return;
    // Like the bulk actions, this touches the listed rows only; rules of items hidden by the
    // filters stay.
    reset_listed(_model->get_filtered(), _rules);
    _model->notify_all_changed();
}

// ---- The bag pass's switches -----------------------------------------------------

bool LootTab::chk_sell_junk() const { return box_sell_junk->isChecked() && !sell_question_open_; }
bool LootTab::chk_auto_bank() const { return box_auto_bank->isChecked(); }

// Counts the stacks named in the sell question. Every bag slot counts once whatever its quantity,
// so the same item in three slots counts as three. Without a connection the result is 0.
int LootTab::sellable_stacks() const {
    if (!ws_) return 0;
    int n = 0;
    for (const auto& [slot, rec] : ws_->_iter_bag_items()) {
        // The id is preferred and the name is read only when there is none. A record with neither
        // can't be matched to a rule and is skipped.
        const QString id = qtext_of(json::first_non_empty(*rec, {"itemId", "id", "code"})).trimmed();
        const QString name = id.isEmpty() ? qtext_of(json::get(*rec, "name")).trimmed() : QString();
        if (id.isEmpty() && name.isEmpty()) continue;
        if (!get_item_rule(id.isEmpty() ? name : id).sell) continue;
        // Sealed items are left out even when their rule says sell, in line with the question's
        // text, which says they stay.
        if (VavUvoWsClient::is_seal_item(id, rec)) continue;
        ++n;
    }
    return n;
}

// Answers yes or no through the function given at construction, or else through a message box.
// There "No" is the default button and anything but "Yes" counts as a refusal, so pressing Enter
// or closing the box agrees to nothing.
bool LootTab::ask(const SourceText& title, const SourceText& text) {
    if (ask_) return ask_(title, text);
    return MsgBox::plain(QMessageBox::Question, this, title, text, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) == QMessageBox::Yes;
}

void LootTab::_on_sell_clicked(bool on) {
    // Switching off needs no consent; only a fresh tick is asked about.
    if (!on) return;
    const SourceText question(
        QStringLiteral("Çantadaki {1} yığın 'Sat' işaretli; karakter nerede duruyorsa birer birer satılırlar. Mühürlü "
                       "eşyalar ve koruma iksiri slotları kalır. Otomatik satış açılsın mı?"),
        {plain(QString::number(sellable_stacks()))});
    // The box is ticked already, but selling waits for the answer: the
    // engine's ticks run under the open question.
    sell_question_open_ = true;
    const bool yes = ask(SourceText(QStringLiteral("Otomatik Satış")), question);
    // Cleared before the box is unticked. No events are handled between these two lines, so the
    // engine can't run in the gap and see selling switched on after a No.
    sell_question_open_ = false;
    // setChecked sends toggled but not clicked, so this doesn't ask again, while the sell column
    // and the summary still follow.
    if (!yes) box_sell_junk->setChecked(false);
}

void LootTab::_on_category_switched_off(const QString& key, const SourceText& label) {
    // Taken from the whole catalogue and not from the listed rows, so agreeing also clears marks
    // on items the filters hide at the moment.
    const LootRows rows = switch_items(*catalog_, key);
    const int n = picked_up_count(rows, _rules);
    // With no item of the category marked for pick-up there is nothing to clear, so no question
    // appears.
    if (n == 0) return;
    const SourceText question(
        QStringLiteral("Bu anahtar yalnızca kendi kuralı olmayan eşyalara bakar. Toplanmak üzere işaretli {1} eşyanın "
                       "(\"{2}\") işaretleri de temizlensin mi?"),
        {plain(QString::number(n)), label});
    // A refusal keeps the marks, but the category switch stays off: it was changed by the click,
    // before the question.
    if (!ask(SourceText(QStringLiteral("Toplama Kuralları")), question)) return;
    // Only the two pick-up flags are cleared here. Store and sell say what happens to an item
    // already in the bag and aren't part of the question.
    apply_bulk_action(rows, _rules, u"char", false);
    apply_bulk_action(rows, _rules, u"pet", false);
    _model->notify_all_changed();
    // Looks doubled, as dataChanged already leads to both calls, but notify_all_changed sends
    // nothing while the list is empty. The rules may have changed all the same, because the rows
    // came from the catalogue.
    _update_summary_bar();
    settings_changed();
}

// Brings the table columns, the bulk buttons and the summary in line with the two bag switches. It
// reads the boxes anew each time, so it can be called at any moment once they exist.
void LootTab::_show_bag_switches_in_effect() {
    if (!_model || !box_sell_junk) return;
    const struct {
        QCheckBox* box;
        int column;
        QPushButton* bulk;
    } sw[] = {{box_auto_bank, 6, btn_bulk_store_}, {box_sell_junk, 7, btn_bulk_sell_}};
    for (const auto& s : sw) {
        // Reads the box itself and not chk_sell_junk(), so the sell column already shows as in
        // effect while the question is open, although selling still waits.
        const bool on = s.box->isChecked();
        _model->set_in_effect(s.column, on);
        if (!s.bulk) continue;
        s.bulk->setEnabled(on);
        // When the switch is on, the empty text takes away the reason shown before.
        set_source_text(s.bulk, on ? SourceText() : LootItemTableModel::not_in_effect_reason(s.column),
                        TextRole::ToolTip);
    }
    // Needed besides the dataChanged connection: set_in_effect sends no data signal when the list
    // is empty or the state is the same, yet the summary depends on the switches too.
    _update_summary_bar();
}

void LootTab::_update_summary_bar() {
    if (!lbl_summary) return;
    // Before the switches are built every action counts, as the columns do.
    const LootBagSwitches bag{!box_auto_bank || box_auto_bank->isChecked(), !box_sell_junk || box_sell_junk->isChecked()};
    // The total comes from the whole catalogue, and the other figures are worked out from the
    // listed rows, the rules and the bag switches.
    lbl_summary->set_summary(summarize(catalog_->size(), _model->get_filtered(), _rules, bag));
    // The figures written "—" say why in the tool tip, as their columns do.
    SourceText why;
    // With both switches off the two reasons are joined by a bar, with one off only its own is
    // shown, and with both on `why` stays empty and clears the tool tip.
    if (!bag.store && !bag.sell)
        why = SourceText(QStringLiteral("{1}  |  {2}"), {LootItemTableModel::not_in_effect_reason(6),
                                                         LootItemTableModel::not_in_effect_reason(7)});
    else if (!bag.store) why = LootItemTableModel::not_in_effect_reason(6);
    else if (!bag.sell) why = LootItemTableModel::not_in_effect_reason(7);
    set_source_text(lbl_summary, why, TextRole::ToolTip);
}

// ---- Engine decisions ----------------------------------------------------------

LootSwitches LootTab::switches() const {
    // A fresh snapshot of the boxes on every call. Nothing is cached, so the next decision follows
    // a click at once.
    LootSwitches s;
    s.gold = chk_gold->isChecked();
    s.sos = chk_sos->isChecked();
    s.elixir = chk_elixir->isChecked();
    s.stones = chk_stones->isChecked();
    s.pots = chk_pots->isChecked();
    s.equip = chk_equip->isChecked();
    s.quest = chk_quest->isChecked();
    s.use_pet = chk_use_pet->isChecked();
    return s;
}

bool LootTab::_has_active_grab_pet() const {
    // Points into the client's own state without copying it, so it may be used only within this
    // call. Null covers both a missing connection and a missing pet state, which is why the
    // connection is passed on separately below.
    const bj::object* state = ws_ && ws_->pet_state ? &*ws_->pet_state : nullptr;
    return has_active_grab_pet(chk_use_pet->isChecked(), ws_ != nullptr, state);
}

// The switches and the pet check are handed over as functions, so the decider reads them when it
// calls them and not beforehand.
bool LootTab::should_char_pickup(const Entity& drop) const {
    return decider_.should_char_pickup(
        drop, *catalog_, _rules, [this] { return switches(); }, [this] { return _has_active_grab_pet(); });
}

LootRule LootTab::get_item_rule(const QString& id_or_name) const {
    return orvex::get_item_rule(*catalog_, _rules, id_or_name);
}

bj::object LootTab::pet_pickup_settings() const {
    // One box feeds two fields, "pet_items" and "other". Several names here differ from the keys
    // of the settings record ("elixirs" and "elixir", "potions" and "pots", "equipment" and
    // "equip"), so the two lists can't be swapped for one another.
    const bool quest = chk_quest->isChecked();
    return bj::object{{"grab", chk_use_pet->isChecked()},
                      {"scope", to_json_string(combo_data_text(cmb_pet_scope, QStringLiteral("own")))},
                      {"gold", chk_gold->isChecked()},
                      {"sos", chk_sos->isChecked()},
                      {"elixirs", chk_elixir->isChecked()},
                      {"stones", chk_stones->isChecked()},
                      {"potions", chk_pots->isChecked()},
                      {"equipment", chk_equip->isChecked()},
                      {"pet_items", quest},
                      {"other", quest}};
}

void LootTab::_on_sync_pet_settings() {
    // Without a connection the button does nothing, and the request isn't kept for later.
    if (!ws_) return;
    ws_->send_pet_settings(pet_pickup_settings());
}

// ---- Settings record -------------------------------------------------------------

void LootTab::read_settings(settings::SectionReader& r) {
    struct Switch {
        const char* key;
        QCheckBox* box;
    };
    const Switch sw[] = {{"gold", chk_gold},     {"sos", chk_sos},   {"equip", chk_equip}, {"elixir", chk_elixir},
                         {"stones", chk_stones}, {"pots", chk_pots}, {"quest", chk_quest}, {"use_pet", chk_use_pet}};
    for (const Switch& s : sw) {
        // Starts from the present state, and the box is set only when the value could be read. A
        // missing or unreadable key leaves the switch as it is.
        bool on = s.box->isChecked();
        if (r.read_as(s.key, on, settings::stored_switch)) s.box->setChecked(on);
    }
    // A record from before the bag switches turns them off.
    for (const Switch& s : {Switch{"sell_junk", box_sell_junk}, Switch{"auto_bank", box_auto_bank}}) {
        bool on = false;
        // A missing key sets the box to `on`, which is still false here; a stored value is used
        // when it can be read. Since setChecked doesn't send clicked, a stored "sell" comes back
        // without the question.
        if (!r.has(s.key) || r.read_as(s.key, on, settings::stored_switch)) s.box->setChecked(on);
    }
    QString scope;
    if (r.read("pet_scope", scope)) {
        // A scope that isn't in the list gives -1, and the present choice stays.
        const int i = cmb_pet_scope->findData(scope);
        if (i >= 0) cmb_pet_scope->setCurrentIndex(i);
    }
    bj::object stored;
    // Only an object is accepted. For a missing key or another type have_rules is false, and the
    // method returns with the present rules untouched.
    const bool have_rules = r.read_as("item_rules", stored, [](const bj::value& v) -> std::optional<bj::object> {
        if (const bj::object* o = v.if_object()) return *o;
        return std::nullopt;
    });
    if (!have_rules) return;
    // The record replaces the rules and isn't merged into them. Items it doesn't name go back to
    // their defaults, and an empty object resets every item.
    _rules.clear();
    for (const auto& kv : stored) {
        const bj::object* rule = kv.value().if_object();
        // A single malformed entry is skipped without losing the rest.
        if (!rule) continue;
        LootRule lr{json::truthy(rule->if_contains("char")), json::truthy(rule->if_contains("pet")),
                    json::truthy(rule->if_contains("store")), json::truthy(rule->if_contains("sell"))};
        _rules.insert_or_assign(to_qstring(std::string_view(kv.key().data(), kv.key().size())), lr);
    }
    // The summary is refreshed separately below, because this sends nothing while no row is
    // listed.
    _model->notify_all_changed();
    _update_summary_bar();
}

void LootTab::write_settings(settings::SectionWriter& w) const {
    // The keys have to match those in read_settings. A key renamed on one side only would be taken
    // for missing at the next load.
    w.put("gold", chk_gold->isChecked());
    w.put("sos", chk_sos->isChecked());
    w.put("equip", chk_equip->isChecked());
    w.put("elixir", chk_elixir->isChecked());
    w.put("stones", chk_stones->isChecked());
    w.put("pots", chk_pots->isChecked());
    w.put("quest", chk_quest->isChecked());
    w.put("use_pet", chk_use_pet->isChecked());
    w.put("sell_junk", box_sell_junk->isChecked());
    w.put("auto_bank", box_auto_bank->isChecked());
    w.put("pet_scope", combo_data_text(cmb_pet_scope, QStringLiteral("own")));
    bj::object custom;
    for (const auto& [id, rule] : _rules) {
        const LootItem* e = catalog_->by_id(id);
        // Only rules that differ from the catalogue's default are written, so a tick set and taken
        // off again leaves nothing in the record. Reading clears the map first, so a left-out item
        // comes back with its default. Rules whose id isn't in the catalogue have no default to
        // compare with and are kept.
        if (e && e->default_rule == rule) continue;
        custom[to_json_string(id)] =
            bj::object{{"char", rule.char_}, {"pet", rule.pet}, {"store", rule.store}, {"sell", rule.sell}};
    }
    w.put("item_rules", bj::value(std::move(custom)));
}

// Repeats the starting states given in _create_pick_filter_page; a default changed there has to be
// changed here too.
void LootTab::apply_defaults() {
    chk_gold->setChecked(true);
    chk_sos->setChecked(true);
    chk_elixir->setChecked(true);
    chk_stones->setChecked(true);
    chk_pots->setChecked(true);
    chk_equip->setChecked(false);
    chk_quest->setChecked(true);
    chk_use_pet->setChecked(true);
    box_sell_junk->setChecked(false);
    box_auto_bank->setChecked(false);
    cmb_pet_scope->setCurrentIndex(0);
    // An empty map means that every item follows its catalogue default. This reaches all items,
    // unlike _reset_filtered_defaults, which covers the listed ones.
    _rules.clear();
    _model->notify_all_changed();
    // Keeps the summary right when no row is listed and the model therefore sent no signal.
    _update_summary_bar();
}

}  // namespace orvex
