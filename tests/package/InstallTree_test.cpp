// Install tree tests: the install rules put every file the layout names in its place, under any
// prefix and DESTDIR, and the package holds the same tree under /usr.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/package/PackageTree.h"

namespace {

const std::string appId = TAVRIN_APP_ID;

std::vector<int> iconSizes() {
    std::vector<int> sizes;
    std::istringstream list(TAVRIN_ICON_SIZES);
    for (std::string size; std::getline(list, size, ',');) sizes.push_back(std::stoi(size));
    return sizes;
}

bool isExecutableFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXOTH);
}

// Width and height from the header of a PNG file; 0 when it is none.
int pngSide(const std::string& path, int* height) {
    std::string bytes = readFileBytes(path);
    *height = 0;
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return 0;
    auto word = [&](size_t at) {
        return (uint8_t(bytes[at]) << 24) | (uint8_t(bytes[at + 1]) << 16) |
               (uint8_t(bytes[at + 2]) << 8) | uint8_t(bytes[at + 3]);
    };
    *height = static_cast<int>(word(20));
    return static_cast<int>(word(16));
}

bool isGzip(const std::string& path) {
    std::string bytes = readFileBytes(path);
    return bytes.size() > 18 && uint8_t(bytes[0]) == 0x1F && uint8_t(bytes[1]) == 0x8B;
}

// Every file of the layout under prefix (a folder on disk), each with its kind.
void expectInstallTree(const std::string& prefix) {
    for (const char* program :
         {"games/tavrin", "lib/games/tavrin/tavrin", "bin/tavrin-bank", "bin/tavrin-replay"})
        EXPECT_TRUE(isExecutableFile(prefix + "/" + program)) << program;

    // The shipped data is exactly what the generator made, byte for byte, and nothing else:
    // no stamp, no list, no settings a game played in the build's data folder wrote there.
    const std::string data = prefix + "/share/games/tavrin";
    std::vector<std::string> expected = shippedNames();
    ASSERT_GT(expected.size(), 30u);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderEntries(data), expected);
    for (const std::string& name : expected)
        EXPECT_EQ(readFileBytes(data + "/" + name),
                  readFileBytes(std::string(TAVRIN_DATA_DIR) + "/" + name))
            << name;

    EXPECT_NE(
        readFileBytes(prefix + "/share/applications/" + appId + ".desktop").find("\nExec=tavrin\n"),
        std::string::npos);
    EXPECT_NE(readFileBytes(prefix + "/share/metainfo/" + appId + ".metainfo.xml")
                  .find("<id>" + appId + "</id>"),
              std::string::npos);
    for (int size : iconSizes()) {
        std::string side = std::to_string(size);
        int height = 0;
        EXPECT_EQ(pngSide(prefix + "/share/icons/hicolor/" + side + "x" + side + "/apps/" + appId +
                              ".png",
                          &height),
                  size);
        EXPECT_EQ(height, size);
    }
    for (const char* page :
         {"man/man6/tavrin.6.gz", "man/man1/tavrin-bank.1.gz", "man/man1/tavrin-replay.1.gz",
          "doc/tavrin/changelog.gz"})
        EXPECT_TRUE(isGzip(prefix + "/share/" + page)) << page;
    std::string copyright = readFileBytes(prefix + "/share/doc/tavrin/copyright");
    // Debian's machine-readable format: its header, and the text of each licence the file
    // paragraphs name (under its own name: in a file paragraph or a paragraph of its own).
    EXPECT_EQ(copyright.rfind(
                  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
              0u);
    for (const char* licence : {"Expat", "Bitstream-Vera"}) {
        const std::string named = std::string("\nLicense: ") + licence + "\n";
        const size_t first = copyright.find(named);
        ASSERT_NE(first, std::string::npos) << licence;
        EXPECT_NE(copyright.find("\nLicense: " + std::string(licence) + "\n "), std::string::npos)
            << licence << " has no licence text";
    }
    EXPECT_EQ(copyright.find("\n\n\n"), std::string::npos) << "an empty line in a licence text";
    EXPECT_NE(copyright.find("MIT License"), std::string::npos);
    EXPECT_NE(copyright.find("Bitstream Vera Fonts licence"), std::string::npos);
    EXPECT_NE(copyright.find("renamed to names not containing either the words \"Bitstream\""),
              std::string::npos);
}

TEST(InstallTree, PackageHoldsTheWholeLayoutUnderUsr) {
    expectInstallTree(std::string(TAVRIN_PACKAGE_ROOT) + "/usr");
    // Stripped, without the compiler's notes.
    for (const char* program :
         {"lib/games/tavrin/tavrin", "bin/tavrin-bank", "bin/tavrin-replay"}) {
        const std::string path = std::string(TAVRIN_PACKAGE_ROOT) + "/usr/" + program;
        EXPECT_EQ(runCommand({"sh", "-c", "readelf -S \"$0\" | grep -q '\\.comment'", path}, {}), 1)
            << program << " has a .comment section";
        EXPECT_EQ(runCommand({"sh", "-c", "readelf -S \"$0\" | grep -q '\\.symtab'", path}, {}), 1)
            << program << " is not stripped";
    }
}

// The desktop menu and the software centres show the game in Dutch, Spanish and German too, in
// UTF-8 with the languages' own letters (both validators run on these files when the package
// is made).
TEST(InstallTree, DesktopEntryAndMetainfoSpeakTheGamesLanguages) {
    const std::string usr = std::string(TAVRIN_PACKAGE_ROOT) + "/usr";
    const std::string desktop = readFileBytes(usr + "/share/applications/" + appId + ".desktop");
    const std::string metainfo = readFileBytes(usr + "/share/metainfo/" + appId + ".metainfo.xml");
    for (const char* language : {"nl", "es", "de"}) {
        for (const char* key : {"Name", "GenericName", "Comment", "Keywords"})
            EXPECT_NE(desktop.find("\n" + std::string(key) + "[" + language + "]="),
                      std::string::npos)
                << key << "[" << language << "]";
        const std::string lang = std::string(" xml:lang=\"") + language + "\">";
        for (const char* element : {"<name", "<summary", "<keyword"})
            EXPECT_NE(metainfo.find(element + lang), std::string::npos) << element << lang;
    }
    EXPECT_NE(desktop.find("\nComment[de]=Steuere Schlangen durch ummauerte Arenen, friss, wachse "
                           "und schie\xC3\x9F"
                           "e"),
              std::string::npos);
    EXPECT_NE(metainfo.find("<summary xml:lang=\"nl\">Slangenarcadespel voor tot acht spelers op "
                            "\xC3\xA9\xC3\xA9n scherm</summary>"),
              std::string::npos);
}

TEST(InstallTree, InstallWorksUnderAnotherPrefixAndDestdir) {
    GameDirectory stage({}, false);
    const std::string prefix = "/opt/tavrin-test";
    ASSERT_EQ(runCommand({TAVRIN_CMAKE, "--install", TAVRIN_BUILD_DIR, "--prefix", prefix},
                         {"DESTDIR=" + stage.path()}),
              0);
    expectInstallTree(stage.path() + prefix);
    // Nothing lands outside the prefix.
    EXPECT_EQ(folderEntries(stage.path()), std::vector<std::string>{"opt"});
}

}  // namespace
