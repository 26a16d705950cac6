// The match board page ("Parti Eşleşme (Party Match)"): the filter row,
// the actions row, the table of one page and the paging bar. A board is
// taken apart and normalised by match_board.h; the table's rows keep the
// filter's order (sorting stays off after the first render), its items are
// reused, and it keeps out of the window's language pass: its fixed words
// go through `tr` and are written again after a language switch.

#include <QCheckBox>
#include <algorithm>
#include <cmath>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "ui/row_cap.h"
#include "ui/tabs/party/allowed_players.h"
#include "ui/tabs/party/match_board.h"
#include "ui/tabs/party/numeric_table_item.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/widgets/elided_cells.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/row_select.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The selectors name the frame match_filters, so the object name set in _create_party_match_page
// has to stay the same or the whole row loses its look. Labels, combo boxes, line edits and check
// boxes are styled here by type. The push buttons in the same frame are not covered and bring a
// sheet of their own through styled().
const char* const FILTER_STYLE =
    "QFrame#match_filters { background: #111827; border: 1px solid #1F2937; border-radius: 6px; padding: 4px; }"
    "QFrame#match_filters QLabel { color: #CBD5E1; font-size: 11px; font-weight: bold; }"
    "QFrame#match_filters QComboBox, QFrame#match_filters QLineEdit { background: #1E293B; border: 1px solid #334155; "
    "border-radius: 4px; color: #F8FAFC; padding: 3px 6px; min-height: 22px; }"
    "QFrame#match_filters QCheckBox { color: #CBD5E1; font-size: 11px; }";

// Hands the same button back so that creation, naming and styling fit into one expression at the
// call. Name and sheet are read as Latin-1, which suits identifiers and CSS; the button's visible
// text carries Turkish letters and symbols and is therefore given to the constructor as a
// QStringLiteral instead.
QPushButton* styled(QPushButton* b, const char* name, const char* style) {
    b->setObjectName(QLatin1String(name));
    b->setStyleSheet(QLatin1String(style));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The cell values of one entry at position p (counted from 1).
// The advert's texts are the server's: each one plain line of its bound (a
// name's; the title a text's), the whole of a cut one kept for its tip.
struct MatchCells {
    QString id;
    // The number that goes into the first column's sort value, kept apart from the shown text so
    // that 9 comes before 10.
    double id_sort = 0.0;
    SourceText title;  // the advert's own title, or ours for one without
    // The uncut title for the cell's tip, stored under WHOLE_TEXT_ROLE when the row is written.
    QVariant title_whole;
    SourceText::Arg leader = plain(QString());
    QVariant leader_whole;
    qint64 count = 1;
    // Together with count this decides the full or open state of the row: count >= max is full.
    qint64 max = 8;
    QString min_lvl;
    QString max_lvl;
    // The lower level as a number, because the level cell shows a range as text and could not be
    // ordered by it.
    double min_sort = 1.0;
    bool exp = true;
    bool item = true;
    QString purpose;
};


// The board's own purposes are translated; one the server invents shows as
// it came, capitalised.
SourceText purpose_label(const QString& p) {
    // The match is exact and case-sensitive, so "hunt" gets the translated label while "HUNT"
    // falls through to the last line and appears as "Hunt". There the first letter is raised and
    // the rest lowered: "BOSS RUN" becomes "Boss run". An empty purpose is passed on as it is.
    if (p == QLatin1String("hunt")) return SourceText("Kasma (Hunt)");
    if (p == QLatin1String("quest")) return SourceText("Görev (Quest)");
    if (p == QLatin1String("trade")) return SourceText("Kervan (Trade)");
    if (p == QLatin1String("pvp")) return SourceText("PvP / Kale");
    return as_given(text::shown_line(p.isEmpty() ? p : p.left(1).toUpper() + p.mid(1).toLower()));
}

MatchCells cells_of(const bj::object& e, int p) {
    MatchCells c;
    const bj::value* id = json::get(e, "id");
    // An advert without an id is numbered by its place in the filtered list, so the cell is not
    // blank. That number is for display: it does not go into the row's record, and record_id
    // therefore finds nothing for such a row and the selection is not carried over to it.
    if (!id || id->is_null()) {
        c.id = QString::number(p);
        c.id_sort = p;
    } else {
        const QString given = qtext_of(id);
        // An id made of digits sorts by its value; any other text sorts by the entry's position.
        // With p = 12, "305" gives 305 and "A7" gives 12.
        c.id_sort = text::is_digits(QStringView(given)) ? given.toDouble() : double(p);
        c.id = text::shown_line(given);
    }
    const bj::value* title = json::get(e, "title");
    const QString title_text = title && !title->is_null() ? qtext_of(title) : QString();
    // A missing or null title is replaced by a translatable "Parti #{1}" built from the id worked
    // out above, which is why the id comes first. A title that is present goes in as given, so the
    // language switch does not touch the player's words.
    c.title = title && !title->is_null() ? as_given(text::shown_line(title_text, text::SHOWN_TEXT_CHARS))
                                         : SourceText(QStringLiteral("Parti #{1}"), {plain(c.id)});
    c.title_whole = whole_for_tip(title_text, text::SHOWN_TEXT_CHARS);
    const bj::value* leader = json::first_present(e, {"leader", "leaderName"});
    // The two branches differ in kind on purpose: a name from the server is plain text and stays
    // as it is, while the word for an unknown leader is a SourceText of its own and follows the
    // language. The whole name is kept for the tip just when there is a name.
    c.leader = leader ? SourceText::Arg(plain(text::shown_line(qtext_of(leader)))) : SourceText::Arg(SourceText("Bilinmeyen"));
    if (leader) c.leader_whole = whole_for_tip(qtext_of(leader));
    c.count = party::whole_number(json::first_present(e, {"membersCount", "count"})).value_or(1);
    const bj::value* es = json::get(e, "expShare");
    // An advert that does not mention a sharing rule counts as sharing; one that does is read by
    // its truth value. The EXP rule has to be known before the capacity below, which depends on
    // it.
    c.exp = !es || json::truthy(es);
    const bj::value* is = json::get(e, "itemShare");
    c.item = !is || json::truthy(is);
    const bj::value* max = json::first_non_empty(e, {"maxMembers", "max"});
    // A capacity the advert does not give as a whole number follows from the EXP rule: 8 with
    // sharing, 4 without. An advert with free EXP, 4 members and no capacity thus shows "4 / 4"
    // and counts as full, while the same advert with shared EXP shows "4 / 8" and is open.
    c.max = party::whole_number(max).value_or(c.exp ? 8 : 4);
    const bj::value* lo = json::first_present(e, {"minLvl", "minLevel"});
    const bj::value* hi = json::first_present(e, {"maxLevel", "maxLvl"});
    // The shown limits keep the server's text and fall back to 1 and 80 when the advert has none.
    // The sort value is read separately from the same lower limit, so a limit that is not a whole
    // number is still displayed as sent and sorts as level 1.
    c.min_lvl = lo ? text::shown_line(qtext_of(lo)) : QStringLiteral("1");
    c.max_lvl = hi ? text::shown_line(qtext_of(hi)) : QStringLiteral("80");
    c.min_sort = double(party::whole_number(lo).value_or(1));
    const bj::value* pur = json::get(e, "purpose");
    c.purpose = pur && !pur->is_null() ? qtext_of(pur) : QStringLiteral("hunt");
    return c;
}

// The text id a row's record gives ("matchId", else "id"); empty: none.
QString record_id(const QTableWidgetItem* it) {
    // Reads the record that _render_match_table puts on the item of column 0, so callers must pass
    // that column's item. No item, or one without a record, gives an empty text, which callers
    // take as "no id".
    if (!it) return {};
    const QVariantMap rec = it->data(Qt::UserRole).toMap();
    if (rec.isEmpty()) return {};
    if (rec.contains(QStringLiteral("matchId"))) return rec.value(QStringLiteral("matchId")).toString();
    return rec.value(QStringLiteral("id")).toString();
}

// The board's columns: the title takes what is left; the sharing rules and
// the purpose, the longest words, keep their title's width and elide the
// rest (the whole text in the cell's tip); the others fit their contents.
// The leader's column fits its names up to a name column's bound
// (fit_column_within).
QHeaderView::ResizeMode match_column_mode(int column) {
    // Used both when the page is built and after a render has fixed the columns for writing, so a
    // changed mode belongs here and not at either call.
    if (column == 1) return QHeaderView::Stretch;
    return (column >= 5 && column <= 7) || column == 2 ? QHeaderView::Interactive : QHeaderView::ResizeToContents;
}

QString selected_id(const QTableWidget* t) {
    // currentRow() is -1 when the table has no current cell; that, and a row whose advert has no
    // id, both come back as an empty text.
    const int row = t->currentRow();
    return row < 0 ? QString() : record_id(t->item(row, 0));
}

}  // namespace

QWidget* PartyTab::_create_party_match_page() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    // Narrow margins: the board's nine titles (each with room for the sort
    // mark until the first render) take all the width of the default window.
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(8);

    auto* filters = new QFrame(page);
    filters->setObjectName(QStringLiteral("match_filters"));
    filters->setStyleSheet(QLatin1String(FILTER_STYLE));
    auto* fl = new QVBoxLayout(filters);
    fl->setContentsMargins(6, 6, 6, 6);
    fl->setSpacing(6);
    // Each caption stays with its field; the fields go onto a further line
    // where the page is narrower than they are side by side.
    auto* first = new FlowLayout(nullptr, 6);
    // Captures the flow layout by reference and adds one caption and field as a single item, so a
    // line break falls between pairs. The stretch decides how the width is shared: the search box
    // asks for 2, the two combo boxes for 1 apiece.
    const auto captioned = [&](QLabel* caption, QWidget* field, int stretch) {
        auto* pair = new QHBoxLayout();
        pair->setSpacing(6);
        pair->addWidget(caption);
        pair->addWidget(field, 1);
        first->addLayout(pair, stretch);
    };
    txt_match_filter = new QLineEdit(filters);
    txt_match_filter->setObjectName(QStringLiteral("txt_match_filter"));
    txt_match_filter->setPlaceholderText(QStringLiteral("Başlık veya lider adına göre filtrele..."));
    captioned(new QLabel(QStringLiteral("🔍 Ara:"), filters), txt_match_filter, 2);
    cmb_filter_lvl = new QComboBox(filters);
    cmb_filter_lvl->setObjectName(QStringLiteral("cmb_filter_lvl"));
    // The position of an item is what _apply_match_filter hands on as level_band, because the
    // texts change with the language. Inserting or moving an item therefore changes the meaning of
    // the following ones and has to be matched in the board's filter.
    cmb_filter_lvl->addItems({QStringLiteral("Tüm Seviyeler"), QStringLiteral("Benim Seviyem (±10)"),
                              // A range reads low to high in right-to-left text too.
                              text::ltr_isolate(QStringLiteral("1 - 20")), text::ltr_isolate(QStringLiteral("21 - 40")),
                              text::ltr_isolate(QStringLiteral("41 - 60")), text::ltr_isolate(QStringLiteral("61 - 80"))});
    captioned(new QLabel(QStringLiteral("Seviye:"), filters), cmb_filter_lvl, 1);
    cmb_filter_mode = new QComboBox(filters);
    cmb_filter_mode->setObjectName(QStringLiteral("cmb_filter_mode"));
    // As with the levels, the item's index is the value: it becomes share_mode, so the order of
    // these three is fixed by the filter that reads it.
    cmb_filter_mode->addItems(
        {QStringLiteral("Tümü"), QStringLiteral("Yalnızca EXP Paylaşımlı"), QStringLiteral("Yalnızca Serbest EXP")});
    captioned(new QLabel(QStringLiteral("Paylaşım:"), filters), cmb_filter_mode, 1);
    fl->addLayout(first);
    // The rest on a row of its own: one row of all the filters is wider
    // than the page in most languages.
    auto* row1 = new QHBoxLayout();
    row1->setSpacing(6);
    chk_filter_empty_only = new QCheckBox(QStringLiteral("Yalnızca Boş Yeri Olanlar"), filters);
    chk_filter_empty_only->setObjectName(QStringLiteral("chk_filter_empty_only"));
    row1->addWidget(chk_filter_empty_only);
    row1->addWidget(new QLabel(QStringLiteral("Sırala:"), filters));
    cmb_sort_by = new QComboBox(filters);
    cmb_sort_by->setObjectName(QStringLiteral("cmb_sort_by"));
    // A choice is a label, a sort key and a direction. Key and direction travel as a two-element
    // list in the item's data, which _apply_match_filter unpacks, so unlike the other filters
    // these entries can be reordered freely apart from the first, which is the one in force at the
    // start.
    const std::tuple<const char*, const char*, bool> sorts[] = {
        {"Parti No (1 -> 9)", "id", true},           {"Parti No (9 -> 1)", "id", false},
        {"Boş Slot (Çoktan Aza)", "empty", false},   {"Üye Sayısı (Çoktan Aza)", "count", false},
        {"Seviye (Düşük -> Yüksek)", "lvl_asc", true}, {"Seviye (Yüksek -> Düşük)", "lvl_desc", false},
        {"Durum (Açık Partiler Önce)", "status", true}};
    for (const auto& [text, key, asc] : sorts)
        cmb_sort_by->addItem(QString::fromUtf8(text), QVariantList{QString::fromUtf8(key), asc});
    row1->addWidget(cmb_sort_by, 1);
    row1->addStretch(1);
    fl->addLayout(row1);

    auto* row2 = new FlowLayout(nullptr, 6);
    btn_match_refresh = styled(new QPushButton(QStringLiteral("Listeyi Yenile"), filters), "btn_match_refresh",
                               "QPushButton { background: #1E293B; color: #38BDF8; font-weight: bold; border: 1px "
                               "solid #38BDF8; padding: 5px 12px; border-radius: 4px; } QPushButton:hover { "
                               "background: #0369A1; color: white; }");
    btn_match_join = styled(new QPushButton(QStringLiteral("Partiye Katıl / Başvur"), filters), "btn_match_join",
                            "QPushButton { background: #1D4ED8; color: white; font-weight: bold; border: 1px solid "
                            "#3B82F6; padding: 5px 14px; border-radius: 4px; } QPushButton:hover { background: "
                            "#1E40AF; }");
    btn_match_register = styled(new QPushButton(QStringLiteral("+ İlan Aç (Party Match)"), filters),
                                "btn_match_register",
                                "QPushButton { background: #097456; color: white; font-weight: bold; border: 1px "
                                "solid #10B981; padding: 5px 12px; border-radius: 4px; } QPushButton:hover { "
                                "background: #0C725A; }");
    btn_match_unregister = styled(new QPushButton(QStringLiteral("İlanımı Kaldır"), filters), "btn_match_unregister",
                                  "QPushButton { background: #475569; color: white; font-weight: bold; border: 1px "
                                  "solid #64748B; padding: 5px 12px; border-radius: 4px; } QPushButton:hover { "
                                  "background: #DC2626; border-color: #EF4444; }");
    // The list's buttons at the left, the advert's at the right; the two
    // groups one under the other where the page is too narrow for both.
    auto* list_buttons = new QHBoxLayout();
    list_buttons->setSpacing(6);
    list_buttons->addWidget(btn_match_refresh);
    list_buttons->addWidget(btn_match_join);
    list_buttons->addStretch(1);
    auto* advert_buttons = new QHBoxLayout();
    advert_buttons->setSpacing(6);
    advert_buttons->addWidget(btn_match_register);
    advert_buttons->addWidget(btn_match_unregister);
    row2->addLayout(list_buttons, 1);
    row2->addLayout(advert_buttons, 0);
    fl->addLayout(row2);
    lay->addWidget(filters);

    table_match = new QTableWidget(0, 9, page);
    table_match->setObjectName(QStringLiteral("table_match"));
    // The window's language pass skips these cells, since adverts hold players' own words;
    // retranslate_tables writes the fixed words again by rendering the table.
    table_match->setProperty(NO_I18N_CELLS_PROP, true);
    table_match->setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("Parti Başlığı"),
                                            QStringLiteral("Lider"), QStringLiteral("Kişi"),
                                            QStringLiteral("Seviye Aralığı"), QStringLiteral("EXP Dağıtımı"),
                                            QStringLiteral("Eşya Dağıtımı"), QStringLiteral("Amaç"),
                                            QStringLiteral("Durum")});
    // The 9 here, in the table's constructor, in the header labels and in the two loops of
    // _render_match_table is the same column count, and the cell writes there address columns by
    // number. A new column has to be added in all of these places.
    for (int c = 0; c < 9; ++c) table_match->horizontalHeader()->setSectionResizeMode(c, match_column_mode(c));
    fit_column_within(table_match, 2);
    // Fitting measures the rows in sight and 100 more, not every row of a
    // board shown whole ("all" a page).
    table_match->horizontalHeader()->setResizeContentsPrecision(100);
    table_match->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_match->setSelectionMode(QAbstractItemView::SingleSelection);
    table_match->setAlternatingRowColors(true);
    table_match->verticalHeader()->setVisible(false);
    table_match->setEditTriggers(QAbstractItemView::NoEditTriggers);  // every render rewrites the cells
    table_match->setSortingEnabled(true);
    table_match->horizontalHeader()->setSortIndicatorShown(true);
    // The mark on column 0, ascending, agrees with the first choice of cmb_sort_by, which sorts by
    // id upwards.
    table_match->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    table_match->setStyleSheet(QStringLiteral(
        "QTableWidget { gridline-color: #1E293B; border: 1px solid #1E293B; border-radius: 4px; } "
        "QTableWidget::item { padding: 4px 6px; } QHeaderView::section { background: "
        "#1E293B; color: #94A3B8; font-weight: bold; padding: 5px 2px; border: 1px solid #0F172A; }"));
    lay->addWidget(table_match);
    lbl_match_cut = make_cut_label(page);
    lay->addWidget(lbl_match_cut);

    auto* paging = new QFrame(page);
    paging->setStyleSheet(QStringLiteral(
        "QFrame { background: #111827; border: 1px solid #1F2937; border-radius: 6px; padding: 2px 6px; }"));
    // The pager on the left, the board's summary taking the rest of the
    // line; the summary goes under the pager when the line is too short
    // for both.
    auto* bar = new FlowLayout(paging, 6);
    bar->setContentsMargins(4, 2, 4, 2);
    auto* pl = new QHBoxLayout;
    pl->setSpacing(6);
    bar->addLayout(pl);
    const char* side = "QPushButton { background: #1E293B; color: #94A3B8; font-size: 11px; border: 1px solid #334155; "
                       "border-radius: 4px; padding: 3px; } QPushButton:hover { background: #334155; color: #FFFFFF; } "
                       "QPushButton:disabled { background: #111827; color: #8491A7; border-color: #1E293B; }";
    const char* step = "QPushButton { background: #1E293B; color: #38BDF8; font-weight: bold; font-size: 11px; border: "
                       "1px solid #0284C7; border-radius: 4px; padding: 3px; } QPushButton:hover { background: "
                       "#0369A1; color: white; } QPushButton:disabled { background: #111827; color: #8491A7; "
                       "border-color: #1E293B; }";
    btn_page_first = styled(new QPushButton(QStringLiteral("⏮ İlk"), paging), "btn_page_first", side);
    btn_page_prev = styled(new QPushButton(QStringLiteral("◀ Önceki"), paging), "btn_page_prev", step);
    lbl_page_info = new QLabel(QStringLiteral("Sayfa 1 / 1"), paging);
    lbl_page_info->setObjectName(QStringLiteral("lbl_page_info"));
    lbl_page_info->setStyleSheet(QStringLiteral("color: #F8FAFC; font-weight: bold; font-size: 11px; padding: 0 4px;"));
    btn_page_next = styled(new QPushButton(QStringLiteral("Sonraki ▶"), paging), "btn_page_next", step);
    btn_page_last = styled(new QPushButton(QStringLiteral("Son ⏭"), paging), "btn_page_last", side);
    pl->addWidget(btn_page_first);
    pl->addWidget(btn_page_prev);
    pl->addWidget(lbl_page_info);
    pl->addWidget(btn_page_next);
    pl->addWidget(btn_page_last);
    pl->addSpacing(10);
    auto* size_caption = new QLabel(QStringLiteral("Sayfa Başı:"), paging);
    size_caption->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px;"));
    pl->addWidget(size_caption);
    cmb_page_size = new QComboBox(paging);
    cmb_page_size->setObjectName(QStringLiteral("cmb_page_size"));
    cmb_page_size->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // _on_page_size_changed translates the index of these items into a number, so their order has
    // to match the chain of cases there.
    cmb_page_size->addItems({QStringLiteral("10 Parti"), QStringLiteral("15 Parti"), QStringLiteral("20 Parti"),
                             QStringLiteral("Tümü")});
    cmb_page_size->setCurrentIndex(0);
    pl->addWidget(cmb_page_size);
    lbl_match_summary =
        new QLabel(QStringLiteral("Henüz parti listesi yüklenmedi. 'Listeyi Yenile' butonuna tıklayın."), paging);
    lbl_match_summary->setObjectName(QStringLiteral("lbl_match_summary"));
    lbl_match_summary->setStyleSheet(QStringLiteral("color: #8491A7; font-size: 11px;"));
    lbl_match_summary->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    bar->addWidget(lbl_match_summary, 1);
    lay->addWidget(paging);

    // start() on a running QTimer begins its interval again, so quick typing keeps pushing the
    // timeout back and the board is not filtered at each letter. The connections stand at the end
    // of the function because filling an empty combo box already emits currentIndexChanged; made
    // earlier, they would run the filter on a half-built page.
    connect(txt_match_filter, &QLineEdit::textChanged, this, [this] { _search_timer->start(); });
    connect(cmb_filter_lvl, &QComboBox::currentIndexChanged, this, &PartyTab::_apply_match_filter);
    connect(cmb_filter_mode, &QComboBox::currentIndexChanged, this, &PartyTab::_apply_match_filter);
    connect(chk_filter_empty_only, &QCheckBox::stateChanged, this, &PartyTab::_apply_match_filter);
    connect(cmb_sort_by, &QComboBox::currentIndexChanged, this, &PartyTab::_apply_match_filter);
    connect(btn_match_refresh, &QPushButton::clicked, this, &PartyTab::_action_refresh_match_board);
    connect(btn_match_join, &QPushButton::clicked, this, &PartyTab::_action_join_selected_match);
    connect(table_match, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // The double-clicked row is made the selected one first, as the join action takes no row
        // and is the same slot the join button calls.
        select_row(table_match, row);
        _action_join_selected_match();
    });
    connect(btn_match_register, &QPushButton::clicked, this, &PartyTab::_action_open_register_match);
    connect(btn_match_unregister, &QPushButton::clicked, this, &PartyTab::_action_unregister_match);
    connect(btn_page_first, &QPushButton::clicked, this, &PartyTab::_action_first_page);
    connect(btn_page_prev, &QPushButton::clicked, this, &PartyTab::_action_prev_page);
    connect(btn_page_next, &QPushButton::clicked, this, &PartyTab::_action_next_page);
    connect(btn_page_last, &QPushButton::clicked, this, &PartyTab::_action_last_page);
    connect(cmb_page_size, &QComboBox::currentIndexChanged, this, &PartyTab::_on_page_size_changed);
    return page;
}

void PartyTab::update_party_match(const bj::value& board) {
    RecordRows read;
    const party::BoardScan scan = party::for_each_board_entry(board, [&read](const bj::object& e) {
        // The lambda runs once per entry the scan hands over. Up to ROW_CAP entries are normalised
        // and kept, the rest merely raise the count, so a huge board costs no more memory than the
        // cap allows.
        if (read.kept.size() < std::size_t(ROW_CAP))
            read.kept.push_back(party::normalise_entry(e));
        else
            ++read.cut;  // counted, never copied
    });
    read.skipped = scan.skipped;
    read.not_a_list = scan.not_a_list;
    // The log line is built while read still owns its rows; the move of read.kept below empties
    // it, so the order matters.
    if (const SourceText line = rows_reader_line(QStringLiteral("party.matchBoard"), read); !line.is_empty())
        log_line(line);
    match_entries_ = std::move(read.kept);
    // The board the client passed on cut counts what it left out.
    if (const bj::object* o = board.if_object()) read.cut += rows_cut_before(*o);
    match_cut_ = read.cut;
    if (lbl_match_cut) show_rows_cut(lbl_match_cut, match_cut_);
    // The client's own clock is used, not the wall clock; without a client the time is 0.
    _last_match_refresh = ws_ ? ws_->now() : 0.0;
    // The player's own advert is looked for just while she is in a party. Name, leader and both
    // ids are offered together, and a null result clears match_id_, even one that came with a
    // party update, so the status label drops the number once the advert has left the board.
    if (!members_.empty()) {
        party::OwnParty own;
        own.own_name = get_my_position_and_identity().name;
        own.leader_name = party::fold_name(leader_name_);
        own.leader_id = leader_id_;
        own.party_id = party_id_;
        bj::value id = party::find_own_match_id(match_entries_, own);
        if (id.is_null()) match_id_.reset();
        else match_id_ = std::move(id);
        _refresh_party_status_label();
    }
    // Filtering and drawing are done at once just while the match board is the sub-tab in front;
    // index 1 is its place among the tabs.
    if (tabs && tabs->currentIndex() == 1) _apply_match_filter();
}

void PartyTab::_apply_match_filter() {
    // The whole filter is rebuilt from the widgets at each call, so no filter state is stored that
    // could drift from what the page shows.
    if (!table_match) return;
    party::BoardFilter f;
    // Trimmed and lowered here, so blanks around the search text and its capitals make no
    // difference to the filter's input.
    f.search = txt_match_filter->text().trimmed().toLower();
    f.level_band = cmb_filter_lvl->currentIndex();
    f.share_mode = cmb_filter_mode->currentIndex();
    f.free_only = chk_filter_empty_only->isChecked();
    const QVariantList sort = cmb_sort_by->currentData().toList();
    if (sort.size() == 2) {
        f.sort_key = sort[0].toString();
        f.ascending = sort[1].toBool();
    }
    // A level of 0 means the character has not been reported yet; the filter then takes level 1 as
    // the player's own.
    f.own_level = ws_ && ws_->stats.level != 0 ? ws_->stats.level : 1;
    filtered_ = party::filter_board(match_entries_, f);
    // The order is fixed: the filter gives the number of hits, that gives the number of pages, and
    // the current page is then brought into that range. Someone on page 5 who narrows the search
    // to fewer pages would otherwise be left looking at an empty table.
    _match_total_pages = party::total_pages(filtered_.size(), _page_size);
    _match_page = party::clamp_page(_match_page, _match_total_pages);
    _render_match_table();
}

void PartyTab::_render_match_table() {
    const std::size_t n = filtered_.size();
    std::size_t start = 0;
    std::size_t end = n;
    // Pages count from 1. With 23 hits, a page size of 10 and page 3, start is 20 and end is
    // min(30, 23) = 23, so three rows are written. A page size of -1 skips this and shows the
    // whole list. Bounding start by n keeps end - start from wrapping below zero in unsigned
    // arithmetic.
    if (_page_size > 0) {
        start = std::min(n, std::size_t(_match_page - 1) * std::size_t(_page_size));
        end = std::min(start + std::size_t(_page_size), n);
    }
    // Taken before anything is written: the items are reused, so after the loop column 0 holds the
    // new page's records and the old selection could not be read any more.
    const QString keep = selected_id(table_match);
    table_match->setUpdatesEnabled(false);
    // With sorting on, Qt moves a row as soon as a cell in the sort column is written, and the
    // rest of that row's cells would land elsewhere. The filter has already put the entries in
    // order.
    table_match->setSortingEnabled(false);
    // A column fitted to its contents measures its rows again at each cell
    // written: fixed while the rows are written, fitted once after.
    QHeaderView* header = table_match->horizontalHeader();
    for (int c = 0; c < 9; ++c)
        if (c != 1) header->setSectionResizeMode(c, QHeaderView::Fixed);
    {
        // Stops the table's own signals while cells are rewritten and the row is selected again,
        // so listeners do not take the redraw for something the user did.
        const QSignalBlocker block(table_match);
        const int rows = int(end - start);
        // Qt deletes the items of rows that fall away and leaves new rows without items, for which
        // put() below finds a null pointer and creates them.
        if (table_match->rowCount() != rows) table_match->setRowCount(rows);
        // Writes one cell, reusing the item when its kind fits: a cell with a sort value needs a
        // NumericTableWidgetItem, any other is reused as it is. A column must therefore pass a
        // sort value in all rows or in none. Alignment and colour are applied at creation alone,
        // so a colour that depends on the entry has to be set on the returned item at each render,
        // as columns 3 and 5 do.
        auto put = [this](int r, int c, const SourceText& text, std::optional<double> sort, Qt::Alignment align,
                          const char* colour) -> QTableWidgetItem* {
            QTableWidgetItem* it = table_match->item(r, c);
            auto* num = dynamic_cast<NumericTableWidgetItem*>(it);
            if (it && (!sort || num)) {
                set_source_text(it, text);
                if (num) num->_sort_val = *sort;
                return it;
            }
            it = sort ? new NumericTableWidgetItem(QString(), *sort) : new QTableWidgetItem();
            set_source_text(it, text);
            // Counts items made, not cells written; rendering a page of the same size again leaves
            // it unchanged.
            ++match_items_created_;
            if (align != Qt::Alignment()) it->setTextAlignment(align.toInt());
            if (colour) it->setForeground(QColor(QString::fromLatin1(colour)));
            table_match->setItem(r, c, it);
            return it;
        };
        for (int r = 0; r < rows; ++r) {
            // filtered_ holds indexes into match_entries_, not copies. get_object() does not check
            // the kind of the value, so the stored entries have to be objects.
            const bj::object& e = match_entries_[filtered_[start + std::size_t(r)]].get_object();
            // The position runs over the whole filtered list, not the page: the first row of page
            // 3 at 10 a page is 21.
            const int p = int(start) + r + 1;
            const MatchCells c = cells_of(e, p);
            const bool full = c.count >= c.max;
            QTableWidgetItem* no = put(r, 0, as_given(c.id), c.id_sort, Qt::AlignCenter, nullptr);
            QVariantMap rec;
            // The record keeps the unshortened texts, whereas the cells show bounded lines. A key
            // the advert lacks stays out of the map, and a null one is entered as an empty
            // variant; record_id tells the two apart by contains().
            for (const char* k : {"matchId", "id", "partyId", "title"})
                if (const bj::value* v = e.if_contains(k)) rec.insert(QLatin1String(k), v->is_null() ? QVariant() : QVariant(qtext_of(v)));
            rec.insert(QStringLiteral("_pos"), p);
            no->setData(Qt::UserRole, rec);
            put(r, 1, c.title, std::nullopt, {}, "#38BDF8")->setData(WHOLE_TEXT_ROLE, c.title_whole);
            put(r, 2, SourceText(QStringLiteral("👑 {1}"), {c.leader}), std::nullopt, {}, "#FCD34D")
                ->setData(WHOLE_TEXT_ROLE, c.leader_whole);
            put(r, 3, SourceText(QStringLiteral("{1} / {2}"), {plain(QString::number(c.count)), plain(QString::number(c.max))}),
                double(c.count), Qt::AlignCenter, nullptr)
                ->setForeground(QColor(QString::fromLatin1(full ? "#EF4444" : "#10B981")));
            put(r, 4, SourceText(QStringLiteral("Lv. {1} - {2}"), {plain(c.min_lvl), plain(c.max_lvl)}), c.min_sort,
                Qt::AlignCenter, nullptr);
            put(r, 5, SourceText(c.exp ? QStringLiteral("EXP Paylaşımlı") : QStringLiteral("Serbest EXP")),
                std::nullopt, Qt::AlignCenter, nullptr)
                ->setForeground(QColor(QString::fromLatin1(c.exp ? "#34D399" : "#94A3B8")));
            put(r, 6, SourceText(c.item ? QStringLiteral("Eşya Paylaşımlı") : QStringLiteral("Serbest Eşya")),
                std::nullopt, Qt::AlignCenter, nullptr);
            put(r, 7, purpose_label(c.purpose), std::nullopt, Qt::AlignCenter, nullptr);
            put(r, 8, SourceText(full ? QStringLiteral("● Dolu") : QStringLiteral("● Açık")), std::nullopt,
                Qt::AlignCenter, nullptr);
        }
        // The selection follows the advert's id rather than the row number, since a new filter,
        // sort order or board may have moved it. The search covers the rows of this page.
        if (!keep.isEmpty()) {
            for (int r = 0; r < table_match->rowCount(); ++r)
                if (record_id(table_match->item(r, 0)) == keep) {
                    select_row(table_match, r);
                    break;
                }
        }
    }
    // The modes are restored after the last write, so the content-sized columns are measured once.
    // Painting is switched on after that, so the intermediate widths are not drawn.
    for (int c = 0; c < 9; ++c)
        if (c != 1) header->setSectionResizeMode(c, match_column_mode(c));
    table_match->setUpdatesEnabled(true);

    // At page 1 of 1 both pairs are disabled; in the middle of a longer list all four buttons are
    // enabled.
    btn_page_first->setEnabled(_match_page > 1);
    btn_page_prev->setEnabled(_match_page > 1);
    btn_page_next->setEnabled(_match_page < _match_total_pages);
    btn_page_last->setEnabled(_match_page < _match_total_pages);
    set_source_text(lbl_page_info, SourceText(QStringLiteral("Sayfa {1} / {2}"), {plain(QString::number(_match_page)),
                                                                             plain(QString::number(_match_total_pages))}));
    // This is the moment of drawing, so turning a page or changing a filter moves it too. The
    // total beside it counts the entries kept from the board, without those left out by the row
    // cap.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"));
    const QString total = QString::number(match_entries_.size());
    SourceText summary;
    // The range is written just when there are hits; an empty result would read "1-0". With 23
    // hits on page 3 at 10 a page it reads 21-23.
    if (n > 0) {
        summary = SourceText(
            QStringLiteral("Toplam <b>{1}</b> aktif ilan ({2} filtrelendi). Sayfa {3}: <b>{4}-{5}</b> | <b>{6}</b>"),
            {plain(total), plain(QString::number(n)), plain(QString::number(_match_page)), plain(QString::number(start + 1)),
             plain(QString::number(end)), plain(now)});
    } else {
        summary = SourceText(QStringLiteral("Toplam <b>{1}</b> aktif ilan. Kriterlere uygun parti bulunamadı. | <b>{2}</b>"),
                             {plain(total), plain(now)});
    }
    set_source_text(lbl_match_summary, summary);
}

void PartyTab::_action_first_page() {
    // Turning a page does not run the filter again: filtered_ and the page count stay as they are
    // and the table is drawn from another start. The check spares a redraw when the page is
    // already the first.
    if (_match_page == 1) return;
    _match_page = 1;
    _render_match_table();
}

void PartyTab::_action_prev_page() {
    if (_match_page <= 1) return;
    --_match_page;
    _render_match_table();
}

void PartyTab::_action_next_page() {
    // Holds the upper bound for callers other than the button, which is disabled on the last page.
    if (_match_page >= _match_total_pages) return;
    ++_match_page;
    _render_match_table();
}

void PartyTab::_action_last_page() {
    // The page count comes from the last filter run, so this goes to the end of the filtered list
    // rather than of the whole board.
    if (_match_page == _match_total_pages) return;
    _match_page = _match_total_pages;
    _render_match_table();
}

void PartyTab::_on_page_size_changed(int) {
    const int i = cmb_page_size->currentIndex();
    // Any index past the third choice means the whole list on one page, written as -1, which
    // _render_match_table recognises by not being above zero. The slot's argument is ignored in
    // favour of the combo box's own index.
    _page_size = i == 0 ? 10 : i == 1 ? 15 : i == 2 ? 20 : -1;
    // A page number means other entries under another size: page 3 starts at 21 with 10 a page and
    // at 41 with 20. Starting over at page 1 avoids landing somewhere unrelated, and the full
    // filter run is needed to count the pages anew.
    _match_page = 1;
    _apply_match_filter();
}

}  // namespace orvex
