// Tests of the Online screen's memory: the address field, the last addresses joined and their
// file "online.ctl", whole and damaged.
#include "app/RecentHosts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/ScopedTempDir.h"

namespace {

// Checks how an address is read from the field and how RecentHosts keeps its list in memory, as
// bytes and on disk. The tests go through three pairs of calls: remember and addresses, encode and
// decode, save and load. The damage tests start from one known encoding, change a byte or the
// length, and compare what decode leaves in the list and the port. Files are only written and read
// while a ScopedTempDir exists.
TEST(AddressField, TakesWhatJoinTakesWithoutTheBlanksAround) {
    const struct {
        const char* typed;
        bool taken;
        const char* address;
    } cases[] = {
        {"192.0.2.1", true, "192.0.2.1"},
        {"  192.0.2.1:26430 ", true, "192.0.2.1:26430"},
        {"kitchen.local:1", true, "kitchen.local:1"},
        {"host:65535", true, "host:65535"},
        {"", false, ""},
        {"   ", false, ""},
        {":26420", false, ""},
        {"host:", false, ""},
        {"host:0", false, ""},
        {"host:65536", false, ""},
        {"host:12a", false, ""},
        {"two words", false, ""},
        {"tab\there", false, ""},
        {"caf\xc3\xa9", false, ""},
        // A join code is taken as typed; one with a wrong check symbol is refused.
        {" a9hw-7hj6-zbn ", true, "a9hw-7hj6-zbn"},
        {"A9HW-7HJ6-ZBM", false, ""},
    };
    for (const auto& c : cases) {
        // The marker text proves that a refused input leaves the output untouched; an empty start
        // could not be told from a cleared result.
        std::string address = "unchanged";
        EXPECT_EQ(readAddressField(c.typed, &address), c.taken) << '"' << c.typed << '"';
        EXPECT_EQ(address, c.taken ? c.address : "unchanged") << '"' << c.typed << '"';
    }
    std::string address;
    EXPECT_FALSE(readAddressField(nullptr, &address));
}

TEST(RecentHostsTest, KeepsTheNewestEightOnceEach) {
    RecentHosts recent;
    for (int k = 0; k < 10; ++k) recent.remember("host" + std::to_string(k));
    // Ten names go into eight places, so "host0" and "host1" fall out: the newest, "host9", is in
    // front and "host2" is the oldest one left.
    ASSERT_EQ(recent.addresses().size(), RecentHosts::capacity);
    EXPECT_EQ(recent.addresses().front(), "host9");
    EXPECT_EQ(recent.addresses().back(), "host2");
    // "host5" is already in the list, so it moves to the front instead of being added a second
    // time, and nothing else falls out.
    recent.remember("host5");
    EXPECT_EQ(recent.addresses().front(), "host5");
    EXPECT_EQ(recent.addresses().size(), RecentHosts::capacity);
    EXPECT_EQ(std::count(recent.addresses().begin(), recent.addresses().end(), "host5"), 1);
}

TEST(RecentHostsTest, TheFileKeepsAddressesAndPortAcrossASave) {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    RecentHosts saved;
    saved.remember("192.0.2.1");
    saved.remember("kitchen:26430");
    saved.hostPort = 30000;
    ASSERT_TRUE(saved.save());
    RecentHosts loaded;
    loaded.load();
    EXPECT_EQ(loaded.addresses(), saved.addresses());
    EXPECT_EQ(loaded.hostPort, 30000);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readBinaryFile(onlineFileName, &bytes));
    // The file holds exactly the bytes of encode(), so what the tests below show about encoded
    // bytes holds for the file too.
    EXPECT_EQ(bytes, saved.encode());
    EXPECT_EQ(bytes[2], onlineFileVersion);
}

TEST(RecentHostsTest, NoFileGivesTheDefaults) {
    ScopedTempDir dir;
    RecentHosts recent;
    // Neither the list nor the port starts at its default, so load() has to reset both when it
    // finds no file.
    recent.remember("left over");
    recent.hostPort = 1;
    recent.load();
    EXPECT_TRUE(recent.addresses().empty());
    EXPECT_EQ(recent.hostPort, netDefaultPort);
}

// One way to spoil the bytes of threeAddresses() and what must be left. An empty list with the
// default port means the whole file was refused; port 30000 means the header stood and only single
// addresses were lost.
struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
    std::vector<std::string> kept;  // the addresses still read
    int port;
};

// The file of the fixture: "a:1", "b:2", "c:3" and port 30000; bytes 0-3 the header, 4-5 the
// port, 6 the flags, then each address as a length and its characters.
std::vector<uint8_t> threeAddresses() {
    RecentHosts recent;
    // Remembered in reverse, because the newest comes first: "a:1" goes in last and is written
    // first.
    for (const char* address : {"c:3", "b:2", "a:1"}) recent.remember(address);
    recent.hostPort = 30000;
    return recent.encode();
}

TEST(RecentHostsTest, ADamagedFileKeepsWhatCanBeTrusted) {
    const std::vector<std::string> all = {"a:1", "b:2", "c:3"};
    // Each address takes four bytes, a length and three characters. The lengths are at offsets 7,
    // 11 and 15, so b[8] is the 'a' of "a:1", b[12] the 'b' of "b:2" and b[15] the length of
    // "c:3".
    const std::vector<Damage> damages = {
        {"whole", [](std::vector<uint8_t>&) {}, all, 30000},
        {"magic", [](std::vector<uint8_t>& b) { b[1] = 'X'; }, {}, netDefaultPort},
        {"a later version",
         [](std::vector<uint8_t>& b) { b[2] = onlineFileVersion + 1; },
         {},
         netDefaultPort},
        {"nine addresses", [](std::vector<uint8_t>& b) { b[3] = 9; }, {}, netDefaultPort},
        {"port 0", [](std::vector<uint8_t>& b) { b[4] = b[5] = 0; }, {}, netDefaultPort},
        {"an unknown flag", [](std::vector<uint8_t>& b) { b[6] = 2; }, {}, netDefaultPort},
        {"cut in the header", [](std::vector<uint8_t>& b) { b.resize(5); }, {}, netDefaultPort},
        {"cut in the last address",
         [](std::vector<uint8_t>& b) { b.pop_back(); },
         {"a:1", "b:2"},
         30000},
        {"an address that is no address",
         [](std::vector<uint8_t>& b) { b[8] = ' '; },
         {"b:2", "c:3"},
         30000},
        {"a control character",
         [](std::vector<uint8_t>& b) { b[12] = '\n'; },
         {"a:1", "c:3"},
         30000},
        {"more addresses than counted",
         [](std::vector<uint8_t>& b) { b[3] = 2; },
         {"a:1", "b:2"},
         30000},
        {"a length past the end",
         [](std::vector<uint8_t>& b) { b[15] = 200; },
         {"a:1", "b:2"},
         30000},
    };
    for (const Damage& damage : damages) {
        std::vector<uint8_t> bytes = threeAddresses();
        damage.apply(bytes);
        RecentHosts recent;
        const bool clean = recent.decode(bytes.data(), bytes.size());
        // decode() returns true only for the whole file. False does not mean that nothing was
        // read: the addresses and the port may still hold what was recovered.
        EXPECT_EQ(clean, std::string(damage.name) == "whole") << damage.name;
        EXPECT_EQ(recent.addresses(), damage.kept) << damage.name;
        EXPECT_EQ(recent.hostPort, damage.port) << damage.name;
    }
}

// The port mapping setting goes through the file; a version 1 file, which had none, asks the
// router.
TEST(RecentHostsTest, ThePortMappingSettingIsKeptAndOlderFilesMapThePort) {
    RecentHosts off;
    off.remember("a:1");
    off.portMapping = false;
    const std::vector<uint8_t> bytes = off.encode();
    RecentHosts read;
    ASSERT_TRUE(read.decode(bytes.data(), bytes.size()));
    EXPECT_FALSE(read.portMapping);
    EXPECT_EQ(read.addresses(), off.addresses());
    std::vector<uint8_t> older = bytes;
    // Turns the current bytes into a version 1 file: the version byte changes and the flags byte
    // at offset 6 goes, which moves the first address length from offset 7 to 6.
    older[2] = 1;
    older.erase(older.begin() + 6);
    RecentHosts fromOlder;
    ASSERT_TRUE(fromOlder.decode(older.data(), older.size()));
    EXPECT_TRUE(fromOlder.portMapping);
    EXPECT_EQ(fromOlder.addresses(), off.addresses());
    // Six bytes end right after the port.
    EXPECT_FALSE(fromOlder.decode(bytes.data(), 6)) << "a version 2 file cut before its flags";
    EXPECT_TRUE(fromOlder.portMapping);
}

TEST(RecentHostsTest, AFileLargerThanAnyItCanBeIsDamaged) {
    ScopedTempDir dir;
    std::vector<uint8_t> bytes = threeAddresses();
    // The filler stands behind the three addresses, so load() can still read them all, while
    // decode() reports the surplus by returning false.
    bytes.resize(onlineFileMaxBytes + 100, 'x');
    ASSERT_TRUE(writeBinaryFile(onlineFileName, bytes));
    RecentHosts recent;
    recent.load();
    EXPECT_EQ(recent.addresses().size(), 3u);
    RecentHosts again;
    EXPECT_FALSE(again.decode(bytes.data(), bytes.size()));
}

}  // namespace
