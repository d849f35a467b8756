// PackageTree: file helpers the package tests share: reading whole files, listing a folder,
// running a command, and a private copy of an installed tree.
#pragma once

#include <map>
#include <string>
#include <vector>

// The bytes of a file; empty when it cannot be read.
std::string readFileBytes(const std::string& path);
// Every entry of a folder (files, links, folders), by name, hidden ones included.
std::vector<std::string> folderEntries(const std::string& path);
// The name and bytes of every regular file of a folder.
std::map<std::string, std::string> folderContents(const std::string& path);
// The names the data generator listed as shipped, in its order.
std::vector<std::string> shippedNames();
// Runs argv[0] with the extra environment entries "NAME=value"; its exit status, -1 when it
// could not be run or ended on a signal.
int runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
// Copies a whole tree, links kept as links; false when anything failed.
bool copyTree(const std::string& from, const std::string& to);
