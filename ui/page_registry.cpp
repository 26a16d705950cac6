#include "ui/page_registry.h"

#include <QWidget>
#include <algorithm>
#include <cstring>

#include "ui/main_window.h"

namespace orvex {

const std::vector<PageRow>& page_rows() {
    static const std::vector<PageRow> rows = {
        {0, "page_login", "🔍 Giriş", 1, [](OrvexMainWindow& w) { return w._create_login_page(); }, {}},
        {1, "page_char", "👤 Karakter", 2, {}, {}},
        {2, "page_inv", "🎒 Envanter", 4, {}, {}},
        {3, "page_skills", "⚡ Beceriler", 5, {}, {}},
        {4, "page_protect", "🛡️ Koruma", 6, {}, {}},
        {5, "page_party", "👥 Parti", 7, {}, {}},
        {6, "page_training", "🎯 Eğitim", 8, {}, {}},
        {7, "page_map", "📍 Harita", 9, {}, {}},
        {8, "page_loot", "📦 Toplama Filtresi", 10, {}, {}},
        {9, "page_events", "🏆 Etkinlikler", 11, {}, {}},
        {10, "page_quests", "📜 Görevler", 13, {}, {}},
        {11, "page_alchemy", "🧪 Simya", 14, {}, {}},
        {12, "page_pets", "🐾 Pets", 15, {}, {}},
        {13, "page_chat", "💬 Sohbet", 16, {}, {}},
        {14, "page_follow", "🏃 Otomatik Takip", 17, {}, {}},
        {15, "page_shop", "🛒 Mağaza", 18, {}, {}},
        {16, "page_item_logs", "📋 Eşya Kayıtları", 20, {}, {}},
        {17, "page_settings", "⚙️ Ayarlar", 21, [](OrvexMainWindow& w) { return w._create_settings_page(); }, {}},
        {18, "page_job", "⚖️ Meslek", 3, {}, {}},
        {19, "page_rankings", "🥇 Sıralamalar", 12, {}, {}},
        {20, "page_commerce", "🛍️ Pazar", 19, {}, {}},
    };
    return rows;
}

std::vector<const PageRow*> sidebar_rows() {
    std::vector<const PageRow*> out;
    for (const PageRow& r : page_rows()) out.push_back(&r);
    std::sort(out.begin(), out.end(),
              [](const PageRow* a, const PageRow* b) { return a->sidebar_position < b->sidebar_position; });
    return out;
}

const PageRow* page_row(const char* attribute) {
    for (const PageRow& r : page_rows())
        if (std::strcmp(r.attribute, attribute) == 0) return &r;
    return nullptr;
}

}  // namespace orvex
