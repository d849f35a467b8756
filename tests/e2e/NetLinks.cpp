// NetLinks: scripts/netns_links.sh, run for a test.
#include "tests/e2e/NetLinks.h"

#include <unistd.h>

#include <cstdlib>

namespace {

const char* const tools[] = {"/usr/sbin/ip", "/usr/bin/vde_switch", "/usr/bin/wirefilter",
                             "/usr/sbin/nft"};

}  // namespace

std::string missingNetLinksPrerequisite() {
    if (geteuid() != 0) return "network namespaces need root";
    for (const char* tool : tools)
        if (access(tool, X_OK) != 0)
            return std::string(tool) + " is missing (scripts/setup.sh test installs it)";
    return "";
}

NetLinks::~NetLinks() {
    if (up_) run("down " + tag_);
}

bool NetLinks::up(int machines, int delayMs, int jitterMs, int lossPercent) {
    // Set before the script runs, so that links left half made by a failed up are still taken down
    // by the destructor.
    up_ = true;
    return run("up " + tag_ + " " + std::to_string(machines) + " " + std::to_string(delayMs) + " " +
               std::to_string(jitterMs) + " " + std::to_string(lossPercent) + " " +
               std::to_string(getpid()));
}

bool NetLinks::run(const std::string& arguments) const {
    const std::string command =
        "bash " TAVRIN_SOURCE_DIR "/scripts/netns_links.sh " + arguments + " </dev/null";
    // std::system gives a wait status, or -1 when it cannot start a shell, so only a script that
    // ran and exited with 0 counts as success.
    return std::system(command.c_str()) == 0;
}
