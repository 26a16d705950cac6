/*
 * Builds the follow page, starts and stops following, and stores its settings. The start button,
 * the enable box and a restored setting all lead to start_follow, which takes the steering claim
 * and starts the timer that drives _tick_follow; stop_follow gives both up again. Both keep the
 * enable box in step with the real state, with its signals blocked so that they do not call
 * themselves. The client may be null, so the methods test it before use, and moves go through a
 * hook where one is set.
 */
#include "ui/tabs/follow/follow_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/i18n/units.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "ui/refused_start.h"
#include "ui/tabs/follow/follow_lookups.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/elided_cells.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The state is set before the caller connects anything, so building a box triggers no handler.
QCheckBox* make_box(const char* name, const char* text, bool on, QWidget* parent) {
    auto* c = new QCheckBox(QString::fromUtf8(text), parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(on);
    return c;
}

// Rich text is fixed rather than detected, because these lines carry markup. Names put into them
// are therefore passed through plain().
QLabel* make_line(const char* name, const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::RichText);
    return l;
}

// Shared by the first build and apply_defaults, so that both give the same distance.
constexpr double DIST_DEFAULT = 3.5;

}  // namespace

FollowTab::FollowTab(VavUvoWsClient* client, Hooks hooks, QWidget* parent)
    : QWidget(parent), ws_(client), requests_(std::move(hooks)) {
    setObjectName(QStringLiteral("page_follow"));
    // Runs before the timer exists, while start_follow and stop_follow use the timer untested.
    // Nothing in the building may therefore toggle the enable box once it is connected.
    _init_ui();
    // The tick runs only while following: a bot that follows nobody is not
    // woken twice a second for a tick that returns at once.
    _timer = new QTimer(this);
    // Sets the interval only; start_follow starts the timer.
    _timer->setInterval(TICK_MS);
    connect(_timer, &QTimer::timeout, this, &FollowTab::_tick_follow);
}

// Builds three groups: the configuration, the automation during following and the live status. The
// change signals are connected at the end, so filling in the initial values does not count as an
// edit.
void FollowTab::_init_ui() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 10);
    root->setSpacing(10);

    auto* cfg = new QGroupBox(QStringLiteral("Otomatik Takip Yapılandırması"), this);
    auto* g = new QGridLayout(cfg);
    g->setContentsMargins(14, 16, 14, 14);
    g->setSpacing(10);
    chk_enable_follow = make_box("chk_enable_follow", "Otomatik Takip Modunu Etkinleştir", false, cfg);
    // Reacts to a change made in code as well as to a click, which is how read_settings can start
    // following. Code that only mirrors the state has to block the signal.
    connect(chk_enable_follow, &QCheckBox::stateChanged, this, &FollowTab::_on_enable_toggled);
    g->addWidget(chk_enable_follow, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Takip Edilecek Oyuncu Adı:"), cfg), 1, 0);
    txt_target_player = new QLineEdit(cfg);
    txt_target_player->setObjectName(QStringLiteral("txt_target_player"));
    txt_target_player->setPlaceholderText(QStringLiteral("Boş bırakılırsa Parti Liderini otomatik takip eder..."));
    g->addWidget(txt_target_player, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Takip Mesafesi (metre):"), cfg), 2, 0);
    spn_dist = new DecimalBox(cfg);
    spn_dist->setObjectName(QStringLiteral("spn_dist"));
    // The lower bound also keeps the catch-up walk from dividing by a zero distance, since it
    // steps only when farther away than this value.
    spn_dist->setRange(1.5, 20.0);
    take_value(spn_dist, DIST_DEFAULT);
    set_source_text(spn_dist, units::suffix(units::Unit::Metres), TextRole::Suffix);
    g->addWidget(spn_dist, 2, 1);
    chk_follow_teleport =
        make_box("chk_follow_teleport", "Lider ışınlanma kapısından geçerse otomatik takip et", true, cfg);
    chk_follow_channel =
        make_box("chk_follow_channel", "Lider farklı kanala geçerse otomatik aynı kanala geç", true, cfg);
    // Shown, saved and restored; nothing acts on it (the world model records
    // no monster's target to assist on).
    chk_assist_leader =
        make_box("chk_assist_leader", "Lider bir canavara saldırdığında hemen saldırıya yardım et", true, cfg);
    // The box still takes part in saving, restoring and the defaults, because setChecked works on
    // a disabled box.
    chk_assist_leader->setEnabled(false);
    chk_assist_leader->setToolTip(QStringLiteral(
        "Etkin değil: canavarların kime saldırdığı bilinmez; takipte saldırıyı \"Takip sırasında attack yap\" "
        "belirler."));
    g->addWidget(chk_follow_teleport, 3, 0, 1, 2);
    g->addWidget(chk_follow_channel, 4, 0, 1, 2);
    g->addWidget(chk_assist_leader, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    btn_start_follow = new QPushButton(QStringLiteral("▶ Takibi Başlat"), cfg);
    btn_start_follow->setObjectName(QStringLiteral("btn_start_follow"));
    btn_start_follow->setProperty("class", QStringLiteral("green-btn"));
    // The lambda drops the button's checked argument and the result of the start; a refusal has
    // already been shown by then.
    connect(btn_start_follow, &QPushButton::clicked, this, [this] { start_follow(); });
    btn_stop_follow = new QPushButton(QStringLiteral("⏹ Takibi Durdur"), cfg);
    btn_stop_follow->setObjectName(QStringLiteral("btn_stop_follow"));
    btn_stop_follow->setProperty("class", QStringLiteral("red-btn"));
    connect(btn_stop_follow, &QPushButton::clicked, this, [this] { stop_follow(); });
    buttons->addWidget(btn_start_follow);
    buttons->addWidget(btn_stop_follow);
    g->addLayout(buttons, 6, 0, 1, 2);
    root->addWidget(cfg);

    auto* autom = new QGroupBox(QStringLiteral("Takip Sırasında Otomasyon"), this);
    auto* a = new QGridLayout(autom);
    a->setContentsMargins(14, 16, 14, 14);
    a->setSpacing(10);
    // The members are named box_..., while the object names match the chk_... accessor methods
    // that give out their state.
    box_follow_buffs = make_box("chk_follow_buffs", "Takip sırasında buffları kullan", false, autom);
    box_follow_buffs->setToolTip(QStringLiteral("Takip ederken Beceriler sekmesindeki buffları sürdürür."));
    box_follow_ress = make_box("chk_follow_ress", "Takip sırasında diriltme kullan", false, autom);
    // Two sentences, each its own text.
    set_source_text(box_follow_ress,
                    SourceText(QStringLiteral("{1} {2}"),
                               {SourceText(QStringLiteral("Partideki ölen üyeleri diriltir.")),
                                SourceText(QStringLiteral(
                                    "Bunun için partide olmanız, diriltme skillerinin ayarlı olması ve Beceriler → "
                                    "Canlandırma'daki 'Ölen parti üyelerini otomatik canlandır' seçeneğinin açık "
                                    "olması gerekir."))}),
                    TextRole::ToolTip);
    box_follow_attack = make_box("chk_follow_attack", "Takip sırasında attack yap", false, autom);
    box_follow_attack->setToolTip(QStringLiteral(
        "Karakterin o anki konumunun çevresinde, Eğitim > Alan'daki 'Menzil' yarıçapı içinde, yanındaki listede "
        "seçtiğiniz türdeki canavarlara saldırır."));
    cmb_follow_mob_type = new QComboBox(autom);
    cmb_follow_mob_type->setObjectName(QStringLiteral("cmb_follow_mob_type"));
    // The label is what the user sees and the key is the item's data. Settings hold the key, so a
    // changed label or order does not break a stored choice. The first row becomes the current
    // one.
    for (const MobType& m : MOB_TYPES)
        cmb_follow_mob_type->addItem(QString::fromUtf8(m.label), QString::fromLatin1(m.key));
    cmb_follow_mob_type->setToolTip(QStringLiteral("Takip sırasında saldırılacak canavar türünü seçin."));
    a->addWidget(box_follow_buffs, 0, 0, 1, 2);
    a->addWidget(box_follow_ress, 1, 0, 1, 2);
    a->addWidget(box_follow_attack, 2, 0);
    a->addWidget(cmb_follow_mob_type, 2, 1);
    root->addWidget(autom);

    auto* live = new QGroupBox(QStringLiteral("Canlı Takip Durumu"), this);
    auto* l = new QGridLayout(live);
    lbl_target_info = make_line("lbl_target_info", "Hedef: <b>Seçilmedi</b>", live);
    lbl_target_info->setWordWrap(true);  // a refused start says why
    lbl_target_dist = make_line("lbl_target_dist", "Mesafe: <b>-</b>", live);
    lbl_target_pos = make_line("lbl_target_pos", "Hedef Konumu: <b>-</b>", live);
    l->addWidget(lbl_target_info, 0, 0);
    l->addWidget(lbl_target_dist, 0, 1);
    l->addWidget(lbl_target_pos, 1, 0, 1, 2);
    root->addWidget(live);
    root->addStretch(1);

    // Every edit a person makes is saved a second later.
    auto note = [this] { settings_changed(); };
    // textEdited fires for typing only, so a name set by read_settings or cleared by
    // apply_defaults raises no change. The signals connected below also fire for changes made in
    // code.
    connect(txt_target_player, &QLineEdit::textEdited, this, note);
    connect(spn_dist, &QDoubleSpinBox::valueChanged, this, note);
    for (QCheckBox* c : {chk_enable_follow, chk_follow_teleport, chk_follow_channel, chk_assist_leader,
                         box_follow_buffs, box_follow_ress, box_follow_attack})
        connect(c, &QCheckBox::toggled, this, note);
    connect(cmb_follow_mob_type, &QComboBox::currentIndexChanged, this, note);
}

// These three read the boxes at the moment of the call, so a change made while following counts
// from the next question on.
bool FollowTab::chk_follow_attack() const { return box_follow_attack->isChecked(); }
bool FollowTab::chk_follow_buffs() const { return box_follow_buffs->isChecked(); }
bool FollowTab::chk_follow_ress() const { return box_follow_ress->isChecked(); }

// The pointer is kept but not owned, and may be null; its users test it. The engine has to outlive
// this tab or be replaced by null first.
void FollowTab::set_bot_engine(BotEngine* engine) { engine_ = engine; }

// Either function may be empty. Without the switcher no switch is tried, and without the reader
// the current channel counts as 0, which also rules a switch out.
void FollowTab::set_channel_switcher(std::function<bool(qint64)> switcher, std::function<qint64()> current_channel) {
    _channel_switcher = std::move(switcher);
    _get_current_channel = std::move(current_channel);
}

// The position is the target's, not the character's. Both lines are set together so that distance
// and place belong to the same reading.
void FollowTab::show_distance_and_place(double dist, double x, double z) {
    set_source_text(lbl_target_dist, SourceText(QStringLiteral("Mesafe: <b>{1}</b>"), {units::metres(dist, 1)}));
    set_source_text(lbl_target_pos, SourceText(QStringLiteral("Hedef Konumu: <b>X:{1}  Z:{2}</b>"),
                                               {plain(text::fixed(x, 1)), plain(text::fixed(z, 1))}));
}

void FollowTab::log(const SourceText& line) const {
    if (ws_) ws_->log(line);
}

// A hook, when set, replaces the client's own move instead of adding to it. With neither of them
// the request is dropped.
void FollowTab::move_to(double x, double z) {
    if (requests_.move_to)
        requests_.move_to(x, z);
    else if (ws_)
        ws_->move_to(x, z);
}

QString FollowTab::mob_type() const {
    // The data is empty when no row is current; "all" then stands in, so callers and the saved
    // record never see an empty key.
    const QString key = cmb_follow_mob_type->currentData().toString();
    return key.isEmpty() ? QStringLiteral("all") : key;
}

// ---- Start and stop -----------------------------------------------------------

void FollowTab::_on_enable_toggled(int state) {
    // Qt reports 0 for an unticked box and 2 for a ticked one.
    if (state != 0)
        start_follow();
    else
        stop_follow();
}

// Returns whether following runs on the current input. The checks come before any state changes:
// first the typed distance, then the steering claim. A refused start thus leaves the flag and the
// timer as they were.
bool FollowTab::start_follow() {
    // A distance the box could not take refuses the start, never one at
    // the distance from before it.
    if (const std::optional<SourceText> why = refused_typing_line({spn_dist})) {
        refuse_typed_start(*why);
        return false;
    }
    // Kept from before the flag is set, since the claim and the log line below both depend on
    // whether this is a first start.
    const bool was_on = following_;
    // May be empty, when nothing is typed and no party leader is known. Following starts all the
    // same.
    QString name = _resolve_target_name();
    // A second start keeps the claim it holds; a first one asks for it.
    if (!was_on && ws_) {
        // The claim is held in wheel_ until stop_follow releases it. An empty one means the claim
        // was refused. Without a client there is nothing to claim and the start goes on.
        wheel_ = ws_->claim_steering(SteeringKind::Follow, name);
        if (!wheel_) {
            refuse_start();
            return false;
        }
    }
    following_ = true;
    if (!_timer->isActive()) _timer->start();
    // Clears the progress count, so that blocked steps from an earlier run cannot end this one
    // early. A second start while following resets it too.
    last_step_from_.reset();
    steps_without_progress_ = 0;
    if (!chk_enable_follow->isChecked()) {
        // Without the blocker, ticking the box would call start_follow again from inside itself.
        // The blocker also silences the change handler, so the save is requested by hand.
        const QSignalBlocker block(chk_enable_follow);
        chk_enable_follow->setChecked(true);
        settings_changed();
    }
    const SourceText::Arg shown_name = name.isEmpty() ? SourceText::Arg(SourceText(QStringLiteral("Parti Lideri")))
                                                      : SourceText::Arg(plain(name));
    if (name.isEmpty()) name = QStringLiteral("Parti Lideri");
    set_outside_line(lbl_target_info,
                     SourceText(QStringLiteral("Hedef: <b style='color:#10B981;'>{1} (Aktif)</b>"), {shown_name}));
    // A repeated start refreshes the label but writes no second log line.
    if (!was_on && ws_)
        log(SourceText(QStringLiteral("[🧭 Oto Takip] '{1}' takibi başlatıldı."), {plain(text::plain_line(name))}));
    return true;
}

void FollowTab::refuse_start() {
    // Refused: somebody holds the claim.
    const std::optional<SteeringOwner> owner = ws_ ? ws_->steering_owner() : std::nullopt;
    // The owner can be gone by the time it is asked for; the sentence then has an empty name in
    // it.
    const SourceText who = owner ? steering_owner_text(*owner) : SourceText();
    const SourceText line(QStringLiteral("[-] Takip başlamadı: karakteri şu an {1} yönetiyor"), {who});
    log(line);
    show_refused_start(this, line);
    set_outside_line(lbl_target_info,
                     SourceText(QStringLiteral("Hedef: <b style='color:#EF4444;'>Başlamadı — karakteri {1} yönetiyor</b>"),
                                {who}));
    if (chk_enable_follow->isChecked()) {
        // Unticking with signals live would run stop_follow, and its "stopped" line would replace
        // the reason just shown.
        const QSignalBlocker block(chk_enable_follow);
        chk_enable_follow->setChecked(false);
        settings_changed();
    }
}

// Covers a distance that could not be taken, which can happen at rest or during a run. The log and
// the notice come in both cases; the label and the box change only at rest.
void FollowTab::refuse_typed_start(const SourceText& why) {
    const SourceText line(QStringLiteral("[-] Takip başlamadı: {1}"), {why});
    log(line);
    show_refused_start(this, line);
    if (following_) return;  // the target line stays the running follow's
    set_source_text(lbl_target_info, SourceText(QStringLiteral("Hedef: <b style='color:#EF4444;'>Başlamadı — {1}</b>"), {why}));
    if (chk_enable_follow->isChecked()) {
        // Blocked so that stop_follow does not overwrite the reason on the target line.
        const QSignalBlocker block(chk_enable_follow);
        chk_enable_follow->setChecked(false);
        settings_changed();
    }
}

// Reached from the button, from the enable box and from walk_towards when the way is blocked. It
// also runs when nothing is followed; a save is requested only if the box was still ticked.
void FollowTab::stop_follow() {
    following_ = false;
    _timer->stop();
    // Gives up the steering claim, so that another owner can take it. The next start has to ask
    // for it again.
    wheel_.release();
    if (chk_enable_follow->isChecked()) {
        const QSignalBlocker block(chk_enable_follow);
        chk_enable_follow->setChecked(false);
        settings_changed();
    }
    set_outside_line(lbl_target_info, SourceText(QStringLiteral("Hedef: <b style='color:#94A3B8;'>Durduruldu</b>")));
    set_source_text(lbl_target_dist, SourceText(QStringLiteral("Mesafe: <b>-</b>")));
}

// ---- The "follow" record -------------------------------------------------------

void FollowTab::read_settings(settings::SectionReader& r) {
    // The name and the distance have to be in place before the enable box is set at the end,
    // because start_follow reads both at once. A key that is not read leaves its widget unchanged.
    QString target;
    if (r.read_as("target_player", target, [](const bj::value& v) -> std::optional<QString> {
            // A stored value without truth becomes an empty name, which means following the party
            // leader.
            if (!json::truthy(&v)) return QString();
            return QString::fromStdString(json::text_of(&v));
        }))
        txt_target_player->setText(target);
    double dist = spn_dist->value();
    if (r.read_as("dist", dist, [](const bj::value& v) { return json::try_float(&v); })) take_value(spn_dist, dist);
    // The keys have to match those in write_settings. A new box needs an entry here, one there, a
    // default in apply_defaults and a connection in _init_ui.
    const std::pair<const char*, QCheckBox*> boxes[] = {
        {"follow_teleport", chk_follow_teleport}, {"follow_channel", chk_follow_channel},
        {"assist_leader", chk_assist_leader},     {"follow_buffs", box_follow_buffs},
        {"follow_ress", box_follow_ress},         {"follow_attack", box_follow_attack}};
    for (const auto& [key, box] : boxes) {
        bool on = box->isChecked();
        if (r.read_as(key, on, settings::stored_switch)) box->setChecked(on);
    }
    QString kind;
    if (r.read_as("follow_mob_type", kind, [](const bj::value& v) -> std::optional<QString> {
            if (!json::truthy(&v)) return QStringLiteral("all");
            return QString::fromStdString(json::text_of(&v));
        })) {
        // Looks up the key stored as item data, not the visible label. A kind that no row carries
        // gives -1 and leaves the present choice standing.
        const int i = cmb_follow_mob_type->findData(kind, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0) cmb_follow_mob_type->setCurrentIndex(i);
    }
    // Last, with the box's signal live: a stored true starts following.
    bool enabled = chk_enable_follow->isChecked();
    // The signal comes only on a change, so a stored true does not start a follow that already
    // runs, while a stored false ends it.
    if (r.read_as("enabled", enabled, settings::stored_switch)) chk_enable_follow->setChecked(enabled);
}

// The enable box stands for the running state here: start and stop keep it in step, so a follow
// that was on when saved starts again on reading.
void FollowTab::write_settings(settings::SectionWriter& w) const {
    w.put("enabled", chk_enable_follow->isChecked());
    w.put("target_player", txt_target_player->text().trimmed());
    w.put("dist", spn_dist->value());
    w.put("follow_teleport", chk_follow_teleport->isChecked());
    w.put("follow_channel", chk_follow_channel->isChecked());
    w.put("assist_leader", chk_assist_leader->isChecked());
    w.put("follow_buffs", box_follow_buffs->isChecked());
    w.put("follow_ress", box_follow_ress->isChecked());
    w.put("follow_attack", box_follow_attack->isChecked());
    w.put("follow_mob_type", mob_type());
}

// Resets the inputs while a running follow is still on; the enable box comes last.
void FollowTab::apply_defaults() {
    txt_target_player->clear();
    take_value(spn_dist, DIST_DEFAULT);
    for (QCheckBox* c : {chk_follow_teleport, chk_follow_channel, chk_assist_leader}) c->setChecked(true);
    for (QCheckBox* c : {box_follow_buffs, box_follow_ress, box_follow_attack}) c->setChecked(false);
    cmb_follow_mob_type->setCurrentIndex(0);
    // Unticking calls stop_follow through the live signal. A box that is already off sends
    // nothing, so the status lines then stay as they are.
    chk_enable_follow->setChecked(false);
}

// ---- Look-ups ------------------------------------------------------------------

QString FollowTab::_resolve_target_name() const {
    // A null party stands for the missing client. A typed name still resolves then; only the
    // search for the leader is left out.
    return follow::resolve_target_name(txt_target_player->text(), ws_ ? &ws_->party_members : nullptr);
}

// The result points into the client's entity table, so use it at once and do not keep it across
// changes to that table. Null means no client or no such player in sight.
const Entity* FollowTab::_find_target_entity(const QString& target_name) const {
    if (!ws_) return nullptr;
    return follow::find_target_entity(target_name, ws_->entities);
}

}  // namespace orvex
