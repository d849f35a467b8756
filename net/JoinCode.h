// JoinCode: an external IPv4 address and port as a short code of letters and digits to read aloud.
#pragma once

#include <cstdint>
#include <string>

// A code is eleven symbols in three dashed groups, "XXXX-XXXX-XXC": ten base-31 digits of the
// 48-bit value (address << 16 | port), most significant first, and a check symbol. The 31
// symbols are 2-9 and the letters without I, L and O, so nothing reads as 0, O, 1, I or L.
// Version 1; the layout and the check are in docs/NETWORK.md.
constexpr size_t joinCodeSymbols = 11;
constexpr size_t joinCodeChars = joinCodeSymbols + 2;

std::string encodeJoinCode(uint32_t address, uint16_t port);

// True when text has a join code's shape: thirteen characters, dashes after the fourth and the
// eighth symbol, the others letters or digits (a host name of that shape is not taken as one).
bool looksLikeJoinCode(const char* text);
// Reads a code typed in either case. False for a wrong shape, a symbol outside the set, a wrong
// check symbol, a value beyond 48 bits, port 0 or address 0: damaged codes are refused, never
// read as another address.
bool decodeJoinCode(const char* text, uint32_t* address, uint16_t* port);
