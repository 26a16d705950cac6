// The party-buff page: its built state, the catalogue list and the member
// panel, add and remove with their tool tips, the only-open filter, the
// party update, and the engine's task list kept between changes.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QSpinBox>

#include "core/i18n/i18n.h"
#include "tests/ui/tabs/skills/party_ress_fixture.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/tabs/skills/party_buff_catalog_model.h"

namespace orvex::test {
namespace {

using skills::PartyBuffCatalogModel;

// Reads the display text of the list's rows, including the member count that is appended to
// assigned ones.
QStringList shown_rows(SkillsTab& t) {
    QStringList out;
    const auto* m = t.pb.list_pb_skills->model();
    for (int i = 0; i < m->rowCount(); ++i) out << m->index(i, 0).data().toString();
    return out;
}

// Selects by the catalogue key, since a row's number shifts with the filter and the race. The cast
// relies on the view holding the catalogue model directly, with no proxy between.
void select_key(SkillsTab& t, const QString& key) {
    auto* m = static_cast<PartyBuffCatalogModel*>(t.pb.list_pb_skills->model());
    const int row = m->find_key(key);
    // A failed assertion leaves this helper but not the calling test, which then goes on with the
    // old selection.
    ASSERT_GE(row, 0) << key.toStdString();
    t.pb.list_pb_skills->setCurrentIndex(m->index(row));
}

// Takes the same path as a user: the name goes through the input field, so trimming and checking
// are tested too.
void add(SkillsTab& t, const QString& name) {
    t.pb.cmb_pb_member_input->setEditText(name);
    t._on_pb_add_member();
}

TEST(PartyBuffPage, BuiltState) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    EXPECT_TRUE(t._party_buff_assignments.empty());
    EXPECT_TRUE(t._party_buff_custom_gids.isEmpty());
    EXPECT_EQ(t.pb.spn_pb_range->value(), 45);
    EXPECT_EQ(t.pb.spn_pb_range->minimum(), 5);
    EXPECT_EQ(t.pb.spn_pb_range->maximum(), 150);
    EXPECT_EQ(t.pb.spn_pb_range->suffix(), QStringLiteral(" m"));
    EXPECT_TRUE(t.pb.chk_pb_auto_weapon_switch->isChecked());
    EXPECT_TRUE(t.pb.chk_pb_only_open->isChecked());
    EXPECT_TRUE(t.pb.chk_pb_walk_to_target->isChecked());
    EXPECT_FALSE(t.pb.chk_pb_no_attack->isChecked());
    EXPECT_EQ(t.get_party_buff_range(), std::make_pair(45.0, true));
    EXPECT_TRUE(t.get_active_party_buff_tasks().empty());
    // Null means that no party update has come yet. After an update it is a list, which may be
    // empty.
    EXPECT_EQ(t._live_party_members(), nullptr);
    EXPECT_EQ(t.pb.cmb_pb_member_input->itemText(0), skills::WHOLE_PARTY);
    // Plain text keeps a name that contains markup from being rendered as such.
    EXPECT_EQ(t.pb.lbl_pb_selected_info->textFormat(), Qt::PlainText);
    EXPECT_EQ(t.tabs->tabText(t.tabs->indexOf(t.tab_party_buff)), QStringLiteral("🛡️ Parti Buff"));
    EXPECT_EQ(b.changes, 0);
    // Online with nothing learned the filter hides every row.
    EXPECT_TRUE(shown_rows(t).isEmpty());
    EXPECT_EQ(t.pb.lbl_pb_selected_info->text(), QStringLiteral("Seçili Beceri: Açık parti buff becerisi bulunamadı"));
    // Learning one skill makes its row pass the filter, with no other action on the page.
    b.learn({{"water_heal_a", 3}});
    EXPECT_EQ(shown_rows(t), QStringList{QStringLiteral("Heal - Medical Hand")});
    // Without the filter the list has the 13 rows of the Chinese catalogue, learned or not.
    t.pb.chk_pb_only_open->setChecked(false);
    EXPECT_EQ(shown_rows(t).size(), 13);
    EXPECT_EQ(b.changes, 0);  // a view filter is not saved
    // Game skill names stay as they are in every language.
    QStringList allowed;
    for (const auto& r : skills::party_buff_table(true)) allowed << QString::fromUtf8(r.label);
    EXPECT_EQ(untranslated_sources(t.tab_party_buff, allowed), QStringList());
}

// The checks run in a fixed order: first a selected skill, then a name that is not blank, then its
// length. A refused add leaves the assignments alone and reports no change.
TEST(PartyBuffPage, AddAndRemoveMembers) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    // Nothing shown, so nothing selected.
    add(t, QStringLiteral("Ali"));
    EXPECT_EQ(t.last_feedback(), QStringLiteral("⚠️ Lütfen orta listeden bir Parti Buff becerisi seçin!"));
    t.pb.chk_pb_only_open->setChecked(false);
    select_key(t, QStringLiteral("Harmony Therapy"));
    add(t, QStringLiteral("   "));
    EXPECT_EQ(t.last_feedback(), QStringLiteral("⚠️ Lütfen eklenecek parti üyesinin adını seçin veya yazın!"));
    // One character over the limit of 32.
    add(t, QString(33, QLatin1Char('x')));
    EXPECT_EQ(t.last_feedback(), QStringLiteral("⚠️ İsim en fazla 32 karakter olabilir."));
    EXPECT_TRUE(t._party_buff_assignments.empty());
    EXPECT_EQ(b.changes, 0);

    add(t, QStringLiteral(" Ali "));
    const QModelIndex cur = t.pb.list_pb_skills->currentIndex();
    // The name was typed with blanks on both sides and is stored trimmed. The row shows how many
    // members are assigned.
    EXPECT_EQ(cur.data().toString(), QStringLiteral("Harmony Therapy   [1 Üye]"));
    // The row follows the language; the skill's name stays as given.
    set_language_code("en");
    EXPECT_EQ(cur.data().toString(), QStringLiteral("Harmony Therapy   [1 Members]"));
    // Back to Turkish, because the texts checked below are in that language and the setting
    // outlives this test.
    set_language_code("tr");
    // An assigned row has its own text colour. The check after the last removal expects the colour
    // of a row without members.
    EXPECT_EQ(cur.data(Qt::ForegroundRole).value<QColor>(), QColor(QStringLiteral("#38BDF8")));
    // Role 101 carries the skill id behind the row, which the visible text does not show.
    EXPECT_EQ(cur.data(101).toString(), QStringLiteral("water_harmony_a"));
    EXPECT_EQ(t.pb.list_pb_assigned_members->item(0)->text(), QStringLiteral("👤  Ali"));
    EXPECT_EQ(t.pb.lbl_pb_selected_info->text(), QStringLiteral("Seçili Beceri: Harmony Therapy (1 Üye)"));
    // The field is emptied after a successful add, ready for the next name.
    EXPECT_TRUE(t.pb.cmb_pb_member_input->currentText().isEmpty());
    EXPECT_EQ(b.changes, 1);
    add(t, QStringLiteral("Ali"));  // again: no second entry, still a save
    add(t, QStringLiteral("ali"));  // another case: another member
    EXPECT_EQ(*t._party_buff_assignments.find(QStringLiteral("Harmony Therapy")), (QStringList{"Ali", "ali"}));
    // Three reports: the first add, the repeated one that altered nothing, and the second
    // spelling.
    EXPECT_EQ(b.changes, 3);
    const std::vector<PartyBuffTask> want{{QStringLiteral("water_harmony_a"), QStringLiteral("Ali")},
                                          {QStringLiteral("water_harmony_a"), QStringLiteral("ali")}};
    EXPECT_EQ(t.get_active_party_buff_tasks(), want);

    // Remove without a member selected does nothing; the last removal drops the key.
    t.pb.list_pb_assigned_members->setCurrentRow(-1);
    t._on_pb_remove_member();
    EXPECT_EQ(b.changes, 3);
    for (int i = 0; i < 2; ++i) {
        // The first row is chosen anew in each round, since a removal changes the list and its
        // current item.
        t.pb.list_pb_assigned_members->setCurrentRow(0);
        t._on_pb_remove_member();
    }
    EXPECT_FALSE(t._party_buff_assignments.contains(QStringLiteral("Harmony Therapy")));
    // The count is gone from the text, and the row is still selected after its last member has
    // left.
    EXPECT_EQ(t.pb.list_pb_skills->currentIndex().data().toString(), QStringLiteral("Harmony Therapy"));
    EXPECT_EQ(t.pb.list_pb_skills->currentIndex().data(Qt::ForegroundRole).value<QColor>(), QColor(QStringLiteral("#CBD5E1")));
    EXPECT_TRUE(t.get_active_party_buff_tasks().empty());
    // The three earlier reports plus one for each of the two removals.
    EXPECT_EQ(b.changes, 5);
}

// "Pain Quota" is a European key, while this page lists the Chinese catalogue. Its assignment must
// stay visible so that the user can still remove it, but it must not reach the engine.
TEST(PartyBuffPage, OfflineAssignedRowsOfTheOtherRaceStayListed) {
    PartyBench b(false);
    SkillsTab& t = *b.tab;
    b.tab->apply_settings(boost::json::parse(R"({"party_buff_assignments": {"Pain Quota": ["Ali"]}})"));
    // Offline, filter on, nothing learned: only the assigned row.
    EXPECT_EQ(shown_rows(t), QStringList{QStringLiteral("Pain Quota   [1 Üye]")});
    t.pb.chk_pb_only_open->setChecked(false);
    const QStringList rows = shown_rows(t);
    // The 13 rows of the character's own race, followed by the one assigned row from the other
    // race.
    ASSERT_EQ(rows.size(), 14);
    EXPECT_EQ(rows.back(), QStringLiteral("Pain Quota   [1 Üye]"));
    // The Chinese character's engine gets no task of a European row.
    EXPECT_TRUE(t.get_active_party_buff_tasks().empty());
}

TEST(PartyBuffPage, PartyUpdateFeedsTheCandidatesAndKeepsTheTypedName) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    t.pb.cmb_pb_member_input->setEditText(QStringLiteral("Yaz"));
    // The update keeps three entries as received, but the entry with an empty charName gives no
    // candidate. The blanks around "Aria" go, and the name with tags is listed literally.
    t.update_party(boost::json::parse(R"({"members": [{"name": " Aria "}, {"charName": ""}, {"name": "<b>x</b>"}]})").as_object());
    ASSERT_NE(t._live_party_members(), nullptr);
    EXPECT_EQ(t._live_party_members()->size(), 3u);
    QStringList items;
    for (int i = 0; i < t.pb.cmb_pb_member_input->count(); ++i) items << t.pb.cmb_pb_member_input->itemText(i);
    EXPECT_EQ(items, (QStringList{skills::WHOLE_PARTY, "Aria", "<b>x</b>"}));
    // Refilling the choices must not overwrite a name the user is still typing.
    EXPECT_EQ(t.pb.cmb_pb_member_input->currentText(), QStringLiteral("Yaz"));
    // A members value that is no array counts as an empty party: the old members are dropped, and
    // the list is empty and not null.
    t.update_party(boost::json::parse(R"({"members": 5})").as_object());
    EXPECT_TRUE(t._live_party_members()->empty());
    EXPECT_EQ(b.changes, 0);
}

// The engine asks for this list often, so it gets a reference to a kept one. The same address and
// an unchanged rebuild counter show that repeated reads cost no new build.
TEST(PartyBuffPage, TheTaskListIsKeptUntilAnInputChanges) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    b.learn({{"water_heal_a", 1}});
    select_key(t, QStringLiteral("Heal - Medical Hand"));
    add(t, QStringLiteral("Aria"));
    const std::vector<PartyBuffTask>* first = &t.get_active_party_buff_tasks();
    // The count is taken after the first read, so the checks below measure rebuilds from there and
    // not from the start of the page.
    const auto n = t.party_buff_task_rebuilds();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(&t.get_active_party_buff_tasks(), first);
    // Stats with nothing new for the page keep it.
    b.learn({{"water_heal_a", 1}});
    t.get_active_party_buff_tasks();
    EXPECT_EQ(t.party_buff_task_rebuilds(), n);
    // Each input rebuilds it: the levels, the race, the assignments, the custom ids.
    b.learn({{"water_heal_a", 2}});
    t.get_active_party_buff_tasks();
    EXPECT_EQ(t.party_buff_task_rebuilds(), n + 1);
    // The heal's key belongs to the Chinese rows, so the task disappears while the assignment
    // stays.
    b.learn({{"water_heal_a", 2}}, "European");
    EXPECT_TRUE(t.get_active_party_buff_tasks().empty());
    EXPECT_EQ(t.party_buff_task_rebuilds(), n + 2);
    b.learn({{"water_heal_a", 2}}, "Chinese");
    // With the race set back the kept assignment gives its task again. This read is the third
    // rebuild, and the one after the custom ids is the fourth.
    EXPECT_EQ(t.get_active_party_buff_tasks().size(), 1u);
    t.apply_settings(boost::json::parse(R"({"party_buff_custom_gids": ["x"]})"));
    t.get_active_party_buff_tasks();
    EXPECT_EQ(t.party_buff_task_rebuilds(), n + 4);
}

}  // namespace
}  // namespace orvex::test
