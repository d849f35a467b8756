// Latin1: turns UTF-8 text into the one-byte Latin-1 characters the fonts draw.
#include "gfx/Latin1.h"

namespace {

struct SequenceStart {
    int length;                // bytes in the whole sequence; 0 for a byte that starts none
    unsigned char secondLow;   // the range of the second byte, narrowed for the leads that
    unsigned char secondHigh;  // would otherwise allow overlong forms, surrogates or > U+10FFFF
};

// Well-formed UTF-8 as Unicode defines it (table 3-7 of its standard): every other continuation
// byte is 80 to BF.
SequenceStart sequenceStart(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

bool continues(unsigned char byte, int index, const SequenceStart& start) {
    if (index == 1) return byte >= start.secondLow && byte <= start.secondHigh;
    return byte >= 0x80 && byte <= 0xBF;
}

}  // namespace

int latin1FromUtf8(char* text) {
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
    char* out = text;
    int damaged = 0;
    while (*in) {
        if (*in < 0x80) {
            *out++ = static_cast<char>(*in++);
            continue;
        }
        const SequenceStart start = sequenceStart(*in);
        unsigned long code = start.length == 2   ? *in & 0x1F
                             : start.length == 3 ? *in & 0x0F
                                                 : *in & 0x07;
        int taken = 1;
        // The terminating zero is no continuation byte, so a cut sequence stops at it.
        while (taken < start.length && continues(in[taken], taken, start)) {
            code = (code << 6) | (in[taken] & 0x3F);
            taken++;
        }
        if (start.length == 0 || taken < start.length) {
            damaged++;
            *out++ = '?';
        } else {
            *out++ = code <= 0xFF ? static_cast<char>(code) : '?';
        }
        in += taken;
    }
    *out = '\0';
    return damaged;
}
