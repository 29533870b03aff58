/*
 * Blocks a fixed set of signals and collects them with sigwait on one thread, so the callback runs
 * as ordinary code, free of the limits of a signal handler. The first SIGINT or SIGTERM calls it,
 * and a second ends the process.
 */
#include "SignalWatcher.h"

#include "Log.h"

#include <csignal>
#include <cstdlib>
#include <pthread.h>

namespace bramble {

namespace {
sigset_t watchedSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGUSR1); // used to end the watcher itself
    return set;
}
} // namespace

void SignalWatcher::blockSignals()
{
    const sigset_t set = watchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

SignalWatcher::SignalWatcher(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal))
{
    // sigwait needs its signals blocked in the waiting thread; the new thread inherits this mask.
    blockSignals();
    thread_ = std::thread([this] {
        const sigset_t set = watchedSignals();
        int received = 0;
        for (;;) {
            if (sigwait(&set, &received) != 0)
                continue;
            if (done_)
                return;
            // A SIGUSR1 that arrives before the destructor has set done_ is ignored.
            if (received == SIGUSR1)
                continue;
            static int count = 0;
            if (++count > 1) {
                Log::line("Server", "second signal: stopping at once");
                // Exits without running destructors or waiting for other threads.
                std::_Exit(1);
            }
            Log::line("Server", received == SIGINT ? "SIGINT received: stopping" : "SIGTERM received: stopping");
            onSignal_(received);
        }
    });
}

SignalWatcher::~SignalWatcher()
{
    // Set before the signal, so the woken thread sees it and returns.
    done_ = true;
    pthread_kill(thread_.native_handle(), SIGUSR1);
    thread_.join();
}

} // namespace bramble
