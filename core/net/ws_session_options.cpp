#include "core/net/ws_session_options.h"

#include <QDateTime>
#include <chrono>

namespace orvex::net {

double WsSessionOptions::monotonic() const {
    if (monotonic_now) return monotonic_now();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double WsSessionOptions::wall() const {
    if (wall_now) return wall_now();
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

}  // namespace orvex::net
