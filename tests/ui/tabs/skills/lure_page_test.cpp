// The lure page: its built state and ranges, the BIND_SKILL and SKILL
// editing cases, the automatic route and the position line, file load and
// save through the dialog seam, and start, stop and the toggle with the
// refusal that unticks the box.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "core/i18n/i18n.h"
#include "tests/ui/layout_check.h"
#include "tests/ui/tabs/skills/party_ress_fixture.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/tabs/skills/lure_route.h"
#include "ui/kept_lines_view.h"
#include "ui/tabs/skills/lure_runner.h"
#include "ui/window_translator.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

QString script(SkillsTab& t) { return t.lu.txt_lure_script->toPlainText(); }
void set_script(SkillsTab& t, const QString& s) { t.lu.txt_lure_script->setPlainText(s); }
QStringList lure_logs(SkillsTab& t) {
    QStringList out;
    for (const QString& l : t.lu.txt_lure_logs->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out << l.mid(11);  // "[hh:mm:ss] "
    return out;
}

void select_skill(SkillsTab& t, const QString& gid) {
    const QModelIndex i = t.lure_filter.index_of(gid);
    ASSERT_TRUE(i.isValid()) << gid.toStdString();
    t.lu.tree_lure_skills->setCurrentIndex(i);
}

TEST(LurePage, BuiltStateAndRanges) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    EXPECT_FALSE(t._lure_running());
    EXPECT_FALSE(t.chk_lure_enable());
    EXPECT_FALSE(t._lure_timer->isActive());
    EXPECT_EQ(t._lure_timer->interval(), 250);
    EXPECT_EQ(t.lu.lbl_lure_state->text(), QStringLiteral("Boşta"));
    EXPECT_EQ(t.lu.lbl_lure_file_status->text(), QStringLiteral("Script yüklenmedi"));
    EXPECT_EQ(t.lu.lbl_lure_learned_hdr->text(), QStringLiteral("Öğrenilmiş Beceriler (1)"));
    EXPECT_TRUE(script(t).isEmpty());
    EXPECT_EQ(t.lure_runner().bound_gid(), QStringLiteral("normal_attack"));
    struct Range {
        QSpinBox* s;
        int lo, hi, value, step;
    };
    const Range ranges[] = {{t.lu.spin_lure_range, 15, 150, 45, 1},       {t.lu.spn_lure_stop_mob_cnt, 1, 50, 2, 1},
                            {t.lu.spn_lure_stop_giant_cnt, 1, 20, 2, 1}, {t.lu.spn_lure_wait_center_ms, 0, 30000, 1000, 250},
                            {t.lu.spn_lure_step_dist, 1, 50, 5, 1},      {t.lu.spn_lure_step_wait_ms, 100, 10000, 1000, 250}};
    for (const Range& r : ranges) {
        EXPECT_EQ(r.s->minimum(), r.lo) << r.s->objectName().toStdString();
        EXPECT_EQ(r.s->maximum(), r.hi) << r.s->objectName().toStdString();
        EXPECT_EQ(r.s->value(), r.value) << r.s->objectName().toStdString();
        EXPECT_EQ(r.s->singleStep(), r.step) << r.s->objectName().toStdString();
    }
    QStringList missing;
    for (int i = 0; i < t.lu.cmb_lure_stop_missing_pt->count(); ++i)
        missing << t.lu.cmb_lure_stop_missing_pt->itemData(i).toString();
    EXPECT_EQ(missing, (QStringList{"Off", "1", "2", "3", "4", "5", "6", "7"}));
    b.learn({{"water_heal_a", 1}, {"alpha", 1}});
    EXPECT_EQ(t.lu.lbl_lure_learned_hdr->text(), QStringLiteral("Öğrenilmiş Beceriler (3)"));
    EXPECT_EQ(b.changes, 0);
    EXPECT_EQ(untranslated_sources(t.tab_lure, {QStringLiteral("Buff"), QStringLiteral("🎯 BIND_SKILL")}), QStringList());
}

TEST(LurePage, BindAndSkillLines) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    b.learn({{"water_heal_a", 1}});
    t._on_lure_bind_selected_skill();
    EXPECT_EQ(t.last_feedback(), QStringLiteral("⚠️ Lütfen sol listeden bir beceri seçin!"));
    EXPECT_TRUE(script(t).isEmpty());
    // The first BIND_SKILL line (any case, indented) is replaced; a comment is not one.
    set_script(t, QStringLiteral("# BIND_SKILL old\nMOVE 1 2\n  bind_skill x\nBIND_SKILL y"));
    select_skill(t, QStringLiteral("water_heal_a"));
    t._on_lure_bind_selected_skill();
    EXPECT_EQ(script(t), QStringLiteral("# BIND_SKILL old\nMOVE 1 2\nBIND_SKILL Heal - Medical Hand\nBIND_SKILL y"));
    set_script(t, QStringLiteral("# BIND_SKILL old\nMOVE 1 2\n"));
    t._on_lure_bind_selected_skill();
    EXPECT_EQ(script(t), QStringLiteral("BIND_SKILL Heal - Medical Hand\n# BIND_SKILL old\nMOVE 1 2"));
    // SKILL lines go right after the last text.
    set_script(t, QString());
    t._on_lure_insert_skill_line();
    EXPECT_EQ(script(t), QStringLiteral("SKILL Heal - Medical Hand"));
    set_script(t, QStringLiteral("\n  MOVE 1 2\n\n\n"));
    t._on_lure_insert_skill_line();
    EXPECT_EQ(script(t), QStringLiteral("MOVE 1 2\nSKILL Heal - Medical Hand"));
    EXPECT_EQ(lure_logs(t).last(), QStringLiteral("Script'e eklendi: SKILL Heal - Medical Hand"));
    // A double click binds into a script without BIND_SKILL, else appends;
    // BIND_SKILL inside a comment counts.
    set_script(t, QStringLiteral("# BIND_SKILL\nMOVE 1 2"));
    t._on_lure_tree_double_clicked(t.lure_filter.index_of(QStringLiteral("water_heal_a")));
    EXPECT_TRUE(script(t).endsWith(QStringLiteral("\nSKILL Heal - Medical Hand")));
    // The tree's set-as-lure action keeps the name and binds it.
    set_script(t, QStringLiteral("MOVE 1 2"));
    t._action_set_as_lure(QStringLiteral("Alpha"));
    EXPECT_EQ(t.cmb_lure_skill, QStringLiteral("Alpha"));
    EXPECT_EQ(script(t), QStringLiteral("BIND_SKILL Alpha\nMOVE 1 2"));
    EXPECT_EQ(t.last_feedback(), QStringLiteral("🎯 'Alpha' Lure BIND_SKILL çekme becerisi olarak ayarlandı!"));
    // In the reader's language, the name as given even when it holds a place.
    set_language_code(QStringLiteral("en"));
    t._action_set_as_lure(QStringLiteral("Aktif {1}"));
    EXPECT_EQ(t.last_feedback(), QStringLiteral("🎯 'Aktif {1}' was set as the Lure BIND_SKILL pull skill!"));
    set_language_code(QStringLiteral("tr"));
}

// A lure row's tool tip names the skill with its mastery and level and
// what a double and a right click put into the script, in the user's
// language; the attack picker's rows keep their own.
TEST(LurePage, RowsCarryTheLureToolTip) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    b.learn({{"water_heal_a", 3}});
    const QModelIndex heal = t.lure_filter.index_of(QStringLiteral("water_heal_a"));
    ASSERT_TRUE(heal.isValid());
    const QString mastery = heal.data(skills::ROLE_META).value<skills::SkillMeta>().mastery;
    ASSERT_FALSE(mastery.isEmpty());
    const QString was = get_language();
    struct Case {
        const char* lang;
        QModelIndex row;
        QString tip;
    };
    const Case cases[] = {
        {"tr", heal,
         QStringLiteral("Heal - Medical Hand (") + mastery +
             QStringLiteral(" • Sv.3)\nÇift Tıkla: Script'e 'SKILL Heal - Medical Hand' ekle\n"
                            "Sağ Tıkla: BIND_SKILL veya SKILL olarak ekle")},
        {"tr", t.lure_filter.index_of(QStringLiteral("normal_attack")).siblingAtColumn(1),
         QStringLiteral("Normal Saldırı (Temel • Sv.1)\nÇift Tıkla: Script'e 'SKILL Normal Saldırı' ekle\n"
                        "Sağ Tıkla: BIND_SKILL veya SKILL olarak ekle")},
        {"en", heal,
         QStringLiteral("Heal - Medical Hand (") + mastery +
             QStringLiteral(" • Lv.3)\nDouble-click: add to the script 'SKILL Heal - Medical Hand'\n"
                            "Right-click: add as BIND_SKILL or SKILL")},
        // Our basic attack reads in the language; the script line keeps its name.
        {"en", t.lure_filter.index_of(QStringLiteral("normal_attack")).siblingAtColumn(1),
         QStringLiteral("Normal Attack (Basic • Lv.1)\nDouble-click: add to the script 'SKILL Normal Saldırı'\n"
                        "Right-click: add as BIND_SKILL or SKILL")},
    };
    for (const Case& c : cases) {
        set_language_code(QString::fromLatin1(c.lang));
        ASSERT_TRUE(c.row.isValid()) << c.lang;
        EXPECT_EQ(c.row.data(Qt::ToolTipRole).toString(), c.tip) << c.lang;
    }
    set_language_code(was);
    const QModelIndex picked = t.avail_filter.index_of(QStringLiteral("water_heal_a"));
    ASSERT_TRUE(picked.isValid());
    EXPECT_EQ(picked.data(Qt::ToolTipRole).toString(),
              render(skills::available_tool_tip(picked.data(skills::ROLE_META).value<skills::SkillMeta>())));
}

// A right click makes the row under it the current one and offers both
// actions for it; a dismissed menu changes nothing but the current row,
// and empty space of the list opens no menu.
TEST(LurePage, TheRightClickMenuActsOnTheRowUnderIt) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    b.learn({{"water_heal_a", 1}});
    t.resize(1200, 800);
    t.show();
    t.tabs->setCurrentWidget(t.tab_lure);
    QCoreApplication::processEvents();
    QTreeView* tree = t.lu.tree_lure_skills;
    ASSERT_EQ(tree->contextMenuPolicy(), Qt::CustomContextMenu);
    int entry = 0;
    QStringList seen;
    t.menu_runner = [&](QMenu& m, const QPoint&) -> QAction* {
        seen.clear();
        for (QAction* a : m.actions()) seen << a->text();
        return entry < 0 ? nullptr : m.actions().value(entry);
    };
    const QPoint heal = tree->visualRect(t.lure_filter.index_of(QStringLiteral("water_heal_a"))).center();
    const QPoint normal = tree->visualRect(t.lure_filter.index_of(QStringLiteral("normal_attack"))).center();
    set_script(t, QStringLiteral("MOVE 1 2"));
    t._on_lure_tree_context_menu(heal);
    EXPECT_EQ(seen, (QStringList{"🎯 BIND_SKILL Heal - Medical Hand Olarak Ata", "⚡ SKILL Heal - Medical Hand Satırı Ekle"}));
    EXPECT_EQ(script(t), QStringLiteral("BIND_SKILL Heal - Medical Hand\nMOVE 1 2"));
    entry = 1;
    t._on_lure_tree_context_menu(normal);
    EXPECT_EQ(script(t), QStringLiteral("BIND_SKILL Heal - Medical Hand\nMOVE 1 2\nSKILL Normal Saldırı"));
    // Dismissed: the row is still the one the buttons act on.
    entry = -1;
    t._on_lure_tree_context_menu(heal);
    EXPECT_EQ(script(t), QStringLiteral("BIND_SKILL Heal - Medical Hand\nMOVE 1 2\nSKILL Normal Saldırı"));
    t._on_lure_insert_skill_line();
    EXPECT_TRUE(script(t).endsWith(QStringLiteral("\nSKILL Heal - Medical Hand")));
    // Empty space below the rows: no menu.
    seen.clear();
    t._on_lure_tree_context_menu(QPoint(5, tree->viewport()->height() - 2));
    EXPECT_TRUE(seen.isEmpty());
}

// A page narrower than one line of the editor's buttons: they go onto
// further lines inside their group, in order (from the right in a
// right-to-left window), nothing is cut, and the picker's level column
// stays as narrow as the attack picker's.
TEST(LurePage, TheEditorsButtonsWrapInANarrowPageAndRunFromTheRightInArabic) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    // Tall enough for the file line on its own line under the bar.
    t.resize(900, 680);
    t.show();
    t.tabs->setCurrentWidget(t.tab_lure);
    QCoreApplication::processEvents();
    QHeaderView* head = t.lu.tree_lure_skills->header();
    EXPECT_EQ(head->sectionResizeMode(1), QHeaderView::Fixed);
    EXPECT_EQ(head->sectionSize(1), 36);
    QWidget* const row1[] = {t.lu.btn_lure_load_txt, t.lu.btn_lure_save_txt, t.lu.btn_lure_add_pos,
                             t.lu.btn_lure_auto_route};
    for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        t.setLayoutDirection(dir);
        QCoreApplication::processEvents();
        const QWidget* bar = row1[0]->parentWidget();
        int lines = 1;
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(bar->rect().contains(row1[i]->geometry())) << i;
            if (i == 0) continue;
            const QRect a = row1[i - 1]->geometry();
            const QRect c = row1[i]->geometry();
            if (c.top() > a.top()) {
                ++lines;
                continue;
            }
            // The next on the same line stands after it in reading order.
            if (dir == Qt::LeftToRight) EXPECT_GT(c.left(), a.right()) << i;
            else EXPECT_LT(c.right(), a.left()) << i;
        }
        EXPECT_GT(lines, 1) << "the buttons fit one line: the page is not narrow enough";
        // The script's file line stands under the bar, where a long one wraps.
        EXPECT_GE(t.lu.lbl_lure_file_status->y(), bar->geometry().bottom());
        EXPECT_TRUE(t.lu.lbl_lure_file_status->wordWrap());
        EXPECT_EQ(clipped_lines(clipped_texts(t.tab_lure)), QStringList());
    }
}

TEST(LurePage, AutoRouteAndPositionLineCanBeUndone) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    b.h->ws->stats.position = {6432.46, 0, 1084.04};
    EXPECT_EQ(t._get_lure_reference_center(), std::make_pair(6432.5, 1084.0));
    set_script(t, QStringLiteral("BIND_SKILL x\n\n"));
    t._on_lure_add_current_pos();
    EXPECT_EQ(script(t), QStringLiteral("BIND_SKILL x\nMOVE 6432.5 1084.0"));
    b.h->ws->stats.position = {100, 0, 200};
    t._on_lure_generate_auto_route();
    const QStringList lines = script(t).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[0], QStringLiteral("BIND_SKILL Normal Saldırı"));
    EXPECT_EQ(t.lu.lbl_lure_file_status->text(), QStringLiteral("Oto Rota (45 m • 6 Kol)"));
    // Ctrl+Z brings the user's script back.
    t.lu.txt_lure_script->undo();
    EXPECT_EQ(script(t), QStringLiteral("BIND_SKILL x\nMOVE 6432.5 1084.0"));
}

// After the page's run-time lines (the learned count, a route, a position,
// a bound skill, a loaded file with a problem) every kept text follows two
// switches and nothing was written past the text path.
TEST(LurePage, RunTimeTextsFollowTheSwitches) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    QTemporaryDir dir;
    b.h->ws->stats.position = {100, 0, 200};
    t._on_lure_generate_auto_route();
    t._on_lure_add_current_pos();
    t._action_set_as_lure(QStringLiteral("Aktif"));
    QFile f(dir.filePath(QStringLiteral("r.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("MOVE 1 2\nJUMP\n");
    f.close();
    t.lure_file_dialog = [&](bool, const QString&) { return f.fileName(); };
    t._on_lure_load_txt();
    EXPECT_EQ(untranslated_sources(t.tab_lure, {QStringLiteral("Buff"), QStringLiteral("🎯 BIND_SKILL")}), QStringList());
    EXPECT_EQ(texts_after_switches(t.tab_lure, {"en", "es"}), QStringList());
    EXPECT_EQ(texts_after_switches(t.tab_lure, {"ar", "vi"}), QStringList());
}

TEST(LurePage, FilesLoadAndSaveThroughTheSeam) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    QTemporaryDir dir;
    QString chosen;
    t.lure_file_dialog = [&](bool, const QString&) { return chosen; };
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // A byte-order mark goes; CR LF ends become line breaks; the count line and the problems.
    chosen = write("a.txt", QByteArray("\xEF\xBB\xBFMOVE 1 2\r\nJUMP\r\nSKILL"));
    set_script(t, QStringLiteral("old"));
    t._on_lure_load_txt();
    EXPECT_EQ(script(t), QStringLiteral("MOVE 1 2\nJUMP\nSKILL"));
    EXPECT_EQ(t.lu.lbl_lure_file_status->text(), QStringLiteral("a.txt"));
    QStringList l = lure_logs(t);
    EXPECT_EQ(l[l.size() - 2], QStringLiteral("'a.txt' yüklendi (2 komut satırı, 1 hatalı satır)."));
    EXPECT_EQ(l.last(), QStringLiteral("Satır 2: bilinmeyen komut"));
    // The lines follow a language switch, the file's name as given.
    apply_language(&t, QStringLiteral("en"));
    l = lure_logs(t);
    EXPECT_EQ(l[l.size() - 2], QStringLiteral("'a.txt' loaded (2 command lines, 1 faulty lines)."));
    EXPECT_EQ(l.last(), QStringLiteral("Line 2: unknown command"));
    apply_language(&t, QStringLiteral("tr"));
    EXPECT_EQ(lure_logs(t).last(), QStringLiteral("Satır 2: bilinmeyen komut"));
    t.lu.txt_lure_script->undo();
    EXPECT_EQ(script(t), QStringLiteral("old"));
    // Refusals change nothing.
    struct Bad {
        QString path;
        const char* why;
    };
    const Bad bad[] = {{dir.filePath(QStringLiteral("none.txt")), "dosya bulunamadı."},
                       {dir.path(), "bu bir klasör."},
                       {write("big.txt", QByteArray(256 * 1024 + 1, 'x')), "dosya 256 KiB'den büyük."},
                       {write("latin.txt", QByteArray("SKILL G\xFC\x6E")), "dosya UTF-8 değil."}};
    for (const Bad& x : bad) {
        chosen = x.path;
        t._on_lure_load_txt();
        EXPECT_EQ(lure_logs(t).last(), QStringLiteral("Script yükleme hatası: ") + QString::fromUtf8(x.why));
        EXPECT_EQ(script(t), QStringLiteral("old"));
    }
    // A save is atomic; a failed one leaves the old file.
    set_script(t, QStringLiteral("MOVE 5 5"));
    chosen = dir.filePath(QStringLiteral("out.txt"));
    t._on_lure_save_txt();
    QFile out(chosen);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("MOVE 5 5"));
    chosen = dir.filePath(QStringLiteral("missing/x.txt"));
    t._on_lure_save_txt();
    EXPECT_TRUE(lure_logs(t).last().startsWith(QStringLiteral("Script kaydetme hatası: ")));
    const int lines_before = t.lu.txt_lure_logs->document()->blockCount();
    chosen.clear();  // a cancelled dialog does nothing
    t._on_lure_save_txt();
    t._on_lure_load_txt();
    EXPECT_EQ(t.lu.txt_lure_logs->document()->blockCount(), lines_before);
}

TEST(LurePage, StartStopToggleAndRefusal) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    t.lure_path_finder = [](std::pair<double, double>, std::pair<double, double>, std::optional<double>) {
        return fixed_route({});
    };
    // Ticking with an empty editor writes the automatic route and starts.
    t.lu.chk_lure_enable->setChecked(true);
    EXPECT_TRUE(t._lure_running());
    EXPECT_EQ(script(t).split(QLatin1Char('\n')).size(), 20);
    EXPECT_EQ(t.lu.lbl_lure_state->text(), QStringLiteral("Çalışıyor (0/20)"));
    EXPECT_TRUE(t._lure_timer->isActive());
    // Unticking stops.
    t.lu.chk_lure_enable->setChecked(false);
    EXPECT_FALSE(t._lure_running());
    EXPECT_FALSE(t._lure_timer->isActive());
    EXPECT_EQ(t.lu.lbl_lure_state->text(), QStringLiteral("Boşta"));
    // The start button ticks the box; the stop button unticks it.
    t.start_lure_loop();
    EXPECT_TRUE(t.chk_lure_enable());
    t.stop_lure_loop();
    EXPECT_FALSE(t.chk_lure_enable());
    // A refused script unticks the box and stops a loop that ran.
    t.start_lure_loop();
    set_script(t, QStringLiteral("MOVE 1 2\nSKILL\nMOVE 100 2OO"));
    t.start_lure_loop();
    EXPECT_FALSE(t._lure_running());
    EXPECT_FALSE(t._lure_timer->isActive());
    EXPECT_FALSE(t.chk_lure_enable());
    EXPECT_EQ(t.lu.lbl_lure_state->text(), QStringLiteral("Hata: Geçersiz Script (satır 3)"));
    EXPECT_TRUE(lure_logs(t).contains(QStringLiteral("Satır 3: koordinat sayı değil")));
    // Editing while running changes nothing until the next start.
    set_script(t, QStringLiteral("MOVE 1 2\nSKILL"));
    t.start_lure_loop();
    set_script(t, QStringLiteral("MOVE 1 2\nSKILL\nSKILL"));
    EXPECT_EQ(t.lure_runner().commands().size(), 2u);
    // The log keeps its newest 2000 lines.
    for (int i = 0; i < 2100; ++i) t._log_lure(QString::number(i));
    EXPECT_EQ(KeptLinesView::of(t.lu.txt_lure_logs)->lines().size(), 2000u);
}

// The loop holds the steering claim while it runs. A start while another
// owner holds it is refused with one line and unticks the box; with the
// bot running a tick of the box waits instead (one line), and the engine's
// start goes through once the owner lets go. A loop that stops itself (a
// centre wait that got nowhere) gives the claim back and unticks the box.
TEST(LurePage, TheLoopHoldsTheSteeringClaim) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    VavUvoWsClient& ws = *b.h->ws;
    const auto no_route = [](std::pair<double, double>, std::pair<double, double>, std::optional<double>) {
        return fixed_route({});
    };
    t.lure_path_finder = no_route;
    t.start_lure_loop();
    ASSERT_TRUE(ws.steering_owner());
    EXPECT_EQ(ws.steering_owner()->kind, SteeringKind::Lure);
    t.stop_lure_loop();
    EXPECT_FALSE(ws.steering_owner());
    {
        SteeringToken map = ws.claim_steering(SteeringKind::MapWalk);
        t.lu.chk_lure_enable->setChecked(true);
        EXPECT_FALSE(t._lure_running());
        EXPECT_FALSE(t.chk_lure_enable());
        EXPECT_EQ(lure_logs(t).last(), QStringLiteral("Lure başlamadı: karakteri şu an Harita yürüyüşü yönetiyor."));
    }

    bool bot_running = true;
    SkillsTab::Hooks hooks;
    hooks.bot_running = [&] { return bot_running; };
    SkillsTab running(&ws, hooks);
    running.set_clock([&] { return b.clock; });
    running.use_tree_data(small_trees());
    running.lure_path_finder = no_route;
    {
        SteeringToken map = ws.claim_steering(SteeringKind::MapWalk);
        running.lu.chk_lure_enable->setChecked(true);
        EXPECT_FALSE(running._lure_running());
        EXPECT_TRUE(running.chk_lure_enable()) << "the box waits for the engine's start";
        EXPECT_EQ(lure_logs(running),
                  QStringList{QStringLiteral("Lure bekliyor: karakteri şu an Harita yürüyüşü yönetiyor; bitince başlar.")});
    }
    // The engine's start once the walk let go.
    running.start_lure_loop();
    ASSERT_TRUE(running._lure_running());
    EXPECT_EQ(ws.steering_owner()->kind, SteeringKind::Lure);
    // Three monsters at the centre that never fall: 120 s later the loop
    // stops itself and lets go.
    const skills::LurePoint c = *running.lure_runner().center();
    for (qint64 id : {71, 72, 73}) {
        Entity e;
        e.entity_id = id;
        e.entity_type = QStringLiteral("monster");
        e.position = {float(c.first + double(id - 72)), 0.0f, float(c.second)};
        e.hp = 100;
        ws.entities.insert_or_assign(e);
    }
    for (double dt = 0.0; dt <= 121.0 && running._lure_running(); dt += 0.5) {
        b.h->clock += 0.5;
        running.tick_lure_engine();
    }
    EXPECT_FALSE(running._lure_running());
    EXPECT_FALSE(running.chk_lure_enable());
    EXPECT_FALSE(running._lure_timer->isActive());
    EXPECT_FALSE(ws.steering_owner());
    EXPECT_TRUE(lure_logs(running).last().startsWith(QStringLiteral("Lure döngüsü durduruldu: merkezdeki canavar sayısı")))
        << lure_logs(running).last().toStdString();
}

TEST(LureSettings, LoadingStartsNothingAndTheRulesPersist) {
    PartyBench b;
    SkillsTab& t = *b.tab;
    set_script(t, QStringLiteral("MOVE 9 9\nSKILL"));
    b.changes = 0;
    t.apply_settings(bj::parse(R"({"lure_enabled": true, "lure_skill": "Alpha", "lure_script": "MOVE 1 2\nSKILL",
        "lure_range": 999, "lure_stop_mob_enabled": false, "lure_stop_mob_count": 7, "lure_stop_giant_enabled": false,
        "lure_stop_giant_count": 0, "lure_wait_center_enabled": false, "lure_wait_center_ms": 2500,
        "lure_step_wait_enabled": true, "lure_step_dist": 8, "lure_step_wait_ms": 750, "lure_stop_missing_pt": "9",
        "lure_required_members": "Aria"})"));
    EXPECT_TRUE(t.chk_lure_enable());
    EXPECT_FALSE(t._lure_running());  // nothing walks or casts at world entry
    EXPECT_EQ(script(t), QStringLiteral("MOVE 1 2\nSKILL"));
    EXPECT_EQ(t.cmb_lure_skill, QStringLiteral("Alpha"));
    EXPECT_EQ(t.lu.spin_lure_range->value(), 150);
    EXPECT_EQ(t.lu.spn_lure_stop_giant_cnt->value(), 1);
    EXPECT_EQ(t.lu.spn_lure_stop_mob_cnt->value(), 7);
    EXPECT_EQ(t.lu.cmb_lure_stop_missing_pt->currentData(), QStringLiteral("Off"));
    EXPECT_EQ(b.lines.count(QStringLiteral("[!] Ayar okunamadı, önceki değer kalıyor: skills.lure_stop_missing_pt")), 1);
    EXPECT_EQ(b.changes, 0);
    const bj::object back = t.get_settings().as_object();
    EXPECT_EQ(back.at("lure_step_wait_ms"), 750);
    EXPECT_EQ(back.at("lure_required_members"), "Aria");
    EXPECT_EQ(back.at("lure_wait_center_enabled"), false);
    // The engine's lure step then starts it while the bot runs.
    t.start_lure_loop();
    EXPECT_TRUE(t._lure_running());
    // A value of the wrong kind keeps the previous one.
    t.apply_settings(bj::parse(R"({"lure_script": 5, "lure_skill": [], "lure_range": "x"})"));
    EXPECT_EQ(script(t), QStringLiteral("MOVE 1 2\nSKILL"));
    EXPECT_EQ(t.cmb_lure_skill, QStringLiteral("Alpha"));
    EXPECT_EQ(t.lu.spin_lure_range->value(), 150);
    // Typing notifies the save.
    t.lu.txt_lure_script->insertPlainText(QStringLiteral("x"));
    EXPECT_GT(b.changes, 0);
}

// The "stop when a party member is away" box says its "Off" in the
// reader's language; what is stored and what the rules read stay "Off"
// or the count, whatever the language.
TEST(LureSettings, TheAwayRuleSaysOffInTheReadersLanguageAndStoresTheValue) {
    struct Case {
        const char* lang;
        const char* off;
    };
    const Case cases[] = {{"es", "Apagado"}, {"vi", "Tắt"}, {"ar", "مغلق"}, {"en", "Off"}, {"tr", "Kapalı"}};
    PartyBench b;
    SkillsTab& t = *b.tab;
    QComboBox* box = t.lu.cmb_lure_stop_missing_pt;
    for (const Case& c : cases) {
        apply_language(t.tab_lure, QString::fromLatin1(c.lang));
        EXPECT_EQ(box->itemText(0), QString::fromUtf8(c.off)) << c.lang;
        EXPECT_EQ(box->itemText(3), QStringLiteral("3")) << c.lang;
        for (const char* value : {"3", "Off"}) {
            t.apply_settings(bj::parse(std::string(R"({"lure_stop_missing_pt": ")") + value + "\"}"));
            EXPECT_EQ(t.get_settings().as_object().at("lure_stop_missing_pt"), value) << c.lang;
            EXPECT_EQ(t.lure_rules().stop_missing_pt, QString::fromLatin1(value)) << c.lang;
        }
    }
    apply_language(t.tab_lure, QStringLiteral("tr"));
}

}  // namespace
}  // namespace orvex::test
