// The members sub-page offscreen: the table's rows and order, the
// selection kept by id across refills (and a table left alone when the
// member list did not change), the action box by the own rights, and the
// four member actions with their questions and the permission mask.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "tests/ui/scoped_language.h"
#include "tests/ui/tabs/guild/guild_in_guild_fixture.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/tabs/guild/guild_records.h"
#include "ui/tabs/guild/guild_rules.h"
#include "ui/theme.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// AYLA_MASTER after Bora's promotion: online now, with a new member
// before him, so his row moved from 2 to 3.
constexpr const char* BORA_PROMOTED = R"({"guild":{"id":3001,"name":"Ejderha","masterId":"c-ayla"},"myPerms":31,
    "members":[
    {"charId":"c-ayla","name":"Ayla","rank":"master","online":true},
    {"charId":"c-cem","name":"Cem","rank":"officer","online":true},
    {"charId":"c-ali","name":"Ali","rank":"member","online":true},
    {"charId":"c-bora","name":"Bora","level":3,"rank":"member","online":true}]})";

class GuildMembersPage : public GuildInGuildTest {
protected:
    QTableWidget* table() const { return tab->tbl_members; }
    QString cell(int r, int c) const { return table()->item(r, c) ? table()->item(r, c)->text() : QString("<none>"); }
    int row_of(const QString& name) const {
        for (int r = 0; r < table()->rowCount(); ++r)
            if (cell(r, 1) == name) return r;
        return -1;
    }
    void click_row(const QString& name) {
        const int r = row_of(name);
        ASSERT_GE(r, 0) << name.toStdString();
        table()->selectRow(r);
    }
    QString selected_name() const {
        const QModelIndexList rows = table()->selectionModel()->selectedRows();
        return rows.isEmpty() ? QString() : cell(rows.first().row(), 1);
    }
    // promote, demote, transfer, kick, save
    std::vector<bool> buttons() const {
        return {tab->btn_promote->isEnabled(), tab->btn_demote->isEnabled(), tab->btn_transfer->isEnabled(),
                tab->btn_kick->isEnabled(), tab->btn_save_perms->isEnabled()};
    }
    qint64 ticked() const {
        qint64 m = 0;
        for (const auto& [bit, box] : tab->_perm_checks) m |= box->isChecked() ? bit : 0;
        return m;
    }
    bool boxes_enabled() const {
        bool any = false;
        for (const auto& [bit, box] : tab->_perm_checks) any = any || box->isEnabled();
        return any;
    }
};

TEST_F(GuildMembersPage, StartsEmptyWithAnIdleBox) {
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_EQ(table()->columnCount(), 6);
    QStringList headers;
    for (int c = 0; c < 6; ++c) headers << table()->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QStringList({"Durum", "Karakter", "Seviye", "Irk", "Rütbe", "Yetkiler"}));
    EXPECT_EQ(table()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(table()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(table()->verticalHeader()->isVisible());
    EXPECT_EQ(tab->lbl_sel_member->text(), "Yönetmek için listeden bir üye seçin.");
    EXPECT_EQ(buttons(), std::vector<bool>(5, false));
    EXPECT_EQ(ticked(), 0);
    EXPECT_FALSE(boxes_enabled());
    ASSERT_EQ(tab->_perm_checks.size(), 5u);
    QStringList boxes;
    for (const auto& [bit, box] : tab->_perm_checks) boxes << box->text();
    EXPECT_EQ(boxes, QStringList({"Davet Et", "Üye At", "Depo Çekim", "Duyuru Düzenle", "Rütbe/Terfi"}));
    EXPECT_EQ(tab->inner_tabs->tabText(1), "👥 Üyeler && Yetkiler");
    // Ticking a box sends nothing.
    tab->_perm_checks.begin()->second->setEnabled(true);
    tab->_perm_checks.begin()->second->click();
    EXPECT_TRUE(take_sent().empty());
}

TEST_F(GuildMembersPage, RowsShowEachMemberInRankOrder) {
    state(R"({"guild":{"id":1,"name":"G","masterId":"c-cem"},"myPerms":0,"members":[
        {"charId":"c-bora","name":"<b>Bora</b>","level":0,"race":"","rank":"recruit","online":true},
        {"charId":"c-zed","name":"Zed","level":"x","race":"EU","rank":"member","perms":5,"online":false},
        {"charId":"c-amy","name":"Amy","level":12,"race":"Chinese","rank":"member","perms":0,"online":true},
        {"charId":"c-rex","rank":"war chief","level":7},
        {"charId":"c-cem","name":"Cem","level":60,"race":"europe","rank":"MASTER","perms":0,"online":false},
        "not a record"]})");
    ASSERT_EQ(table()->rowCount(), 5);
    const QStringList names = {"Cem", "Amy", "Zed", "<b>Bora</b>", "Bilinmeyen"};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(cell(r, 1), names[r]) << r;
    // Cem: the master's badges, EU from "europe", offline.
    EXPECT_EQ(cell(0, 0), "● Çevrimdışı");
    EXPECT_EQ(cell(0, 3), "EU");
    EXPECT_EQ(cell(0, 4), "👑 Lider (Master)");
    EXPECT_EQ(cell(0, 5), "Tüm Yetkiler");
    EXPECT_EQ(table()->item(0, 0)->foreground().color(), QColor(adapt_hex("#8491A7")));
    EXPECT_EQ(table()->item(0, 1)->foreground().color(), QColor(adapt_hex("#94A3B8")));
    // Amy: online, CH.
    EXPECT_EQ(cell(1, 0), "● Çevrimiçi");
    EXPECT_EQ(table()->item(1, 0)->foreground().color(), QColor(adapt_hex("#4ADE80")));
    EXPECT_EQ(table()->item(1, 1)->foreground().color(), QColor(adapt_hex("#F8FAFC")));
    EXPECT_EQ(cell(1, 3), "CH");
    EXPECT_EQ(cell(1, 5), "—");
    // Zed: a level that does not convert reads 1; badges of mask 5.
    EXPECT_EQ(cell(2, 2), "Lv. 1");
    EXPECT_EQ(cell(2, 5), "Davet · Depo");
    // Bora: level 0 reads 1, no race, the name as plain text.
    EXPECT_EQ(cell(3, 2), "Lv. 1");
    EXPECT_EQ(cell(3, 3), "—");
    EXPECT_EQ(cell(3, 4), "🌱 Acemi (Recruit)");
    // An unknown rank comes last, each word capitalised.
    EXPECT_EQ(cell(4, 4), "War Chief");
    EXPECT_EQ(table()->item(2, 2)->textAlignment(), int(Qt::AlignCenter));
    // The first cell carries the member's record.
    const bj::object rec = table()->item(3, 0)->data(Qt::UserRole).value<bj::object>();
    EXPECT_EQ(qtext_of(json::get(rec, "charId")), "c-bora");
}

TEST_F(GuildMembersPage, TheSelectionFollowsTheMemberByIdAcrossRefills) {
    state(AYLA_MASTER);
    click_row("Bora");
    EXPECT_EQ(tab->lbl_sel_member->text(), "Seçili: Bora  •  🌱 Acemi (Recruit)  •  Lv. 1");
    EXPECT_EQ(buttons(), std::vector<bool>({true, false, true, true, true}));
    tab->btn_promote->click();
    const auto sent = manage("setRank");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bj::value(sent[0]), js(R"({"op":"setRank","targetId":"c-bora","rank":"member"})"));
    // Promoted and now online, with a new member before him: his row moved.
    state(BORA_PROMOTED);
    EXPECT_EQ(row_of("Bora"), 3);
    EXPECT_EQ(selected_name(), "Bora");
    EXPECT_EQ(tab->lbl_sel_member->text(), "Seçili: Bora  •  🛡️ Üye (Member)  •  Lv. 3");
    EXPECT_EQ(buttons(), std::vector<bool>({true, true, true, true, true}));
    ASSERT_TRUE(tab->_selected_member);
    EXPECT_EQ(guild::int_or(json::get(*tab->_selected_member, "level"), 0), 3);

    // Kicked: the box goes idle and no row stays highlighted.
    state(R"({"guild":{"id":3001,"name":"Ejderha","masterId":"c-ayla"},"myPerms":31,"members":[
        {"charId":"c-ayla","name":"Ayla","rank":"master"},{"charId":"c-cem","name":"Cem","rank":"officer"}]})");
    EXPECT_FALSE(tab->_selected_member);
    EXPECT_EQ(selected_name(), "");
    EXPECT_EQ(tab->lbl_sel_member->text(), "Yönetmek için listeden bir üye seçin.");
    EXPECT_EQ(buttons(), std::vector<bool>(5, false));
}

// Right to left (an Arabic window) the refill selects the member's new row
// too, not the row he was on.
TEST_F(GuildMembersPage, RightToLeftTheSelectionFollowsTheMemberToo) {
    ScopedLanguage language;
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    state(AYLA_MASTER);
    const int bora = row_of("Bora");
    ASSERT_EQ(bora, 2);
    // As a click selects it.
    table()->selectionModel()->setCurrentIndex(table()->model()->index(bora, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(selected_name(), "Bora");
    state(BORA_PROMOTED);
    EXPECT_EQ(row_of("Bora"), 3);
    EXPECT_EQ(selected_name(), "Bora");
    EXPECT_EQ(table()->currentRow(), 3);
    ASSERT_TRUE(tab->_selected_member);
    EXPECT_EQ(qtext_of(json::get(*tab->_selected_member, "charId")), "c-bora");
}

TEST_F(GuildMembersPage, AMemberWithoutAnIdIsNotSelectedAgain) {
    state(R"({"guild":{"id":1,"name":"G","masterId":"c-ayla"},"members":[
        {"charId":"c-ayla","name":"Ayla","rank":"master"},{"name":"Ghost","rank":"member"}]})");
    click_row("Ghost");
    ASSERT_TRUE(tab->_selected_member);
    state(R"({"guild":{"id":1,"name":"G","masterId":"c-ayla"},"members":[
        {"charId":"c-ayla","name":"Ayla","rank":"master"},{"name":"Ghost","rank":"member","online":true}]})");
    EXPECT_FALSE(tab->_selected_member);
    EXPECT_EQ(selected_name(), "");
}

TEST_F(GuildMembersPage, AnUnchangedMemberListLeavesTheTableAloneButNotTheBox) {
    // Ayla an officer who may kick and promote; Cem the master.
    const char* officer = R"({"guild":{"id":1,"name":"G","masterId":"c-cem","gold":%1},"myPerms":%2,"members":[
        {"charId":"c-cem","name":"Cem","rank":"master"},
        {"charId":"c-ayla","name":"Ayla","rank":"officer","perms":18},
        {"charId":"c-bora","name":"Bora","rank":"member"}]})";
    const auto with = [&](int gold, int perms) {
        tab->update_guild_state(js(QString::fromLatin1(officer).arg(gold).arg(perms).toUtf8().constData()).as_object());
    };
    with(100, 18);
    click_row("Bora");
    EXPECT_EQ(buttons(), std::vector<bool>({true, true, false, true, false}));
    // A mark in a cell shows whether the table was written again.
    table()->item(row_of("Bora"), 2)->setText("mark");
    with(250, 18);  // only the gold changed ("guild.bankState")
    EXPECT_EQ(cell(row_of("Bora"), 2), "mark");
    EXPECT_EQ(selected_name(), "Bora");
    EXPECT_EQ(tab->pill_gold->text(), "💰 250 Gold");
    // The own rights changed without a member change: the box follows.
    with(250, 16);
    EXPECT_EQ(cell(row_of("Bora"), 2), "mark");
    EXPECT_EQ(buttons(), std::vector<bool>({true, true, false, false, false}));
    // A changed member list refills it.
    state(R"({"guild":{"id":1,"name":"G","masterId":"c-cem"},"myPerms":16,"members":[
        {"charId":"c-cem","name":"Cem","rank":"master"},
        {"charId":"c-ayla","name":"Ayla","rank":"officer","perms":18},
        {"charId":"c-bora","name":"Bora","rank":"member","online":true}]})");
    EXPECT_EQ(cell(row_of("Bora"), 2), "Lv. 1");
    EXPECT_EQ(selected_name(), "Bora");
}

TEST_F(GuildMembersPage, TheOwnRowAndTheMasterRowAllowNothing) {
    state(AYLA_MASTER);
    click_row("Ayla");
    EXPECT_EQ(buttons(), std::vector<bool>(5, false));
    EXPECT_EQ(ticked(), 31);  // the own row of the master: every box
    EXPECT_FALSE(boxes_enabled());
    click_row("Cem");
    EXPECT_EQ(buttons(), std::vector<bool>({false, true, true, true, true}));
    EXPECT_EQ(ticked(), 3);
    EXPECT_TRUE(boxes_enabled());

    // A member named like the own character but with another id is not the
    // own character; the master row of another guild's master is.
    state(R"({"guild":{"id":1,"name":"G","masterId":"c-cem"},"myPerms":0,"members":[
        {"charId":"c-cem","name":"Cem","rank":"master","perms":0},
        {"charId":"c-ayla","name":"Ayla","rank":"member","perms":1},
        {"charId":"c-imp","name":"AYLA","rank":"member"}]})");
    click_row("Cem");
    EXPECT_EQ(buttons(), std::vector<bool>(5, false));
    EXPECT_EQ(ticked(), 31);
    click_row("AYLA");
    EXPECT_EQ(tab->lbl_sel_member->text(), "Seçili: AYLA  •  🛡️ Üye (Member)  •  Lv. 1");
    // Not the own row, but a plain member may do nothing to it.
    EXPECT_EQ(buttons(), std::vector<bool>(5, false));
    tab->_my_perms = 2;
    tab->_update_member_action_buttons();
    EXPECT_EQ(buttons(), std::vector<bool>({false, false, false, true, false}));
}

TEST_F(GuildMembersPage, RankStepsSendOnlyWithinTheScale) {
    state(R"({"guild":{"id":1,"name":"G","masterId":"c-ayla"},"members":[
        {"charId":"c-ayla","name":"Ayla","rank":"master"},
        {"charId":"c-cem","name":"Cem","rank":"officer"},
        {"charId":"c-bora","name":"Bora","rank":"recruit"},
        {"charId":7,"name":"Rex","rank":"veteran"}]})");
    click_row("Cem");
    tab->_on_change_rank(+1);
    tab->_on_change_rank(-1);
    click_row("Bora");
    tab->_on_change_rank(-1);
    tab->_on_change_rank(+1);
    click_row("Rex");
    // Both steps offered for a rank the panel does not know, yet neither sends.
    EXPECT_TRUE(tab->btn_promote->isEnabled());
    EXPECT_TRUE(tab->btn_demote->isEnabled());
    tab->btn_promote->click();
    tab->btn_demote->click();
    const auto sent = manage("setRank");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(bj::value(sent[0]), js(R"({"op":"setRank","targetId":"c-cem","rank":"member"})"));
    EXPECT_EQ(bj::value(sent[1]), js(R"({"op":"setRank","targetId":"c-bora","rank":"member"})"));
}

TEST_F(GuildMembersPage, HandOverAndExpulsionAskFirst) {
    state(R"({"guild":{"id":1,"name":"G","masterId":"c-ayla"},"members":[
        {"charId":"c-ayla","name":"Ayla","rank":"master"},
        {"charId":1002,"name":"<i>Cem</i>","rank":"officer"},
        {"charId":"c-x","rank":"member"}]})");
    click_row("<i>Cem</i>");
    // The member's name shows as written.
    EXPECT_EQ(tab->lbl_sel_member->textFormat(), Qt::PlainText);
    EXPECT_TRUE(tab->lbl_sel_member->text().startsWith("Seçili: <i>Cem</i>  •  "));
    answer = false;
    tab->btn_transfer->click();
    tab->btn_kick->click();
    EXPECT_TRUE(manage("transfer").empty());
    EXPECT_EQ(asked, QStringList({"Liderliği Devret|Lonca liderliğini '<i>Cem</i>' adlı üyeye devretmek istediğinize "
                                  "emin misiniz?",
                                  "Üyeyi At|'<i>Cem</i>' adlı üyeyi loncadan atmak istediğinize emin misiniz?"}));
    EXPECT_TRUE(frames("guild.manage").empty());
    answer = true;
    tab->btn_transfer->click();
    tab->btn_kick->click();
    // The id goes out as the record holds it (a number here).
    ASSERT_EQ(frames("guild.manage").size(), 2u);
    EXPECT_EQ(bj::value(manage("transfer").at(0)), js(R"({"op":"transfer","targetId":1002})"));
    EXPECT_EQ(bj::value(manage("kick").at(0)), js(R"({"op":"kick","targetId":1002})"));
    // A nameless member is asked about as "Bilinmeyen".
    asked.clear();
    click_row("Bilinmeyen");
    tab->_on_kick_member();
    EXPECT_EQ(asked, QStringList({"Üyeyi At|'Bilinmeyen' adlı üyeyi loncadan atmak istediğinize emin misiniz?"}));
}

TEST_F(GuildMembersPage, PermissionSavesKeepTheServersOwnBits) {
    state(R"({"guild":{"id":1,"name":"G","masterId":"c-ayla"},"members":[
        {"charId":"c-ayla","name":"Ayla","rank":"master"},
        {"charId":"c-cem","name":"Cem","rank":"officer","perms":97},
        {"name":"Ghost","rank":"member","perms":1}]})");
    click_row("Cem");
    EXPECT_EQ(ticked(), 1);  // of 97 = 1 | 32 | 64
    tab->_perm_checks.at(guild::PERM_INVITE)->click();
    tab->_perm_checks.at(guild::PERM_KICK)->click();
    tab->_perm_checks.at(guild::PERM_PROMOTE)->click();
    EXPECT_TRUE(frames("guild.manage").empty());
    tab->btn_save_perms->click();
    for (auto& [bit, box] : tab->_perm_checks) box->setChecked(true);
    tab->_on_save_perms();
    for (auto& [bit, box] : tab->_perm_checks) box->setChecked(false);
    tab->_on_save_perms();
    const auto sent = manage("setPerms");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(bj::value(sent[0]), js(R"({"op":"setPerms","targetId":"c-cem","perms":114})"));  // 2|16|32|64
    EXPECT_EQ(json::to_int(json::get(sent[1], "perms"), -1), 31 | 96);
    EXPECT_EQ(json::to_int(json::get(sent[2], "perms"), -1), 96);
    // A member without an id: no request at all.
    forget_sent();
    click_row("Ghost");
    tab->_on_save_perms();
    tab->_on_change_rank(+1);
    answer = true;
    tab->_on_kick_member();
    tab->_on_transfer_master();
    EXPECT_TRUE(frames("guild.manage").empty());
}

TEST_F(GuildMembersPage, NothingSelectedOrNoClientDoesNothing) {
    tab->_on_change_rank(+1);
    tab->_on_transfer_master();
    tab->_on_kick_member();
    tab->_on_save_perms();
    EXPECT_TRUE(asked.empty());
    state(AYLA_MASTER);
    click_row("Bora");
    tab->set_ws(nullptr);
    tab->_on_change_rank(+1);
    tab->_on_kick_member();
    tab->_on_save_perms();
    EXPECT_TRUE(asked.empty());
    tab->set_ws(h.ws.get());
    EXPECT_TRUE(frames("guild.manage").empty());
}

TEST_F(GuildMembersPage, ItsTextsHaveTheirTranslations) {
    state(AYLA_MASTER);
    click_row("Bora");
    EXPECT_EQ(untranslated_sources(tab->inner_tabs->widget(1)), QStringList());
    // A language switch shows in the next fill.
    set_language_code("en");
    tab->_populate_members_table();
    EXPECT_EQ(cell(row_of("Bora"), 0), orvex::tr("● Çevrimdışı"));
    EXPECT_NE(cell(row_of("Bora"), 0), "● Çevrimdışı");
    // The questions carry the member's name between their translated parts.
    EXPECT_EQ(orvex::tr("Lonca liderliğini 'Cem' adlı üyeye devretmek istediğinize emin misiniz?"),
              "Hand the guild leadership over to 'Cem'? Are you sure?");
    EXPECT_EQ(orvex::tr("'Cem' adlı üyeyi loncadan atmak istediğinize emin misiniz?"),
              "'Cem': expel this member from the guild? Are you sure?");
    set_language_code("tr");
}

}  // namespace
