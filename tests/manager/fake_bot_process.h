#pragma once

// A child process the supervisor can be given in place of a real one: the
// test decides when it "ends" and with what, and sees every request.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/platform/bot_process.h"

namespace orvex::test {

class FakeBotProcess : public BotProcess {
public:
    struct Log {
        int starts = 0;
        int close_requests = 0;
        int kills = 0;
        int raises = 0;
    };

    explicit FakeBotProcess(qint64 pid, std::shared_ptr<Log> log = std::make_shared<Log>())
        : pid_(pid), log_(std::move(log)) {}

    bool start(const StartSpec& spec, QString* error) override {
        spec_ = spec;
        if (!fail_start_.isEmpty()) {
            if (error) *error = fail_start_;
            return false;
        }
        ++log_->starts;
        running_ = true;
        return true;
    }
    // As a real child's: none once it ended.
    qint64 pid() const override { return running_ ? pid_ : 0; }
    bool running() const override { return running_; }
    std::optional<ExitFacts> exit_facts() const override { return exit_; }
    void request_close() override {
        ++close_requests_;
        ++log_->close_requests;
        if (on_close) on_close(*this);
    }
    void kill() override {
        ++kills_;
        ++log_->kills;
        if (!running_) return;
        if (ended_unseen_) end(ended_unseen_->code, ended_unseen_->by_signal);
        else end(9, true);
    }
    void bring_to_front() override {
        ++raises_;
        ++log_->raises;
    }

    // The child ends now with `code` (a signal number when `by_signal`).
    void end(int code = 0, bool by_signal = false) {
        if (!running_) return;
        running_ = false;
        exit_ = ExitFacts{code, by_signal};
        Q_EMIT finished();
    }

    void fail_next_start(const QString& why) { fail_start_ = why; }
    // The child has already ended with `code` but its end is not seen yet
    // (not reaped): a kill now finds it gone and the facts keep `code`.
    void ended_unseen(int code, bool by_signal = false) { ended_unseen_ = ExitFacts{code, by_signal}; }

    const StartSpec& spec() const { return spec_; }
    int close_requests() const { return close_requests_; }
    int kills() const { return kills_; }
    int raises() const { return raises_; }

    // What a close request does (default: nothing, the child ignores it).
    std::function<void(FakeBotProcess&)> on_close;

private:
    qint64 pid_;
    std::shared_ptr<Log> log_;
    bool running_ = false;
    std::optional<ExitFacts> exit_;
    StartSpec spec_;
    QString fail_start_;
    std::optional<ExitFacts> ended_unseen_;
    int close_requests_ = 0;
    int kills_ = 0;
    int raises_ = 0;
};

}  // namespace orvex::test
