// NetLinks: the network namespaces and links of an online-play end-to-end test, made with
// scripts/netns_links.sh and taken down again however the test ends.
#pragma once

#include <string>

// Why such tests cannot run here (not root, a tool missing), or "" when they can.
std::string missingNetLinksPrerequisite();

class NetLinks {
public:
    // tag: letters and digits, unique to the test (its namespaces are tv<tag>n0, tv<tag>n1...).
    explicit NetLinks(const std::string& tag) : tag_(tag) {}
    ~NetLinks();
    NetLinks(const NetLinks&) = delete;
    NetLinks& operator=(const NetLinks&) = delete;

    // Machines 0 (192.0.2.1) to machines - 1, each other machine joined to machine 0 through a
    // link that delays both ways by delayMs +- jitterMs and loses lossPercent each way.
    bool up(int machines, int delayMs, int jitterMs, int lossPercent);
    // The namespace of machine k.
    std::string netns(int k) const { return "tv" + tag_ + "n" + std::to_string(k); }

private:
    bool run(const std::string& arguments) const;

    std::string tag_;
    bool up_ = false;
};
