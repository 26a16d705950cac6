/*
 * Builds the widgets of two alike rule panels and runs the tick that keeps their status lines
 * current and passes their rules on. The widgets are the store of the rules: a record is written
 * onto them and read back from them, and just the keys without a widget live beside them in a
 * member. Each tick asks for the client afresh, shows both status lines, then hands on both
 * records if a panel is switched on. The manual buttons skip the rules and go straight to the
 * client.
 */
#include "ui/tabs/skills/berserk_devil_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

namespace orvex::skills {

namespace bj = boost::json;

namespace {

// The checked box has a rule of its own because the styled indicator has no tick image: the blue
// fill alone tells it from an unchecked one.
const QString CHECK_QSS = QStringLiteral(
    "QCheckBox { color: #E2E8F0; font-size: 11.5px; spacing: 8px; }"
    "QCheckBox::indicator { width: 15px; height: 15px; border-radius: 3px; border: 1px solid #334155; "
    "background: #070B15; }"
    "QCheckBox::indicator:checked { background: #3B82F6; border: 1px solid #60A5FA; }");

QCheckBox* check_box(const QString& text, QWidget* parent) {
    auto* c = new QCheckBox(text, parent);
    c->setStyleSheet(CHECK_QSS);
    return c;
}

}  // namespace

// The parts are built first and the change signals connected last, so setting the defaults here
// does not emit edited.
BerserkDevilPanel::BerserkDevilPanel(const BerserkDevilPanelLook& look, std::function<void()> on_button,
                                     QWidget* parent)
    : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(8);

    refs.enabled = new QCheckBox(look.enable_lbl, this);
    refs.enabled->setStyleSheet(CHECK_QSS + QStringLiteral("QCheckBox { font-weight: bold; font-size: 12px; color: %1; }")
                                                .arg(look.accent));
    v->addWidget(refs.enabled);

    auto* box = new QGroupBox(look.title, this);
    box->setStyleSheet(QStringLiteral(
                           "QGroupBox { background: #0B101E; border: 1px solid #1E293B; border-top: 2px solid %1; "
                           "border-radius: 7px; margin-top: 10px; font-weight: bold; font-size: 12px; color: %1; "
                           "padding-top: 14px; }"
                           "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 10px; "
                           "background: #0B101E; color: %1; }")
                           .arg(look.accent));
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(14, 14, 14, 12);
    inner->setSpacing(7);

    auto* attackers = new QHBoxLayout();
    attackers->setSpacing(8);
    refs.attackers_enabled = check_box(QStringLiteral("Saldıran canavar >"), box);
    refs.attackers_min = new NumberBox(box);
    refs.attackers_min->setRange(BerserkDevilConfig::ATTACKERS_LEAST, BerserkDevilConfig::ATTACKERS_MOST);
    refs.attackers_min->setSingleStep(1);
    // Matches the default of BerserkDevilConfig::attackers_min; the two have to be changed
    // together, or a fresh panel and a fresh config disagree.
    take_value(refs.attackers_min, 3);
    refs.attackers_min->setFixedHeight(26);  // as wide as its figures
    refs.attackers_min->setStyleSheet(QStringLiteral(
        "QSpinBox { background: #070B15; color: #F8FAFC; font-weight: bold; border: 1px solid #334155; "
        "border-radius: 4px; }"));
    attackers->addWidget(refs.attackers_enabled);
    attackers->addWidget(refs.attackers_min);
    attackers->addStretch();
    inner->addLayout(attackers);

    auto* full = new QHBoxLayout();
    full->setSpacing(14);
    refs.full_enabled = check_box(look.full_lbl, box);
    refs.even_no_attackers = check_box(QStringLiteral("hiç canavar saldırmıyorsa bile"), box);
    full->addWidget(refs.full_enabled);
    full->addWidget(refs.even_no_attackers);
    full->addStretch();
    inner->addLayout(full);

    for (std::size_t i = 0; i < BD_TIERS.size(); ++i) {
        // The index ties box and tier together: _get_bd_cfg and _apply_bd_cfg use the same i for
        // the config's mobs, so the boxes must be made in the order of BD_TIERS.
        refs.mobs[i] = check_box(QString::fromUtf8(BD_TIERS[i].label), box);
        inner->addWidget(refs.mobs[i]);
    }
    v->addWidget(box);

    auto* foot = new QHBoxLayout();
    foot->setSpacing(8);
    refs.status_lbl = new QLabel(look.title + QStringLiteral(": Beklemede"), this);
    refs.status_lbl->setWordWrap(true);
    refs.status_lbl->setTextFormat(Qt::RichText);
    refs.status_lbl->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 11.5px; color: #CBD5E1; }"));
    refs.button = new QPushButton(look.btn_text, this);
    refs.button->setFixedHeight(26);
    refs.button->setStyleSheet(QStringLiteral(
                                   "QPushButton { background: #111C33; color: %1; border: 1px solid %1; "
                                   "border-radius: 5px; font-weight: bold; font-size: 11px; padding: 0 10px; }"
                                   "QPushButton:hover { background: %1; color: #070B15; }"
                                   // Not ready: greyed, so it does not look like it would act.
                                   "QPushButton:disabled { background: #1E293B; color: #8491A7; "
                                   "border: 1px solid #334155; }")
                                   .arg(look.accent));
    // The callback is moved into the connection, which ends with the panel; an empty one makes the
    // press do nothing.
    connect(refs.button, &QPushButton::clicked, this, [cb = std::move(on_button)] {
        if (cb) cb();
    });
    foot->addWidget(refs.status_lbl, 1);
    foot->addWidget(refs.button);
    // Not ready until the first status tick has read the character.
    ready_shown_ = false;
    // ready_shown_ starts as true in the class, so it is set to match the disabled button;
    // show_status compares against it and would otherwise work from a state that is not on screen.
    refs.button->setEnabled(false);
    // Wraps the label's first text: for the title Berserk the tip reads "Hazır değil: Berserk:
    // Beklemede".
    set_source_text(refs.button, SourceText(QStringLiteral("Hazır değil: {1}"), {SourceText(refs.status_lbl->text())}),
                    TextRole::ToolTip);
    v->addLayout(foot);
    // The status stands right under the boxes; what the panel has to spare
    // stays below it.
    v->addStretch(1);

    // The boxes carry no rule of their own: the next tick reads them. They
    // only tell the settings that something changed.
    for (QCheckBox* c : {refs.enabled, refs.attackers_enabled, refs.full_enabled, refs.even_no_attackers})
        connect(c, &QCheckBox::toggled, this, &BerserkDevilPanel::edited);
    for (QCheckBox* c : refs.mobs) connect(c, &QCheckBox::toggled, this, &BerserkDevilPanel::edited);
    connect(refs.attackers_min, &QSpinBox::valueChanged, this, &BerserkDevilPanel::edited);
}

BerserkDevilConfig BerserkDevilPanel::_get_bd_cfg() const {
    BerserkDevilConfig c;
    c.enabled = refs.enabled->isChecked();
    c.attackers_enabled = refs.attackers_enabled->isChecked();
    c.attackers_min = refs.attackers_min->value();
    c.full_enabled = refs.full_enabled->isChecked();
    c.even_no_attackers = refs.even_no_attackers->isChecked();
    for (std::size_t i = 0; i < refs.mobs.size(); ++i) c.mobs[i] = refs.mobs[i]->isChecked();
    // Copied in so that a record that is loaded and then saved again does not lose the keys this
    // panel has no box for.
    c.kept = kept_;
    return c;
}

bool BerserkDevilPanel::_apply_bd_cfg(const bj::value& stored,
                                      const std::function<void(std::string_view key)>& unreadable) {
    // Starts from what the widgets hold now, so a key missing from the record leaves its box as it
    // is. The record is applied to this copy, and a value that is not a record returns before a
    // widget is touched.
    BerserkDevilConfig c = _get_bd_cfg();
    if (!c.apply(stored, unreadable)) return false;
    // setChecked emits toggled only when the state really changes, so a record equal to the
    // widgets raises no edited from the boxes, while one that differs in three boxes raises it
    // three times.
    refs.enabled->setChecked(c.enabled);
    refs.attackers_enabled->setChecked(c.attackers_enabled);
    take_value(refs.attackers_min, c.attackers_min);
    refs.full_enabled->setChecked(c.full_enabled);
    refs.even_no_attackers->setChecked(c.even_no_attackers);
    for (std::size_t i = 0; i < refs.mobs.size(); ++i) refs.mobs[i]->setChecked(c.mobs[i]);
    kept_ = std::move(c.kept);
    return true;
}

void BerserkDevilPanel::show_status(const SourceText& line, bool ready) {
    // Both values are compared, as the same line may come with another readiness. On the first
    // call status_shown_ is still empty, so a real line replaces the constructor's text even if
    // the power is not ready.
    if (line == status_shown_ && ready == ready_shown_) return;
    status_shown_ = line;
    ready_shown_ = ready;
    set_source_text(refs.status_lbl, line);
    refs.button->setEnabled(ready);
    set_source_text(refs.button, ready ? SourceText() : SourceText(QStringLiteral("Hazır değil: {1}"), {line}),
                    TextRole::ToolTip);
}

BerserkDevilPage::BerserkDevilPage(Deps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps)) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(10, 10, 10, 10);
    h->setSpacing(14);
    _zerk_ui = new BerserkDevilPanel({QStringLiteral("Berserk"), QStringLiteral("Berserk otomasyonu açık"),
                                      QStringLiteral("Dolu"), QStringLiteral("#38BDF8"), QStringLiteral("⚡ Zerk Aç")},
                                     [this] { _on_manual_activate_berserk(); }, this);
    _devil_ui = new BerserkDevilPanel({QStringLiteral("Devil's Spirit"), QStringLiteral("Devil's Spirit otomasyonu açık"),
                                       QStringLiteral("Hazır olunca"), QStringLiteral("#F43F5E"),
                                       QStringLiteral("😈 Devil Aç")},
                                      [this] { _on_manual_activate_devil(); }, this);
    h->addWidget(_zerk_ui, 1);
    h->addWidget(_devil_ui, 1);
}

void BerserkDevilPage::_on_manual_activate_berserk() {
    // The client is fetched at each press and not stored; with no getter or a null client nothing
    // is sent.
    if (VavUvoWsClient* c = deps_.client ? deps_.client() : nullptr) c->activate_berserk();
}

void BerserkDevilPage::_on_manual_activate_devil() {
    if (VavUvoWsClient* c = deps_.client ? deps_.client() : nullptr) c->activate_devil();
}

void BerserkDevilPage::_on_berserk_devil_tick() {
    VavUvoWsClient* c = deps_.client ? deps_.client() : nullptr;
    // The status lines say "not connected" unless the session's socket is
    // open (the client's one live state): a started session that lost its
    // socket is not connected.
    const bool running = c && c->requests_reach_server();
    const double now = deps_.now ? deps_.now() : 0.0;
    // A null pointer is the sign for not connected in the four status calls below. Otherwise it
    // points into the client itself, so it must not be kept beyond this tick.
    const CharacterStats* st = running ? &c->stats : nullptr;
    _zerk_ui->show_status(berserk_status_line(st, now), berserk_ready(st, now));
    _devil_ui->show_status(devil_status_line(st, now), devil_ready(st, now));
    // Stands after show_status so that a lost connection still reaches the labels and disables
    // both buttons.
    if (!running) return;
    const BerserkDevilConfig z = _zerk_ui->_get_bd_cfg();
    const BerserkDevilConfig d = _devil_ui->_get_bd_cfg();
    // One switched-on panel is enough to pass on both records; the other goes along with its own
    // enabled flag off.
    if (!z.enabled && !d.enabled) return;
    if (evaluate) evaluate(z.to_json(), d.to_json());
    else c->evaluate_berserk_and_devil(z.to_json(), d.to_json());
}

}  // namespace orvex::skills
