// FallbackTexts: the English text of every key added to "lang.txt" after its first release.
#pragma once

// A player's own "lang.txt" may come from an older release and lack the newer keys; the string
// table then shows these English texts instead of an error text. Every key listed here is also in
// the shipped "lang.txt" with this exact English text (a test checks it).
struct FallbackText {
    const char* key;
    const char* english;
};

// The built-in English text of key, or null when key is not one of the newer keys.
const char* fallbackText(const char* key);
// The whole list, for the test that holds it against the shipped file.
const FallbackText* fallbackTexts(int* count);
