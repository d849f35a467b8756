// DataDir: paths of the generated data and of the tools for the data tests.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

inline std::string dataPath(const std::string& name) {
    return std::string(TAVRIN_DATA_DIR) + "/" + name;
}
inline std::string toolPath(const std::string& name) {
    return std::string(TAVRIN_TOOLS_DIR) + "/" + name;
}

// The names in the data folder with the given extension (without the dot), sorted.
inline std::vector<std::string> dataFilesWithExtension(const std::string& extension) {
    std::vector<std::string> names;
    DIR* dir = opendir(TAVRIN_DATA_DIR);
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        std::string suffix = "." + extension;
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), std::string::npos, suffix) == 0)
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}
