/*
 * Builds the multi-line description of a shop entry and translates category keys into button
 * labels. The description starts with the definition's own text or, failing that, a sentence
 * chosen from the slot, the item id and the sub-tab. Sub-tab, pack size and required level lines
 * follow where they apply. The two label tables are searched by exact key, and an empty result
 * tells the caller to show the raw name instead.
 */
#include "ui/tabs/shop/item_desc.h"

#include <QStringList>

#include "core/i18n/joined_text.h"
#include "core/json/json_read.h"

namespace orvex::shop {

namespace bj = boost::json;

// Keys are written in lower case because lookups compare exactly and callers lower-case first. The
// length is part of the type, so a new row needs the count raised here and in the header.
// "premium" and "premiums" share a label since premium plans can be filed under either key.
const std::array<std::pair<std::string_view, std::string_view>, 10> CAT_TR = {{
    {"all", "Tümü"},
    {"avatars", "Avatarlar"},
    {"pets", "Petler"},
    {"premium", "Premium"},
    {"premiums", "Premium"},
    {"boosts", "Boost / Balon"},
    {"character", "Karakter / Title"},
    {"silk", "Silk Scroll"},
    {"alchemy", "Simya"},
    {"economic", "Ekonomi"},
}};

// Searched with the lower-cased sub-tab name, so keys with spaces or an apostrophe must match the
// catalogue's spelling exactly, as in "title colors".
const std::array<std::pair<std::string_view, std::string_view>, 14> SUB_TR = {{
    {"all", "Tümü"},
    {"dress", "Kostüm (Dress)"},
    {"hat", "Şapka (Hat)"},
    {"accessory", "Eklenti (Attach)"},
    {"pickup", "Toplama Peti"},
    {"attack", "Saldırı Peti"},
    {"premium", "Premium"},
    {"devil's spirit", "Devil's Spirit"},
    {"scrolls", "Scroll / Parşömen"},
    {"balloons", "Balonlar"},
    {"account", "Hesap"},
    {"consumables", "Tüketim"},
    {"titles", "Unvanlar (Titles)"},
    {"title colors", "Unvan Renkleri"},
}};

namespace {

// Compares UTF-8 bytes, because the tables hold narrow strings while the key is a QString. Unknown
// keys give an empty string, which callers test with isEmpty().
template <std::size_t N>
QString label_in(const std::array<std::pair<std::string_view, std::string_view>, N>& t, const QString& key) {
    const QByteArray k = key.toUtf8();
    for (const auto& [tk, label] : t)
        if (tk == std::string_view(k.constData(), std::size_t(k.size())))
            return QString::fromUtf8(label.data(), qsizetype(label.size()));
    return {};
}

// The first match wins, so the order of the tests matters. `slot` is compared with its case
// intact, while `low` and `sub` must arrive lower-cased. The slot comes first as the most exact
// sign; the id is then searched for fragments, and the sub-tab name helps with balloons and
// titles.
QString kind_sentence(const QString& slot, const QString& low, const QString& sub) {
    if (slot == QLatin1String("avatarDress")) return QStringLiteral("Kozmetik Avatar Kostümü (Dress yuvasına giyilir).");
    if (slot == QLatin1String("avatarHat")) return QStringLiteral("Kozmetik Avatar Şapkası (Hat yuvasına giyilir).");
    if (slot == QLatin1String("avatarAttach"))
        return QStringLiteral("Kozmetik Avatar Eklentisi (Önce Dress giyili olmalıdır).");
    if (low.contains(QLatin1String("balloon")) || sub == QLatin1String("balloons"))
        return QStringLiteral("Balon — Aktif edildiğinde bonus hasar/savunma/stat sağlar.");
    // Must stay ahead of the plain "title" test: an id such as "title_color_red" also holds
    // "title" and would otherwise be described as a title.
    if (low.contains(QLatin1String("title_color")) || sub == QLatin1String("title colors"))
        return QStringLiteral("Unvan Rengi — Karakterinin üstündeki unvan yazısının rengini değiştirir.");
    if (low.contains(QLatin1String("title")) || sub == QLatin1String("titles"))
        return QStringLiteral("Özel Unvan (Title) — Karakter adının yanında özel unvan açar.");
    if (low.contains(QLatin1String("silk_scroll")))
        return QStringLiteral("Silk Scroll — Takas edilebilir veya kullanılarak hesaba Silk ekler.");
    if (low.contains(QLatin1String("magicstone")))
        return QStringLiteral("Simya Taşı (Astral / Immortal) — Eşya geliştirme koruması sağlar.");
    if (low.contains(QLatin1String("devil")))
        return QStringLiteral("Devil's Spirit — Aktif edildiğinde hasar, HP ve hareket hızı sağlar.");
    if (low.contains(QLatin1String("pet")) || low.contains(QLatin1String("flute")))
        return QStringLiteral("Pet çağrı eşyası (Envanterden kullanılır).");
    if (low.contains(QLatin1String("expand")))
        return QStringLiteral("Çanta, depo veya kervan kapasitesini kalıcı olarak genişletir.");
    if (low.contains(QLatin1String("res_scroll")) || low.contains(QLatin1String("revive")))
        return QStringLiteral("Öldüğünde bulunduğun yerde anında dirilmeni sağlar.");
    if (low.contains(QLatin1String("reset"))) return QStringLiteral("Stat veya ustalık puanlarını sıfırlamak için kullanılır.");
    // Reached when neither slot, id nor sub-tab gave a hint, so each item gets some sentence.
    return QStringLiteral("Resmi VavUVO mağaza eşyası.");
}

}  // namespace

QString cat_label(const QString& key) { return label_in(CAT_TR, key); }
QString sub_label(const QString& key) { return label_in(SUB_TR, key); }

// Lines are added in display order and joined at the end, so the first one is the definition's
// text or the kind sentence. Callers treat nullopt as a reason to skip and count the item.
std::optional<SourceText> build_item_desc(const QString& iid, const bj::object& meta, std::int64_t pack_qty,
                                          const QString& sub_raw) {
    // The definition's own text and an unknown sub-tab's name as given; our
    // sentences and captions in the reader's language.
    std::vector<SourceText::Arg> lines;
    const bj::value* own = json::first_non_empty(meta, {"description", "desc"});
    const QString text = QString::fromStdString(json::text_of(own)).trimmed();
    // Tested after trimming, so a description of nothing but blanks also falls back to the kind
    // sentence.
    if (!text.isEmpty())
        lines.emplace_back(as_given(text));
    else
        lines.emplace_back(SourceText(kind_sentence(QString::fromStdString(json::text_of(json::get(meta, "slot"))),
                                                    iid.toLower(), sub_raw.toLower())));
    if (!sub_raw.isEmpty()) {
        // "Hat" is looked up as "hat" and shown as "Şapka (Hat)"; a name without a row, say
        // "Runes", is shown as the catalogue spells it.
        const QString l = sub_label(sub_raw.toLower());
        lines.emplace_back(SourceText(QStringLiteral("Alt Sekme: {1}"), {l.isEmpty() ? as_given(sub_raw) : SourceText(l)}));
    }
    // A single piece needs no line; a pack of 5 gives "Paket İçeriği: 5 adet".
    if (pack_qty > 1)
        lines.emplace_back(SourceText(QStringLiteral("Paket İçeriği: {1} adet"), {plain(QString::number(pack_qty))}));
    // An empty level is no requirement, and neither is 1 or below. The converted number decides
    // whether the line appears, while the text shown is that of the original value.
    if (const bj::value* lv = json::get(meta, "reqLevel"); !json::is_empty(lv)) {
        const std::optional<std::int64_t> n = json::try_int(lv);
        if (!n) return std::nullopt;
        if (*n > 1)
            lines.emplace_back(
                SourceText(QStringLiteral("Gerekli Seviye: Lv.{1}"), {plain(QString::fromStdString(json::text_of(lv)))}));
    }
    return joined(std::move(lines), QStringLiteral("\n"));
}

}  // namespace orvex::shop
