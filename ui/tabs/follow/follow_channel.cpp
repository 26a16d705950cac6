// The follow mode's channel switch: the followed player out of sight on
// another channel moves the character there, started switches at least
// 20 s of the automation clock apart.

#include <QCheckBox>
#include <QLabel>

#include "bot/follow_hooks.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/text.h"
#include "ui/tabs/follow/follow_lookups.h"
#include "ui/tabs/follow/follow_steps.h"
#include "ui/tabs/follow/follow_tab.h"
#include "ui/widgets/elided_cells.h"
#include "ui/window_translator.h"

namespace orvex {

bool FollowTab::_try_follow_channel_switch(const QString& tgt_name, double now) {
    if (!chk_follow_channel->isChecked() || !_channel_switcher) return false;
    const qint64 leader_ch =
        ws_ ? follow::find_leader_channel(tgt_name, ws_->party_members, ws_->friends_list, ws_->guild_state) : 0;
    if (leader_ch <= 0) return false;
    const qint64 current = _get_current_channel ? _get_current_channel() : 0;
    if (current <= 0 || current == leader_ch) return false;
    const QString& name = tgt_name;  // a plain argument: escaped inside the markup
    const QString ch = QString::number(leader_ch);
    if (!follow::spaced(now, _last_ch_switch_ts, follow::CHANNEL_SPACING_S)) {
        set_outside_line(lbl_target_info,
                         SourceText(QStringLiteral("Hedef: <b style='color:#38BDF8;'>{1} (CH {2} geçiş bekleniyor...)</b>"),
                                    {plain(name), plain(ch)}));
        return true;
    }
    _last_ch_switch_ts = now;
    if (engine_) engine_->clear_follow_target();
    set_outside_line(lbl_target_info, SourceText(QStringLiteral("Hedef: <b style='color:#38BDF8;'>{1} → CH {2} geçiliyor...</b>"),
                                                 {plain(name), plain(ch)}));
    log(SourceText(QStringLiteral("[🔀 Oto Takip Kanal] '{1}' CH {2} kanalında (Mevcut: CH {3}) — otomatik aynı kanala geçiliyor!"),
                   {plain(text::plain_line(tgt_name)), plain(ch), plain(QString::number(current))}));
    // Its result is not looked at: a switch that does not take effect is
    // retried after the spacing.
    _channel_switcher(leader_ch);
    return true;
}

}  // namespace orvex
