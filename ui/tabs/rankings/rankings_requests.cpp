// The rankings page's choices, requests and cache.

#include <QFrame>

#include "core/client/vavuvo_ws_client.h"
#include "ui/tabs/rankings/rankings_tab.h"

namespace orvex {

void RankingsTab::_select_main(const QString& key) {
    _active_main = key;
    job_bar_frame->setVisible(key == QLatin1String("job"));
    _render_current();
    refresh_current();
}

void RankingsTab::_select_job(const QString& jkey) {
    _active_job = jkey;
    _render_current();
    refresh_current();
}

void RankingsTab::refresh_current() {
    if (!ws) return;
    const bool running = hooks_.running ? hooks_.running() : ws->is_running.load();
    if (!running) return;
    const auto request = [this](const QString& type, const QString& job) {
        if (hooks_.request_rankings)
            hooks_.request_rankings(type, job);
        else
            ws->request_rankings(type, job);
    };
    if (_active_main == QLatin1String("job"))
        request(QStringLiteral("job_") + _active_job, _active_job);
    else
        request(_active_main, {});
}

void RankingsTab::update_rankings(const boost::json::object& payload) {
    // Kept cut to the row cap: a board of 100,000 rows costs 500 kept and drawn.
    const QString key = rankings::cache_key(payload, _current_key());
    _cache.store(key, payload);
    if (key == _current_key()) _render_current();
}

}  // namespace orvex
