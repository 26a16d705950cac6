// The board actions (refresh, join the selected advert, withdraw the own
// advert) and the board subscription on page and sub-tab changes: the
// board is asked for while the user looks at it and the broadcast is
// cancelled when the user turns away. Ages are on `ws.now()`.

#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

#include "core/client/vavuvo_ws_client.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "ui/page_sight.h"
#include "ui/tabs/party/party_register_dialog.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

constexpr double BOARD_MAX_AGE_S = 4.0;

// The board id a row's record stands for: "matchId", else "id", else
// "partyId"; none when the record has no usable id.
std::optional<bj::value> board_id(const QVariantMap& rec) {
    for (const char* k : {"matchId", "id", "partyId"}) {
        const QVariant v = rec.value(QLatin1String(k));
        if (!v.isValid() || v.isNull()) continue;
        const QString t = v.toString().trimmed();
        if (t.isEmpty() || t == QLatin1String("0")) continue;
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (ok && text::is_digits(QStringView(t))) return bj::value(n);
        return bj::value(to_json_string(t));
    }
    return std::nullopt;
}

}  // namespace

void PartyTab::_action_refresh_match_board() {
    if (!ws_) return;
    const bool asked = ws_->request_party_match_list();
    // Said only when the request went out, on the board's page once built.
    if (lbl_match_summary)
        set_source_text(lbl_match_summary, asked ? QStringLiteral("Sunucudan parti eşleşme listesi isteniyor...")
                                                 : QStringLiteral("Oyuna bağlı değil."));
}

void PartyTab::_action_join_selected_match() {
    const int row = table_match->currentRow();
    if (row < 0) {
        warn(QStringLiteral("Lütfen katılmak istediğiniz partiyi seçin."));
        return;
    }
    const QTableWidgetItem* it = table_match->item(row, 0);
    if (!it) return;
    const QVariantMap rec = it->data(Qt::UserRole).toMap();
    if (rec.isEmpty()) return;
    const std::optional<bj::value> id = board_id(rec);
    if (!id) {
        warn(QStringLiteral("Bu ilanın numarası yok; başvurulamaz."));
        return;
    }
    const QString title = rec.contains(QStringLiteral("title")) && !rec.value(QStringLiteral("title")).isNull()
                              ? rec.value(QStringLiteral("title")).toString()
                              : QStringLiteral("Parti #") + qtext_of(&*id);
    // The advert's title is the server's: one plain line of a bounded length.
    QString question = QStringLiteral("<b>") + text::shown_line(title, text::SHOWN_TEXT_CHARS).toHtmlEscaped() +
                       QStringLiteral("</b> partisine katılma başvurusu gönderilsin mi?");
    // The server moves a character that joins out of her party: say so.
    if (ws_ && (ws_->in_party || !members_.empty()))
        question += QStringLiteral("<br><br>") +
                    QStringLiteral("Şu an bir partidesiniz: katılırsanız mevcut partinizden ayrılırsınız.");
    const bool yes = ask(QStringLiteral("Partiye Katıl"), question);
    if (yes && ws_) ws_->join_party_match(*id);
}

void PartyTab::_action_open_register_match() {
    const int level = ws_ && ws_->stats.level != 0 ? ws_->stats.level : 1;
    PartyMatchRegisterDialog dialog(this, level);
    const bool accepted = hooks_.run_dialog ? hooks_.run_dialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted || !ws_ || dialog.refusal()) return;
    const PartyMatchRegistration d = dialog.get_data();
    ws_->register_party_match(d.title, d.min_lvl, d.max_lvl, d.purpose, d.exp_share, d.item_share, d.race_req);
}

void PartyTab::_action_unregister_match() {
    const bool yes = ask(QStringLiteral("İlanı Kaldır"),
                         QStringLiteral("Parti eşleşme panosundaki ilanınızı silmek istediğinize emin misiniz?"));
    if (yes && ws_) ws_->unregister_party_match();
}

void PartyTab::on_enter_tab() {
    if (!tabs) return;
    if (tabs->currentIndex() == 1) {
        const double now = ws_ ? ws_->now() : 0.0;
        if (_last_match_refresh == 0.0 || now - _last_match_refresh > BOARD_MAX_AGE_S) _action_refresh_match_board();
    } else if (tabs->currentIndex() == 0) {
        _refresh_member_distances();
    }
}

void PartyTab::on_leave_tab() {
    if (ws_) ws_->unsubscribe_party_match();
}

void PartyTab::_on_subtab_changed(int index) {
    if (index == 1) {
        // Switched to while the page is hidden (no show to build it).
        build_now(match_host_);
        if (!match_entries_.empty()) _apply_match_filter();
        else _action_refresh_match_board();
        return;
    }
    if (ws_) ws_->unsubscribe_party_match();
    if (index == 0) _refresh_member_distances();
}

}  // namespace orvex
