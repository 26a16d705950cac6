// Alchemy results, friends and blocks: "alchemy.rates", "item.enhanced", "stone.applied", "item.adv_applied",
// "alchemy.result", "friend.*", "block.*".

#include "core/client/dispatch/dispatch_support.h"

namespace orvex {

namespace bj = boost::json;

// Data that is not an object is dropped here, before any slot runs. Friend and block messages
// leave early and do not reach on_alchemy_event; every other name that gets past them does, even
// one that no branch below matches.
void VavUvoWsClient::dispatch_alchemy_social(std::string_view t, const Json& d_value) {
    const bj::object* dp = dispatch::as_obj(d_value);
    if (!dp) return;
    const bj::object& d = *dp;

    if (t.starts_with("friend.") || t.starts_with("block.")) {
        // The slot sees the lists already updated.
        _sync_social_state(t, d);
        if (on_social_event) on_social_event(to_qstring(t), d_value);
        return;
    }

    if (t == "alchemy.rates") {
        // The rates are replaced whole, and before the slot at the end runs, so a listener that
        // reads alchemy_rates sees the new ones.
        alchemy_rates = d;
    } else if (t == "item.enhanced") {
        const bj::value* plus = json::get(d, "plus");
        const QString level = plus ? dispatch::plain(plus, "None") : QStringLiteral("?");
        // Success is tested first: a message with both flags set is logged as a success, one with
        // neither as a plain failure.
        if (json::truthy(json::get(d, "success")))
            log(SourceText(QStringLiteral("[⚗️ Simya] Artı basma BAŞARILI! Yeni seviye: +{1}"), {orvex::plain(level)}));
        else if (json::truthy(json::get(d, "destroyed")))
            log(QStringLiteral("[💥 Simya] Eşya KIRILDI (destroyed)!"));
        else
            log(SourceText(QStringLiteral("[⚗️ Simya] Artı basma başarısız. Mevcut seviye: +{1}"), {orvex::plain(level)}));
    } else if (t == "stone.applied") {
        const bj::value* success = json::get(d, "success");
        // A missing "success" counts as success; only a value that is present and falsy logs the
        // failure.
        const bool ok = !success || json::truthy(success);
        log(ok ? QStringLiteral("[💎 Simya] Taş basma BAŞARILI!") : QStringLiteral("[💎 Simya] Taş basma başarısız!"));
    } else if (t == "item.adv_applied") {
        log(QStringLiteral("[✨ Simya] Advanced Elixir başarıyla uygulandı!"));
    }
    if (on_alchemy_event) on_alchemy_event(to_qstring(t), d_value);
}

}  // namespace orvex
