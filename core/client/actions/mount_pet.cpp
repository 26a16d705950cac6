// Mount and pet requests: summoning the mount from a scroll and getting off
// it, the pet recovery kit and abnormal-state pill pickers, their use on the
// mount or pet, and the grab pet's pick-up settings. Every request goes
// through the one send point; nothing waits for an answer (the mount's
// state comes back as "mount.update", the bag as inventory updates).
// Owner thread.

#include "core/client/actions/request_support.h"
#include "core/client/item_records.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// A recovery kit stays unused this long after one was used (ws.now()).
constexpr double KIT_COOLDOWN_S = 1.15;

// The two pickers: which ids qualify, how they rank and what the chosen
// one is called.
struct Picker {
    std::initializer_list<const char*> keywords;
    bool skip_small = false;  // leave out ids ending in "_01"
    int (*rank)(const QString& id);
    QString (*name)(const QString& id, const QString& display);
    const char* none;
};

bool has(const QString& id, const char* w) { return id.contains(QLatin1String(w)); }

int kit_rank(const QString& id) { return has(id, "03") ? 3 : has(id, "02") ? 2 : 1; }
QString kit_name(const QString& id, const QString& display) {
    if (has(id, "03")) return QStringLiteral("Recovery Kit (X-Large)");
    if (has(id, "02")) return QStringLiteral("Recovery Kit (Large)");
    if (has(id, "01")) return QStringLiteral("Recovery Kit (Small)");
    return display;
}
int pill_rank(const QString& id) { return has(id, "02") ? 2 : 1; }
QString pill_name(const QString& id, const QString&) {
    return has(id, "02") ? QStringLiteral("Abnormal Pill (Large)") : QStringLiteral("Abnormal Pill (Small)");
}

VavUvoWsClient::PetItemPick pick_from_bag(const VavUvoWsClient& ws, const Picker& p) {
    VavUvoWsClient::PetItemPick out;
    int best_rank = -1;
    for (const auto& [slot, rec] : ws._iter_bag_items()) {
        const QString raw_id = items::item_id(*rec);
        const QString id = raw_id.toLower();
        // No quantity key means none; an unreadable one counts 0.
        const std::int64_t qty = items::quantity(*rec, items::QTY_KEYS, 0);
        if (qty <= 0) continue;
        bool match = false;
        for (const char* w : p.keywords) match = match || has(id, w);
        if (!match) continue;
        if (p.skip_small && id.endsWith(QLatin1String("_01"))) continue;
        out.total_qty += qty;
        const int rank = p.rank(id);
        if (rank <= best_rank) continue;
        best_rank = rank;
        out.slot = slot;
        const bj::value* name_v = json::get(*rec, "name");
        out.name = p.name(id, json::truthy(name_v) ? qtext_of(name_v) : raw_id);
    }
    if (out.name.isEmpty()) out.name = QString::fromUtf8(p.none);
    return out;
}

}  // namespace

void VavUvoWsClient::summon_mount(int bag_slot, const QString& preferred) {
    if (!requests::reachable(*this, QStringLiteral("[-] Oyuna bağlı olmadan binek çağrılamaz."))) return;
    const std::optional<int> slot = bag_slot >= 0 ? std::optional<int>(bag_slot) : find_mount_scroll_slot(preferred);
    if (!slot) {
        log(QStringLiteral("[-] Çantada kervan bineği / pet parşömeni bulunamadı."));
        return;
    }
    requests::request(*this, "mount.use", bj::object{{"bagSlot", *slot}},
                      SourceText(QStringLiteral("[🐴 Binek] Çanta Slot {1} üzerinden kervan bineği çağrılıyor (mount.use)..."),
                                 {plain(QString::number(*slot))}));
}

void VavUvoWsClient::dismount_mount() {
    requests::request(*this, "mount.dismount", bj::object(),
                      QStringLiteral("[🐴 Binek] Binekten iniliyor / kervan peti gönderiliyor (mount.dismount)..."));
}

VavUvoWsClient::PetItemPick VavUvoWsClient::find_pet_hp_pot(bool large_only) const {
    return pick_from_bag(*this, Picker{{"cos_hp_potion", "pet_hp", "recovery_kit", "mount_hp"},
                                       large_only, kit_rank, kit_name, "Recovery Kit (L/XL) Yok"});
}

VavUvoWsClient::PetItemPick VavUvoWsClient::find_abnormal_pill() const {
    return pick_from_bag(*this, Picker{{"cos_cure_all", "pet_cure", "abnormal_pill"}, false, pill_rank, pill_name,
                                       "Abnormal Pill Yok"});
}

bool VavUvoWsClient::heal_mount() {
    if (!requests_reach_server()) return false;
    const double t = now();
    if (t < stats.trade_kit_cd_until) return false;
    const PetItemPick kit = find_pet_hp_pot(true);
    if (!kit.slot) return false;
    const int slot = *kit.slot;
    if (!requests::send(*this, "inv.use", bj::object{{"slot", slot}, {"bagSlot", slot}, {"petTarget", "mount"}}))
        return false;
    // Ahead of the server's own cooldown report: a second call right after
    // sends nothing.
    stats.trade_kit_cd_until = t + KIT_COOLDOWN_S;
    log(SourceText(QStringLiteral("[💊 Pet HP] {1} (Slot {2}) ile kervan peti iyileştirildi!"),
                   {plain(kit.name), plain(QString::number(slot))}));
    return true;
}

bool VavUvoWsClient::cure_abnormal_status(bool for_mount) {
    if (!requests_reach_server()) return false;
    const PetItemPick pill = find_abnormal_pill();
    if (!pill.slot) return false;
    const int slot = *pill.slot;
    bj::object data{{"slot", slot}, {"bagSlot", slot}};
    if (for_mount) data["petTarget"] = "mount";
    return requests::request(*this, "inv.use", std::move(data),
                             SourceText(QStringLiteral("[🧪 Pet Anormal Durum] {1} (Slot {2}) kullanıldı!"),
                                        {plain(pill.name), plain(QString::number(slot))}));
}

void VavUvoWsClient::send_pet_settings(const JsonObject& settings) {
    if (!requests::reachable(*this, QStringLiteral("[-] Oyuna bağlı olmadan pet ayarları sunucuya gönderilemez."))) return;
    requests::request(*this, "pet.settings", settings,
                      QStringLiteral("[🐾 Pet Filtresi] Toplama peti ayarları sunucuya uygulandı (pet.settings)."));
}

}  // namespace orvex
