// JoinCode: the join code's symbols, its check and its two directions.
#include "net/JoinCode.h"

#include <cstring>

namespace {

// Packs a 32-bit address and a 16-bit port into one number, written as ten base-31 symbols and a
// check symbol with dashes between groups. Decoding undoes this after testing the form, the
// symbols, the check and the range in turn, and writes its outputs only when all of them pass.
constexpr char symbols[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr uint64_t radix = 31;
constexpr size_t valueSymbols = joinCodeSymbols - 1;
// Ten base-31 symbols can express about 2.9 times as many values as 48 bits hold, so a code can
// pass its check and still be out of range.
constexpr uint64_t valueLimit = uint64_t(1) << 48;

// The symbol's value, or -1; lower-case letters read as upper-case.
int symbolValue(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // strchr would also find the terminating zero and give 31, so a zero character is ruled out
    // first.
    const char* found = c ? std::strchr(symbols, c) : nullptr;
    return found ? static_cast<int>(found - symbols) : -1;
}

// The weighted sum of the ten value symbols modulo 31 (a prime): the weights 1 to 10 differ, so
// one changed symbol and two neighbours swapped always change it.
int checkValue(const int digits[valueSymbols]) {
    int sum = 0;
    for (size_t k = 0; k < valueSymbols; ++k) sum += digits[k] * static_cast<int>(k + 1);
    return sum % static_cast<int>(radix);
}

bool isDashAt(size_t index) { return index == 4 || index == 9; }

}  // namespace

std::string encodeJoinCode(uint32_t address, uint16_t port) {
    uint64_t value = uint64_t(address) << 16 | port;
    int digits[valueSymbols];
    // Remainders come out lowest first, so filling from the back puts the most significant symbol
    // in front; small values are padded with '2', the zero symbol.
    for (size_t k = valueSymbols; k-- > 0;) {
        digits[k] = static_cast<int>(value % radix);
        value /= radix;
    }
    std::string code;
    for (size_t k = 0; k < valueSymbols; ++k) {
        // The size includes dashes already added: 4 symbols, a dash and 4 more make 9.
        if (code.size() == 4 || code.size() == 9) code += '-';
        code += symbols[digits[k]];
    }
    code += symbols[checkValue(digits)];
    return code;
}

bool looksLikeJoinCode(const char* text) {
    if (!text || std::strlen(text) != joinCodeChars) return false;
    for (size_t k = 0; k < joinCodeChars; ++k) {
        const char c = text[k];
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // Only the form is tested: a 0 or an O passes here, though decodeJoinCode() refuses both
        // as unknown symbols.
        if (isDashAt(k) ? c != '-' : !alphanumeric) return false;
    }
    return true;
}

bool decodeJoinCode(const char* text, uint32_t* address, uint16_t* port) {
    if (!looksLikeJoinCode(text)) return false;
    int digits[joinCodeSymbols];
    size_t count = 0;
    for (size_t k = 0; k < joinCodeChars; ++k) {
        if (isDashAt(k)) continue;
        digits[count] = symbolValue(text[k]);
        if (digits[count++] < 0) return false;
    }
    if (checkValue(digits) != digits[valueSymbols]) return false;
    uint64_t value = 0;
    for (size_t k = 0; k < valueSymbols; ++k) value = value * radix + static_cast<uint64_t>(digits[k]);
    // Without this limit the cast below would cut off the high bits and yield a different address.
    if (value >= valueLimit) return false;
    const uint32_t readAddress = static_cast<uint32_t>(value >> 16);
    const uint16_t readPort = static_cast<uint16_t>(value & 0xFFFF);
    if (readAddress == 0 || readPort == 0) return false;
    *address = readAddress;
    *port = readPort;
    return true;
}
