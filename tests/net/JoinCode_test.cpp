// Tests of the join code: addresses and ports through the code and back, the symbol set, and
// damaged codes refused rather than read as another address.
#include "net/JoinCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/PortMapper.h"

namespace {

TEST(JoinCode, AddressAndPortComeBackWithTheCodesShape) {
    struct Case {
        uint32_t address;
        uint16_t port;
    };
    const Case cases[] = {
        {0xC6336407, 26420},  // 198.51.100.7
        {0xCB007101, 1},      // 203.0.113.1, the lowest port
        {0xFFFFFFFF, 65535},  // the largest value
        {0x00000001, 65535},  // the smallest address
        {0xC0000201, 30000},
    };
    for (const Case& c : cases) {
        const std::string code = encodeJoinCode(c.address, c.port);
        ASSERT_EQ(code.size(), joinCodeChars) << code;
        EXPECT_EQ(code[4], '-');
        EXPECT_EQ(code[9], '-');
        EXPECT_TRUE(looksLikeJoinCode(code.c_str())) << code;
        EXPECT_EQ(code.find_first_of("0O1IL"), std::string::npos) << code;
        uint32_t address = 0;
        uint16_t port = 0;
        ASSERT_TRUE(decodeJoinCode(code.c_str(), &address, &port)) << code;
        EXPECT_EQ(address, c.address) << code;
        EXPECT_EQ(port, c.port) << code;
        // Read aloud and typed in lower case, it is the same code.
        std::string lower = code;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        ASSERT_TRUE(decodeJoinCode(lower.c_str(), &address, &port)) << lower;
        EXPECT_EQ(address, c.address);
    }
    // Two neighbouring addresses and ports give different codes.
    EXPECT_NE(encodeJoinCode(0xC6336407, 26420), encodeJoinCode(0xC6336408, 26420));
    EXPECT_NE(encodeJoinCode(0xC6336407, 26420), encodeJoinCode(0xC6336407, 26421));
}

// Every one symbol changed to any other and every two neighbours swapped: none is read.
TEST(JoinCode, EveryChangedSymbolAndEverySwapIsRefused) {
    const char symbols[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    const std::string code = encodeJoinCode(0xC6336407, 26420);
    uint32_t address = 0;
    uint16_t port = 0;
    int tried = 0;
    for (size_t k = 0; k < code.size(); ++k) {
        if (code[k] == '-') continue;
        for (const char* s = symbols; *s; ++s) {
            if (*s == code[k]) continue;
            std::string damaged = code;
            damaged[k] = *s;
            EXPECT_FALSE(decodeJoinCode(damaged.c_str(), &address, &port)) << damaged;
            ++tried;
        }
        size_t next = k + 1 < code.size() && code[k + 1] == '-' ? k + 2 : k + 1;
        if (next >= code.size() || code[next] == code[k]) continue;
        std::string swapped = code;
        std::swap(swapped[k], swapped[next]);
        EXPECT_FALSE(decodeJoinCode(swapped.c_str(), &address, &port)) << swapped;
    }
    EXPECT_EQ(tried, 11 * 30);
}

TEST(JoinCode, WrongShapesAndValuesAreRefused) {
    const std::string good = encodeJoinCode(0xC6336407, 26420);
    const auto with = [&](size_t k, char c) {
        std::string s = good;
        s[k] = c;
        return s;
    };
    struct Case {
        std::string text;
        bool shape;  // looks like a code (so it is never taken as a host name)
    };
    const Case cases[] = {
        {"", false},
        {good.substr(0, 12), false},
        {good + "2", false},
        {with(4, 'X'), false},                 // no dash
        {with(9, ' '), false},
        {with(0, '-'), false},
        {with(0, '0'), true},                  // confusable symbols are not in the set
        {with(1, 'O'), true},
        {with(2, '1'), true},
        {with(3, 'I'), true},
        {with(5, 'L'), true},
        {with(6, '.'), false},
        {"ZZZZ-ZZZZ-ZZZ", true},               // beyond 48 bits
        {encodeJoinCode(0xC6336407, 0), true}, // port 0
        {encodeJoinCode(0, 26420), true},      // address 0
        {"game-host-xy1", true},
    };
    for (const Case& c : cases) {
        uint32_t address = 7;
        uint16_t port = 7;
        EXPECT_EQ(looksLikeJoinCode(c.text.c_str()), c.shape) << '"' << c.text << '"';
        EXPECT_FALSE(decodeJoinCode(c.text.c_str(), &address, &port)) << '"' << c.text << '"';
        EXPECT_EQ(address, 7u) << "a refused code leaves the address alone";
        EXPECT_EQ(port, 7);
    }
    EXPECT_FALSE(looksLikeJoinCode(nullptr));
}

TEST(PortMapperAddresses, PrivateAndSharedOutsideAddressesAreKnown) {
    struct Case {
        uint32_t address;
        bool privateOrShared;
    };
    const Case cases[] = {
        {0x0A000000, true},  {0x0AFFFFFF, true},  {0x09FFFFFF, false}, {0x0B000000, false},
        {0xAC100000, true},  {0xAC1FFFFF, true},  {0xAC0FFFFF, false}, {0xAC200000, false},
        {0xC0A80000, true},  {0xC0A8FFFF, true},  {0xC0A70000, false}, {0xC0A90000, false},
        {0x64400000, true},  {0x647FFFFF, true},  {0x643FFFFF, false}, {0x64800000, false},
        {0xC6336407, false}, {0xCB007101, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPrivateOrSharedAddress(c.address), c.privateOrShared) << std::hex << c.address;
}

}  // namespace
