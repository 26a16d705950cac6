#pragma once

// A main window built over the recording fake pages (tests/ui/fake_pages.h),
// without a tray, that does not end the event loop when closed.

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "core/net/game_endpoints.h"

#include "tests/test_support.h"
#include "tests/ui/fake_pages.h"
#include "ui/kept_lines_view.h"
#include "ui/main_window.h"

namespace orvex::test {

struct FakePageChoice {
    bool guild = true;
    bool protect = true;
    bool skills_party = true;
    bool party_applications = true;
    bool chat_misnamed = false;
};

inline MainWindowOptions fake_window_options(FakePageChoice c = {}) {
    MainWindowOptions o;
    o.end_loop_on_close = false;
    o.tray_available = [] { return false; };
    o.refresh_channels_at_start = false;
    auto& f = o.page_factories;
    f["page_char"] = [c](OrvexMainWindow& w) { return new FakeCharPage(&w, c.guild); };
    f["page_inv"] = [](OrvexMainWindow& w) { return new FakeInvPage(&w); };
    f["page_skills"] = [c](OrvexMainWindow& w) -> QWidget* {
        if (c.skills_party) return new FakeSkillsPageWithParty(&w);
        return new FakeSkillsPage(&w);
    };
    if (c.protect) f["page_protect"] = [](OrvexMainWindow& w) { return new FakeProtectPage(&w); };
    f["page_party"] = [c](OrvexMainWindow& w) -> QWidget* {
        if (c.party_applications) return new FakePartyPageWithApplications(&w);
        return new FakePartyPage(&w, false);
    };
    f["page_chat"] = [c](OrvexMainWindow& w) -> QWidget* {
        if (c.chat_misnamed) return new MisnamedChatPage(&w);
        return new FakeChatPage(&w);
    };
    f["page_shop"] = [](OrvexMainWindow& w) { return new FakeShopPage(&w); };
    f["page_events"] = [](OrvexMainWindow& w) { return new FakeEventsPage(&w); };
    f["page_rankings"] = [](OrvexMainWindow& w) { return new FakeRankingsPage(&w); };
    f["page_commerce"] = [](OrvexMainWindow& w) { return new FakeCommercePage(&w); };
    f["page_quests"] = [](OrvexMainWindow& w) { return new FakeQuestsPage(&w); };
    f["page_alchemy"] = [](OrvexMainWindow& w) { return new FakeAlchemyPage(&w); };
    f["page_item_logs"] = [](OrvexMainWindow& w) { return new FakeItemLogsPage(&w); };
    f["page_job"] = [](OrvexMainWindow& w) { return new FakeJobPage(&w); };
    f["page_follow"] = [](OrvexMainWindow& w) { return new FakeFollowPage(&w); };
    return o;
}

// Sets environment variables while it lives, then puts the previous
// values back (an unset variable is unset again).
class ScopedEnvironment {
public:
    using Values = std::vector<std::pair<QByteArray, QString>>;
    explicit ScopedEnvironment(const Values& values) {
        for (const auto& [name, value] : values) {
            saved_.push_back({name, qEnvironmentVariableIsSet(name.constData()), qgetenv(name.constData())});
            qputenv(name.constData(), value.toUtf8());
        }
    }
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->was_set) qputenv(it->name.constData(), it->old);
            else qunsetenv(it->name.constData());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    struct Saved {
        QByteArray name;
        bool was_set;
        QByteArray old;
    };
    std::vector<Saved> saved_;
};

// Points the game addresses a window reads at construction (its REST
// client's) at `e` while it lives, then puts the previous ones back.
class ScopedGameEndpoints : public ScopedEnvironment {
public:
    explicit ScopedGameEndpoints(const net::GameEndpoints& e)
        : ScopedEnvironment({{"ORVEX_API_URL", e.api_base}, {"ORVEX_MANIFEST_URL", e.manifest_url},
                             {"ORVEX_WS_URL", e.ws_default}}) {}
};

// The console's kept lines in their Turkish form, one per line: what the
// tests look for, whatever language the window shows them in.
inline QString kept_console_text(const OrvexMainWindow& w) {
    QString out;
    for (const LogLine& l : w.console_lines_.lines()) out += l.stamp + l.text.turkish() + QLatin1Char('\n');
    return out;
}

// A page's kept log view as its lines read in Turkish, whatever the window
// shows (empty when the edit keeps no lines).
inline QString kept_view_text(const QPlainTextEdit* edit) {
    QString out;
    if (const KeptLinesView* view = KeptLinesView::of(edit))
        for (const LogLine& l : view->lines()) out += l.stamp + l.text.turkish() + QLatin1Char('\n');
    return out;
}

// Runs the event loop's pending work.
inline void drain() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The event loop has run and the window has no session worker left. A
// worker's end is posted to the window and posts in turn (a login's report
// of its characters, say); once no worker is seen, one more drain runs what
// that end queued, so a test reads the state it left behind.
template <class Window>
bool workers_settled(const Window& w) {
    drain();
    if (w.session_workers_running() != 0) return false;
    drain();
    return w.session_workers_running() == 0;
}

// Closes every message box as it opens and records "title|text".
class BoxCloser {
public:
    BoxCloser() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible()) continue;
                seen << box->windowTitle() + "|" + box->text() + "|" + QString::number(int(box->icon()));
                formats << box->textFormat();
                box->done(QMessageBox::Ok);
            }
        });
        timer_.start();
    }
    QStringList seen;
    QList<Qt::TextFormat> formats;  // one per box seen

private:
    QTimer timer_;
};

}  // namespace orvex::test
