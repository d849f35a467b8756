// Tests that the app/ files, read for their includes of each other, call each other in no circle.
#include <dirent.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ScopedTempDir.h"

namespace {

// A module is a header and its source file under their common name: "MatchStart" stands for
// app/MatchStart.h and app/MatchStart.cpp, since including a header is calling into its source.
using IncludeGraph = std::map<std::string, std::set<std::string>>;

// The state machine and the screens it switches between call each other back (a screen changes
// the state, the state draws the screen): that layer sits above the match, online and replay
// code and is left out of the circle check.
const std::set<std::string> screenLayer = {
    "ControlsScreen", "HowToPlay",    "LoadingScreen", "NoticeBox",   "OnlineScreen",
    "OptionsScreen",  "ReplaysScreen", "ScreenStateMachine", "Screens", "SetupHelp",
    "SetupScreen",    "SoundSettings"};

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The NAMEs of the `#include "app/NAME.h"` lines of a file.
std::vector<std::string> appIncludesOf(const std::string& path) {
    std::vector<std::string> names;
    std::ifstream file(path);
    const std::string prefix = "#include \"app/";
    for (std::string line; std::getline(file, line);) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        const size_t end = line.find(".h\"", prefix.size());
        if (end != std::string::npos) names.push_back(line.substr(prefix.size(), end - prefix.size()));
    }
    return names;
}

// The graph of the .h and .cpp files of `folder`, without the modules in `left`.
IncludeGraph readIncludeGraph(const std::string& folder, const std::set<std::string>& left) {
    IncludeGraph graph;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return graph;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const size_t dot = name.rfind('.');
        if (!endsWith(name, ".h") && !endsWith(name, ".cpp")) continue;
        const std::string module = name.substr(0, dot);
        if (left.count(module)) continue;
        std::set<std::string>& uses = graph[module];
        for (const std::string& used : appIncludesOf(folder + "/" + name))
            if (used != module && !left.count(used)) uses.insert(used);
    }
    closedir(dir);
    return graph;
}

// Depth-first search; `path` holds the modules being visited, in order.
bool findCycleFrom(const IncludeGraph& graph, const std::string& module,
                   std::vector<std::string>& path, std::set<std::string>& done) {
    for (size_t k = 0; k < path.size(); ++k)
        if (path[k] == module) {
            path.erase(path.begin(), path.begin() + static_cast<long>(k));
            path.push_back(module);
            return true;
        }
    if (done.count(module)) return false;
    path.push_back(module);
    const auto found = graph.find(module);
    if (found != graph.end())
        for (const std::string& used : found->second)
            if (findCycleFrom(graph, used, path, done)) return true;
    path.pop_back();
    done.insert(module);
    return false;
}

// A circle of the graph as "A -> B -> A", or "" when there is none.
std::string findCycle(const IncludeGraph& graph) {
    std::set<std::string> done;
    for (const auto& node : graph) {
        std::vector<std::string> path;
        if (!findCycleFrom(graph, node.first, path, done)) continue;
        std::string text;
        for (const std::string& module : path) text += (text.empty() ? "" : " -> ") + module;
        return text;
    }
    return "";
}

TEST(IncludeGraph, ACycleIsFoundAndPrintedAndADagHasNone) {
    struct Case {
        IncludeGraph graph;
        std::string cycle;
    };
    const std::vector<Case> cases = {
        {{{"A", {"B"}}, {"B", {"C"}}, {"C", {"A"}}}, "A -> B -> C -> A"},
        {{{"A", {"B"}}, {"B", {"A"}}}, "A -> B -> A"},
        {{{"A", {"B"}}, {"B", {"C"}}, {"C", {"B"}}}, "B -> C -> B"},  // reached from outside it
        {{{"A", {"B", "C"}}, {"B", {"D"}}, {"C", {"D"}}, {"D", {}}}, ""},  // a diamond
        {{{"A", {"B"}}, {"B", {}}, {"C", {"D"}}, {"D", {"E"}}, {"E", {"C"}}}, "C -> D -> E -> C"},
        {{{"A", {"Z"}}}, ""},  // an include of a header outside the folder's modules
    };
    for (const Case& c : cases) EXPECT_EQ(findCycle(c.graph), c.cycle);
}

TEST(IncludeGraph, AHeaderAndItsSourceAreOneModule) {
    ScopedTempDir temp;
    ASSERT_TRUE(temp.ok());
    ASSERT_TRUE(writeTextFile("A.h", "// A\n#pragma once\n"));
    ASSERT_TRUE(writeTextFile("A.cpp", "#include \"app/A.h\"\n\n#include \"app/B.h\"\n"));
    ASSERT_TRUE(writeTextFile("B.h", "#pragma once\n#include <string>\n"));
    ASSERT_TRUE(writeTextFile("B.cpp", "#include \"app/B.h\"\n#include \"app/Top.h\"\n"
                                       "// #include \"app/A.h\" only in a comment\n"));
    ASSERT_TRUE(writeTextFile("notes.txt", "#include \"app/A.h\"\n"));
    const IncludeGraph graph = readIncludeGraph(temp.path(), {"Top"});
    const IncludeGraph expected = {{"A", {"B"}}, {"B", {}}};
    EXPECT_EQ(graph, expected);
    ASSERT_TRUE(writeTextFile("B.cpp", "#include \"app/B.h\"\n#include \"app/A.h\"\n"));
    EXPECT_EQ(findCycle(readIncludeGraph(temp.path(), {})), "A -> B -> A");
}

TEST(IncludeGraph, TheAppFilesBelowTheScreensFormNoCircle) {
    const IncludeGraph graph = readIncludeGraph(std::string(TAVRIN_SOURCE_DIR) + "/app", screenLayer);
    ASSERT_TRUE(graph.count("MatchSession")) << "the app folder was not read";
    const std::string cycle = findCycle(graph);
    EXPECT_EQ(cycle, "") << "app/ files include each other in a circle: " << cycle;
}

// The match's seam is below what plays a match: the setup screen's [PLAY], the online game and
// the replay viewer use it, it uses none of them, and they do not go through [PLAY].
TEST(IncludeGraph, EveryKindOfMatchGoesThroughTheSeamAndNotThroughPlay) {
    const IncludeGraph graph = readIncludeGraph(std::string(TAVRIN_SOURCE_DIR) + "/app", {});
    ASSERT_TRUE(graph.count("MatchSession"));
    for (const char* above : {"MatchStart", "MatchReplays", "OnlinePlay", "OnlineScreen", "ReplaysScreen"})
        EXPECT_FALSE(graph.at("MatchSession").count(above)) << "MatchSession includes " << above;
    for (const char* user : {"MatchStart", "MatchReplays", "OnlinePlay"})
        EXPECT_TRUE(graph.at(user).count("MatchSession")) << user << " does not use MatchSession";
    for (const char* user : {"MatchReplays", "OnlinePlay"})
        EXPECT_FALSE(graph.at(user).count("MatchStart")) << user << " includes MatchStart";
}

}  // namespace
