// The town NPC tables of the client. The loopback simulator builds its
// town from the same rows, so the ids and names it shows are exactly those
// the client matches.

#include "core/client/vavuvo_ws_client.h"

namespace orvex {

// Five cities of five shops; each block begins with the city's potion
// seller (the fallback takes rows 0, 5, 10, 15 and 20, so the order counts).
const std::array<VavUvoWsClient::ShopNpcInfo, 25> VavUvoWsClient::SHOP_NPCS = {{
    {"npc_merchant_wang", "Herbalist Yangyun", 9653.0, 1610.0, 14.5},
    {"npc_ch_armor", "Protector Trader Mrs Jang", 9653.0, 1610.0, 14.5},
    {"npc_ch_smith", "Blacksmith Chulsan", 9653.0, 1610.0, 14.5},
    {"npc_ch_accessory", "Grocery Trader Jinjin", 9653.0, 1610.0, 14.5},
    {"npc_ch_horse", "Stable-Keeper Machun", 9653.0, 1610.0, 14.5},
    {"npc_wc_potion", "Herbalist Bori", 5330.0, 3093.0, 14.5},
    {"npc_wc_armor", "Protector Trader Yeolah", 5330.0, 3093.0, 14.5},
    {"npc_wc_smith", "Blacksmith Agol", 5330.0, 3093.0, 14.5},
    {"npc_wc_accessory", "Grocery Trader Yeosun", 5330.0, 3093.0, 14.5},
    {"npc_wc_horse", "Stable-Keeper Makgo", 5330.0, 3093.0, 14.5},
    {"npc_kt_potion", "Potion Merchant Manina", 108.2, 158.8, 14.5},
    {"npc_kt_armor", "Protector Trader Gonishya", 188.0, 12.5, 14.5},
    {"npc_kt_smith", "Blacksmith Soboi", 75.2, 114.9, 14.5},
    {"npc_kt_accessory", "Jewel Lapidary Mamoje", 188.0, 12.5, 14.5},
    {"npc_kt_horse", "Stable-Keeper Salihap", 188.0, 12.5, 14.5},
    {"npc_ca_potion", "Nun Martel", -7735.0, 4247.0, 14.5},
    {"npc_ca_smith", "Weapon Trader Tricia", -7735.0, 4247.0, 14.5},
    {"npc_ca_armor", "Protector Trader Aryoan", -7735.0, 4247.0, 14.5},
    {"npc_ca_accessory", "Grocery Trader Saha", -7735.0, 4247.0, 14.5},
    {"npc_ca_horse", "Stable-Keeper Hoyun", -7735.0, 4247.0, 14.5},
    {"npc_eu_potion", "Nun Retaldi", -15973.0, 3820.0, 14.5},
    {"npc_eu_smith", "Weapon Trader Balbardo", -15973.0, 3820.0, 14.5},
    {"npc_eu_armor", "Protector Trader Jatomo", -15973.0, 3820.0, 14.5},
    {"npc_eu_accessory", "Grocery Trader Bajel", -15973.0, 3820.0, 14.5},
    {"npc_eu_horse", "Stable-Keeper Treno", -15973.0, 3820.0, 14.5},
}};

}  // namespace orvex
