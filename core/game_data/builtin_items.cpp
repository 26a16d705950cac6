#include "core/game_data/builtin_items.h"

#include <string>

#include "core/game_data/item_name_text.h"

namespace orvex::gamedata {

namespace bj = boost::json;

namespace {

bj::object elixir(const char* name, bool seal, const char* icon, const char* desc) {
    return bj::object{{"name", name}, {"type", "advElixir"}, {"advPlus", 2}, {"forSeal", seal},
                      {"stackMax", 1}, {"reqLevel", 1},      {"icon", icon}, {"desc", desc}};
}

bj::object gold_scroll(const char* name, std::int64_t amount, const char* icon, const char* amount_text) {
    std::string desc = std::string("Kullanıldığında karaktere ") + amount_text +
                       " Gold ekler. Çantada taşınır; takas edilebilir, Pazar veya tezgahta satılabilir.";
    return bj::object{{"name", name},   {"type", "goldScroll"}, {"goldAmount", amount},
                      {"stackMax", 1},  {"reqLevel", 1},        {"icon", icon},
                      {"desc", desc}};
}

bj::object avatar(const char* name, const char* slot, const char* icon, const char* desc) {
    return bj::object{{"name", name},  {"type", "avatar"}, {"slot", slot}, {"stackMax", 1},
                      {"reqLevel", 1}, {"icon", icon},     {"desc", desc}};
}

bj::object pet_cure(const char* name, const char* icon, std::int64_t price, const char* desc) {
    return bj::object{{"name", name},     {"type", "petConsumable"}, {"icon", icon}, {"buyPrice", price},
                      {"stackMax", 50},   {"reqLevel", 1},           {"desc", desc}};
}

bj::object speed(std::string name, const char* icon, const char* desc, bool gift) {
    if (gift) name += GIFT_SUFFIX;
    return bj::object{{"name", name},       {"type", "consumable"}, {"buff", true},  {"icon", icon},
                      {"desc", desc},       {"cooldownMs", 1000},   {"reqLevel", 1}, {"is_gift", gift},
                      {"tradable", !gift}};
}

}  // namespace

const std::vector<std::pair<std::string_view, bj::object>>& builtin_item_records() {
    static const std::vector<std::pair<std::string_view, bj::object>> records = {
        {"adv_elixir_weapon",
         elixir("Advanced Elixir (Weapon)", false, "zuv_item_archemy_upper_reinforce_weapon2",
                "Silahına 14 gün boyunca +2 ekler (Degree 8 normal silahlar için). Simya penceresinden uygulanır.")},
        {"adv_elixir_weapon_seal",
         elixir("Advanced Elixir (Seal Weapon)", true, "zuv_item_archemy_upper_reinforce_weapon2_seal",
                "Seal silahına 14 gün boyunca +2 ekler (Degree 8 Seal silahlar için). Simya penceresinden uygulanır.")},
        {"adv_elixir_armor",
         elixir("Advanced Elixir (Set)", false, "zuv_item_archemy_upper_reinforce_armor2",
                "Set parçasına (kask, omuz, göğüs, bacak, eldiven, bot) 14 gün boyunca +2 ekler (Degree 8 normal).")},
        {"adv_elixir_armor_seal",
         elixir("Advanced Elixir (Seal Set)", true, "zuv_item_archemy_upper_reinforce_armor2_seal",
                "Seal set parçasına 14 gün boyunca +2 ekler (Degree 8 Seal zırhlar için).")},
        {"adv_elixir_accessory",
         elixir("Advanced Elixir (Accessory)", false, "zuv_item_archemy_upper_reinforce_accessary2",
                "Takıya (küpe, kolye, yüzük) 14 gün boyunca +2 ekler (Degree 8 normal takılar için).")},
        {"adv_elixir_accessory_seal",
         elixir("Advanced Elixir (Seal Accessory)", true, "zuv_item_archemy_upper_reinforce_accessary2_seal",
                "Seal takıya (küpe, kolye, yüzük) 14 gün boyunca +2 ekler (Degree 8 Seal takılar için).")},
        {"adv_elixir_shield",
         elixir("Advanced Elixir (Shield)", false, "zuv_item_archemy_upper_reinforce_shield2",
                "Kalkana 14 gün boyunca +2 ekler (Degree 8 normal kalkanlar için).")},
        {"adv_elixir_shield_seal",
         elixir("Advanced Elixir (Seal Shield)", true, "zuv_item_archemy_upper_reinforce_shield2_seal",
                "Seal kalkana 14 gün boyunca +2 ekler (Degree 8 Seal kalkanlar için).")},
        {"gold_scroll_100m", gold_scroll("Gold Scroll (100M)", 100000000, "sd_token_gold_100m", "100,000,000")},
        {"gold_scroll_250m", gold_scroll("Gold Scroll (250M)", 250000000, "sd_token_gold_250m", "250,000,000")},
        {"gold_scroll_500m", gold_scroll("Gold Scroll (500M)", 500000000, "sd_token_gold_500m", "500,000,000")},
        {"gold_scroll_1b", gold_scroll("Gold Scroll (1B)", 1000000000, "sd_token_gold_1b", "1,000,000,000")},
        {"avatar_job_abyss_king_dress",
         avatar("JOB Abyss King Dress", "avatarDress", "zuv_item_avatar_abyss_king_dress",
                "JOB Abyss King Avatar Kostümü (Dress).")},
        {"avatar_job_abyss_king_crown",
         avatar("JOB Abyss King Crown", "avatarHat", "zuv_item_avatar_abyss_king_hat",
                "JOB Abyss King Avatar Şapkası (Hat).")},
        {"avatar_job_abyss_king_halo",
         avatar("JOB Abyss King Halo", "avatarAttach", "zuv_item_avatar_abyss_king_attach",
                "JOB Abyss King Avatar Eklentisi (Accessory).")},
    };
    return records;
}

const bj::object* builtin_pet_cure(std::string_view key) {
    static const bj::object small =
        pet_cure("Abnormal State Recovery Potion (Small)", "zuv_item_pill_purification_01", 36,
                 "Pet ve bineklerdeki anormal durumları (zehir, yanma, buz vb.) iyileştirir.");
    static const bj::object large =
        pet_cure("Abnormal State Recovery Potion (Large)", "zuv_item_pill_purification_02", 81,
                 "Pet ve bineklerdeki anormal durumları (zehir, yanma, buz vb.) yüksek etkiyle iyileştirir.");
    if (key == "cos_cure_all_01") return &small;
    if (key == "cos_cure_all_02") return &large;
    return nullptr;
}

const bj::object& speed_potion_record(SpeedVariant v, bool gift) {
    struct Variant {
        const char* name;
        const char* icon;
        const char* desc;
    };
    static const Variant variants[] = {
        {"Hızlı Koşma İksiri (%100 - 3 Günlük)", "zuv_item_105speed",
         "3 gün boyunca karakterin hareket hızını %100 artırır. Işınlanma, ölüm ve tekrar oyuna girişte silinmez."},
        {"Hızlı Koşma İksiri (%105)", "zuv_item_105speed",
         "Kullanıldığında hareket hızını %105 artırır. Işınlanma, ölüm ve oyundan çıkışta silinmez."},
        {"Hızlı Koşma İksiri (%100 - Drug of Typhoon)", "beta_mall_move_speed_up_100",
         "Kullanıldığında karakterin hareket hızını %100 artırır."},
        {"Hızlı Koşma İksiri", "zuv_item_105speed", "Karakterin hareket hızını artırır."},
    };
    static const std::vector<bj::object> records = [] {
        std::vector<bj::object> out;
        for (const auto& var : variants)
            for (bool g : {false, true}) out.push_back(speed(var.name, var.icon, var.desc, g));
        return out;
    }();
    return records[static_cast<std::size_t>(v) * 2 + (gift ? 1 : 0)];
}

}  // namespace orvex::gamedata
