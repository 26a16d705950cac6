#pragma once

// The berserk and devil's spirit sub-page of the skills page: one rule
// panel per power (switch, attackers rule, when-full rule, nine monster
// tiers, status line, manual button) and the one-second status tick that
// writes both lines and, while the client runs and a panel is switched on,
// hands both rule records to the client's evaluation. The rules act
// whether or not the bot is started. Interface thread only.

#include <QWidget>
#include <array>
#include <boost/json/object.hpp>
#include <functional>
#include <string_view>

#include "ui/tabs/skills/berserk_devil_config.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace orvex {

class VavUvoWsClient;

namespace skills {

// The widgets of one panel (the keys of its rule record).
struct BerserkDevilPanelRefs {
    QCheckBox* enabled = nullptr;
    QCheckBox* attackers_enabled = nullptr;
    QSpinBox* attackers_min = nullptr;
    QCheckBox* full_enabled = nullptr;
    QCheckBox* even_no_attackers = nullptr;
    std::array<QCheckBox*, 9> mobs{};  // in the order of BD_TIERS
    QLabel* status_lbl = nullptr;
    QPushButton* button = nullptr;
};

// What tells one panel from the other.
struct BerserkDevilPanelLook {
    QString title;
    QString enable_lbl;
    QString full_lbl;
    QString accent;  // #RRGGBB
    QString btn_text;
};

class BerserkDevilPanel : public QWidget {
    Q_OBJECT
public:
    BerserkDevilPanel(const BerserkDevilPanelLook& look, std::function<void()> on_button, QWidget* parent = nullptr);

    // The rules as the widgets hold them, with the stored keys that name no
    // widget.
    BerserkDevilConfig _get_bd_cfg() const;
    // A stored record onto the widgets, key by key (see
    // BerserkDevilConfig::apply); false, and nothing changes, for a value
    // that is not a record.
    bool _apply_bd_cfg(const boost::json::value& stored, const std::function<void(std::string_view key)>& unreadable = {});
    // Shows a status line (rich text, Turkish source); unchanged text is
    // not set again. While the power is not `ready` the button is disabled,
    // its tool tip the status line: the server would refuse the request.
    void show_status(const SourceText& line, bool ready);

    BerserkDevilPanelRefs refs;

Q_SIGNALS:
    // A box or the threshold changed (by the user or by `_apply_bd_cfg`).
    void edited();

private:
    boost::json::object kept_;
    SourceText status_shown_;
    bool ready_shown_ = true;
};

// The sub-page: the berserk panel left, the devil's spirit panel right.
class BerserkDevilPage : public QWidget {
    Q_OBJECT
public:
    struct Deps {
        std::function<VavUvoWsClient*()> client;
        std::function<double()> now;  // the automation clock, epoch seconds
    };
    explicit BerserkDevilPage(Deps deps, QWidget* parent = nullptr);

    // The status tick: both lines from the character's state, then the
    // evaluation when the client runs and a panel is switched on.
    void _on_berserk_devil_tick();
    // The panels' buttons: one request at once (the client throttles it).
    void _on_manual_activate_berserk();
    void _on_manual_activate_devil();

    // The evaluation the tick calls; empty: the client's own. Replaceable
    // in tests.
    std::function<void(const boost::json::object& zerk, const boost::json::object& devil)> evaluate;

    BerserkDevilPanel* _zerk_ui = nullptr;
    BerserkDevilPanel* _devil_ui = nullptr;

private:
    Deps deps_;
};

}  // namespace skills
}  // namespace orvex
