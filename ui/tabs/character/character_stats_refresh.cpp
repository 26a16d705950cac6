// One stats record rendered on the overview in one pass: the session
// gains, the first push of the rule to the client, the portrait, the
// identity lines, the bars, the currencies, the attributes with the combat
// power, the stat points with the buttons, and the buff countdowns. A
// label's text or style is written only when it changed: records come with
// every change of the vitals in a fight.

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <array>
#include <cmath>

#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/i18n/units.h"
#include "core/text.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/character/stat_format.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

// The maximum goes first because QProgressBar ignores a value above it: a bar at 100 of 100 that
// gets 970 of 1200 would drop the 970 if the order were turned round. Lowering the maximum below
// the present value resets the bar, and the value test that follows then sees the difference and
// sets it again.
void show_bar(QProgressBar* bar, const charpage::BarFigures& f) {
    if (bar->maximum() != f.maximum) bar->setMaximum(f.maximum);
    if (bar->value() != f.value) bar->setValue(f.value);
    // "970 / 1,200": the pair keeps its order right to left.
    set_source_text(bar, as_given_ltr(f.format));
}

// Both numbers get digit grouping. The order of the pair in a right-to-left text is left to the
// caller, which wraps the result in as_given_ltr or in_reading_order.
QString pair_text(std::int64_t a, const char* sep, std::int64_t b) {
    return text::grouped(a) + QLatin1String(sep) + text::grouped(b);
}

}  // namespace

// Null until update_stats has run once, and also when the record was the client's and the client
// is gone. A kept copy wins over the live record. The pointer leads into one of the two, and the
// next update_stats may drop the copy, so use it at once and do not store it.
const CharacterStats* CharacterTab::last_stats() const {
    if (!have_stats_) return nullptr;
    if (own_copy_) return &*own_copy_;
    return ws_ ? &ws_->stats : nullptr;
}

// An empty result means there is no record yet; restart_session and the tick pass it on as it is.
std::optional<charpage::SessionRecord> CharacterTab::last_session_record() const {
    const CharacterStats* st = last_stats();
    if (!st) return std::nullopt;
    return charpage::session_record(*st);
}

// The order matters in places: the record is stored before anything is drawn, so that last_stats
// answers with it, and the session takes it before the gains are read. Each block then compares
// with what it showed last and skips its labels when nothing differs.
void CharacterTab::update_stats(const CharacterStats& st) {
    // The client's live record is read where it lives; any other record (a
    // test's, a window without client) is kept.
    if (ws_ && &st == &ws_->stats)
        own_copy_.reset();
    else
        own_copy_ = st;
    have_stats_ = true;

    // The flag sits on the client, so the rule is pushed with the first record each client brings
    // and again after the flag is cleared there. The push may post a stat check, which runs on a
    // later turn of the event loop, after this record has been drawn.
    if (ws_ && !ws_->_auto_stat_synced) {
        _sync_ws_stat_settings();
        ws_->_auto_stat_synced = true;
    }

    // Has to precede the array below, which reads the gains that this call brings up to date.
    session_.take_record(charpage::session_record(st));
    const std::array<std::int64_t, 3> gains{session_.gained_exp, session_.gained_sp, session_.gained_gold};
    // An empty gains_shown_ differs from every array. restart_session and on_inventory_updated
    // empty it because they write gain labels themselves, and so force a rewrite here.
    if (gains_shown_ != gains) {
        set_source_text(lbl_stat_gained_exp, as_given(text::grouped(session_.gained_exp)));
        set_source_text(lbl_stat_gained_sp, as_given(text::grouped(session_.gained_sp)));
        set_source_text(lbl_stat_gained_gold, as_given(text::grouped(session_.gained_gold)));
        gains_shown_ = gains;
    }

    _refresh_char_portrait(st);
    refresh_identity(st);
    update_position(st.position.x, st.position.z);

    // Answers whether a bar must be redrawn and remembers the new pair at the same time, so call
    // it once per record and draw whenever it says true. A changed maximum alone counts: 500 of
    // 900 turning into 500 of 1000 moves the bar.
    const auto bar = [](std::optional<std::pair<std::int64_t, std::int64_t>>& shown, std::int64_t cur,
                        std::int64_t max) {
        if (shown && shown->first == cur && shown->second == max) return false;
        shown = std::make_pair(cur, max);
        return true;
    };
    // At least 1, so exp_bar does not get a zero or negative maximum. If exp_needed() gives 0, the
    // pair compared and drawn is the experience against 1.
    const std::int64_t exp_next_shown = std::max<std::int64_t>(1, st.exp_needed());
    if (bar(hp_shown_, st.current_hp, st.max_hp)) {
        const charpage::BarFigures hp = charpage::vital_bar(st.current_hp, st.max_hp);
        show_bar(hp_bar, hp);
        set_source_text(lbl_hp_pct, hp.percent);
    }
    if (bar(mp_shown_, st.current_mp, st.max_mp)) {
        const charpage::BarFigures mp = charpage::vital_bar(st.current_mp, st.max_mp);
        show_bar(mp_bar, mp);
        set_source_text(lbl_mp_pct, mp.percent);
    }
    if (bar(exp_shown_, st.exp, exp_next_shown)) {
        const charpage::BarFigures ex = charpage::exp_bar(st.exp, exp_next_shown);
        show_bar(exp_bar, ex);
        set_source_text(lbl_exp_pct, ex.percent);
    }
    show_rest(st);
}

// No client counts as ready, and so does a client that was never started and is not running. Once
// it has been started or runs, a connection that carries no requests is lost. The live test comes
// first, so it wins over both.
CharacterTab::Link CharacterTab::link_state() const {
    if (!ws_) return Link::ready;
    if (ws_->requests_reach_server()) return Link::live;
    return ws_->is_running.load() || !ws_->never_started() ? Link::lost : Link::ready;
}

// Called for each record and also by the once-a-second tick, since a dropped connection brings no
// record. That is why the link is part of the comparison: the same name, race and level with a new
// link state still redraws the line.
void CharacterTab::refresh_identity(const CharacterStats& st) {
    const Link link = link_state();
    if (identity_shown_ && identity_shown_->level == st.level && identity_shown_->link == link &&
        identity_shown_->name == st.name && identity_shown_->race == st.race)
        return;
    show_identity(st, link);
    identity_shown_ = IdentityShown{st.name, st.race, st.level, link};
}

void CharacterTab::show_identity(const CharacterStats& st, Link link) {
    set_source_text(lbl_name, st.name.isEmpty() ? SourceText(QStringLiteral("Karakter Bekleniyor"))
                                                 : as_given(text::shown_line(st.name)));
    const QString conn_style = link == Link::live   ? QStringLiteral("color:#4ADE80; font-weight:bold;")
                               : link == Link::lost ? QStringLiteral("color:#F87171; font-weight:bold;")
                                                    : QStringLiteral("color:#94A3B8;");
    const SourceText conn_word = SourceText(link == Link::live   ? QStringLiteral("Bağlı")
                                            : link == Link::lost ? QStringLiteral("Bağlantı Kesildi")
                                                                 : QStringLiteral("Hazır"));
    // Any race text containing "eu" in either case gives EU, for example "European"; everything
    // else, an empty race included, is shown as CH.
    const QString race = st.race.toLower().contains(QLatin1String("eu")) ? QStringLiteral("EU") : QStringLiteral("CH");
    // The state word goes in as a SourceText of its own, so it can be translated along with the
    // sentence, whereas level, race and style are passed as plain values. The style lands inside
    // an attribute in single quotes and must not contain one.
    set_source_text(lbl_level, SourceText(QStringLiteral("Seviye <b style='color:#F8FAFC;'>{1}</b> ({2})  <span style='{3}'>{4}</span>"),
                                          {plain(QString::number(st.level)), plain(race), plain(conn_style), conn_word}));
}

void CharacterTab::show_rest(const CharacterStats& st) {

    // Blocks whose values are those of the last record are not built again.
    const std::array<std::int64_t, 4> currencies{st.gold, st.silk, st.gift_silk, st.sp};
    // on_inventory_updated writes gold and silk to the same labels and then empties
    // currencies_shown_, so the next record writes its figures even if they equal those of the
    // record before.
    if (currencies_shown_ != currencies) {
        set_source_text(lbl_gold, as_given(text::grouped(st.gold)));
        set_source_text(lbl_silk, as_given(text::grouped(st.silk)));
        set_source_text(lbl_gift_silk, as_given(text::grouped(st.gift_silk)));
        set_source_text(lbl_sp, as_given(text::grouped(st.sp)));
        currencies_shown_ = currencies;
    }
    // Outside the block above because the coins are counted from the inventories, not from the
    // record. The method does its own check for a change.
    _refresh_arena_coin_label();

    // Must hold every field show_attributes reads; one left out would leave its label stale when
    // it alone changes. The maxima of HP and MP are here because they enter the combat power. The
    // last slot is a constant and does not affect the comparison.
    const std::array<std::int64_t, 16> attrs{st.str_stat,    st.int_stat,     st.phys_atk_min, st.phys_atk_max,
                                             st.mag_atk_min, st.mag_atk_max,  st.phys_def,     st.mag_def,
                                             st.hit_rate,    st.parry_ratio,  st.phys_balance, st.mag_balance,
                                             st.stat_points, st.max_hp,       st.max_mp,       0};
    if (attrs_shown_ != attrs) {
        show_attributes(st);
        attrs_shown_ = attrs;
    }
    // A later record within half a second of the last drawing of the same
    // list leaves the table: the countdown shows whole seconds and the tick
    // redraws every second.
    const double now = ws_ ? ws_->now() : 0.0;
    // With the last drawing at 12.0, a record at 12.3 leaves the table and one at 12.5 redraws it.
    // The last test covers a clock that went back, say to 3.0: the difference would be negative
    // and the table would stand still until the clock had caught up.
    if (buffs_changed_ || now - buffs_drawn_at_ >= 0.5 || now < buffs_drawn_at_) _refresh_active_buffs_table();
}

void CharacterTab::show_attributes(const CharacterStats& st) {
    // The floor of 1 serves the combat power figure; these two values are not shown here.
    const std::int64_t max_hp = std::max<std::int64_t>(1, st.max_hp);
    const std::int64_t max_mp = std::max<std::int64_t>(1, st.max_mp);
    // The braces fill the figures by position, so their order has to follow the parameter type of
    // combat_power. Two swapped numbers would still compile.
    const std::int64_t power =
        charpage::combat_power({st.str_stat, st.int_stat, st.phys_atk_min, st.phys_atk_max, st.mag_atk_min,
                                st.mag_atk_max, st.phys_def, st.mag_def, max_hp, max_mp});
    set_source_text(lbl_combat_power, as_given(text::grouped(power)));
    set_source_text(lbl_str_int, as_given_ltr(pair_text(st.str_stat, " / ", st.int_stat)));
    set_source_text(lbl_phys_atk, as_given_ltr(pair_text(st.phys_atk_min, " - ", st.phys_atk_max)));
    set_source_text(lbl_mag_atk, as_given_ltr(pair_text(st.mag_atk_min, " - ", st.mag_atk_max)));
    set_source_text(lbl_phys_def, as_given(text::grouped(st.phys_def)));
    set_source_text(lbl_mag_def, as_given(text::grouped(st.mag_def)));
    // Each figure under its word of "Vuruş / Savuşturma", in the reader's order.
    set_source_text(lbl_hit_parry, in_reading_order(as_given(pair_text(st.hit_rate, " / ", st.parry_ratio))));
    set_source_text(lbl_balance, charpage::balance_text(st.phys_balance, st.mag_balance));
    const int pts = st.stat_points;
    set_source_text(lbl_stat_pts, as_given(QString::number(pts)));
    // Green while there are points to spend, otherwise the colour the label was built with.
    show_style(lbl_stat_pts, QStringLiteral("color: ") +
                                 (pts > 0 ? QStringLiteral("#4ADE80") : QStringLiteral("#F8FAFC")) +
                                 QStringLiteral("; font-size: 11px; font-weight: bold;"));
    // The thresholds match what one click costs: with 2 points the +1 buttons work and the +3
    // buttons do not. _on_add_stat compares again when clicked, as the points may have changed
    // since this drawing.
    for (QPushButton* b : {btn_str_1, btn_int_1})
        if (b->isEnabled() != (pts > 0)) b->setEnabled(pts > 0);
    for (QPushButton* b : {btn_str_3, btn_int_3})
        if (b->isEnabled() != (pts >= 3)) b->setEnabled(pts >= 3);
}

void CharacterTab::update_position(double x, double z) {
    // A coordinate that is infinite or not a number leaves the last position standing, and it is
    // not remembered either.
    if (!lbl_pos || !std::isfinite(x) || !std::isfinite(z)) return;
    // Compares the full values, not the one decimal shown, so a step from 10.01 to 10.02 passes
    // although both read "10.0".
    if (pos_shown_ && pos_shown_->first == x && pos_shown_->second == z) return;
    pos_shown_ = std::make_pair(x, z);
    // One value, so a right-to-left text keeps x before z.
    set_source_text(lbl_pos, SourceText(QStringLiteral("Konum <b style='color:#CBD5E1;'>{1}</b>"),
                                        {plain(text::fixed(x, 1) + QStringLiteral(", ") + text::fixed(z, 1))}));
}

// Works in two stages: the five inputs give a preset key, and the key gives the picture. Each
// stage stops early if its result is already on the label. The inputs are remembered only after
// success, so a failed lookup is tried again with the next record.
void CharacterTab::_refresh_char_portrait(const CharacterStats& st) {
    if (!lbl_char_portrait) return;
    // The same character as the picture shown: nothing to look up.
    const QStringList inputs{st.style, QString::number(st.ref_obj_id), st.portrait_icon, st.race, st.gender};
    // The null test keeps equal inputs from ending the search while the label has no picture yet.
    if (inputs == portrait_inputs_ && !lbl_char_portrait->pixmap().isNull()) return;
    try {
        PortraitQuery q;
        q.style = st.style.toStdString();
        q.ref_obj_id = std::int64_t(st.ref_obj_id);
        q.portrait_icon = st.portrait_icon.toStdString();
        q.race = st.race.toStdString();
        q.gender = st.gender.toStdString();
        const GameDataManager& gd = GAME_DATA();
        const std::string key = gd.get_char_portrait_key(q);
        const QString qkey = QString::fromStdString(key);
        // Different inputs can lead to the same preset. The new ones are remembered, so the next
        // record ends at the first comparison without another key lookup.
        if (qkey == _current_portrait_key && !lbl_char_portrait->pixmap().isNull()) {
            portrait_inputs_ = inputs;
            return;
        }
        // Asks with the resolved key as the style and the other fields at their defaults, so the
        // picture belongs to the key that is stored below.
        PortraitQuery by_key;
        by_key.style = key;
        // 62 is the label's 68 less 3 on each side for border and padding.
        const QPixmap pm = gd.get_char_portrait_pixmap(by_key, 62);
        // The old picture, key and tool tip stay together; none of the three is touched before a
        // new picture exists.
        if (pm.isNull()) return;
        lbl_char_portrait->setPixmap(pm);
        _current_portrait_key = qkey;
        portrait_inputs_ = inputs;
        QString name, kind;
        // The entry may be present with a null pointer, hence the second test. A preset without
        // both a name and a kind falls back to its key in the tool tip.
        if (auto it = gd.char_preset_by_key.find(key); it != gd.char_preset_by_key.end() && it->second) {
            if (const auto* n = it->second->if_contains("name"); n && n->is_string())
                name = QString::fromUtf8(n->get_string().data(), qsizetype(n->get_string().size()));
            if (const auto* k = it->second->if_contains("kind"); k && k->is_string())
                kind = QString::fromUtf8(k->get_string().data(), qsizetype(k->get_string().size()));
        }
        // The preset's name and kind are the game data's: shown as given.
        set_source_text(lbl_char_portrait,
                        as_given(!name.isEmpty() && !kind.isEmpty() ? name + QStringLiteral(" (") + kind + QLatin1Char(')') : qkey),
                        TextRole::ToolTip);
    } catch (...) {
        // A portrait that cannot be found keeps what was shown.
    }
}

}  // namespace orvex
