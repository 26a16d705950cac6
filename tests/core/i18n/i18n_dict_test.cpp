#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "core/i18n/i18n.h"
#include "core/i18n/source_text.h"
#include "core/i18n/i18n_dict.h"
#include "tests/test_support.h"

using namespace orvex;

namespace {

struct Row {
    const char* table;
    int position;
    const char* key;
    const char* en;
    const char* ar;
    const char* vi;
    const char* es;
};

const TranslationTable& table_named(const char* name) { return QByteArray(name) == "E" ? EXACT_DICT() : PHRASE_DICT(); }

// Symbols that a key shows and every translation must keep.
const QString PICTOGRAMS = QStringLiteral(u"—–•·◀▶▾★↔≤→±🚶");

QStringList pictograms_of(const QString& s) {
    QStringList out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size()) {
            const QString pair = s.mid(i, 2);
            if (PICTOGRAMS.contains(pair)) out.append(pair);
            ++i;
        } else if (PICTOGRAMS.contains(s[i])) {
            out.append(QString(s[i]));
        }
    }
    return out;
}

QStringList placeholders_of(const QString& s) {
    static const QRegularExpression re(QStringLiteral(R"(\{[^{}]*\}|%(?:\d|[-+ #0-9.]*[sdifuxXc]))"));
    QStringList out;
    for (auto it = re.globalMatch(s); it.hasNext();) out.append(it.next().captured(0));
    return out;
}

// A translation may put its places in another order (a language's own
// word order) but holds the same places as its key, each as often: none
// missing, none added. The same rule render() trusts a row by.
bool same_places(const QString& key, const QString& tx) {
    QStringList a = placeholders_of(key);
    QStringList b = placeholders_of(tx);
    a.sort();
    b.sort();
    return a == b;
}

QStringList tags_of(const QString& s) {
    static const QRegularExpression re(QStringLiteral("<[^>]+>"));
    QStringList out;
    for (auto it = re.globalMatch(s); it.hasNext();) out.append(it.next().captured(0));
    return out;
}

}  // namespace

TEST(I18nDict, SizesAndShape) {
    // The interface texts plus the client's, the engine's, the main
    // window's and the settings' (exact: 896 + 6 + 3 + 7 + 14, phrase:
    // 110 + 5 + 2 + 9, the world entry's channel lines and the reconnect's
    // wait line with its reasons; then the session's hardening (the
    // reconnect's end without a character, the launch values, the data
    // folder, the import's depth, the reply cap, the world entry's
    // deadline), the town trip's, the engine's give-ups, slow respawn and
    // ungranted drops, the dispatcher's cast-time bound, the settings
    // sections and page contracts, the refused bot start and "Hakkında";
    // then the skill tree's, the pick-up filter's categories, seals, bulk
    // buttons and tips, and the training and follow tabs'; then the attack
    // page's picker, cards, options, menu and tips (25 + 13); then the
    // berserk and devil's spirit status lines and the weapon-combo card; then
    // the monster preference page's; then the map page's bar, pop-up and
    // navigation lines; then the protection tab's 18 and 7; then the commerce
    // tab's 50 and 9; then the character tab's 15 and 4; then the drop log's
    // 3 and 2; then the alchemy tab's 29, two of them shared with earlier
    // tabs; then the party-buff, lure and resurrection pages' 20 and 57;
    // then the caravan machine's status lines, stops and log lines, 31 and
    // 43; then the message boxes' buttons, the login page's and status
    // bar's captions, the main window's channel and reconnect lines and
    // the creation box and the create button's tip, 32; then the character,
    // guild, chat, events, rankings, pets, loot and settings pages' run-time
    // templates, status words and channel tags, the events page's sub-page titles and
    // the rankings page's buttons, 118; the invitation box, the rate book's
    // and the market's lines, 14; the alchemy, item-log, quest and job pages'
    // templates, 99; then the log lines as templates: the engine's, the
    // client's, the session's, the pages' and the shop's boxes, then the rows
    // the page walk found missing on the attack, protection, commerce,
    // follow, login and shop pages, 355, less the revive and level rows
    // two branches both added; the job change dialog's caption, field and
    // three jobs, with and without their icons, and the server error line, 9;
    // the storage gold refusals, 3; the login plan's and profile load's four
    // lines + the lure runner's and lure page's lines, 27, and the fourteen
    // reasons they name); the caravan's last stop beside its idle status and
    // the server's reason after a failed login, and the window's notices of
    // a kick, an outage and a deleted data folder, 6; the steering claim's
    // owners and its two lines, 7; follow's, the lure's and alchemy's
    // refusals and waits and the lure's rows, 11; the refusals, waits and
    // walk ends naming the claim's owner and the owner rows of the
    // activity, 19; the taxi's run-time lines, its trade refusals' reasons
    // and the automatic invitations' two rest lines, 31; the town trip's log
    // and status lines as templates, 41; the caravan's lines, reasons and
    // fault line as templates, 35; the quest abandon question's title and
    // text and the advert join question's party sentence, 3; the client's
    // request and action lines as whole templates, the automatic stat modes
    // and the suit's stop reasons, 74, and their fixed lines that had none,
    // 11; the pick-up page's bag switches, their questions and the category
    // switches' words, the Zerk and Devil readiness, the raise summary and
    // the controls not in effect, 24; a raise the server refused, 1; the
    // caravan's and trade run's log lines and reason, 7; the drop type with
    // its degree and the chat's channel label, 2; the alchemy preview's blue
    // and white line, its labels, the tiles' and materials' tips and the
    // card's hint and sale lines, 23; the skill pages' confirmations as
    // templates and a refusal that had none, 15). The phrases lose the
    // off-thread line's two pieces (it is a template) and gain the pick-up
    // summary's three. The list readers' two lines (rows not a list, values
    // not records), 2; the current activity's alchemy and follow forms and
    // the skill picker's level header and basic attack, 11; the skill
    // badges, time tags and tool tip headers, 27; the raise outcomes and
    // switch lines as templates, 19; the shop's category words, 7; the item
    // type words and the pick-up status, 10; the gift and event suffixes,
    // 2; the party answers', leave and invitation lines, 9; the storage
    // walk's and the seal sale refusal's lines and the whisper target as
    // templates, 6; the program's own error texts as templates (REST
    // calls, moves, the data folder, the skill tree's fault, the potion's
    // fallback name, the settings' save lines), 30; the HTTP exchange's
    // refusals and time-out, 3; the shop's stay after arrival, 1; the world
    // entry's reply without a ticket as a template, 1; a damaged file's copy
    // that failed, 1; a file lock's three refusals, the JSON merge's three,
    // a profile that could not be removed and protection that returned the
    // data unprotected, 8; the updater's failures (the download, the
    // unpacking, the restart script and its paths' roles, the dialog's
    // download error and the digest mismatch), the protected storage's
    // reasons, a crypto step's failure and the shared "cannot read, write,
    // create" reasons, 45; the connection's own end reasons (open time-out,
    // TLS, insecure address, world-entry deadline) and its silence line, 5;
    // the profile flow's two dialog captions and its delete question, 5;
    // the scroll rows' use button, the skill slot's mouse hint and the
    // revive page's hint for a skill not yet chosen, 3; the hunt's activity
    // with its target's name as a place, 1, which serves the three rows
    // the demo's monsters had before, -3; the item card's magic option
    // labels with their amounts as places and the option known by its id,
    // 39; the events page's own row on the damage board, 1; a purchase's
    // refusals (seven known keys and one given as is), its reach checked
    // after Yes (two), the shop's log head, the gift page's loaded line, the
    // defence at an NPC, and the town trip's walk back given up (four lines
    // and its activity), 18; the quest automation's cooldown wait and the
    // caravan's unknown price, 2; a profile another program holds (its line
    // and its box's title), 2; a party record's dropped members, an
    // invitation to a name no character can have, the taxi's messages as a
    // kind and a member the taxi keeps out of the automatic invitations, 4;
    // a user's walk not started (four lines), the map's return to town
    // refused and the bot started again after a reconnect, 6; the program's own words left in Turkish (the skill
    // list's and the death log's words, the caravan request lines and their
    // labels, the lure help, the events' default names, the advert's and
    // the greeting's defaults, the data summary, the status bar's
    // position), 35; the box of a profile another program holds, 1; the
    // defence's answer after a short step, 1; the zone-load line and the
    // party status line with its match, 2; the guild page's refusals
    // (thirteen keys, one for a key it does not know, and their frame), 15;
    // a return trigger no town trip can meet, 1; a shortage found and a trip
    // stopped at a training area inside the town's bounds (two lines and
    // its activity), 3; the zone-load line's two counts, for one and for
    // many, 4; an amount typed outside a box's range (two lines, the
    // storage's refusal and its box's title), the keeper question's four
    // lines of what the walk is for and the quit question while the bot
    // runs, 9; a folder standing where a lock file belongs, 1; the alchemy
    // card's three lines and two elixir lines, the stall's two states and
    // the guild's gold, 8; a window that keeps its character when another
    // one it asks for is held elsewhere, 1; a wear-again refused while
    // another owner steers, 1; the storage's and the guild's gold not read
    // yet, 2; the gold box's unit and the shops' Silk and Gift Silk amounts,
    // 3; the equipment slots the bag tips name, 9; the bot's and the
    // caravan's stop when a world entry ends the session, for a relogin and
    // for another character, 4; the market rule's price that stays when its
    // box refuses a text (in place of the rule held), an alchemy run refused
    // over a box's text and the lure's route not made over its radius, 3;
    // an amount past the stack or the gold held, and a stall entry past its
    // slot's stack, 3; the alchemy piece kept over a session end, waiting
    // for her revival, worn again at her entry and at her revival, not back
    // on, gone from its slot and not seen after the entry, the run's pause
    // at her death (line and state), its stop then, the refusal while she is
    // dead, the stop for another character and the refusal's state markup,
    // 13; the files written back when they were removed from under the
    // window (the log's two lines, the notice's three), 5; a later world
    // entry's and another zone's words and the automatic start's line after
    // a later entry, 3; the stall closed with its session, 1; the channel
    // kinds' own words and the forms of the channel list's items and
    // status, 7; less the level header's copy of the English "Lv" (the
    // headers read the row of "Sv"), -1; the lines of the jobs behind an
    // NPC walk (what they move, their refusal, silence, end and cut) and of
    // the stall's sales, 19; an alchemy step refused while the bag's pack is
    // out, 1; Follow's start refused over a distance its box could not take,
    // its log line and its target line, 2; the allowed players' two
    // whole-list entries, 2.
    EXPECT_EQ(EXACT_DICT().size(), 3448);
    EXPECT_EQ(PHRASE_DICT().size(), 668);
    for (const TranslationTable* t : {&EXACT_DICT(), &PHRASE_DICT()}) {
        QSet<QString> seen;
        for (qsizetype i = 0; i < t->size(); ++i) {
            const QString& key = t->key_at(i);
            EXPECT_FALSE(seen.contains(key)) << key.toStdString();
            seen.insert(key);
            EXPECT_EQ(key, key.normalized(QString::NormalizationForm_C)) << key.toStdString();
            EXPECT_GE(key.size(), 2);
            EXPECT_LE(key.size(), 200);
            for (const QString& s : QStringList{key} + QStringList(t->row_at(i).begin(), t->row_at(i).end())) {
                EXPECT_FALSE(s.isEmpty()) << key.toStdString();
                EXPECT_EQ(s, s.trimmed()) << key.toStdString();
                EXPECT_FALSE(s.contains(u'\t') || s.contains(u'\n')) << key.toStdString();
            }
        }
    }
}

TEST(I18nDict, RowsAtTheirPositions) {
    const Row rows[] = {
        {"E", 0, "Dosya", "File", "ملف", "Tệp", "Archivo"},
        {"E", 3, "Koyu Arduvaz Tema (Dark Mode)", "Dark Slate Theme (Dark Mode)", "المظهر الداكن (Dark Mode)",
         "Giao diện tối (Dark Mode)", "Tema Oscuro (Dark Mode)"},
        {"E", 5, "Hakkında (ORVEX)", "About (ORVEX)", "حول (ORVEX)", "Giới thiệu (ORVEX)", "Acerca de (ORVEX)"},
        {"E", 24, "Pets", "Pets", "المرافقون", "Thú cưng", "Mascotas"},
        {"E", 37, "Karakter adı", "Character name", "اسم الشخصية", "Tên nhân vật", "Nombre del personaje"},
        {"E", 819, "Karakter Adı", "Character Name", "اسم الشخصية", "Tên nhân vật", "Personaje"},
        {"E", 69, "Durum:", "Status:", "الحالة:", "Trạng thái:", "Estado:"},
        {"E", 88, "+ Ekle", "+ Add", "+ إضافة", "+ Thêm", "+ Añadir"},
        {"E", 121, "◀ Önceki", "◀ Previous", "◀ السابق", "◀ Trước", "◀ Anterior"},
        {"E", 129, "Adet", "Qty", "الكمية", "SL", "Cant."},
        {"P", 90, "Adet", "Qty", "قطعة", "Cái", "Uds."},
        {"P", 91, "adet", "pcs", "قطعة", "cái", "uds."},
        {"E", 140, "Üye", "Member", "عضو", "Thành viên", "Miembro"},
        {"P", 92, "Üye", "Members", "أعضاء", "Thành viên", "Miembros"},
        {"E", 228, "Üyeler && Yetkiler", "Members & Permissions", "الأعضاء والصلاحيات", "Thành viên & Quyền hạn",
         "Miembros y Permisos"},
        {"E", 275, "Kervan Peti Kilitli — <b>CH 2 (Trader)</b> kanalında olup <b>Tüccar</b> kıyafetini giyin.",
         "Caravan Pet Locked — Switch to <b>CH 2 (Trader)</b> and equip your <b>Trader</b> suit.",
         "مرافق القافلة مقفل — انتقل إلى <b>CH 2 (Trader)</b> وارتدِ زي <b>التاجر</b>.",
         "Thú buôn bị khóa — Hãy chuyển sang <b>CH 2 (Trader)</b> và mặc đồ <b>Thương nhân</b>.",
         "Mascota bloqueada — Ve a <b>CH 2 (Trader)</b> y equipa el traje de <b>Mercader</b>."},
        {"E", 450, "Gelen Parti Başvuruları (0)", "Incoming Party Requests (0)", "طلبات الانضمام للفريق (0)",
         "Yêu cầu vào PT (0)", "Solicitudes de Grupo (0)"},
        {"E", 553, "Mühürlü (Bronze/Silver/Gold)", "Sealed (SOS/SOM/SUN)", "مختوم (SOS/SOM/SUN)",
         "Đồ hiếm (SOS/SOM/SUN)", "Sellados (SOS/SOM/SUN)"},
        {"E", 615, "Ölünce otomatik diril (event.revive)", "Auto-revive on death (event.revive)",
         "إحياء تلقائي عند الموت (event.revive)", "Tự hồi sinh khi chết (event.revive)",
         "Auto-revivir al morir (event.revive)"},
        {"E", 677, "Otomatik Lucky Taşı bas (+%5)", "Auto-apply Lucky Stone (+5%)", "تطبيق حجر الحظ تلقائياً (+5%)",
         "Tự ép đá Lucky (+5%)", "Auto-aplicar Piedra Lucky (+5%)"},
        {"E", 678, "+4 üstünde otomatik Astral Taşı bas", "Auto-apply Astral Stone above +4",
         "تطبيق حجر Astral فوق +4 تلقائياً", "Tự ép đá Astral khi trên +4", "Auto-aplicar Piedra Astral sobre +4"},
        {"E", 884, "Hotan - Karakoram / Yeti Dağları (Lv. 60+)", "Hotan - Karakoram / Yeti Mountains (Lv. 60+)",
         "هوتان - قراقورم / جبال اليتي (Lv. 60+)", "Hotan - Karakoram / Núi Yeti (Lv. 60+)",
         "Hotan - Karakoram / Montañas Yeti (Nv. 60+)"},
        {"P", 10, "Kilitli [Seviye", "Locked [Level", "مقفل [المستوى", "Đã khóa [Cấp", "Bloqueado [Nivel"},
        {"P", 82, "Tüccar (Trader)", "Trader", "تاجر (Trader)", "Thương nhân (Trader)", "Mercader (Trader)"},
        {"P", 109, "Gold/sa", "Gold/hr", "ذهب/ساعة", "Vàng/giờ", "Oro/h"},
    };
    for (const Row& r : rows) {
        const TranslationTable& t = table_named(r.table);
        ASSERT_LT(r.position, t.size());
        EXPECT_EQ(t.key_at(r.position), QString::fromUtf8(r.key)) << r.table << r.position;
        const Translations want{QString::fromUtf8(r.en), QString::fromUtf8(r.ar), QString::fromUtf8(r.vi),
                                QString::fromUtf8(r.es)};
        EXPECT_EQ(t.row_at(r.position), want) << r.key;
        EXPECT_EQ(t.find(QString::fromUtf8(r.key)), &t.row_at(r.position));
    }

    // Group boundaries of the whole-text table.
    const std::pair<int, const char*> starts[] = {
        {10, "Giriş"},           {31, "ORVEX — Giriş"},     {48, "Canlı Durum Özeti"},
        {87, "Ekle"},            {154, "Çin (CH)"},         {165, "Arkadaşlar"},
        {199, "Lonca"},          {245, "KIYAFET ÇIKARILMIŞ (Normal Mod)"},
        {277, "Giyili Ekipmanlar (Equipment)"},             {298, "Beceri Adı"},
        {371, "İksirler"},       {435, "Canlı Parti & Üyeler"},
        {499, "Kasma Alanı (Eğitim Bölgesi) Koordinatları"}, {525, "Canlı Taxi Müşterileri"},
        {544, "Odak"},           {551, "Genel Toplama Kuralları & Resmi Toplama Peti (Grab Pet)"},
        {583, "Etkinlik İçi Yapay Zeka (Otomatik Savaş/Görev) Aktif"},
        {655, "VavUVO Görev Otomasyonu (NPC Gerekmez — Anında Kabul & Ödül)"},
        {667, "Oto Artı (+1 → +10)"}, {692, "Toplama Peti (Grab Pet)"}, {701, "Canlı Sohbet"},
        {716, "Otomatik Takip Yapılandırması"}, {731, "Bakiye & Canlı Kataloğu Yenile"},
        {757, "Pazar Merkezi (Market · Tezgâh · Takas)"}, {818, "Sıralamalar (VavUVO Rankings)"},
        {825, "Canlı Avlanma & Verimlilik Sayaçları"}, {836, "Genel Ayarlar"}, {861, "Başarılı"},
        {868, "Geçmişi Yenile"}, {895, "potlar ve haplar her zaman öncelikli olarak kullanılır."},
        {896, "[-] Güncelleme eksik kuruldu; kopyalanamayan dosyalar: data/_update_failed.txt"},
    };
    for (const auto& [pos, key] : starts) EXPECT_EQ(EXACT_DICT().key_at(pos), QString::fromUtf8(key)) << pos;
    EXPECT_EQ(PHRASE_DICT().key_at(0), "Aktif Karakter Profili:");
    EXPECT_EQ(PHRASE_DICT().key_at(110), "Dünyaya giriş adımı işlenemedi");
}

TEST(I18nDict, KeysThatDifferOnlyByCaseOrTable) {
    EXPECT_EQ(EXACT_DICT().find("Karakter adı")->at(0), "Character name");
    EXPECT_EQ(EXACT_DICT().find("Karakter Adı")->at(0), "Character Name");
    EXPECT_TRUE(PHRASE_DICT().contains("Adet") && PHRASE_DICT().contains("adet"));
    EXPECT_EQ(EXACT_DICT().find("Üyeler & Yetkiler")->at(0), "Members & Permissions");
    EXPECT_EQ(*EXACT_DICT().find("Üyeler && Yetkiler"), *EXACT_DICT().find("Üyeler & Yetkiler"));
    EXPECT_EQ(*EXACT_DICT().find("Seçili Üye Yönetimi && Yetkiler"), *EXACT_DICT().find("Seçili Üye Yönetimi & Yetkiler"));
    EXPECT_EQ(*EXACT_DICT().find("Üye Davet Et && Hızlı İşlemler"), *EXACT_DICT().find("Üye Davet Et & Hızlı İşlemler"));
    EXPECT_EQ(EXACT_DICT().find("İptal")->at(0), "Cancel");
    EXPECT_EQ(EXACT_DICT().find("İptal Et")->at(0), "Cancel");
    EXPECT_EQ(EXACT_DICT().find("Ölü (Revive Bekliyor)")->at(0), "Dead (Waiting Revive)");
    EXPECT_EQ(EXACT_DICT().find("Ölü (Dirilme Bekliyor)")->at(0), "Dead (Waiting Revive)");
    EXPECT_EQ(EXACT_DICT().find("ORVEX — Giriş")->at(0), "ORVEX — Login");
    EXPECT_EQ(EXACT_DICT().find("Ayarlar")->at(0), "Settings");
    EXPECT_EQ(PHRASE_DICT().find("Sat:")->at(0), "Sell:");

    int shared = 0;
    for (const QString& key : PHRASE_DICT().keys()) {
        if (!EXACT_DICT().contains(key)) continue;
        ++shared;
        if (key != "Adet" && key != "Üye") {
            EXPECT_EQ(*EXACT_DICT().find(key), *PHRASE_DICT().find(key)) << key.toStdString();
        }
    }
    // 17 + the reconnect's two reasons that also stand alone + "AKTİF",
    // "Pasif" and "Çanta" inside the status and weapon lines + the map's
    // range caption + the commerce tab's "Fiyat:" + the lure's "Oto Rota",
    // a button and a part of its route caption + the unit "adet" + the
    // shop notices' three closing sentences + the pet page's five status
    // words + the rankings page's "Meslek:" + the job page's riding words
    // and its full daily count, now words of its lines' templates + the shop
    // boxes' two shortfall heads, two questions and closing line, the mall's
    // "canlı katalog", seven of the page walk's captions and tool tips
    // ("Menzil:", "Oyuncu:") and the follow page's two tip sentences
    // + the three job names inside the job dialog's caption + the lure
    // script's ten problem reasons and its file's four, now words of the
    // lure lines' templates + the taxi's four whole log lines, now kept as
    // templates + the shop descriptions' fourteen kind sentences, the
    // shield slot's two reasons, the market's purchase question, the weapon
    // labels' "Kalkan (Shield)" and "Üstümüzde" and the quick creation's
    // "Silah:", now words of templates + the fourteen equipment slot names
    // of the empty cells' tool tips + the reconnect's three reasons, the
    // settings boxes' three heads and the suit-removal question's two
    // closing sentences, now words of their templates + the world entry's
    // deadline, now a reason of its own
    EXPECT_EQ(shared, 125);
    EXPECT_NE(*EXACT_DICT().find("Adet"), *PHRASE_DICT().find("Adet"));
}

TEST(I18nDict, PlacesMayMoveButNotChange) {
    struct Case {
        const char* key;
        const char* tx;
        bool same;
    };
    const Case cases[] = {
        {"{1} ile {2}", "{1} with {2}", true},
        {"{1} kişi {2} için", "for {2}, {1} people", true},  // reordered
        {"%{1} · {2} adet", "{2} pcs · {1}%", true},
        {"{1} ile {2}", "{1} with", false},              // one missing
        {"{1}", "{1} and {2}", false},                    // one added
        {"{1} ve {2}", "{1} and {1}", false},             // one in place of another
        {"{1} ve {1}", "{1}", false},                      // a repeat dropped
        {"Kalan: %1", "Left: {1}", false},                 // another kind of place
        {"Yok", "None", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(same_places(QString::fromUtf8(c.key), QString::fromUtf8(c.tx)), c.same) << c.key << " | " << c.tx;
}

// Every translation keeps what its key says: colon, ellipsis, pictograms,
// placeholders, tags, the product name, the start-up count, the symbols
// leading and trailing a caption, and a single ampersand.
TEST(I18nDict, TranslationsKeepTheirKeysMarks) {
    int colons[2] = {0, 0};
    int ellipses[2] = {0, 0};
    const TranslationTable* tables[] = {&EXACT_DICT(), &PHRASE_DICT()};
    for (int ti = 0; ti < 2; ++ti) {
        const TranslationTable& t = *tables[ti];
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QString& key = t.key_at(i);
            colons[ti] += key.endsWith(u':');
            ellipses[ti] += key.endsWith(QStringLiteral("..."));
            for (int col = 0; col < 4; ++col) {
                const QString& tx = t.row_at(i)[static_cast<std::size_t>(col)];
                const std::string where = key.toStdString() + " [" + std::to_string(col) + "] " + tx.toStdString();
                EXPECT_EQ(key.endsWith(u':'), tx.endsWith(u':')) << where;
                EXPECT_EQ(key.endsWith(QStringLiteral("...")), tx.endsWith(QStringLiteral("..."))) << where;
                EXPECT_FALSE(tx.contains(QStringLiteral("&&"))) << where;
                EXPECT_EQ(tags_of(key), tags_of(tx)) << where;
                if (key != u"Otomatik Lucky Taşı bas (+%5)") {
                    EXPECT_TRUE(same_places(key, tx))
                        << where << " (places " << placeholders_of(key).join(u' ').toStdString() << ")";
                }

                // Arabic reads right to left: its arrows may point the other way.
                QStringList have =
                    pictograms_of(col == 1 ? QString(tx).replace(QStringLiteral(u"←"), QStringLiteral(u"→")) : tx);
                for (const QString& p : pictograms_of(key)) {
                    EXPECT_TRUE(have.removeOne(p)) << "lost " << p.toStdString() << ": " << where;
                }
                if (key.contains(QStringLiteral("(ORVEX)"))) {
                    EXPECT_TRUE(tx.contains(QStringLiteral("(ORVEX)"))) << where;
                }
                if (key.endsWith(QStringLiteral("(0)"))) {
                    EXPECT_TRUE(tx.endsWith(QStringLiteral("(0)"))) << where;
                }
                static const QRegularExpression lead(QStringLiteral(u"^[+\\-◀](?!\\d)"));
                if (lead.match(key).hasMatch()) {
                    EXPECT_EQ(tx.front(), key.front()) << where;
                }
                if (key.endsWith(u'▶') || key.endsWith(u'▾')) {
                    EXPECT_EQ(tx.back(), key.back()) << where;
                }
            }
        }
    }
    // 80 + the pick-up filter's bulk label + the training tab's two centre
    // labels + the weapon card's second-hotbar caption + the commerce tab's three
    // + the character page's stat point tool tip + the alchemy stone page's "Maks:"
    // + the party-buff page's range label + the guild panel's penalty banner,
    // its "🔑 Yetkilerin:" and its "Seçili:" + the login page's three field
    // captions, less the guild panel's penalty banner (its time is a place
    // now), + the rankings page's job caption + the page walk's "Adet:",
    // "Menzil:", "Oyuncu:" and the level requirement's title
    // + the job dialog's "Yeni Meslek:" + the character dialogs' seven
    // field captions and their title line + the settings boxes' three
    // heads and the export box's first sentence + the lure help's example head
    EXPECT_EQ(colons[0], 132);
    // 71 + the window's two failure lines, nine settings phrases,
    // ten of the session flow's, and those of the start-up's data folder,
    // the town trip's stop, the engine's give-ups and ungranted drops, the
    // cast-time bound, the settings sections and the page contracts, the
    // skill tree's twelve labels and lines, and the follow channel line's
    // "(Mevcut:", the devil's spirit line's "Kalan:" and "Uyanış:", the
    // weapon label's "Üstümüzde:", the navigation's nine and the commerce
    // tab's purchase question's two, and the character page's buff time line
    // and Arena Coin tool tip parts, and the item drop log's two rate captions,
    // and the lure page's seven log line heads, and the inventory page's
    // eleven line heads and storage question parts, and the caravan
    // machine's six line heads, and the taxi list's "Örnek:"
    EXPECT_EQ(colons[1], 210);
    // + "Parti lideri bekleniyor...", the picker's "Ara..." and the return
    // to town, + the job page's two suit-removal lines, the alias field's
    // placeholder and the cast bar's first text, + the inventory page's sort
    // line and its split and sell entries, + the caravan machine's 22
    // status lines + the main window's four channel-switch lines and its
    // auto-start line, + the revive offer's acceptance line + the rankings
    // page's waiting line + the alchemy page's eight sending lines + the log
    // lines kept as templates (41) + the login plan's match line and the
    // lure lines' four + the taxi's trade request and approval lines + the
    // town trip's templates (16) + the caravan's templates (16) + the
    // client's request lines (14) + the storage walk's two announcements
    // + the character dialogs' four waiting lines + the automatic joining's
    // waiting status + the revive wait, the client's bag, caravan, supply
    // and party request lines (5), the reconnect's two wait lines and the
    // world entry's three channel moves + the keep-alive's silence line
    // + the caravan pet, purchase and delivery request lines + the
    // reconnect's start of the bot that ran at the drop + the supply loop
    // started for a shortage found at the training area + the alchemy
    // piece worn again at her entry and at her revival + the automatic
    // start after a later world entry
    EXPECT_EQ(ellipses[0], 226);
    // 7 + the reconnect's renewal line + the follow lines' three + the
    // navigation's two + the town loop's start + the lure step's wait and walk
    // + the storage gold lines' two + the caravan machine's 11
    EXPECT_EQ(ellipses[1], 35);
}

// The game's money is named in the reader's word in every translation
// ("oro", "vàng", "ذهب"), so one page never shows "Gold" beside "Oro".
TEST(I18nDict, TheMoneyIsNamedInTheReadersWord) {
    static const QRegularExpression place(QStringLiteral("\\{[^}]*\\}"));
    static const QRegularExpression gold(QStringLiteral("\\bgold\\b"), QRegularExpression::CaseInsensitiveOption);
    const TranslationTable* tables[] = {&EXACT_DICT(), &PHRASE_DICT()};
    for (const TranslationTable* t : tables) {
        for (qsizetype i = 0; i < t->size(); ++i) {
            for (std::size_t col = 1; col < 4; ++col) {  // Arabic, Vietnamese, Spanish
                const QString& tx = t->row_at(i)[col];
                EXPECT_FALSE(QString(tx).remove(place).contains(gold))
                    << t->key_at(i).toStdString() << " [" << col << "] " << tx.toStdString();
            }
        }
    }
}

// Words that read as the page means them: the Character page's
// "Varlıklar" counts the entities around her (not assets), a bag tip's
// slot and the storage box's unit read in each language.
TEST(I18nDict, WordsReadAsThePageMeansThem) {
    struct Case {
        const char* key;
        const char* en;
        const char* ar;
        const char* vi;
        const char* es;
    } const cases[] = {
        {"Varlıklar", "Entities", "الكائنات", "Thực thể", "Entidades"},
        {"Gövde", "Chest", "الصدر", "Thân", "Torso"},
        {"Yüzük", "Ring", "الخاتم", "Nhẫn", "Anillo"},
        {" Gold", " Gold", " ذهب", " vàng", " oro"},
        {"{1} Gift Silk", "{1} Gift Silk", "{1} Silk الهدية", "{1} Silk quà tặng", "{1} Silk de Regalo"},
        // A level column's header, the taxi's log tag, the alchemy tiles'
        // and counters' elixir (the game's word Spanish and Vietnamese
        // keep), the preview's blue and white lines, the materials' title,
        // the mall's avatar chip: each in the reader's word, as the row
        // beside it (the powder, the stone) is.
        {"Sv", "Lv", "المستوى", "Cấp", "Nv"},
        {"[🚕 Taksi] {1}", "[🚕 Taxi] {1}", "[🚕 تاكسي] {1}", "[🚕 Taxi] {1}", "[🚕 Taxi] {1}"},
        {"Elixir", "Elixir", "إكسير", "Elixir", "Elixir"},
        {"Elixir: <b>{1}</b>  ·  ✨ Toz: <b>{2}</b>  ·  💎 Taş: <b>{3}</b>",
         "Elixir: <b>{1}</b>  ·  ✨ Powder: <b>{2}</b>  ·  💎 Stone: <b>{3}</b>",
         "إكسير: <b>{1}</b>  ·  ✨ مسحوق: <b>{2}</b>  ·  💎 حجر: <b>{3}</b>",
         "Elixir: <b>{1}</b>  ·  ✨ Bột: <b>{2}</b>  ·  💎 Đá: <b>{3}</b>",
         "Elixir: <b>{1}</b>  ·  ✨ Polvo: <b>{2}</b>  ·  💎 Piedra: <b>{3}</b>"},
        {"💎 Blue ({1}/9): {2}", "💎 Blue ({1}/9): {2}", "💎 الإحصاءات الزرقاء ({1}/9): {2}",
         "💎 Chỉ số xanh ({1}/9): {2}", "💎 Bonus azul ({1}/9): {2}"},
        {"📊 White: {1}", "📊 White: {1}", "📊 الإحصاءات البيضاء: {1}", "📊 Chỉ số trắng: {1}", "📊 Bonus blanco: {1}"},
        {"Blue Statlar (0/9): —", "Blue Stats (0/9): —", "الإحصاءات الزرقاء (0/9): —", "Chỉ số xanh (0/9): —",
         "Bonus azul (0/9): —"},
        {"Toz", "Powder", "مسحوق", "Bột", "Polvo"},
        {"Uygun Simya Malzemeleri (Elixir · Powder · Stone · Adv)",
         "Fitting Alchemy Materials (Elixir · Powder · Stone · Adv)", "مواد الخيمياء المناسبة (إكسير · مسحوق · حجر · Adv)",
         "Nguyên liệu luyện kim phù hợp (Elixir · Bột · Đá · Adv)",
         "Materiales de Alquimia Adecuados (Elixir · Polvo · Piedra · Adv)"},
        {"Avatarlar", "Avatars", "الأفاتارات", "Trang phục avatar", "Avatares"},
    };
    for (const Case& c : cases) {
        const SourceText t{QString::fromUtf8(c.key)};
        EXPECT_EQ(render(t, QStringLiteral("en")), QString::fromUtf8(c.en)) << c.key;
        EXPECT_EQ(render(t, QStringLiteral("ar")), QString::fromUtf8(c.ar)) << c.key;
        EXPECT_EQ(render(t, QStringLiteral("vi")), QString::fromUtf8(c.vi)) << c.key;
        EXPECT_EQ(render(t, QStringLiteral("es")), QString::fromUtf8(c.es)) << c.key;
    }
}

// The Arabic window is mirrored: its lists stand on the right, so no
// Arabic text sends the reader to the left ("على اليسار"); the left mouse
// button ("الأيسر") is another word.
TEST(I18nDict, ArabicTextsPointToTheMirroredSide) {
    const TranslationTable* tables[] = {&EXACT_DICT(), &PHRASE_DICT()};
    int right = 0;
    for (const TranslationTable* t : tables)
        for (qsizetype i = 0; i < t->size(); ++i) {
            const QString& ar = t->row_at(i)[1];
            EXPECT_FALSE(ar.contains(QStringLiteral("اليسار"))) << t->key_at(i).toStdString() << ": " << ar.toStdString();
            right += ar.contains(QStringLiteral("اليمين")) ? 1 : 0;
        }
    EXPECT_GE(right, 11);  // the alchemy, shop and skill pages' pointers
}

// Log lines are translated like every other text: a fixed line is one
// whole-text entry, a line with changing parts (a message type, an error, a
// routine name) is covered by phrase entries around them, which keep those
// parts where they stand.
TEST(I18nDict, LogLinesTranslateWithTheirChangingParts) {
    // Turkish source, then en, ar, vi, es.
    const std::vector<QStringList> lines = {
        {"[-] Dünyaya giriş adımı işlenemedi (hello): bad proto — bağlantı kapatılıyor.",
         "[-] World entry step could not be processed (hello): bad proto — closing the connection.",
         "[-] تعذرت معالجة خطوة الدخول إلى العالم (hello): bad proto — جارٍ إغلاق الاتصال.",
         "[-] Không xử lý được bước vào thế giới (hello): bad proto — đang đóng kết nối.",
         "[-] No se pudo procesar el paso de entrada al mundo (hello): bad proto — cerrando la conexión."},
        {"[!] Giden mesajda sonlu olmayan sayı null olarak yazıldı (revive.accept).",
         "[!] A non-finite number in an outgoing message was written as null (revive.accept).",
         "[!] كُتب رقم غير منتهٍ في رسالة صادرة كـ null (revive.accept).",
         "[!] Số không hữu hạn trong tin nhắn gửi đi đã được ghi thành null (revive.accept).",
         "[!] Un número no finito de un mensaje saliente se escribió como null (revive.accept)."},
        {"[!] Görülen mesaj türleri listesi doldu (256); yeni türler kaydedilmeyecek.",
         "[!] The list of seen message types is full (256); new types will not be recorded.",
         "[!] امتلأت قائمة أنواع الرسائل المرصودة (256)؛ لن تُسجَّل أنواع جديدة.",
         "[!] Danh sách loại tin nhắn đã gặp đã đầy (256); các loại mới sẽ không được ghi lại.",
         "[!] La lista de tipos de mensaje vistos está llena (256); no se registrarán tipos nuevos."},
        {"[-] Güncelleme eksik kuruldu; kopyalanamayan dosyalar: data/_update_failed.txt",
         "[-] The update was installed incompletely; files that could not be copied: data/_update_failed.txt",
         "[-] تم تثبيت التحديث بشكل غير مكتمل؛ الملفات التي تعذر نسخها: data/_update_failed.txt",
         "[-] Bản cập nhật được cài đặt chưa đầy đủ; các tệp không sao chép được: data/_update_failed.txt",
         "[-] La actualización se instaló de forma incompleta; archivos que no se pudieron copiar: "
         "data/_update_failed.txt"},
        {"[!] Sunucunun bildirdiği ışınlanma süresi çok uzun: 1000000000000 sn; 60 sn olarak alındı.",
         "[!] The teleport time the server announced is too long: 1000000000000 s; 60 s is used.",
         "[!] مدة الانتقال التي أعلنها الخادم طويلة جدًا: 1000000000000 ث؛ تُعتمد 60 ث.",
         "[!] Thời gian dịch chuyển do máy chủ báo quá dài: 1000000000000 giây; dùng 60 giây.",
         "[!] El tiempo de teletransporte que anunció el servidor es demasiado largo: 1000000000000 s; se usan 60 s."},
        {"[!] Okunamayan sunucu değeri (world.ready.pos): {\"x\": 5}",
         "[!] Unreadable server value (world.ready.pos): {\"x\": 5}",
         "[!] قيمة خادم غير مقروءة (world.ready.pos): {\"x\": 5}",
         "[!] Giá trị máy chủ không đọc được (world.ready.pos): {\"x\": 5}",
         "[!] Valor del servidor ilegible (world.ready.pos): {\"x\": 5}"},
        {"[!] Sunucudan gelen bir çerçeve JSON olarak okunamadı ve atlandı.",
         "[!] A frame from the server could not be read as JSON and was skipped.",
         "[!] تعذرت قراءة إطار من الخادم بصيغة JSON وتم تخطيه.",
         "[!] Một khung từ máy chủ không đọc được dưới dạng JSON và đã bị bỏ qua.",
         "[!] Una trama del servidor no se pudo leer como JSON y se omitió."},
        {"[+] Yeni karakter oluşturuldu: 'Neo' (Toplam: 3/5)", "[+] New character created: 'Neo' (Total: 3/5)",
         "[+] تم إنشاء شخصية جديدة: 'Neo' (الإجمالي: 3/5)", "[+] Đã tạo nhân vật mới: 'Neo' (Tổng: 3/5)",
         "[+] Nuevo personaje creado: 'Neo' (Total: 3/5)"},
        {"[+] 2 adet karakter, 3 adet kanal listelendi.", "[+] 2 characters, 3 channels listed.",
         "[+] 2 شخصيات، 3 قنوات مدرجة.", "[+] 2 nhân vật, 3 kênh đã được liệt kê.", "[+] 2 personajes, 3 canales listados."},
        // The case ending glued to the channel number goes with its phrase.
        {"[!] CH 3 girişi başarısız (HTTP 500). Otomatik olarak CH 1'e bağlanılıyor...",
         "[!] CH 3 entry failed (HTTP 500). Connecting automatically to CH 1...",
         "[!] CH 3 فشل الدخول إلى (HTTP 500). جارٍ الاتصال تلقائياً بـ CH 1...",
         "[!] CH 3 không vào được (HTTP 500). Đang tự động kết nối tới CH 1...",
         "[!] CH 3 entrada fallida (HTTP 500). Conectando automáticamente a CH 1..."},
        {"[!] CH 3 dolu — sunucu yönlendirmesiyle CH 5 kanalına bağlanılıyor...",
         "[!] CH 3 is full — the server redirects to CH 5 — connecting...",
         "[!] CH 3 ممتلئة — الخادم يعيد التوجيه إلى CH 5 — جارٍ الاتصال...",
         "[!] CH 3 đã đầy — máy chủ chuyển hướng tới CH 5 — đang kết nối...",
         "[!] CH 3 está lleno — el servidor redirige a CH 5 — conectando..."},
        {"[!] Karakter kervan/job modunda (409 ERR_TRADE_MODE). Otomatik olarak Kervan Kanalına (CH 2 - Trader) "
         "bağlanılıyor...",
         "[!] The character is in caravan/job mode (409 ERR_TRADE_MODE). Connecting automatically to the Caravan "
         "Channel (CH 2 - Trader)...",
         "[!] الشخصية في وضع القافلة/المهنة (409 ERR_TRADE_MODE). جارٍ الاتصال تلقائياً بقناة القافلة (CH 2 - Trader)...",
         "[!] Nhân vật đang ở chế độ đoàn buôn/nghề (409 ERR_TRADE_MODE). Đang tự động kết nối tới Kênh Đoàn buôn "
         "(CH 2 - Trader)...",
         "[!] El personaje está en modo caravana/oficio (409 ERR_TRADE_MODE). Conectando automáticamente al Canal de "
         "Caravana (CH 2 - Trader)..."},
        {"[+] Dünya bileti alındı (CH 3). Bağlanılıyor: ws://127.0.0.1:9/ws?ch=3...",
         "[+] World ticket received (CH 3). Connecting: ws://127.0.0.1:9/ws?ch=3...",
         "[+] تم استلام تذكرة العالم (CH 3). جارٍ الاتصال: ws://127.0.0.1:9/ws?ch=3...",
         "[+] Đã nhận vé vào thế giới (CH 3). Đang kết nối: ws://127.0.0.1:9/ws?ch=3...",
         "[+] Billete de mundo recibido (CH 3). Conectando: ws://127.0.0.1:9/ws?ch=3..."},
        // The town trip that stops in town, with what is short.
        {"[-] Şehir dönüşü tedariki tamamlayamadı: hp_potion_05 30 ≤ 4000; bot şehirde durduruldu.",
         "[-] The town return could not complete its supplies: hp_potion_05 30 ≤ 4000; bot stopped in town.",
         "[-] تعذر على العودة إلى المدينة إكمال الإمدادات: hp_potion_05 30 ≤ 4000; أُوقف البوت في المدينة.",
         "[-] Chuyến về thành không bổ sung đủ vật phẩm: hp_potion_05 30 ≤ 4000; bot đã dừng trong thành.",
         "[-] El regreso a la ciudad no pudo completar los suministros: hp_potion_05 30 ≤ 4000; bot detenido en la "
         "ciudad."},
        // The reconnect's wait line with each of its reasons.
        {"[🔄 Oto Bağlan] Beklenmedik kopma (Kod 1006) — 4 saniye içinde otomatik yeniden bağlanılıyor (Deneme #1)...",
         "[🔄 Auto Reconnect] Unexpected disconnection (Code 1006) — 4 seconds until automatic reconnection (Attempt #1)...",
         "[🔄 إعادة الاتصال التلقائي] انقطاع غير متوقع (الرمز 1006) — 4 ثوانٍ حتى إعادة الاتصال التلقائي (المحاولة #1)...",
         "[🔄 Tự kết nối lại] Mất kết nối bất ngờ (Mã 1006) — 4 giây nữa sẽ tự động kết nối lại (Lần thử #1)...",
         "[🔄 Reconexión automática] Desconexión inesperada (Código 1006) — 4 segundos para la reconexión automática (Intento #1)..."},
        {"[🔄 Oto Bağlan] Kanal geçişi başarısız — 8 saniye içinde otomatik yeniden bağlanılıyor (Deneme #2)...",
         "[🔄 Auto Reconnect] Channel switch failed — 8 seconds until automatic reconnection (Attempt #2)...",
         "[🔄 إعادة الاتصال التلقائي] فشل تبديل القناة — 8 ثوانٍ حتى إعادة الاتصال التلقائي (المحاولة #2)...",
         "[🔄 Tự kết nối lại] Chuyển kênh thất bại — 8 giây nữa sẽ tự động kết nối lại (Lần thử #2)...",
         "[🔄 Reconexión automática] Falló el cambio de canal — 8 segundos para la reconexión automática (Intento #2)..."},
        {"[🔄 Oto Bağlan] Dünyaya girilemedi — 15 saniye içinde otomatik yeniden bağlanılıyor (Deneme #3)...",
         "[🔄 Auto Reconnect] World entry failed — 15 seconds until automatic reconnection (Attempt #3)...",
         "[🔄 إعادة الاتصال التلقائي] تعذر دخول العالم — 15 ثوانٍ حتى إعادة الاتصال التلقائي (المحاولة #3)...",
         "[🔄 Tự kết nối lại] Không vào được thế giới — 15 giây nữa sẽ tự động kết nối lại (Lần thử #3)...",
         "[🔄 Reconexión automática] No se pudo entrar al mundo — 15 segundos para la reconexión automática (Intento #3)..."},
        {"[🔄 Oto Bağlan] Sunucuya erişilemedi — 30 saniye içinde otomatik yeniden bağlanılıyor (Deneme #5)...",
         "[🔄 Auto Reconnect] The server could not be reached — 30 seconds until automatic reconnection (Attempt #5)...",
         "[🔄 إعادة الاتصال التلقائي] تعذر الوصول إلى الخادم — 30 ثوانٍ حتى إعادة الاتصال التلقائي (المحاولة #5)...",
         "[🔄 Tự kết nối lại] Không thể kết nối máy chủ — 30 giây nữa sẽ tự động kết nối lại (Lần thử #5)...",
         "[🔄 Reconexión automática] No se pudo contactar con el servidor — 30 segundos para la reconexión automática (Intento #5)..."},
        {"[🔄 Oto Bağlan] Giriş başarısız — 4 saniye içinde otomatik yeniden bağlanılıyor (Deneme #1)...",
         "[🔄 Auto Reconnect] Login failed — 4 seconds until automatic reconnection (Attempt #1)...",
         "[🔄 إعادة الاتصال التلقائي] فشل تسجيل الدخول — 4 ثوانٍ حتى إعادة الاتصال التلقائي (المحاولة #1)...",
         "[🔄 Tự kết nối lại] Đăng nhập thất bại — 4 giây nữa sẽ tự động kết nối lại (Lần thử #1)...",
         "[🔄 Reconexión automática] Error al iniciar sesión — 4 segundos para la reconexión automática (Intento #1)..."},
        {"[🔄 Oto Bağlan] Oturum yenileniyor ve dünyaya tekrar giriliyor...",
         "[🔄 Auto Reconnect] Renewing the session and entering the world again...",
         "[🔄 إعادة الاتصال التلقائي] جارٍ تجديد الجلسة والدخول إلى العالم مجدداً...",
         "[🔄 Tự kết nối lại] Đang làm mới phiên và vào lại thế giới...",
         "[🔄 Reconexión automática] Renovando la sesión y entrando de nuevo al mundo..."},
        {"[!] Şehre dönüş zaten sürüyor; yeni istek yok sayıldı.",
         "[!] A return to town is already under way; the new request was ignored.",
         "[!] العودة إلى المدينة جارية بالفعل؛ تم تجاهل الطلب الجديد.",
         "[!] Đang về thành rồi; yêu cầu mới bị bỏ qua.",
         "[!] Ya hay un regreso a la ciudad en curso; se ignoró la nueva solicitud."},
        // The engine's ungranted drop (a server-given name) and slow respawn.
        {"[-] Yerdeki eşya alınamadı, 60 sn atlanıyor (3 istek reddedildi ya da yanıtsız kaldı): Kurt Dişi",
         "[-] The item on the ground could not be picked up, skipped for 60 s (3 requests refused or unanswered): "
         "Kurt Dişi",
         "[-] تعذر التقاط العنصر من الأرض، يُتخطى لمدة 60 ث (3 طلبات مرفوضة أو بلا رد): Kurt Dişi",
         "[-] Không nhặt được vật phẩm dưới đất, bỏ qua 60 giây (3 yêu cầu bị từ chối hoặc không được trả lời): "
         "Kurt Dişi",
         "[-] No se pudo recoger el objeto del suelo, se omite durante 60 s (3 solicitudes rechazadas o sin respuesta): "
         "Kurt Dişi"},
        {"[!] Şehirde yeniden doğma yanıtsız kaldı — 60 sn arayla yeniden isteniyor (4)",
         "[!] Respawn in town went unanswered — asking again every 60 s (4)",
         "[!] لم يُرد على طلب الإحياء في المدينة — يُعاد الطلب كل 60 ث (4)",
         "[!] Hồi sinh trong thành không được trả lời — yêu cầu lại mỗi 60 giây (4)",
         "[!] La reaparición en la ciudad no obtuvo respuesta — se vuelve a pedir cada 60 s (4)"},
        {"💀 Şehirde yeniden doğma yanıtsız kaldı — 60 sn arayla yeniden isteniyor (12)",
         "💀 Respawn in town went unanswered — asking again every 60 s (12)",
         "💀 لم يُرد على طلب الإحياء في المدينة — يُعاد الطلب كل 60 ث (12)",
         "💀 Hồi sinh trong thành không được trả lời — yêu cầu lại mỗi 60 giây (12)",
         "💀 La reaparición en la ciudad no obtuvo respuesta — se vuelve a pedir cada 60 s (12)"},
    };
    const QStringList langs = {"en", "ar", "vi", "es"};
    for (const QStringList& line : lines) {
        ASSERT_EQ(line.size(), 5);
        for (qsizetype c = 0; c < langs.size(); ++c) EXPECT_EQ(tr(line[0], langs[c]), line[c + 1]);
        EXPECT_EQ(tr(line[0], "tr"), line[0]);
    }
}

TEST(I18nDict, ParsesTabSeparatedRows) {
    const TranslationTable t = TranslationTable::from_tsv(
        "Bir\tOne\tواحد\tMột\tUno\r\n"
        "eksik\tsatır\n"
        "\n"
        "İki\tTwo\tاثنان\tHai\tDos\n"
        "Bir\tagain\tx\tx\tx\n");
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t.key_at(1), "İki");
    EXPECT_EQ(t.find("Bir")->at(3), "Uno");
    EXPECT_EQ(t.find("eksik"), nullptr);
}
