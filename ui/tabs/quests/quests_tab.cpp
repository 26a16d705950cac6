/*
 * Builds the quests page and turns server quest messages into tables, engine inputs and requests.
 * A message is ingested into the quest book; the tables are then redrawn from it and an automation
 * pass is forced. Clicks and automation passes end in the same small send methods, which prefer a
 * hook over the client and do nothing while the session is not running. A send leaves the book
 * alone: a quest's state moves on only when a later message is ingested. A timer redraws the
 * visible page between messages, because cooldowns run on without one.
 */
#include "ui/tabs/quests/quests_tab.h"
#include "ui/widgets/wrapping_check_box.h"

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "ui/message_box.h"
#include "ui/row_cap.h"
#include "ui/widgets/row_action_delegate.h"
#include "ui/widgets/row_select.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The multi-argument arg() fills the three places in one pass: claim_sheet() gets background
// #097456, border #10B981 and hover #0C725A. The arguments are read as Latin-1, so keep them to
// plain colour names or hex codes.
QString sheet(const char* bg, const char* border, const char* hover) {
    return QStringLiteral("QPushButton { background:%1; border-color:%2; } QPushButton:hover { background:%3; }")
        .arg(QLatin1String(bg), QLatin1String(border), QLatin1String(hover));
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The bulk button and the row action share the sheet, which keeps the two looking alike.
const QString& claim_sheet() {
    static const QString s = sheet("#097456", "#10B981", "#0C725A");
    return s;
}
const QString& abandon_sheet() {
    static const QString s = sheet("#7F1D1D", "#EF4444", "#991B1B");
    return s;
}
const QString& accept_sheet() {
    static const QString s = sheet("#0D7068", "#14B8A6", "#106C64");
    return s;
}

// The state is set before the caller can connect to the box, so the starting value raises no
// toggled handler.
QCheckBox* check(const QString& text, bool on, QWidget* parent) {
    auto* c = new WrappingCheckBox(text, parent);
    c->setChecked(on);
    return c;
}

// A cell of our own text, kept with its arguments and shown in the
// current language.
QTableWidgetItem* cell(const SourceText& text, bool centred = false, const char* colour = nullptr) {
    // The item has no owner until the caller hands it to a table with setItem(). A null colour
    // leaves the table's own text colour in place.
    auto* it = new QTableWidgetItem;
    set_source_text(it, text);
    if (centred) it->setTextAlignment(Qt::AlignCenter);
    if (colour) it->setForeground(QBrush(QColor(QLatin1String(colour))));
    return it;
}

// The table must already have its six columns, since resize modes are set per existing section.
// last_w takes effect because both callers make column 5 Fixed; a stretched or content-sized
// column would ignore it.
void setup_table(QTableWidget* t, const QStringList& headers, const QHeaderView::ResizeMode (&modes)[6], int last_w) {
    t->setHorizontalHeaderLabels(headers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setVisible(false);
    for (int i = 0; i < 6; ++i) t->horizontalHeader()->setSectionResizeMode(i, modes[i]);
    t->setColumnWidth(5, last_w);
}

// A cell holding a server's text (a quest title): shown as it came in
// every language.
QTableWidgetItem* name_cell(const QString& text) {
    auto* it = new QTableWidgetItem;
    set_source_text(it, as_given(text));
    return it;
}

// The id of the quest row `row` of `t` shows (kept on its title cell).
QString row_quest(const QTableWidget* t, int row) {
    // item() gives null for a row that does not exist or has no title cell. The empty id then
    // tells the click handlers to do nothing.
    const QTableWidgetItem* title = t->item(row, 0);
    return title ? title->data(Qt::UserRole).toString() : QString();
}

}  // namespace

// The client is borrowed, not owned, and may be null: the helpers below check it before use. The
// widgets are built before the timer starts because its handler fills the tables.
QuestsTab::QuestsTab(VavUvoWsClient* client, Hooks hooks, QWidget* parent)
    : QWidget(parent), ws(client), hooks_(std::move(hooks)) {
    _init_ui();
    _cd_timer = new QTimer(this);
    connect(_cd_timer, &QTimer::timeout, this, [this] { _on_periodic_refresh(); });
    _cd_timer->start(REFRESH_MS);
}

QuestsTab::~QuestsTab() = default;

void QuestsTab::_init_ui() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 8);
    outer->setSpacing(8);

    auto* gb_auto = new QGroupBox(QStringLiteral("🤖 VavUVO Görev Otomasyonu (NPC Gerekmez — Anında Kabul & Ödül)"), this);
    auto* grid = new QGridLayout(gb_auto);
    grid->setSpacing(8);
    chk_auto_turnin = check(QStringLiteral("🎁 Görev tamamlandığında ödülü otomatik al (quest.claim)"), true, gb_auto);
    chk_auto_accept = check(QStringLiteral("✔ Seviyeme uygun yeni görevleri otomatik kabul et (quest.accept)"), true, gb_auto);
    chk_repeatable = check(QStringLiteral("🔁 Tekrarlanabilir görevleri süresi dolunca otomatik yenile"), true, gb_auto);
    chk_auto_target_quest_mob =
        check(QStringLiteral("🎯 Avlanırken aktif görev mob'una / seviye aralığına öncelik ver"), true, gb_auto);
    chk_auto_goto_slot_box =
        check(QStringLiteral("🗺️ Aktif görev mobunun slotuna otomatik git (Teleport + Yürüyüş)"), false, gb_auto);
    grid->addWidget(chk_auto_turnin, 0, 0);
    grid->addWidget(chk_auto_accept, 0, 1);
    grid->addWidget(chk_repeatable, 1, 0);
    grid->addWidget(chk_auto_target_quest_mob, 1, 1);
    grid->addWidget(chk_auto_goto_slot_box, 2, 0, 1, 2);
    outer->addWidget(gb_auto);
    // Connected after the boxes got their starting values, so building the page does not report a
    // settings change. Later setChecked() calls, such as those from read_settings(), do report one
    // when the value really changes.
    for (QCheckBox* c : {chk_auto_turnin, chk_auto_accept, chk_repeatable, chk_auto_target_quest_mob,
                         chk_auto_goto_slot_box})
        connect(c, &QCheckBox::toggled, this, [this](bool) { settings_changed(); });
    // This box needs a second handler because it also decides whether the engine gets any monster
    // hints.
    connect(chk_auto_target_quest_mob, &QCheckBox::toggled, this, [this](bool) { hints_changed(); });

    // The status line above the buttons, wrapping: beside them a long
    // status would widen the page past the window.
    lbl_status = new QLabel(
        QStringLiteral("Durum: <span style='color:#94A3B8;'>Sunucudan görev kataloğu bekleniyor...</span>"), this);
    lbl_status->setWordWrap(true);
    outer->addWidget(lbl_status);
    auto* bar = new QHBoxLayout();
    bar->addStretch();
    // Adds to the bar in call order, so the order of the four calls below is the order on screen.
    const auto button = [&](const QString& text, const QString& sh) {
        auto* b = new QPushButton(text, this);
        b->setStyleSheet(sh);
        bar->addWidget(b);
        return b;
    };
    btn_goto = button(QStringLiteral("🧭 Görev Slotuna Git"), sheet("#7C3AED", "#A78BFA", "#6D28D9"));
    btn_refresh = button(QStringLiteral("🔄 Yenile"), sheet("#1D4ED8", "#3B82F6", "#2563EB"));
    btn_claim_all = button(QStringLiteral("🎁 Tüm Ödülleri Al"), claim_sheet());
    btn_accept_all = button(QStringLiteral("✔ Uygun Tümünü Kabul Et"), accept_sheet());
    connect(btn_goto, &QPushButton::clicked, this, [this] { _action_goto_selected_quest_slot(); });
    connect(btn_refresh, &QPushButton::clicked, this, [this] { _action_refresh(); });
    connect(btn_claim_all, &QPushButton::clicked, this, [this] { _action_claim_all(); });
    connect(btn_accept_all, &QPushButton::clicked, this, [this] { _action_accept_all(); });
    outer->addLayout(bar);
    lbl_goto = new QLabel(this);
    lbl_goto->setWordWrap(true);
    lbl_goto->hide();
    outer->addWidget(lbl_goto);

    tabs = new QTabWidget(this);
    // The table pointer is taken by reference so that the member itself is set. The call order
    // fixes the tab indexes, 0 for the character's quests and 1 for the available ones, and
    // _render_tables() sets the tab titles by those numbers.
    const auto page = [&](QTableWidget*& table, const QStringList& headers, const QHeaderView::ResizeMode (&modes)[6],
                          int last_w, const QString& title) {
        auto* p = new QWidget(tabs);
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(6, 6, 6, 6);
        table = new QTableWidget(0, 6, p);
        setup_table(table, headers, modes, last_w);
        l->addWidget(table);
        tabs->addTab(p, title);
    };
    using M = QHeaderView::ResizeMode;
    // Column meanings differ between the two tables: progress is column 2 in the first, while
    // column 2 of the second is the objective. Keep the modes, the headers and the setItem() calls
    // in _render_tables() in step.
    static const M mine_modes[6] = {M::Stretch, M::Stretch, M::ResizeToContents, M::Stretch, M::ResizeToContents, M::Fixed};
    static const M avail_modes[6] = {M::Stretch, M::ResizeToContents, M::Stretch, M::Stretch, M::ResizeToContents, M::Fixed};
    page(table_mine,
         {QStringLiteral("Görev Adı"), QStringLiteral("Hedef"), QStringLiteral("İlerleme"), QStringLiteral("Ödül"),
          QStringLiteral("Durum"), QStringLiteral("İşlem")},
         mine_modes, 118, QStringLiteral("📋 Görevlerim (0)"));
    page(table_avail,
         {QStringLiteral("Görev Adı"), QStringLiteral("Seviye"), QStringLiteral("Hedef"), QStringLiteral("Ödül"),
          QStringLiteral("Tekrar / Durum"), QStringLiteral("İşlem")},
         avail_modes, 108, QStringLiteral("✨ Alınabilir Görevler (0)"));
    outer->addWidget(tabs, 1);
    lbl_cut = make_cut_label(this);
    outer->addWidget(lbl_cut);

    // The look names registered here must match those _render_tables() passes to set_row_action().
    // The name is also the click's meaning, as the handler reads it back from the cell.
    auto* mine_action = new RowActionDelegate(table_mine, 5);
    mine_action->add_look(QStringLiteral("claim"), claim_sheet());
    mine_action->add_look(QStringLiteral("abandon"), abandon_sheet());
    connect(mine_action, &RowActionDelegate::triggered, this, [this](int row, int) {
        const QTableWidgetItem* cell = table_mine->item(row, 5);
        const QString id = row_quest(table_mine, row);
        if (!cell || id.isEmpty()) return;
        // Only the exact name "claim" claims the reward. Anything else leads to the abandon
        // question, so no other look can drop a quest without a confirmation.
        if (cell->data(RowActionDelegate::LOOK_ROLE).toString() == QLatin1String("claim"))
            _action_claim(id);
        else
            _ask_abandon(id);
    });
    auto* avail_action = new RowActionDelegate(table_avail, 5);
    avail_action->add_look(QStringLiteral("accept"), accept_sheet());
    connect(avail_action, &RowActionDelegate::triggered, this, [this](int row, int) {
        const QString id = row_quest(table_avail, row);
        if (!id.isEmpty()) _action_accept(id);
    });
}

// ---- The client, or the hooks ---------------------------------------------------------

double QuestsTab::now() const {
    // The hook wins, then the client; with neither, the clock stands at 0.0.
    if (hooks_.now) return hooks_.now();
    return ws ? ws->now() : 0.0;
}

double QuestsTab::wall() const {
    // Seconds, not milliseconds: the last fallback divides the system time by 1000, so 1500 ms
    // would read as 1.5.
    if (hooks_.wall) return hooks_.wall();
    // The client's own wall clock, so a cooldown end of the server is
    // compared on the clock the session runs on.
    return ws ? ws->world_context().wall_now() : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

bool QuestsTab::running() const {
    if (hooks_.running) return hooks_.running();
    return ws && ws->is_running.load();
}

bool QuestsTab::gate() const {
    // Narrower in use than running(): only run_automation_tick() asks it. Requests started by a
    // click check running() alone.
    if (hooks_.gate) return hooks_.gate();
    return ws && ws->requests_reach_server();
}

void QuestsTab::log(const SourceText& line) const {
    // With neither a hook nor a client the line is dropped.
    if (hooks_.log)
        hooks_.log(line);
    else if (ws)
        ws->log(line);
}

int QuestsTab::_my_level() const {
    // Both sources are clamped to at least 1, so a level of 0 is compared with quest level windows
    // as 1.
    if (hooks_.level) return std::max(1, hooks_.level());
    if (!ws) return 1;
    return std::max(1, ws->stats.level);
}

// ---- Page contracts ---------------------------------------------------------------------

void QuestsTab::update_quests(const bj::value& data) {
    // A value that is not a JSON object is ignored without a log line.
    if (const Rec* d = data.if_object()) update_quests(*d);
}

void QuestsTab::update_quests(const Rec& data) {
    if (qtext_of(json::get(data, "_pkt")) == QLatin1String("quest.refused")) {
        // A refusal changes no state: it only tells the automation when to
        // ask again.
        const bj::object* params = json::as_object(json::get(data, "params"));
        // A refusal without params still reaches the automation, with an empty id and a null
        // cooldown, so refused() has to cope with both.
        const QString id = params ? quests::quest_id_of(json::get(*params, "questId")) : QString();
        const std::optional<SourceText> line =
            auto_.refused(book_, id, qtext_of(json::get(data, "key")),
                          params ? json::get(*params, "cooldownUntil") : nullptr, now(), wall());
        if (line) log(*line);
        return;
    }
    // Read in place: a copy of the message would copy every row of a flood.
    if (!quests::ingest(book_, data)) return;
    if (!book_.reader_line.is_empty()) log(book_.reader_line);
    // Only marks the hints stale. They are rebuilt when the engine next asks, so several messages
    // in a row cost one rebuild.
    hints_changed();
    _render_tables();
    // Runs last, so the pass chooses from the states just ingested. The force flag goes to
    // pass_gate(), which decides whether a pass may run now.
    run_automation_tick(true);
}

// The redraw is part of the reset: it also refills mine_ids_, which would otherwise still offer
// the last character's quest as the selected one. Marking the hints stale does the same for the
// cached monster list.
void QuestsTab::start_for_another_character() {
    book_.clear_states();
    auto_.clear();
    seen_.clear();
    hints_changed();
    _render_tables();
}

void QuestsTab::on_world_entered() {
    // The automation is told to wait before the request goes out, so an answer handled during the
    // request already finds it waiting.
    auto_.await_states(book_, now());
    _action_refresh();
}

// ---- Engine inputs ---------------------------------------------------------------------

const QuestMobHints& QuestsTab::get_active_quest_mob_hints() const {
    // Static because a reference is returned: the empty result must outlive the call.
    static const QuestMobHints none;
    if (!chk_auto_target_quest_mob->isChecked()) return none;
    // The cache is refilled in place, which is why its members are mutable in a const method. The
    // returned reference points at that cache, so a later call can change what it shows; copy the
    // lists to keep them.
    if (hints_stale_) {
        quests::MobHints h = quests::active_mob_hints(book_);
        hints_.mob_names = std::move(h.names);
        hints_.mob_ids = std::move(h.ids);
        hints_.bands = std::move(h.bands);
        hints_stale_ = false;
    }
    return hints_;
}

// Recorded whatever the boxes say. active_target_spot() reads these sightings when it looks for a
// place to hunt.
void QuestsTab::record_seen_mob(QStringView name, double x, double z) { seen_.record(name, x, z); }

bool QuestsTab::chk_auto_goto_slot() const { return chk_auto_goto_slot_box->isChecked(); }

QString QuestsTab::selected_quest() const {
    const int row = table_mine->currentRow();
    // currentRow() is -1 when nothing is selected, which gives an empty id. The lookup holds only
    // while mine_ids_ has one entry per table row, in row order.
    return row >= 0 && row < mine_ids_.size() ? mine_ids_[row] : QString();
}

std::optional<QuestTargetSpot> QuestsTab::get_active_quest_target_spot() const {
    // An empty selection is passed on as it is, leaving the choice of quest to
    // active_target_spot().
    auto t = quests::active_target_spot(book_, selected_quest(), seen_, _my_level());
    if (!t) return std::nullopt;
    return QuestTargetSpot{t->id, t->spot.x, t->spot.z, double(t->spot.radius), t->spot.label};
}

// ---- Actions ---------------------------------------------------------------------------

void QuestsTab::_action_refresh() {
    // The four send methods share this shape: silently drop the request when not running, then use
    // the hook, else the client. A caller gets no sign that a request was dropped.
    if (!running()) return;
    if (hooks_.request_quests)
        hooks_.request_quests();
    else if (ws)
        ws->request_quests();
}

void QuestsTab::_action_accept(const QString& qid) {
    if (!running()) return;
    // The hook takes the id as a QString, while the client wants it as a JSON string value.
    if (hooks_.accept)
        hooks_.accept(qid);
    else if (ws)
        ws->accept_quest(bj::value(to_json_string(qid)));
}

void QuestsTab::_action_claim(const QString& qid) {
    if (!running()) return;
    if (hooks_.claim)
        hooks_.claim(qid);
    else if (ws)
        ws->claim_quest(bj::value(to_json_string(qid)));
}

void QuestsTab::_action_abandon(const QString& qid) {
    // Sends at once, without a question. The table's button goes through _ask_abandon() instead.
    if (!running()) return;
    if (hooks_.abandon)
        hooks_.abandon(qid);
    else if (ws)
        ws->abandon_quest(bj::value(to_json_string(qid)));
}

void QuestsTab::_ask_abandon(const QString& qid) {
    if (!running()) return;
    // Abandoning loses the progress: the question names the quest and how
    // far it got, as shown now.
    const quests::TableRows rows = quests::table_rows(book_, _my_level(), wall());
    const auto it = std::find_if(rows.mine.begin(), rows.mine.end(), [&](const quests::MineRow& m) { return m.id == qid; });
    // The quest may have left the list since the row was drawn; then there is nothing to ask
    // about.
    if (it == rows.mine.end()) return;
    const SourceText title("Görevi İptal Et");
    // The id stands in for a missing title, so the question still names a quest. The text is put
    // together before the box opens and does not follow progress made while it is open.
    const SourceText text(QStringLiteral("'{1}' görevi iptal edilsin mi? İlerleme: {2}. Bu ilerleme kaybolur."),
                          {plain(text::plain_line(it->title.isEmpty() ? qid : it->title)), it->progress});
    // Only an explicit Yes counts. No is passed as the preselected button, and any other way of
    // closing the box keeps the quest.
    const bool yes = hooks_.ask ? hooks_.ask(title, text)
                                : MsgBox::plain(QMessageBox::Question, this, title, text,
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    // _action_abandon() checks running() again, which matters because the session can stop while
    // the question is open.
    if (yes) _action_abandon(qid);
}

void QuestsTab::_action_claim_all() {
    // Loops over a copy of the order, so a send that leads to a change of the book cannot upset
    // the loop. Definition and state are looked up afresh for each id.
    const QStringList ids = book_.state_order;
    for (const QString& id : ids)
        if (quests::claimable(book_.def(id), book_.state(id))) _action_claim(id);
}

void QuestsTab::_action_accept_all() {
    const double t = wall();
    const int lv = _my_level();
    const QStringList ids = book_.catalog_order;
    for (const QString& id : ids) {
        const Rec* def = book_.def(id);
        const Rec* st = book_.state(id);
        const QString s = quests::state_text(st);
        // The filters run from state to level to cooldown. A claimed quest passes only if it
        // repeats: with 30 s of cooldown left it is skipped, with 0 left it is requested. A quest
        // whose window does not fit the level is skipped even when its state would allow it.
        if (s == QLatin1String("active") || s == QLatin1String("completed")) continue;
        if (s == QLatin1String("claimed") && !(def && quests::repeats(*def))) continue;
        if (def && !quests::level_window(*def).fits(lv)) continue;
        if (quests::cooldown_remaining_sec(st, t) > 0) continue;
        _action_accept(id);
    }
}

void QuestsTab::show_goto_line(const SourceText& line) {
    // An empty line hides the label, so the reason for an earlier refusal does not linger after a
    // walk that started.
    if (line.is_empty()) {
        lbl_goto->hide();
        return;
    }
    set_source_text(lbl_goto, SourceText(QStringLiteral("<span style='color:#F87171;'>{1}</span>"), {line}));
    lbl_goto->show();
}

void QuestsTab::_action_goto_selected_quest_slot() {
    const std::optional<QuestTargetSpot> spot = get_active_quest_target_spot();
    if (!spot) {
        const SourceText line(QStringLiteral("[🧭 Görev] Aktif görev veya eşleşen slot bulunamadı."));
        log(line);
        show_goto_line(line);
        return;
    }
    // The walk first: refused, the training area stays where it is.
    const UserWalk walk = hooks_.walk_to ? hooks_.walk_to(spot->x, spot->z) : UserWalk{};
    // Shown before the result is checked, so a refusal's reason appears and a start with an empty
    // line clears the old one.
    show_goto_line(walk.line);
    if (!walk.started()) return;
    // The training area takes a whole radius, so 12.6 becomes 13.
    if (hooks_.set_training_area) hooks_.set_training_area(spot->x, spot->z, int(std::lround(spot->radius)));
    // Without a walk hook nothing moves, so the log must not say that a walk is under way.
    if (!hooks_.walk_to) return;
    log(SourceText(QStringLiteral("[🧭 Görev Rotası] '{1}' görevi için slota gidiliyor: {2} ({3}, {4})"),
                   {plain(text::plain_line(spot->quest_id)), spot->label,
                    plain(QString::number(std::llround(spot->x))), plain(QString::number(std::llround(spot->z)))}));
}

void QuestsTab::_on_periodic_refresh() {
    // A hidden page needs no ticking cooldowns, and messages still redraw it through
    // update_quests(). Before a catalogue arrives the timer leaves the waiting text in the status
    // line.
    if (!isVisible() || book_.catalog.isEmpty()) return;
    _render_tables();
}

void QuestsTab::run_automation_tick(bool force) {
    if (!running()) return;
    const double t = now();
    // The engine may call often; pass_gate() does the pacing from the automation clock. Both
    // clocks are used below: t for pacing and stamps, wall() for quest cooldowns.
    if (!auto_.pass_gate(t, force)) return;
    const quests::AutoOptions opt{chk_auto_turnin->isChecked(), chk_auto_accept->isChecked(),
                                  chk_repeatable->isChecked()};
    if (!opt.turnin && !opt.accept && !opt.repeatable) return;
    QStringList give_ups;
    const auto req = auto_.next(book_, opt, _my_level(), t, wall(), &give_ups);
    // Logged before the send gate is checked, so a quest the automation gives up on is reported
    // even when nothing can be sent.
    for (const QString& id : give_ups) log(quests::give_up_line(id));
    // At most one request leaves per pass. With the gate closed it is not stamped, so it does not
    // count as an attempt and a later pass can choose it again.
    if (!req || !gate()) return;
    // Stamped before the send, so a reply handled during the send already finds the stamp.
    auto_.sent(book_, *req, t);
    // Any kind other than claim goes out as an accept, the renewal of a repeatable quest included.
    if (req->kind == quests::Automation::Kind::claim)
        _action_claim(req->id);
    else
        _action_accept(req->id);
}

// ---- The tables ------------------------------------------------------------------------

void QuestsTab::_render_tables() {
    ++renders;
    show_rows_cut(lbl_cut, book_.cut);
    // Must be read before mine_ids_ is cleared below, or the selection would be lost on each
    // redraw.
    const QString selected = selected_quest();
    // Both tables and the completed count come from this one result, so they describe the same
    // moment.
    const quests::TableRows rows = quests::table_rows(book_, _my_level(), wall());

    table_mine->setRowCount(int(rows.mine.size()));
    mine_ids_.clear();
    // Stays -1 when the selected quest is no longer listed. If it was in row 2 and the quest above
    // it has gone, the loop finds it again in row 1.
    int keep_row = -1;
    for (int r = 0; r < int(rows.mine.size()); ++r) {
        const quests::MineRow& m = rows.mine[std::size_t(r)];
        mine_ids_.append(m.id);
        if (m.id == selected) keep_row = r;
        auto* title = name_cell(m.title);
        // row_quest() reads the id back from here, so a click acts on the quest shown in the row.
        title->setData(Qt::UserRole, m.id);
        table_mine->setItem(r, 0, title);
        table_mine->setItem(r, 1, cell(m.objective));
        table_mine->setItem(r, 2, cell(m.progress, true));
        table_mine->setItem(r, 3, cell(m.rewards));
        // m.done picks the status text, its colour and the action together; a finished quest can
        // be claimed, an unfinished one abandoned.
        table_mine->setItem(r, 4, cell(SourceText(m.done ? QStringLiteral("🟢 Tamamlandı!") : QStringLiteral("🟡 Devam Ediyor")),
                                       true, m.done ? "#10B981" : "#FBBF24"));
        set_row_action(table_mine, r, 5, SourceText(m.done ? QStringLiteral("🎁 Ödülü Al") : QStringLiteral("✕ İptal Et")),
                       true, m.done ? QStringLiteral("claim") : QStringLiteral("abandon"));
    }
    // The selection follows its quest, not the row number.
    if (keep_row >= 0)
        select_row(table_mine, keep_row);
    else
        table_mine->clearSelection(), table_mine->setCurrentCell(-1, -1);

    table_avail->setRowCount(int(rows.avail.size()));
    for (int r = 0; r < int(rows.avail.size()); ++r) {
        const quests::AvailRow& a = rows.avail[std::size_t(r)];
        auto* title = name_cell(a.title);
        title->setData(Qt::UserRole, a.id);
        table_avail->setItem(r, 0, title);
        // A quest outside the character's level is still listed, with its level greyed.
        table_avail->setItem(r, 1, cell(a.level_text, true, a.level_ok ? nullptr : "#94A3B8"));
        table_avail->setItem(r, 2, cell(a.objective));
        table_avail->setItem(r, 3, cell(a.rewards));
        table_avail->setItem(r, 4, cell(a.status, true, a.status_colour));
        // When the quest cannot be taken, the action is disabled and gets an empty look name,
        // while its text stays.
        set_row_action(table_avail, r, 5, SourceText("✔ Kabul Et"), a.can_accept,
                       a.can_accept ? QStringLiteral("accept") : QString());
    }

    // n_mine counts finished quests too. With five rows, two of them completed, the status line
    // shows 5 and then 2.
    const int n_mine = table_mine->rowCount(), n_avail = table_avail->rowCount();
    set_tab_source_text(tabs, 0, SourceText(QStringLiteral("📋 Görevlerim ({1})"), {plain(QString::number(n_mine))}));
    set_tab_source_text(tabs, 1,
                        SourceText(QStringLiteral("✨ Alınabilir Görevler ({1})"), {plain(QString::number(n_avail))}));
    set_source_text(lbl_status, SourceText(QStringLiteral("Durum: <span style='color:#10B981; font-weight:bold;'>Aktif: "
                                                         "{1}</span> · <span style='color:#FBBF24; font-weight:bold;'>"
                                                         "Teslim Bekleyen: {2}</span> · Alınabilir: {3}"),
                                          {plain(QString::number(n_mine)), plain(QString::number(rows.completed)),
                                           plain(QString::number(n_avail))}));
}

// ---- Settings ---------------------------------------------------------------------------

namespace {
// Holds a pointer to member rather than a widget, so one constant table serves any instance of the
// page.
struct Box {
    const char* key;
    QCheckBox* QuestsTab::*box;
    bool dflt;
};
// Drives reading, writing and resetting alike, so a new option needs just one row here. The key is
// the stored name: rename it and values saved under the old one are no longer found. Keep dflt
// equal to the starting state given in _init_ui().
const Box BOXES[] = {
    {"auto_turnin", &QuestsTab::chk_auto_turnin, true},
    {"auto_accept", &QuestsTab::chk_auto_accept, true},
    {"repeatable", &QuestsTab::chk_repeatable, true},
    {"auto_target_quest_mob", &QuestsTab::chk_auto_target_quest_mob, true},
    {"auto_goto_slot", &QuestsTab::chk_auto_goto_slot_box, false},
};
}  // namespace

void QuestsTab::read_settings(settings::SectionReader& r) {
    for (const Box& b : BOXES) {
        QCheckBox* c = this->*b.box;
        // Starts from the box's present state and applies a value only when read_as() reports one,
        // so otherwise the box stays as it is. The converter goes by truthiness and never rejects
        // a value itself, so a stored value need not be a strict boolean.
        bool on = c->isChecked();
        if (r.read_as(b.key, on, [](const bj::value& x) { return std::optional<bool>(json::truthy(&x)); }))
            c->setChecked(on);
    }
}

void QuestsTab::write_settings(settings::SectionWriter& w) const {
    for (const Box& b : BOXES) w.put(b.key, (this->*b.box)->isChecked());
}

void QuestsTab::apply_defaults() {
    // setChecked() emits toggled only for boxes whose state differs, so a reset of a page already
    // at its defaults triggers no handlers.
    for (const Box& b : BOXES) (this->*b.box)->setChecked(b.dflt);
}

}  // namespace orvex
