/*
 * Describes the window's pages as static data: how each is named, placed and built, and which
 * interfaces the built page has to offer. A typical factory takes the window, fills the tab's
 * hooks with small callbacks into it and returns the new widget. Such callbacks read the window
 * when they are called, so a tab sees its present state and can reach pages built later. Both
 * tables are created on first use and never change, so the lookups hand out plain pointers into
 * them. Contracts are checked with dynamic_cast: a page offers one by inheriting it.
 */
#include "ui/page_registry.h"

#include <QComboBox>
#include <QStackedWidget>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "bot/bot_engine.h"
#include "core/net/vavuvo_api_client.h"
#include "ui/main_window.h"
#include "ui/page_contracts.h"
#include "ui/tabs/alchemy/alchemy_tab.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/chat/chat_tab.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/tabs/events/events_tab.h"
#include "ui/tabs/follow/follow_tab.h"
#include "ui/tabs/friends/block_list_tab.h"
#include "ui/tabs/friends/friends_tab.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/tabs/item_logs/item_logs_tab.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/tabs/loot/loot_tab.h"
#include "ui/tabs/pets/pets_tab.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/tabs/protection/protection_page_factory.h"
#include "ui/tabs/quests/quests_tab.h"
#include "ui/tabs/rankings/rankings_tab.h"
#include "ui/tabs/shop/shop_tab.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/tabs/taxi/taxi_tab.h"
#include "ui/tabs/training/training_tab.h"
#include "ui/training_area.h"

namespace orvex {

namespace {

// Casts across from QObject to the contract class, so it holds only when the page's real type
// publicly inherits C; C itself need not derive from QObject. A null page gives false, as
// dynamic_cast of null is null.
template <class C>
bool implements(QObject* page) {
    return dynamic_cast<C*>(page) != nullptr;
}

// Covers a contract that sits on a page inside the party page, which implements<C> cannot see
// because it looks at the outer object alone. It is met when the page is a PartyView and its
// taxi_tab() is not null.
bool has_taxi_tab(QObject* page) {
    auto* party = dynamic_cast<PartyView*>(page);
    return party && party->taxi_tab();
}

// The same two steps for the character page. The && keeps guild_tab() from being called on a page
// that is no GuildHost.
bool has_guild_tab(QObject* page) {
    auto* host = dynamic_cast<GuildHost*>(page);
    return host && host->guild_tab();
}

// Stores the address of implements<C>, so the row carries its check as a plain function pointer.
// The name is kept as a pointer, not copied, and must live as long as the table, which string
// literals do.
template <class C>
PageContract must(const char* name) {
    return {name, &implements<C>, true};
}
// Same check with required set to false: missing_contracts passes over it, so a page may lack it
// without being reported.
template <class C>
PageContract may(const char* name) {
    return {name, &implements<C>, false};
}

// #C turns the type's spelling into the reported name, so name and check cannot drift apart:
// ORVEX_MUST(ChatView) becomes must<ChatView>("ChatView"). Contracts of inner pages are written
// out by hand in the table, because their check is more than one cast.
#define ORVEX_MUST(C) must<C>(#C)
#define ORVEX_MAY(C) may<C>(#C)

}  // namespace

QWidget* page_parent(OrvexMainWindow& w) {
    if (w.stacked_pages) return w.stacked_pages;
    return &w;
}

// Built on the first call and kept until the program ends, so row addresses stay valid for
// page_row and sidebar_rows to hand out. Each row's index equals its place in the list, 0 to 20,
// and a new row must keep that. Sidebar positions are numbered separately, 1 to 21 without
// repeats: page_job has index 18 but position 3, right after page_char. The factories capture
// nothing and get the window as an argument, so the table is tied to no window.
const std::vector<PageRow>& page_rows() {
    static const std::vector<PageRow> rows = {
        {0, "page_login", "🔍 Giriş", 1, [](OrvexMainWindow& w) { return w._create_login_page(); }, {}, {}},
        {1, "page_char", "👤 Karakter", 2,
         [](OrvexMainWindow& w) -> QWidget* {
             CharacterTab::Hooks h;
             // The hook captures the window by reference and reads the flag at each call, so the
             // tab follows its changes. The window must therefore outlive every tab that holds
             // such a hook.
             h.is_bot_running = [&w] { return w.is_bot_running; };
             // Without an engine this answers false instead of following a null pointer.
             h.engine_is_active = [&w] { return w.bot_engine && w.bot_engine->is_active(); };
             // The item log page is row 16 and this is row 1, so it may not exist yet when the
             // hook is made. Both pointers are tested at the call, and nothing happens while
             // either is null.
             h.show_item_logs = [&w] {
                 if (w.stacked_pages && w.page_item_logs) w.stacked_pages->setCurrentWidget(w.page_item_logs);
             };
             h.inventory_records = [&w] { return w.inventory_records(); };
             // These names must match a host and attribute pair in hosted_page_rows. The factory
             // is fetched here, but calling it is left to the tab.
             h.make_guild_tab = w.hosted_page_factory("page_char", "guild_tab");
             h.make_friends_tab = w.hosted_page_factory("page_char", "friends_tab");
             h.make_block_tab = w.hosted_page_factory("page_char", "block_tab");
             // The window's smart pointer keeps owning the client; the tab is lent a raw pointer.
             return new CharacterTab(w.ws.get(), std::move(h), page_parent(w));
         },
         {},
         {ORVEX_MUST(InventoryListener), ORVEX_MUST(CharacterEvents), ORVEX_MAY(PositionView),
          ORVEX_MAY(KillRecorder), ORVEX_MAY(StatsView), ORVEX_MAY(CharacterChange),
          {"guild_tab.GuildView", &has_guild_tab, false}}},
        {2, "page_inv", "🎒 Envanter", 4,
         [](OrvexMainWindow& w) -> QWidget* { return new InventoryTab(w.ws.get(), InventoryTab::Hooks{}, page_parent(w)); }, {},
         {ORVEX_MUST(InventoryView), ORVEX_MAY(InventoryCard), ORVEX_MAY(WorldEntryHook), ORVEX_MAY(CharacterChange)}},
        {3, "page_skills", "⚡ Beceriler", 5,
         [](OrvexMainWindow& w) -> QWidget* {
             SkillsTab::Hooks h;
             // A raw pointer taken once, at build: the training area has to exist before this page
             // is built for the tab to receive it.
             h.training = w.training_area.get();
             h.inventory_records = [&w] { return w.inventory_records(); };
             h.bot_running = [&w] { return w.is_bot_running; };
             return new SkillsTab(w.ws.get(), std::move(h), page_parent(w));
         },
         {},
         {ORVEX_MUST(InventoryListener), ORVEX_MAY(PartyUpdates), ORVEX_MAY(StatsView), ORVEX_MAY(LureView)}},
        {4, "page_protect", "🛡️ Koruma", 6, [](OrvexMainWindow& w) { return make_protection_page(w); }, {},
         {ORVEX_MAY(InventoryView)}},
        {5, "page_party", "👥 Parti", 7,
         [](OrvexMainWindow& w) -> QWidget* {
             PartyTab::Hooks h;
             // The selected character can change after the page is built, so id and name are
             // fetched at each call rather than copied here.
             h.selected_char_id = [&w] { return w.selected_char_id; };
             h.last_entered_char_name = [&w] { return w._last_entered_char_name; };
             h.make_taxi_tab = w.hosted_page_factory("page_party", "taxi_tab");
             return new PartyTab(w.ws.get(), std::move(h), page_parent(w));
         },
         {},
         {ORVEX_MUST(PartyView), {"taxi_tab.TaxiView", &has_taxi_tab, false}, ORVEX_MAY(PartyApplications),
          ORVEX_MAY(TabEnterHook), ORVEX_MAY(TabLeaveHook), ORVEX_MAY(StatsView), ORVEX_MAY(CharacterChange)}},
        {6, "page_training", "🎯 Eğitim", 8,
         [](OrvexMainWindow& w) -> QWidget* {
             // TrainingTab is given the area by dereferencing it, so without an area no page is
             // built. missing_contracts accepts the null result and reports nothing for it.
             if (!w.training_area) return nullptr;
             TrainingTab::Hooks h;
             // Only the log is taken from the window's tab hooks; LootTab below is handed the
             // whole set.
             h._append_log = w.tab_hooks().log;
             return new TrainingTab(w.ws.get(), *w.training_area, std::move(h), page_parent(w));
         },
         {},
         {ORVEX_MAY(StatsView), ORVEX_MAY(EntitiesView), ORVEX_MAY(TrainingAreaSync)}},
        {7, "page_map", "📍 Harita", 9, [](OrvexMainWindow& w) { return w._create_map_page(); }, {}, {}},
        {8, "page_loot", "📦 Toplama Filtresi", 10,
         [](OrvexMainWindow& w) -> QWidget* { return new LootTab(w.ws.get(), w.tab_hooks(), page_parent(w)); }, {}, {}},
        {9, "page_events", "🏆 Etkinlikler", 11,
         [](OrvexMainWindow& w) -> QWidget* {
             EventsTab::Hooks h;
             h.is_bot_running = [&w] { return w.is_bot_running; };
             return new EventsTab(w.ws.get(), std::move(h), page_parent(w));
         },
         {},
         {ORVEX_MUST(EventsView), ORVEX_MAY(TabEnterHook), ORVEX_MAY(WorldEntryHook), ORVEX_MAY(CharacterChange)}},
        {10, "page_quests", "📜 Görevler", 13,
         [](OrvexMainWindow& w) -> QWidget* {
             QuestsTab::Hooks h;
             // The area is tested at the call, and without one the request is dropped. A call with
             // (120.5, 40, 15) moves x to 120.5, then z to 40, then the range to 15.
             h.set_training_area = [&w](double x, double z, int radius) {
                 if (!w.training_area) return;
                 w.training_area->move_x(x);
                 w.training_area->move_z(z);
                 w.training_area->move_range(radius);
             };
             h.walk_to = [&w](double x, double z) { return w._action_user_walk(x, z); };
             return new QuestsTab(w.ws.get(), std::move(h), page_parent(w));
         },
         {},
         {ORVEX_MUST(QuestsView), ORVEX_MAY(WorldEntryHook), ORVEX_MAY(CharacterChange)}},
        {11, "page_alchemy", "🧪 Simya", 14,
         [](OrvexMainWindow& w) -> QWidget* { return new AlchemyTab(w.ws.get(), {}, page_parent(w)); }, {},
         {ORVEX_MUST(AlchemyView), ORVEX_MAY(AlchemyModeView), ORVEX_MAY(BotStopHook), ORVEX_MAY(CloseHook),
          ORVEX_MAY(WorldEntryHook), ORVEX_MAY(CharacterChange), ORVEX_MAY(StatsView)}},
        {12, "page_pets", "🐾 Pets", 15,
         [](OrvexMainWindow& w) -> QWidget* { return new PetsTab(w.ws.get(), {}, page_parent(w)); }, {}, {}},
        {13, "page_chat", "💬 Sohbet", 16,
         [](OrvexMainWindow& w) -> QWidget* { return new ChatTab(w.ws.get(), page_parent(w)); }, {},
         {ORVEX_MUST(ChatView), ORVEX_MAY(WhisperTarget)}},
        {14, "page_follow", "🏃 Otomatik Takip", 17,
         [](OrvexMainWindow& w) -> QWidget* { return new FollowTab(w.ws.get(), {}, page_parent(w)); }, {},
         {ORVEX_MAY(FollowSwitches), ORVEX_MAY(EngineLink), ORVEX_MAY(ChannelSwitcherLink)}},
        {15, "page_shop", "🛒 Mağaza", 18,
         [](OrvexMainWindow& w) -> QWidget* {
             ShopTab::Hooks h;
             h.navigate_to = [&w](double x, double z) { w._action_navigate_to(x, z); };
             h.endpoints = net::GameEndpoints::from_environment();
             return new ShopTab(w.ws.get(), std::move(h), page_parent(w));
         },
         {},
         {ORVEX_MUST(ShopView)}},
        {16, "page_item_logs", "📋 Eşya Kayıtları", 20,
         [](OrvexMainWindow& w) -> QWidget* {
             ItemLogsTab::Hooks h;
             h.window = &w;
             return new ItemLogsTab(w.ws.get(), std::move(h), page_parent(w));
         },
         {},
         {ORVEX_MAY(DropLogView), ORVEX_MAY(StatsView), ORVEX_MAY(CharacterChange)}},
        {17, "page_settings", "⚙️ Ayarlar", 21, [](OrvexMainWindow& w) { return w._create_settings_page(); }, {},
         {}},
        {18, "page_job", "⚖️ Meslek", 3,
         [](OrvexMainWindow& w) -> QWidget* {
             JobTab::Hooks h;
             h.is_bot_running = [&w] { return w.is_bot_running; };
             h._action_stop_bot = [&w] { w._action_stop_bot(); };
             h._action_nav_stop = [&w] { w._action_nav_stop(); };
             h._action_navigate_to = [&w](double x, double z) { w._action_navigate_to(x, z); };
             // An empty optional says there is no client, which a channel number could not
             // express. The return type is spelled out because the two returns have different
             // types and could not be deduced.
             h.current_channel = [&w]() -> std::optional<qint64> {
                 if (!w.api) return std::nullopt;
                 return qint64(w.api->current_channel());
             };
             // Gives the data stored with the combo box's current item, not its text. An invalid
             // QVariant stands for a missing combo box, and Qt returns the same when no item is
             // current.
             h.selected_channel = [&w] { return w.cmb_map_channel ? w.cmb_map_channel->currentData() : QVariant(); };
             h._get_trader_channel_id = [&w] { return qint64(w._get_trader_channel_id()); };
             h.switch_to_channel = [&w](qint64 ch) { return w.switch_to_channel(ch); };
             h.channel_switch_active = [&w] { return w._channel_switch_active; };
             return new JobTab(w.ws.get(), std::move(h), page_parent(w));
         },
         {},
         {ORVEX_MAY(CaravanView), ORVEX_MAY(StatsView), ORVEX_MAY(CharacterChange)}},
        {19, "page_rankings", "🥇 Sıralamalar", 12,
         [](OrvexMainWindow& w) -> QWidget* { return new RankingsTab(w.ws.get(), {}, page_parent(w)); }, {},
         {ORVEX_MUST(RankingsView), ORVEX_MAY(StatsView)}},
        {20, "page_commerce", "🛍️ Pazar", 19,
         [](OrvexMainWindow& w) -> QWidget* { return new CommerceTab(w.ws.get(), {}, page_parent(w)); }, {},
         {ORVEX_MUST(CommerceView), ORVEX_MAY(TabEnterHook), ORVEX_MAY(CommerceFlags), ORVEX_MAY(WorldEntryHook),
          ORVEX_MAY(CharacterChange)}},
    };
    return rows;
}

#undef ORVEX_MUST
#undef ORVEX_MAY

// The index counts within one host, so block_tab and taxi_tab can both be 3. Host and attribute
// together identify a row and must stay unique as a pair, since hosted_page_row returns the first
// match.
const std::vector<HostedPageRow>& hosted_page_rows() {
    static const std::vector<HostedPageRow> rows = {
        {"page_char", "guild_tab", 1, "🛡️ Guild",
         [](OrvexMainWindow& w, QWidget* parent) -> QWidget* {
             GuildTab::Hooks h;
             h.selected_char_id = [&w] { return w.selected_char_id; };
             return new GuildTab(w.ws.get(), std::move(h), parent);
         }},
        {"page_char", "friends_tab", 2, "👥 Arkadaşlar",
         [](OrvexMainWindow& w, QWidget* parent) -> QWidget* {
             // The chat page is built after the character page: looked up
             // when the whisper is asked for.
             FriendsTab::Hooks h;
             // A null page_chat, or one that is no WhisperTarget, makes the cast null and the
             // request is dropped. The chat row lists that contract as optional, so its absence is
             // not reported elsewhere.
             h.prepare_whisper = [&w](const QString& name) {
                 if (auto* chat = dynamic_cast<WhisperTarget*>(w.page_chat)) chat->prepare_whisper(name);
             };
             h.show_chat_page = [&w] {
                 if (w.stacked_pages && w.page_chat) w.stacked_pages->setCurrentWidget(w.page_chat);
             };
             return new FriendsTab(w.ws.get(), std::move(h), parent);
         }},
        {"page_char", "block_tab", 3, "🚫 Engelliler",
         [](OrvexMainWindow& w, QWidget* parent) -> QWidget* { return new BlockListTab(w.ws.get(), parent); }},
        {"page_party", "taxi_tab", 3, "🚕 Taksi",
         [](OrvexMainWindow& w, QWidget* parent) -> QWidget* { return new TaxiTab(w.ws.get(), parent); }},
    };
    return rows;
}

// Compares text, not pointers, so callers may pass their own literals; both must be non-null for
// strcmp. ("page_party", "taxi_tab") finds a row, while ("page_char", "taxi_tab") gives null, as
// both parts have to match.
const HostedPageRow* hosted_page_row(const char* host, const char* attribute) {
    for (const HostedPageRow& r : hosted_page_rows())
        if (std::strcmp(r.host, host) == 0 && std::strcmp(r.attribute, attribute) == 0) return &r;
    return nullptr;
}

// The pointers lead into the static table and must not be deleted. std::sort does not keep equal
// elements in order, so the result is fixed only while positions differ. It begins page_login (1),
// page_char (2), page_job (3), page_inv (4), although page_job is row 18.
std::vector<const PageRow*> sidebar_rows() {
    std::vector<const PageRow*> out;
    for (const PageRow& r : page_rows()) out.push_back(&r);
    std::sort(out.begin(), out.end(),
              [](const PageRow* a, const PageRow* b) { return a->sidebar_position < b->sidebar_position; });
    return out;
}

// Exact, case-sensitive match on the attribute; the argument must not be null.
const PageRow* page_row(const char* attribute) {
    for (const PageRow& r : page_rows())
        if (std::strcmp(r.attribute, attribute) == 0) return &r;
    return nullptr;
}

QStringList missing_contracts(const PageRow& row, QObject* page) {
    QStringList out;
    // A page that was not built is not counted as lacking anything.
    if (!page) return out;
    // The required flag is tested first, so the check of an optional contract is not even run. A
    // page for page_quests that is no QuestsView yields "page_quests.QuestsView".
    for (const PageContract& c : row.contracts)
        if (c.required && !c.implemented(page))
            out << QString::fromLatin1(row.attribute) + QLatin1Char('.') + QString::fromLatin1(c.name);
    return out;
}

// Calls page_of once per row, so it must not be empty. The result follows page order, then the
// order of contracts within a row; complete or unbuilt pages add nothing.
QStringList missing_always_handlers(const std::function<QObject*(const PageRow&)>& page_of) {
    QStringList out;
    for (const PageRow& row : page_rows()) out << missing_contracts(row, page_of(row));
    return out;
}

}  // namespace orvex
