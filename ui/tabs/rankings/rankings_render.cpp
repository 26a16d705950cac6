// The rankings page's table and status lines, rebuilt from the cache.

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <memory>
#include <vector>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
#include "ui/row_cap.h"
#include "ui/tabs/rankings/rankings_tab.h"
#include "ui/widgets/elided_cells.h"
#include "ui/widgets/updates_held.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

void RankingsTab::set_headers(const QStringList& sources) {
    if (table->columnCount() != sources.size()) table->setColumnCount(int(sources.size()));
    for (int c = 0; c < sources.size(); ++c) {
        QTableWidgetItem* h = table->horizontalHeaderItem(c);
        if (!h) {
            h = new QTableWidgetItem;
            table->setHorizontalHeaderItem(c, h);
        }
        set_source_text(h, sources[c]);
    }
}

std::pair<QString, QString> RankingsTab::own_identity() const {
    if (!ws) return {};
    const QString name = ws->stats.name.trimmed().toLower();
    QString guild;
    if (const bj::object* g = json::as_object(json::get(ws->guild_state, "guild")))
        if (const bj::value* n = json::get(*g, "name"); json::truthy(n)) guild = rankings::text_of(n).trimmed().toLower();
    return {name, guild};
}

void RankingsTab::_render_current() {
    const QString key = _current_key();
    const bool guild = key == QLatin1String("guild");
    set_headers({QStringLiteral("Sıra"), guild ? QStringLiteral("Lonca Adı") : QStringLiteral("Karakter Adı"),
                 QStringLiteral("Detay"), rankings::value_header(key).value_or(QStringLiteral("Puan"))});

    const bj::object* data = _cache.find(key);
    if (!data) {
        table->setRowCount(0);
        show_rows_cut(lbl_cut, 0);
        set_source_text(lbl_self_rank, QStringLiteral("⭐ Senin Sıran: —"));
        set_source_text(lbl_updated, QStringLiteral("Son güncelleme: Yenile'ye tıklayın"));
        set_source_text(lbl_empty, rankings::empty_message(key).value_or(QStringLiteral("Veri bekleniyor...")));
        lbl_empty->show();
        return;
    }
    static const bj::array no_rows;
    const bj::array* rows_p = rankings::payload_rows(*data);
    const bj::array& rows = rows_p ? *rows_p : no_rows;
    const QString q = txt_search->text().trimmed().toLower();
    const auto [my_name, my_guild] = own_identity();
    // Once the server has reported the character, its level is newer than
    // the board's (asked for on demand) for the own row and line.
    const int own_level = !guild && ws && ws->stats.vitals_known ? ws->stats.level : 0;
    drawn_own_level_ = own_level;
    const auto with_own_level = [own_level](const bj::object& rec) {
        bj::object out = rec;
        out["level"] = own_level;
        return out;
    };

    const bj::object* self = json::as_object(json::get(*data, "self"));
    if (!self) self = json::as_object(json::get(*data, "me"));
    if (own_level > 0 && self && self->contains("level"))
        set_source_text(lbl_self_rank, rankings::self_rank_text(bj::object{{"self", with_own_level(*self)}}, key));
    else
        set_source_text(lbl_self_rank, rankings::self_rank_text(*data, key));
    const qint64 cut = _cache.cut(key);
    set_source_text(lbl_updated, rankings::updated_text(*data, qsizetype(rows.size()) + cut));
    show_rows_cut(lbl_cut, cut);

    struct Row {
        SourceText cells[4];
        bool own;
        int rank;
        QVariant name_whole;  // the whole name for the tip of a cut one
    };
    std::vector<Row> shown;
    shown.reserve(rows.size());
    const SourceText own_mark = guild ? SourceText(QStringLiteral("Loncam")) : SourceText(QStringLiteral("Sen"));
    int idx = 0;
    for (const bj::value& v : rows) {
        const int pos = idx++;
        const bj::object* row = v.if_object();
        if (!row) continue;
        const QString nm = rankings::display_name(*row);
        const QString folded = nm.trimmed().toLower();
        if (!q.isEmpty() && !nm.toLower().contains(q)) continue;
        const int rk = rankings::row_rank(*row, pos);
        const bool own = guild ? (!my_guild.isEmpty() && folded == my_guild) : (!my_name.isEmpty() && folded == my_name);
        // The own character's level is the record's, newer than the board's.
        bj::object own_row;
        if (own && own_level > 0 && row->contains("level")) {
            own_row = with_own_level(*row);
            row = &own_row;
        }
        // Names are the server's: one plain line of a name's bound (the
        // whole in the cell's tip), never taken as a source.
        const QString name = text::shown_line(nm);
        shown.push_back({{as_given(rankings::rank_text(rk)),
                          own ? SourceText(QStringLiteral("★ {1} ({2})"), {plain(name), own_mark}) : as_given(name),
                          rankings::detail_text(*row, key), rankings::extract_value(*row, key)},
                         own,
                         rk,
                         whole_for_tip(nm)});
    }

    {
        const UpdatesHeld held(table);
        table->setRowCount(0);
        table->setRowCount(int(shown.size()));
        constexpr Qt::Alignment ALIGN[4] = {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter,
                                            Qt::AlignRight | Qt::AlignVCenter};
        QFont bold = table->font();
        bold.setBold(true);
        // A cell's look is one of a few (column, colour, weight): each is
        // set once on a pattern item the redraw keeps, and every cell of
        // that look starts as its copy (the roles in one list, shared until
        // the cell's text is written), not as writes of its own.
        struct Look {
            int column;
            const char* colour;
            bool strong;
            std::unique_ptr<QTableWidgetItem> pattern;
        };
        std::vector<Look> looks;
        const auto look_of = [&](int c, const char* colour, bool strong) -> const QTableWidgetItem& {
            for (const Look& l : looks)
                if (l.column == c && l.colour == colour && l.strong == strong) return *l.pattern;
            auto pattern = std::make_unique<QTableWidgetItem>();
            if (c != 1) pattern->setTextAlignment(ALIGN[c]);
            pattern->setForeground(QBrush(adapt_qcolor(colour, u"text")));
            if (strong) pattern->setFont(bold);
            return *looks.emplace_back(Look{c, colour, strong, std::move(pattern)}).pattern;
        };
        // Filled before the table takes it: an item outside a table reports
        // none of its writes, one inside tells the table's views of every
        // role it sets. Taking an item tells them too, one signal a cell:
        // they hear of the whole fill once, after it.
        {
            const QSignalBlocker quiet(table->model());
            for (int r = 0; r < int(shown.size()); ++r) {
                const Row& row = shown[std::size_t(r)];
                const char* colour = rankings::row_colour(row.own, row.rank);
                const bool strong = row.own || row.rank <= 3;
                for (int c = 0; c < 4; ++c) {
                    auto* item = look_of(c, colour, strong).clone();
                    set_source_text(item, row.cells[c]);
                    if (c == 1 && row.name_whole.isValid()) item->setData(WHOLE_TEXT_ROLE, row.name_whole);
                    table->setItem(r, c, item);
                }
            }
        }
        if (!shown.empty())
            Q_EMIT table->model()->dataChanged(table->model()->index(0, 0),
                                               table->model()->index(int(shown.size()) - 1, 3));
    }

    if (shown.empty()) {
        set_source_text(lbl_empty, rankings::empty_message(key).value_or(QStringLiteral("Kayıt bulunamadı.")));
        lbl_empty->show();
    } else {
        lbl_empty->hide();
    }
}

void RankingsTab::update_stats(const CharacterStats& st) {
    const int level = st.vitals_known ? st.level : 0;
    if (level == drawn_own_level_ || _current_key() == QLatin1String("guild") || !_cache.find(_current_key())) return;
    _render_current();
}

void RankingsTab::on_theme_changed(bool) {
    // The look recolours the drawn rows; a board not drawn yet has no rows,
    // and redrawing it would change the fresh page's words.
    if (_cache.find(_current_key())) _render_current();
}

}  // namespace orvex
