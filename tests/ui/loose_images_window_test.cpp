// The real window with every real page, its program folder holding a FIFO
// at every image file shipped beside the program (ui/icons) and at every
// loose icon's name: each page and sub-page is shown and drawn within a
// moment, and SIGTERM then closes the window. A page whose sheet or widget
// named such a path had Qt open it when drawn, waiting on the FIFO for
// ever: the page never drew and the request was never heard.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStackedWidget>
#include <chrono>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include "core/assets/asset_pack.h"
#include "core/platform/termination_signals.h"
#include "tests/fifo_release.h"
#include "tests/test_support.h"
#include "tests/timed_figure.h"
#include "tests/ui/page_walk.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"

namespace orvex {
namespace {

using namespace orvex::test;

// Every image beside the program, as the program folder holds it: the
// shipped ones and the loose icons a user may add.
QStringList loose_image_paths() {
    QStringList out = {QStringLiteral("ui/icons/orvex_icon.ico"), QStringLiteral("ui/icons/orvex_manager_icon.ico"),
                       QStringLiteral("ui/icons/orvex_manager_icon.png")};
    const QDir tree(source_dir());
    QDirIterator it(tree.filePath(QStringLiteral("ui/icons")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = tree.relativeFilePath(it.next());
        if (!rel.endsWith(QStringLiteral(".qrc")) && !out.contains(rel)) out << rel;
    }
    return out;
}

TEST(LooseImagesInTheWindow, AFifoAtEveryImageBesideTheProgramHoldsNoPageAndSigtermEndsIt) {
    ScopedUserDir home;
    const QStringList paths = loose_image_paths();
    ASSERT_TRUE(paths.contains(QStringLiteral("ui/icons/chevron_down.svg"))) << paths.join(' ').toStdString();
    std::vector<std::unique_ptr<FifoRelease>> releases;
    for (const QString& rel : paths) {
        const QString path = home.file(rel);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << rel.toStdString();
        // A reader waiting on the FIFO is let go once the walk had its time:
        // a page held by one is then slow, not a test that never ends.
        releases.push_back(std::make_unique<FifoRelease>(path, std::chrono::seconds(60)));
    }
    reload_assets();
    ASSERT_TRUE(install_termination_signals());
    MainWindowOptions o = fake_window_options();
    o.page_factories.clear();
    o.hosted_page_factories.clear();
    QElapsedTimer t;
    t.start();
    OrvexMainWindow w(std::move(o));
    w.route_termination_requests();
    w.resize(1220, 650);
    w.show();
    drain();
    // A margin: some seconds for an ASan build on a loaded machine.
    EXPECT_LT(timed_figure("the real window built and shown", t.elapsed()), 20000);
    QStringList slow;
    int pages = 0;
    // Each page's time from its show (the walk shows it and lets the loop
    // draw it) to its whole drawing here.
    QElapsedTimer since_last;
    since_last.start();
    visit_pages(w, [&](const QString& where) {
        // The whole page, what its scroll area shows and what it does not.
        w.stacked_pages->currentWidget()->grab();
        ++pages;
        // A margin: a moment when quiet.
        if (timed_figure("a page shown and drawn", since_last.elapsed()) >= 2500) slow << where;
        since_last.restart();
    }, true);
    EXPECT_GT(pages, 20);
    EXPECT_TRUE(slow.isEmpty()) << slow.join(", ").toStdString();
    std::raise(SIGTERM);
    EXPECT_TRUE(wait_until([&] { return !w.isVisible(); }, 5000));
    EXPECT_TRUE(w.closing());
    set_termination_handler({});
    releases.clear();
    reload_assets();
}

}  // namespace
}  // namespace orvex
