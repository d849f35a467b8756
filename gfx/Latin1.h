// Latin1: turns UTF-8 text into the one-byte Latin-1 characters the fonts draw.
#pragma once

// Converts the zero-terminated text in place (the result is never longer). A character of
// Latin-1 (U+0000 to U+00FF) becomes its byte; any other well-formed character becomes "?".
// Each ill-formed part becomes one "?": a byte that starts no sequence (80 to C1, F5 to FF), or
// the longest start of a sequence that cannot be completed (cut short, overlong, a surrogate,
// beyond U+10FFFF), after which decoding goes on at the byte that broke it. Returns the number
// of ill-formed parts. Plain ASCII is left exactly as it is.
int latin1FromUtf8(char* text);
