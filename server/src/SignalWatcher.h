#pragma once
#include <atomic>
#include <functional>
#include <thread>

namespace bramble {

// Turns SIGINT and SIGTERM into a call on a thread of its own, for a graceful shutdown.
// blockSignals() must run before any other thread starts, so that no other thread takes them.
class SignalWatcher {
public:
    static void blockSignals();
    explicit SignalWatcher(std::function<void(int)> onSignal);
    ~SignalWatcher();
    SignalWatcher(const SignalWatcher &) = delete;
    SignalWatcher &operator=(const SignalWatcher &) = delete;

private:
    std::function<void(int)> onSignal_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

} // namespace bramble
