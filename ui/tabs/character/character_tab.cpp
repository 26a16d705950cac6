// The character page's shell: the pill bar, the sub-page stack with the
// hosted pages, their requests, the friend, block and guild texts on the
// buttons, and the page's timer.

#include "ui/tabs/character/character_tab.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "ui/page_registry.h"
#include "ui/tabs/character/stat_format.h"
#include "ui/unavailable_page.h"
#include "ui/widgets/elided_cells.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

const char* const PILL_QSS =
    "QPushButton { background-color: #0D1424; color: #94A3B8; border: 1px solid #1E293B; border-radius: 6px; "
    "padding: 5px 14px; font-size: 11px; font-weight: 700; }\n"
    "QPushButton:hover { background-color: #13203A; color: #E2E8F0; border-color: #334155; }\n"
    "QPushButton:checked { background-color: #0D2444; color: #38BDF8; border: 1px solid #38BDF8; }";

// SUB_TABS is indexed by sub-page number. The same index serves as the pill's id in the button
// group, the page's position in the stack and the slot in hosted_, so a reordering here has to be
// matched in all of them.
struct SubTab {
    const char* name;
    const char* text;
};
constexpr SubTab SUB_TABS[] = {{"btn_sub_char", "👤 Karakter"},
                               {"btn_sub_guild", "🛡️ Guild"},
                               {"btn_sub_friends", "👥 Arkadaşlar"},
                               {"btn_sub_block", "🚫 Engelliler"}};

}  // namespace

// The comparison comes first because Qt parses and applies a sheet again on every setStyleSheet,
// even an identical one. A null widget counts as unchanged.
bool CharacterTab::show_style(QWidget* w, const QString& sheet) {
    if (!w || w->styleSheet() == sheet) return false;
    w->setStyleSheet(sheet);
    return true;
}

// The hooks are stored before _init_ui runs because build_hosted calls the page factories from
// there. The label texts follow it, since the labels do not exist earlier, and the timer starts
// last, so its tick finds a finished page.
CharacterTab::CharacterTab(VavUvoWsClient* client, Hooks hooks, QWidget* parent)
    : QWidget(parent), ws_(client), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("page_char"));
    _init_ui();
    // Figures with a unit start as every record writes them: through the
    // unit formatter, in the current language.
    for (QLabel* l : {lbl_hp_pct, lbl_mp_pct}) set_source_text(l, charpage::vital_bar(1, 1).percent);
    // Until the first record arrives the bars' texts stand for 1 of 1 on HP and MP and 0 of 1 on
    // experience, while a default Rates supplies the two rate texts.
    set_source_text(lbl_exp_pct, charpage::exp_bar(0, 1).percent);
    set_source_text(lbl_balance, charpage::balance_text(100, 100));
    const charpage::Rates none;
    set_source_text(lbl_stat_exp_min, none.per_minute);
    set_source_text(lbl_stat_exp_hour, none.per_hour);
    _session_timer = new QTimer(this);
    _session_timer->setInterval(1000);
    connect(_session_timer, &QTimer::timeout, this, &CharacterTab::_tick_session_statistics);
    _session_timer->start();
}

CharacterTab::~CharacterTab() = default;

void CharacterTab::_init_ui() {
    // A QWidget subclass does not paint a style sheet's background unless this attribute is set.
    setAttribute(Qt::WA_StyledBackground, true);
    // The sheet has no selector, so child widgets inherit it too; the pills override it with
    // PILL_QSS.
    setStyleSheet(QStringLiteral("background-color: #080C16; color: #F8FAFC;"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 8);
    outer->setSpacing(6);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(6);
    _subtab_group = new QButtonGroup(this);
    _subtab_group->setExclusive(true);
    QPushButton** buttons[] = {&btn_sub_char, &btn_sub_guild, &btn_sub_friends, &btn_sub_block};
    // The order in buttons[] must follow SUB_TABS, since one index picks the text, the object name
    // and the member that receives the pointer.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(SUB_TABS[i].text), this);
        b->setObjectName(QString::fromLatin1(SUB_TABS[i].name));
        b->setCheckable(true);
        b->setChecked(i == 0);
        b->setStyleSheet(QString::fromLatin1(PILL_QSS));
        // Qt emits clicked for user clicks but not for setChecked, so checking the first pill
        // above sends no requests. Clicking the pill that is already active does emit it, which
        // runs the switch and its requests again.
        connect(b, &QPushButton::clicked, this, [this, i] { _switch_char_subtab(i); });
        _subtab_group->addButton(b, i);
        bar->addWidget(b);
        *buttons[i] = b;
    }
    bar->addStretch(1);
    outer->addLayout(bar);

    char_sub_stack = new QStackedWidget(this);
    char_sub_stack->setObjectName(QStringLiteral("char_sub_stack"));
    outer->addWidget(char_sub_stack, 1);
    char_overview_page = new QWidget(char_sub_stack);
    char_overview_page->setObjectName(QStringLiteral("char_overview_page"));
    build_overview(char_overview_page);
    char_sub_stack->addWidget(char_overview_page);
    // The overview went in first as index 0, so adding 1 to 3 in order gives each hosted page the
    // stack index that _switch_char_subtab uses. The pills already exist here, so a guild callback
    // can write on its button.
    for (int i = 1; i <= 3; ++i) char_sub_stack->addWidget(build_hosted(i));
}

// Builds sub-page 1, 2 or 3 from its hook. An empty hook and a factory that returns null end the
// same way: a placeholder goes into the stack and hosted_real_ stays false, which later holds back
// syncs and requests for that page.
QWidget* CharacterTab::build_hosted(int idx) {
    const std::function<QWidget*(QWidget*)>& make =
        idx == 1 ? hooks_.make_guild_tab : idx == 2 ? hooks_.make_friends_tab : hooks_.make_block_tab;
    QWidget* page = make ? make(char_sub_stack) : nullptr;
    hosted_real_[idx] = page != nullptr;
    if (!page) page = new UnavailablePage(QString::fromUtf8(SUB_TABS[idx].text), char_sub_stack);
    hosted_[idx] = page;
    if (idx == 1 && hosted_real_[1]) {
        // The two guild contracts are looked up separately, so a page may implement either, both
        // or neither; a missing one leaves its pointer null. The callback is attached after the
        // factory returns, so membership changes during the page's construction are not reported
        // here.
        guild_view_ = dynamic_cast<GuildView*>(page);
        guild_state_ = dynamic_cast<GuildStateView*>(page);
        if (guild_state_)
            guild_state_->on_membership_changed = [this](bool has, const QString& name) {
                _on_guild_membership_changed(has, name);
            };
    }
    return page;
}

// Index 0 gives null because the overview is not a hosted page.
QWidget* CharacterTab::hosted_page(int idx) const { return idx >= 1 && idx <= 3 ? hosted_[idx] : nullptr; }

GuildView* CharacterTab::guild_tab() const { return guild_view_; }

// There is no range check: idx must be a valid slot of hosted_, and the callers pass 2 or 3. A
// page that does not implement SocialListView is skipped silently.
void CharacterTab::sync_list_page(int idx) {
    if (!hosted_real_[idx]) return;
    if (auto* list = dynamic_cast<SocialListView*>(hosted_[idx])) list->sync_from_ws();
}

// Shows the sub-page in every case, but sends its requests only while the client is running and
// the page is real. An index outside 0 to 3 changes nothing.
void CharacterTab::_switch_char_subtab(int idx) {
    if (idx < 0 || idx > 3) return;
    char_sub_stack->setCurrentIndex(idx);
    const bool running = ws_ && ws_->is_running.load();
    // A page that is not built gets no request: its answer would have
    // nowhere to go.
    if (idx == 1) {
        if (running && hosted_real_[1]) {
            ws_->guild_query_info();
            // Membership decides what else is fetched: rankings for a guild member, otherwise the
            // first directory page with no search text and the applications. A guild page without
            // GuildStateView is treated as having no guild.
            if (guild_state_ && guild_state_->has_guild()) {
                ws_->guild_query_rankings();
            } else {
                ws_->guild_query_directory(QString(), 0);
                ws_->guild_query_apps();
            }
        }
    } else if (idx == 2 || idx == 3) {
        // The list is filled from what the client already holds before a new one is requested, so
        // the page has content even when the client is not running.
        sync_list_page(idx);
        if (running && hosted_real_[idx]) {
            if (idx == 2)
                ws_->request_friends_list();
            else
                ws_->request_block_list();
        }
    }
}

// The packet's data is ignored; both counts are read from the client's lists, so the client must
// have applied the event before calling this. The pill text is updated even when the hosted page
// is a placeholder.
void CharacterTab::on_social_event(const QString& pkt_type, const bj::value& /*data*/) {
    if (pkt_type.startsWith(QLatin1String("friend."))) {
        sync_list_page(2);
        qint64 total = 0, online = 0;
        if (ws_) {
            for (const bj::value& f : ws_->friends_list) {
                ++total;
                // An entry without a boolean "online" still counts in the total. Three friends,
                // one online, one offline and one lacking the field, show as (1/3).
                const bj::value* on = f.is_object() ? f.get_object().if_contains("online") : nullptr;
                if (on && on->is_bool() && on->get_bool()) ++online;
            }
        }
        set_source_text(btn_sub_friends, SourceText(QStringLiteral("👥 Arkadaşlar ({1}/{2})"),
                                                    {plain(QString::number(online)), plain(QString::number(total))}));
    } else if (pkt_type.startsWith(QLatin1String("block."))) {
        sync_list_page(3);
        const qint64 n = ws_ ? ws_->block_list.size() : 0;
        set_source_text(btn_sub_block, SourceText(QStringLiteral("🚫 Engelliler ({1})"), {plain(QString::number(n))}));
    }
}

// A membership reported with an empty name is shown as no guild, so the pill never ends in a bare
// bullet.
void CharacterTab::_on_guild_membership_changed(bool has_guild, const QString& guild_name) {
    if (has_guild && !guild_name.isEmpty()) {
        // The guild's name is the server's: cut to a chip's bound, whole in the tip.
        set_outside_line(btn_sub_guild, SourceText(QStringLiteral("🛡️ Guild • {1}"), {plain(guild_name)}), CHIP_NAME_CHARS);
    } else {
        set_outside_line(btn_sub_guild, SourceText(QStringLiteral("🛡️ Guild (Lonca Yok)")));
    }
}

}  // namespace orvex
