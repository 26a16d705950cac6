/*
 * Translates BotState members to their display texts and back through one table, and tells the
 * states before the world from those in it.
 */
#include "core/world/bot_state.h"

#include <array>

namespace orvex {

namespace {

struct StateText {
    BotState state;
    const char16_t* text;
};

// Both lookups take the first match, so the texts must stay distinct for a text to lead back to
// its member. A member without a row gives an empty string.
constexpr std::array<StateText, 11> kTexts{{
    {BotState::DISCONNECTED, u"Bağlantı Kesildi"},
    {BotState::CONNECTING, u"Sunucuya Bağlanıyor..."},
    {BotState::HANDSHAKE, u"Protokol El Sıkışması"},
    {BotState::AUTH_GATEWAY, u"Giriş Yapılıyor..."},
    {BotState::CHAR_SELECT, u"Karakter Listesi Alındı"},
    {BotState::LOADING_WORLD, u"Dünya Yükleniyor..."},
    {BotState::IDLE, u"Bağlı"},
    {BotState::COMBAT, u"Savaşta (Hedef Avlanıyor)"},
    {BotState::MOVING, u"Rotada İlerliyor"},
    {BotState::RESTING, u"Dinleniyor / Pot Bekleniyor"},
    {BotState::DEAD, u"Karakter Öldü"},
}};

}  // namespace

QString bot_state_text(BotState s) {
    for (const auto& e : kTexts)
        if (e.state == s) return QString::fromUtf16(e.text);
    return {};
}

std::optional<BotState> bot_state_from_text(QStringView text) {
    for (const auto& e : kTexts)
        if (text == QStringView(e.text)) return e.state;
    return std::nullopt;
}

bool in_world_state(BotState s) {
    switch (s) {
        case BotState::DISCONNECTED:
        case BotState::CONNECTING:
        case BotState::HANDSHAKE:
        case BotState::AUTH_GATEWAY:
        case BotState::CHAR_SELECT:
        case BotState::LOADING_WORLD:
            return false;
        // A member added to the enum counts as in the world here until it is listed above.
        default:
            return true;
    }
}

}  // namespace orvex
