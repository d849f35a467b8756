// The time from the start of hosting's port mapping to a join code to show, against whatever
// router the namespace it runs in has (bench/portmap_bench.sh gives it miniupnpd): each round
// starts a PortMapper, waits for its answer, codes it and stops it (removing the mapping).
//   portmap_bench [ROUNDS [PORT]]
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "net/JoinCode.h"
#include "net/PortMapper.h"

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int port = argc > 2 ? std::atoi(argv[2]) : 26420;
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        std::mutex mutex;
        std::condition_variable answered;
        PortMapper mapper;
        PortMapper::Config config;
        config.port = static_cast<uint16_t>(port);
        const auto start = std::chrono::steady_clock::now();
        mapper.start(config, [&] {
            std::lock_guard<std::mutex> hold(mutex);
            answered.notify_all();
        });
        std::unique_lock<std::mutex> hold(mutex);
        answered.wait_for(hold, std::chrono::seconds(5),
                          [&] { return mapper.result().state != PortMapState::asking; });
        hold.unlock();
        const PortMapResult result = mapper.result();
        if (result.state != PortMapState::mapped) {
            std::fprintf(stderr, "round %d: no mapping\n", round + 1);
            return 1;
        }
        const std::string code = encodeJoinCode(result.externalAddress, result.externalPort);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        times.push_back(ms);
        std::printf("round %2d: %7.2f ms  %s by %s\n", round + 1, ms, code.c_str(), result.method.c_str());
        mapper.stop();
    }
    std::sort(times.begin(), times.end());
    const double median = times.size() % 2 ? times[times.size() / 2]
                                           : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
    std::printf("hosting to join code: median %.2f ms, min %.2f ms, max %.2f ms over %zu rounds\n", median,
                times.front(), times.back(), times.size());
    return 0;
}
