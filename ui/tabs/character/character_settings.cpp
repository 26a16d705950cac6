// Stat points by hand, the automatic distribution rule pushed to the
// client, and the "char" settings section. The rule is the current item's
// data (its index), never its shown text, so a language switch changes
// neither the mode nor the stored form: the stored text is the item's
// Turkish source, as the files have always held it.

#include <QComboBox>
#include <cmath>
#include <QCursor>
#include <QTimer>
#include <QToolTip>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/i18n/source_text.h"
#include "core/json/json_read.h"
#include "ui/tabs/character/auto_stat_choice.h"
#include "ui/tabs/character/character_tab.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// `_loading_settings` for one scope, restored on every exit.
struct LoadingScope {
    explicit LoadingScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~LoadingScope() { flag_ = was_; }
    bool& flag_;
    bool was_;
};

// A stored index: a whole number (or the text of one) from 0 to 5.
std::optional<int> stored_index(const bj::value& v) {
    std::optional<std::int64_t> n;
    if (v.is_string()) {
        n = json::try_int(&v);
    } else if (v.is_int64() || v.is_uint64()) {
        n = json::try_int(&v);
    } else if (v.is_double() && std::trunc(v.get_double()) == v.get_double()) {
        n = json::try_int(&v);
    }
    if (!n || *n < 0 || *n >= std::int64_t(charpage::AUTO_STAT_ITEMS.size())) return std::nullopt;
    return int(*n);
}

}  // namespace

void CharacterTab::_on_add_stat(int str_val, int int_val) {
    if (!ws_) return;
    const CharacterStats* st = last_stats();
    const int pts = st ? st->stat_points : 0;
    if (pts < str_val + int_val) {
        QToolTip::showText(QCursor::pos(), orvex::render(SourceText(QStringLiteral("⚠️ Yetersiz stat puanı! (Mevcut: {1})"),
                                                          {plain(QString::number(pts))})),
                           this);
        return;
    }
    ws_->allocate_stat(str_val, int_val);
}

void CharacterTab::_sync_ws_stat_settings() {
    const charpage::AutoStatItem& item = charpage::auto_stat_item(cmb_auto_stat->currentData().toInt());
    if (!ws_) return;
    ws_->auto_stat_enabled = item.enabled;
    ws_->auto_stat_mode = QString::fromUtf8(item.mode);
    if (item.enabled && ws_->is_running.load() && ws_->stats.stat_points > 0) post_auto_stat_check();
}

void CharacterTab::post_auto_stat_check() {
    // Once per event-loop turn, never inside the combo's signal.
    if (auto_stat_check_posted_) return;
    auto_stat_check_posted_ = true;
    QTimer::singleShot(0, this, [this] {
        auto_stat_check_posted_ = false;
        if (ws_) ws_->_check_auto_stat();
    });
}

bool CharacterTab::_select_auto_stat_by_text(const QString& mode_text) {
    const std::optional<int> idx = charpage::auto_stat_index_of(mode_text);
    if (!idx) return false;
    cmb_auto_stat->setCurrentIndex(*idx);
    return true;
}

void CharacterTab::reset_auto_stat() {
    QuietWrites quiet(*this);
    LoadingScope loading(_loading_settings);
    cmb_auto_stat->setCurrentIndex(0);
    _sync_ws_stat_settings();
}

std::function<void()> CharacterTab::reset_operation() {
    return [this] { reset_auto_stat(); };
}

void CharacterTab::_on_auto_stat_changed() {
    _sync_ws_stat_settings();
    if (_loading_settings) return;
    // The account is saved a second after the last choice.
    settings_changed();
}

void CharacterTab::read_settings(settings::SectionReader& r) {
    // An empty record changes nothing and leaves the client alone.
    if (r.record().empty()) return;
    LoadingScope loading(_loading_settings);
    QString mode_text;
    const bool have_mode = r.read("auto_stat_mode", mode_text);
    if (!have_mode || mode_text.isEmpty() || !_select_auto_stat_by_text(mode_text)) {
        if (r.has("auto_stat_index")) {
            int idx = cmb_auto_stat->currentIndex();
            if (r.read_as("auto_stat_index", idx, stored_index)) cmb_auto_stat->setCurrentIndex(idx);
        } else {
            cmb_auto_stat->setCurrentIndex(0);
        }
    }
    _sync_ws_stat_settings();
}

void CharacterTab::write_settings(settings::SectionWriter& w) const {
    const int idx = std::max(0, cmb_auto_stat->currentIndex());
    w.put("auto_stat_mode", QString::fromUtf8(charpage::auto_stat_item(idx).text));
    w.put("auto_stat_index", idx);
    w.put("custom_profile", QString());
}

void CharacterTab::apply_defaults() {
    LoadingScope loading(_loading_settings);
    cmb_auto_stat->setCurrentIndex(0);
    _sync_ws_stat_settings();
}

}  // namespace orvex
