// A bounded load client for bramble-server's benchmark, used when wrk is not installed:
// exactly --requests requests over --connections keep-alive connections (one thread each),
// then requests per second and latency percentiles. Loopback only.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {
void usage()
{
    std::fprintf(stderr,
                 "Usage: bramble-server-bench --port P --path PATH [--body FORM] [--connections N] [--requests N]\n"
                 "  --body FORM   POST this URL-encoded form (without it: GET)\n"
                 "  Prints one line: RESULT method=.. path=.. requests=.. ok=.. failed=.. seconds=.. rps=.. "
                 "p50_ms=.. p99_ms=.. max_ms=..\n");
}
} // namespace

int main(int argc, char **argv)
{
    int port = 0, connections = 64;
    long requests = 100000;
    std::string path, body;
    bool post = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so a last word with nothing after it, even --help, ends in
        // the usage text and status 2.
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) {
            usage();
            return 2;
        }
        if (arg == "--port")
            port = std::atoi(value);
        else if (arg == "--path")
            path = value;
        else if (arg == "--body") {
            // An empty form still sends POST, because the flag and not the body's content picks
            // the method.
            body = value;
            post = true;
        } else if (arg == "--connections")
            connections = std::atoi(value);
        else if (arg == "--requests")
            requests = std::atol(value);
        else {
            usage();
            return 2;
        }
        ++i;
    }
    // atoi and atol give 0 for text that does not start with a number, so such values are refused
    // here together with a missing port.
    if (port <= 0 || path.empty() || connections <= 0 || requests <= 0 || requests > 10000000) {
        usage();
        return 2;
    }

    // next hands out tickets: fetch_add returns the old value, so tickets 0 to requests - 1 are
    // each taken once, however unevenly the threads run.
    std::atomic<long> next{0}, ok{0}, failed{0};
    // Sized before the first thread starts and not resized after, so each thread can hold a
    // reference to its own inner vector and append without a lock.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(connections));
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c) {
        // c is captured by value because the loop goes on changing it; the rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_connection_timeout(5, 0);
            client.set_read_timeout(30, 0);
            auto &mine = latencies[static_cast<std::size_t>(c)];
            // An even share plus one, 1563 for 100000 requests over 64 connections; a thread that
            // wins more tickets just makes its vector grow.
            mine.reserve(static_cast<std::size_t>(requests / connections + 1));
            while (next.fetch_add(1) < requests) {
                const auto t0 = std::chrono::steady_clock::now();
                auto r = post ? client.Post(path.c_str(), body, "application/x-www-form-urlencoded")
                              : client.Get(path.c_str());
                const auto t1 = std::chrono::steady_clock::now();
                // Taken before the result is looked at, so failed requests and timeouts count in
                // the percentiles too.
                mine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                if (r && r->status == 200)
                    ++ok;
                else
                    ++failed;
            }
        });
    }
    // The latency vectors have no lock, so they may be read only after every thread has ended.
    for (auto &t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::vector<double> all;
    for (auto &l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    auto percentile = [&](double p) {
        if (all.empty())
            return 0.0;
        // Rounds to the nearest rank: with 100 samples p50 gives 0.5 * 99 + 0.5 = 50 and p99 gives
        // 98.51, cut to index 98.
        const auto idx = static_cast<std::size_t>(p * double(all.size() - 1) + 0.5);
        return all[std::min(idx, all.size() - 1)];
    };
    std::printf("RESULT method=%s path=%s requests=%ld ok=%ld failed=%ld seconds=%.2f rps=%.0f p50_ms=%.2f "
                "p99_ms=%.2f max_ms=%.2f\n",
                post ? "POST" : "GET", path.c_str(), requests, ok.load(), failed.load(), seconds,
                double(requests) / seconds, percentile(0.50), percentile(0.99), all.empty() ? 0.0 : all.back());
    // One failed request is enough for status 1, so a script can tell a spoiled run from a good
    // one.
    return failed.load() == 0 ? 0 : 1;
}
