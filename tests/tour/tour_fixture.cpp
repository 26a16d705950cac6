#include "tests/tour/tour_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <algorithm>

#include "core/assets/asset_pack.h"
#include "core/client/item_definitions.h"
#include "core/client/item_records.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/i18n/i18n.h"
#include "tests/ui/window_fixture.h"
#include "core/json/json_read.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/theme.h"

namespace orvex::test {
namespace {

// The build folder whose simulator and pack the tour runs on.
QString build_dir() { return QStringLiteral(ORVEX_TOUR_BUILD_DIR); }

// The game clock's speed-up: the simulator runs its world this many times
// faster and the window reads the same clock.
constexpr double TOUR_TIME_SCALE = 4.0;

}  // namespace

void TourTest::SetUp() {
    modal_watch = std::make_unique<QTimer>();
    modal_watch->setInterval(500);
    QObject::connect(modal_watch.get(), &QTimer::timeout,
                     [this, since = QElapsedTimer(), seen = QPointer<QWidget>()]() mutable {
        QWidget* m = QApplication::activeModalWidget();
        if (!m) m = QApplication::activePopupWidget();
        if (m != seen) {
            seen = m;
            since.start();
            return;
        }
        if (!m || since.elapsed() < 20000) return;
        auto* box = qobject_cast<QMessageBox*>(m);
        unanswered_modals << QString::fromLatin1(m->metaObject()->className()) + QStringLiteral(": ") +
                                 (box ? box->text() : m->windowTitle());
        if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
        else m->close();
        seen = nullptr;
    });
    modal_watch->start();
    k_ = scale_ > 0.0 ? scale_ : TOUR_TIME_SCALE;
    sim = std::make_unique<DemoSimProcess>(source_dir() + QStringLiteral("/scripts/demo-sim"), build_dir());
    ASSERT_TRUE(sim->start(QStringList{QStringLiteral("--time-scale"), QString::number(k_)} + sim_args))
        << sim->error().toStdString();
    ASSERT_TRUE(sim->clock_reading().has_value()) << sim->output().toStdString();
    clock.emplace(k_, *sim->clock_reading());

    // The program's start-up, in its order: the reference tables from the
    // pack in the data folder (the simulator's own file), the dark sheet,
    // English.
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("data"))));
    ASSERT_TRUE(QFile::link(sim->pack_path(), home.file(QStringLiteral("data/assets.pack"))));
    reload_assets();
    (void)GAME_DATA();
    set_item_definition_source([](std::string_view key) { return GAME_DATA().get_item(key); });
    install_font_substitutions();
    set_application_look(qApp, false);
    set_language_code(QStringLiteral("en"));

    // The launch variables ./scripts/run sets for the demo account.
    env = std::make_unique<ScopedEnvironment>(demo_launch_environment(sim->endpoints()));

    open_window();
}

void TourTest::open_window(bool bot_starts) {
    // The program's window with every real page; only what a test process
    // cannot have (a tray, the loop ending with the window) differs.
    MainWindowOptions o;
    o.end_loop_on_close = false;
    o.tray_available = [] { return false; };
    // At the game's own pace the window keeps its own clocks: the demo
    // simulator then runs on the real clock, as after ./scripts/run.
    if (k_ != 1.0) o.ws_options = accelerated_ws_options(*clock, k_);
    w.emplace(std::move(o));
    w->_apply_language_mode(QStringLiteral("en"), false);
    accelerate_and_show(*w, k_, nullptr);
    w->_apply_manager_launch_env();
    // The automatic login, the world entry and the bot's own start: a
    // fresh ASan simulator answers the first login in up to some seconds.
    ASSERT_TRUE(settle([&] { return (!bot_starts || w->bot_engine->is_active()) && w->ws->stats.vitals_known; }, 60000))
        << context();
}

void TourTest::restart_window(bool bot_starts) {
    ASSERT_TRUE(w);
    if (w->bot_engine->is_active()) w->_action_stop_bot();
    w->close();
    w.reset();
    open_window(bot_starts);
}

void TourTest::TearDown() {
    EXPECT_TRUE(unanswered_modals.isEmpty()) << unanswered_modals.join(QLatin1Char('\n')).toStdString();
    if (w) {
        if (w->bot_engine->is_active()) w->_action_stop_bot();
        w->close();
        w.reset();
    }
    if (sim) sim->stop();
    env.reset();
    qApp->setStyleSheet(QString());
    set_item_definition_source({});
    modal_watch.reset();
}

bool TourTest::settle(const std::function<bool()>& pred, int ms) {
    return wait_until(
        [&] {
            drain();
            return pred();
        },
        ms);
}

void TourTest::let_pass(double game_s) { QTest::qWait(int(game_s * 1000.0 / k_)); }

QString TourTest::log() const { return w && w->log_console ? w->log_console->toPlainText() : QString(); }

// Lines are looked for in their Turkish form (what the tests name), in
// whatever language the window shows them.
int TourTest::log_lines_with(const QString& text) const {
    int n = 0;
    for (const QString& line : (w ? kept_console_text(*w) : QString()).split(QLatin1Char('\n')))
        if (line.contains(text)) ++n;
    return n;
}

std::string TourTest::log_lines_with_any(const QStringList& words) const {
    QStringList out;
    for (const QString& line : (w ? kept_console_text(*w) : QString()).split(QLatin1Char('\n')))
        if (std::any_of(words.begin(), words.end(), [&](const QString& w) { return line.contains(w); })) out << line;
    return out.join(QLatin1Char('\n')).toStdString();
}

qint64 TourTest::figure_of(const QLabel* label) {
    if (!label) return -1;
    QString text = label->text();
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return text.isEmpty() ? -1 : text.toLongLong();
}

QString TourTest::cell(const QTableWidget* table, int row, int col) {
    const QTableWidgetItem* it = table ? table->item(row, col) : nullptr;
    return it ? it->text() : QString();
}

int TourTest::row_with(const QTableWidget* table, int col, const QString& text) {
    for (int r = 0; table && r < table->rowCount(); ++r)
        if (cell(table, r, col).contains(text)) return r;
    return -1;
}

qint64 TourTest::gold() const {
    auto* inv = dynamic_cast<InventoryTab*>(w->page_inv);
    return inv ? figure_of(inv->lbl_bag_gold()) : -1;
}

qint64 TourTest::bag_count(const QString& item_id) const {
    auto* inv = dynamic_cast<InventoryTab*>(w->page_inv);
    if (!inv) return -1;
    qint64 n = 0;
    for (const auto& [slot, rec] : inv->raw_bag_items())
        if (items::item_id(rec) == item_id) n += items::quantity(rec);
    return n;
}

int TourTest::bag_slot_of(const QString& item_id) const {
    auto* inv = dynamic_cast<InventoryTab*>(w->page_inv);
    if (!inv) return -1;
    for (const auto& [slot, rec] : inv->raw_bag_items())
        if (items::item_id(rec) == item_id) return int(slot);
    return -1;
}

qint64 TourTest::count_in_slot(int slot) const {
    auto* inv = dynamic_cast<InventoryTab*>(w->page_inv);
    if (!inv) return -1;
    const auto it = inv->raw_bag_items().find(slot);
    return it == inv->raw_bag_items().end() ? 0 : items::quantity(it->second);
}

void TourTest::click(QWidget* w, Qt::MouseButton button) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(w);
    drain();
    // A check box takes a click on its box or its text only; a wide one
    // would miss in its middle.
    const QPoint at = qobject_cast<QCheckBox*>(w) ? QPoint(std::min(8, w->width() / 2), w->height() / 2) : w->rect().center();
    QTest::mouseClick(w, button, {}, at);
}

void TourTest::show_page(const char* attribute) {
    auto* nav = w->findChild<QPushButton*>(QStringLiteral("nav_") + QLatin1String(attribute));
    ASSERT_NE(nav, nullptr) << attribute;
    click(nav);
    drain();
}

std::string TourTest::context() const {
    // The outgoing packets left out: they drown what the user reads.
    QStringList lines;
    for (const QString& line : log().split(QLatin1Char('\n')))
        if (!line.contains(QStringLiteral("[TX]"))) lines << line;
    if (lines.size() > 150) lines = lines.mid(lines.size() - 150);
    return (QStringLiteral("simulator: ") + (sim ? sim->end_state() : QStringLiteral("none")) +
            QStringLiteral("\nlog tail:\n") + lines.join(QLatin1Char('\n')))
        .toStdString();
}

void TourTest::expect_sim_alive() const { EXPECT_TRUE(sim && sim->running()) << context(); }

}  // namespace orvex::test
