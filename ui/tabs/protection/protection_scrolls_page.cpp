// The scrolls page: every usable scroll of the item table by category,
// ticked for the engine's timed use, used at once, searched and counted.

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/text.h"
#include "ui/tabs/protection/protection_tab.h"
#include "ui/tabs/training/training_counts.h"
#include "ui/widgets/wrapping_check_box.h"
#include "ui/window_translator.h"
#include "core/i18n/units.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The look of a row that has not been counted yet. The first count replaces it with one of the two
// below, so even a first count of zero changes the label, from bold to regular.
const char* const COUNT_BUILT_STYLE = "color: #8491A7; font-size: 10.5px; font-weight: bold;";
const char* const COUNT_SOME_STYLE = "color: #4ADE80; font-size: 10.5px; font-weight: bold;";
const char* const COUNT_NONE_STYLE = "color: #8491A7; font-size: 10.5px;";

}  // namespace

// Builds the rows from _scroll_catalog and files each row's check box, count label and widget by
// item id for the filter, the counts and bind_page. A catalogue entry whose category is not in
// SCROLL_CATEGORIES gets no row, so code that looks up a row must accept null.
void ProtectionTab::_create_scrolls_page(QWidget* page) {
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    ui.txt_scroll_search = name(new QLineEdit(page), "txt_scroll_search");
    ui.txt_scroll_search->setPlaceholderText(QStringLiteral("Parşömen veya buff adı ara..."));
    ui.txt_scroll_search->setClearButtonEnabled(true);
    ui.txt_scroll_search->setStyleSheet(QStringLiteral(
        "QLineEdit { background-color: #070B15; color: #F8FAFC; border: 1px solid #1E293B; border-radius: 5px;"
        " padding: 4px 10px; font-size: 11.5px; } QLineEdit:focus { border: 1px solid #38BDF8; }"));
    // Fires on each keystroke and on the clear button, so the rows follow the text without a
    // separate search step.
    connect(ui.txt_scroll_search, &QLineEdit::textChanged, this, [this] { _filter_scroll_rows(); });
    top->addWidget(ui.txt_scroll_search, 1);
    ui.chk_scroll_only_in_bag =
        name(new QCheckBox(QStringLiteral("Sadece çantamdakileri göster"), page), "chk_scroll_only_in_bag");
    ui.chk_scroll_only_in_bag->setStyleSheet(_chk_style());
    connect(ui.chk_scroll_only_in_bag, &QCheckBox::toggled, this, [this] { _filter_scroll_rows(); });
    top->addWidget(ui.chk_scroll_only_in_bag);
    // Created empty: the constructor has already put the total under this name, and bind_page
    // copies the latest text in once the page is filled.
    ui.lbl_scroll_summary = name(new QLabel(page), "lbl_scroll_summary");
    ui.lbl_scroll_summary->setTextFormat(Qt::PlainText);
    ui.lbl_scroll_summary->setStyleSheet(QStringLiteral("color: #38BDF8; font-size: 11px; font-weight: bold;"));
    top->addWidget(ui.lbl_scroll_summary);
    lay->addLayout(top);

    auto* area = new QScrollArea(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setStyleSheet(QStringLiteral("background: transparent;"));
    // Has no parent until area->setWidget takes it over at the end, when its layout is already in
    // place as QScrollArea needs.
    auto* content = new QWidget;
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(0, 0, 4, 0);
    cl->setSpacing(10);

    const GameDataManager& gd = GAME_DATA();
    const QString chk_style = _chk_style();
    const QString use_style = QStringLiteral(
        "QPushButton { background-color: #1E293B; color: #38BDF8; border: 1px solid #334155; border-radius: 4px;"
        " padding: 2px 8px; font-size: 10.5px; font-weight: bold; }"
        " QPushButton:hover { background-color: #0369A1; color: #FFFFFF; }");
    // The category table sets the order of the boxes, and the full scan of the catalogue for each
    // category keeps catalogue order inside a box.
    for (const ScrollCategory& cat : SCROLL_CATEGORIES) {
        const QString key = QString::fromLatin1(cat.key.data(), qsizetype(cat.key.size()));
        int index = 0;
        QGroupBox* box = nullptr;
        QGridLayout* grid = nullptr;
        for (const ScrollCatalogEntry& e : _scroll_catalog) {
            if (e.cat != key) continue;
            // The box is made at the first matching scroll, so a category without scrolls leaves
            // no empty card.
            if (!box) {
                box = new QGroupBox(QString::fromUtf8(cat.title), content);
                box->setStyleSheet(_colored_card_qss(QString::fromLatin1(cat.accent)));
                grid = new QGridLayout(box);
                grid->setContentsMargins(12, 16, 12, 10);
                grid->setHorizontalSpacing(14);
                grid->setVerticalSpacing(6);
                grid->setColumnStretch(0, 1);
                grid->setColumnStretch(1, 1);
            }
            auto* row = new QWidget(box);
            auto* rl = new QHBoxLayout(row);
            rl->setContentsMargins(2, 2, 2, 2);
            rl->setSpacing(6);
            auto* icon = new QLabel(row);
            icon->setFixedSize(22, 22);
            // Needs a name of its own: the string_view passed below points into these bytes and
            // would dangle if they were a temporary.
            const QByteArray id8 = e.id.toUtf8();
            const QPixmap pm = gd.get_item_icon(std::string_view(id8.constData(), std::size_t(id8.size())), 22);
            // Without an icon the label stays empty at its fixed 22px, so the names still line up.
            if (!pm.isNull()) icon->setPixmap(pm);
            rl->addWidget(icon);
            // The scroll's name is the data set's, shown as given.
            auto* chk = new WrappingCheckBox(row);
            set_source_text(chk, as_given(e.name));
            // Taken from the fields, because a settings record may have been applied before this
            // page was built. The toggle is not connected yet, so this does not count as an edit.
            chk->setChecked(fields_.ticked_scrolls.contains(e.id));
            set_source_text(chk, SourceText(QStringLiteral("Kod: {1}"), {plain(e.id)}), TextRole::ToolTip);
            chk->setStyleSheet(chk_style);
            rl->addWidget(chk, 1);
            auto* cnt = new QLabel(QStringLiteral("(0)"), row);
            cnt->setTextFormat(Qt::PlainText);
            cnt->setStyleSheet(QString::fromLatin1(COUNT_BUILT_STYLE));
            rl->addWidget(cnt);
            auto* use = new QPushButton(QStringLiteral("Kullan"), row);
            use->setFixedHeight(22);
            use->setStyleSheet(use_style);
            const QString id = e.id;
            connect(use, &QPushButton::clicked, this, [this, id] { _on_use_scroll_now(id); });
            rl->addWidget(use);
            // Two scrolls to a line, filled left to right: index 2 goes to row 1, column 0 and
            // index 3 to row 1, column 1.
            grid->addWidget(row, index / 2, index % 2);
            ++index;
            _scroll_chks.insert(e.id, chk);
            _scroll_cnt_lbls.insert(e.id, cnt);
            _scroll_row_widgets.insert(e.id, row);
        }
        if (box) cl->addWidget(box);
    }
    cl->addStretch(1);
    area->setWidget(content);
    lay->addWidget(area, 1);
}

// Uses one scroll from the first bag slot that holds the item, whether or not its row is ticked.
// Without a client it does nothing; without a server connection it only logs the reason.
void ProtectionTab::_on_use_scroll_now(const QString& item_id) {
    if (!ws_) return;
    if (!ws_->requests_reach_server()) {
        ws_->log(QStringLiteral("[-] Oyuna bağlı olmadan parşömen kullanılamaz."));
        return;
    }
    // Prefixes are stripped from both the wanted id and each bag id, so the two match even when
    // only one of them carries a prefix.
    const QString target = VavUvoWsClient::_strip_item_prefixes(item_id);
    for (const auto& [slot, rec] : ws_->_iter_bag_items()) {
        if (!rec) continue;
        if (VavUvoWsClient::_strip_item_prefixes(scroll_item_id(*rec)) != target) continue;
        // A slot with no quantity is passed over so that a later stack of the same scroll can
        // still be found.
        if (scroll_quantity(*rec) <= 0) continue;
        ws_->use_item(slot);
        ws_->log(SourceText(QStringLiteral("[📜 Parşömen] {1} (Slot {2}) kullanıldı!"),
                            {plain(text::plain_line(item_id)), plain(QString::number(slot))}));
        // Stops at the first match; going on would use one more scroll from every further stack.
        return;
    }
    ws_->log(SourceText(QStringLiteral("[-] Çantada '{1}' bulunamadı."), {plain(text::plain_line(item_id))}));
}

// A row shows when it matches the search and, with the bag box ticked, has a count above zero.
// Both controls come from the same page build, so testing the search box covers the two.
void ProtectionTab::_filter_scroll_rows() {
    if (!ui.txt_scroll_search) return;  // the rows are built unfiltered
    const QString q = ui.txt_scroll_search->text();
    const bool only_bag = ui.chk_scroll_only_in_bag->isChecked();
    for (const ScrollCatalogEntry& e : _scroll_catalog) {
        QWidget* row = _scroll_row_widgets.value(e.id);
        if (!row) continue;
        const bool show = scroll_matches_search(e, q) && (!only_bag || _scroll_counts.value(e.id) > 0);
        // isVisibleTo asks about the row's own state. isVisible would be false for all rows while
        // another tab is open, and shown rows would be set again for nothing.
        if (row->isVisibleTo(row->parentWidget()) != show) row->setVisible(show);
    }
}

// The full count: a scroll missing from the totals reads as 0, which is how one that has left the
// bag goes back to zero. Catalogue ids that clean to the same id all get the same total.
void ProtectionTab::_refresh_scroll_counts(const bj::value* bag) {
    const QHash<QString, std::int64_t> totals = scroll_bag_totals(bag);
    for (const ScrollCatalogEntry& e : _scroll_catalog) put_scroll_count(e.id, totals.value(_scroll_cleaned.value(e.id)));
    show_scroll_summary();
}

// The partial count, touching only the rows whose cleaned id is in the changed set; bag items that
// are not catalogue scrolls find no rows and are skipped. The summary comes last, when
// _scroll_kinds is final.
void ProtectionTab::_refresh_scroll_counts(const QSet<QString>& changed, const protection::BagTally& tally) {
    for (const QString& cleaned : changed) {
        const auto rows = _scroll_rows_by_cleaned.constFind(cleaned);
        if (rows == _scroll_rows_by_cleaned.cend()) continue;
        const std::int64_t cnt = tally.scroll_total(cleaned);
        for (const QString& id : *rows) put_scroll_count(id, cnt);
    }
    show_scroll_summary();
}

// Keeps the stored count, the number of kinds held and the label in step. Going from 0 to 3 adds a
// kind and marks the filter for a new run, 3 to 5 only redraws, and 5 to 0 takes the kind away
// again.
void ProtectionTab::put_scroll_count(const QString& id, std::int64_t cnt) {
    const auto held = _scroll_counts.find(id);
    // The constructor enters every catalogue id with zero, so an id without an entry is not in the
    // catalogue and is ignored.
    if (held == _scroll_counts.end()) return;
    if ((*held > 0) != (cnt > 0)) {
        _scroll_kinds += cnt > 0 ? 1 : -1;
        _scroll_rows_emptied = true;
    }
    // Must be worked out before the two writes below. Counts start at 0, so a first count of 0
    // looks unchanged; scrolls_counted_ makes it draw once all the same.
    const bool same = scrolls_counted_.contains(id) && *held == cnt;
    *held = cnt;
    scrolls_counted_.insert(id);
    if (!same) draw_scroll_count(id);
}

// Draws from the stored count, so it serves a new count, a freshly built page and a theme change
// alike. It does nothing while the row's label does not exist.
void ProtectionTab::draw_scroll_count(const QString& id) {
    QLabel* l = _scroll_cnt_lbls.value(id);
    // Until the first count the row shows the "(0)" it was built with.
    if (!l || !scrolls_counted_.contains(id)) return;
    const std::int64_t cnt = _scroll_counts.value(id);
    set_source_text(l, cnt > 0 ? SourceText(QLatin1Char('(') + text::grouped(cnt) + QLatin1Char(')'))
                               : SourceText(QStringLiteral("(0)")));
    l->setStyleSheet(training::live_style(cnt > 0 ? COUNT_SOME_STYLE : COUNT_NONE_STYLE));
}

// The second figure counts kinds, not pieces: 40 of one scroll and 2 of another give 2. The
// emptied mark is cleared even with the bag filter off, because ticking that box runs the filter
// by itself.
void ProtectionTab::show_scroll_summary() {
    put_label(QStringLiteral("lbl_scroll_summary"),
              SourceText(QStringLiteral("Toplam {1} parşömen  |  Çantada: {2} tür"),
                         {plain(QString::number(_scroll_catalog.size())), plain(QString::number(_scroll_kinds))}));
    // Only a row that came into or out of the bag changes what the filter
    // shows.
    if (std::exchange(_scroll_rows_emptied, false) && ui.chk_scroll_only_in_bag && ui.chk_scroll_only_in_bag->isChecked())
        _filter_scroll_rows();
}

}  // namespace orvex
