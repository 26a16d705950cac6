/*
 * Raises real signals in the test process and checks that they arrive as requests in the order
 * raised.
 */
#include "core/platform/termination_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>

#include "tests/test_support.h"

using namespace orvex;

#if defined(Q_OS_UNIX)
TEST(TerminationSignals, SignalsBecomeRequestsOnTheInterfaceThreadAndAreDroppedWithoutAHandler) {
    ASSERT_TRUE(install_termination_signals());
    QList<TerminationRequest> got;
    set_termination_handler({});
    std::raise(SIGUSR1);  // no handler yet: dropped
    // Lets the early signal be dealt with while no handler is set; left pending, it could reach
    // the next handler as a fourth request.
    QCoreApplication::processEvents();
    set_termination_handler([&](TerminationRequest r) { got << r; });
    std::raise(SIGTERM);
    std::raise(SIGUSR1);
    std::raise(SIGHUP);
    EXPECT_TRUE(test::wait_until([&] { return got.size() == 3; }, 2000));
    EXPECT_EQ(got, (QList<TerminationRequest>{TerminationRequest::Close, TerminationRequest::Raise,
                                              TerminationRequest::Close}));
    // The handler refers to the local `got`, so it is removed before that list goes away.
    set_termination_handler({});
}
#endif
