// CUITextEntry: a one-line text field; its text scrolls left so that its end always shows.
#include "ui/CUITextEntry.h"

#include <cstring>

#include "gfx/text.h"

namespace {

// Edits a short text in a fixed buffer and redraws it over a saved empty field. The screen sends
// two messages for a key press: the key message moves the cursor or deletes, and the character
// message inserts. The edits keep 0 <= cursor <= length <= textEntryCapacity and the buffer
// zero-terminated, which the memmove sizes and the drawing rely on. Painting must come before
// other redraws, because it saves the field they restore.
const char cursorText[] = "_";

// Copies at most textEntryCapacity characters of text into buffer; returns the length.
int copyText(char* buffer, const char* text) {
    int length = 0;
    if (text != nullptr) {
        while (length < textEntryCapacity && text[length] != '\0') {
            buffer[length] = text[length];
            ++length;
        }
    }
    // The terminator can land at index textEntryCapacity, so the buffer needs one character more
    // than the capacity.
    buffer[length] = '\0';
    return length;
}

}  // namespace

// The cursor starts before the initial text, whereas setText puts it at the end.
CUITextEntry::CUITextEntry(int x, int y, int w, int h, UiStyle* style, Vrek_Sprite* font,
                           const char* text, bool readOnly)
    : CUIWidget(x, y, w, h, style), readOnly(readOnly), font(font), cursor(0), length(0) {
    length = static_cast<uint8_t>(copyText(buffer, text));
}

void CUITextEntry::setText(const char* text) {
    length = static_cast<uint8_t>(copyText(buffer, text));
    cursor = length;
}

bool CUITextEntry::handleEvent(unsigned message, UiParam param1, UiParam param2,
                               SDL_Surface* surface) {
    switch (message) {
        case UI_MSG_PAINT:
            CUIWidget::handleEvent(UI_MSG_PAINT, 0, 0, surface);
            fillFace(surface, x, y, w, h);
            drawBevel(surface, bevelNormal, x, y, w, h);
            // Saved after the face and bevel are drawn but before the text, so restoring it gives
            // an empty field. The one-pixel inset leaves the outermost ring to the hover bevels.
            saveRegion(face, surface, x + 1, y + 1, w - 2, h - 2);
            redraw(surface);
            return true;
        case UI_MSG_REDRAW:
            redraw(surface);
            return true;
        case UI_MSG_FOCUS_IN:
        case UI_MSG_FOCUS_OUT:
            // The cursor shows only while the entry has the focus.
            CUIWidget::handleEvent(message, param1, param2, surface);
            redraw(surface);
            return true;
        case UI_MSG_HOVER_IN:
            drawBevel(surface, bevelEntryHover, x, y, w, h);
            return true;
        case UI_MSG_HOVER_OUT:
            drawBevel(surface, bevelNormal, x, y, w, h);
            return true;
        case UI_MSG_KEY:
            return handleKey(static_cast<int>(param1), surface);
        case UI_MSG_CHAR:
            return handleChar(static_cast<int>(param1 & 0xFF), surface);
        case UI_MSG_SET_TEXT:
            setText(paramText(param1));
            redraw(surface);
            return true;
        default:
            return CUIWidget::handleEvent(message, param1, param2, surface);
    }
}

bool CUITextEntry::handleKey(int symbol, SDL_Surface* surface) {
    switch (symbol) {
        case SDLK_BACKSPACE:
            if (readOnly) return false;
            if (cursor > 0) {
                // The count includes the terminator: in "abc" with the cursor at 2, two bytes move
                // from index 2 to 1, giving "ac".
                std::memmove(buffer + cursor - 1, buffer + cursor, length - cursor + 1);
                --cursor;
                --length;
                redraw(surface);
            }
            return true;
        case SDLK_DELETE:
            if (readOnly) return false;
            if (length > 0) {
                // At the end of the text this removes the last character.
                if (cursor < length) {
                    // Moves the characters after the deleted one and the terminator: in "abc" with
                    // the cursor at 1, two bytes move from index 2 to 1, giving "ac".
                    std::memmove(buffer + cursor, buffer + cursor + 1, length - cursor);
                } else {
                    buffer[length - 1] = '\0';
                }
                --length;
                // Needed after a deletion at the end, where the cursor would otherwise stand one
                // past the new length.
                if (cursor > length) --cursor;
                redraw(surface);
            }
            return true;
        case SDLK_LEFT:
            if (cursor > 0) {
                --cursor;
                redraw(surface);
            }
            return true;
        case SDLK_RIGHT:
            if (cursor < length) {
                ++cursor;
                redraw(surface);
            }
            return true;
        default:
            // Left unhandled so that the screen can use Tab to move the focus and Return to
            // activate.
            return false;
    }
}

bool CUITextEntry::handleChar(int code, SDL_Surface* surface) {
    if (readOnly) return false;
    // Control codes are the characters of editing keys (Backspace arrives as 8, Delete as 127
    // on common keyboard layouts) and are dropped.
    if (length >= textEntryCapacity || code < 32 || code == 127) return true;
    // Opens a gap at the cursor and shifts the terminator too. The capacity check above guarantees
    // room for that extra byte.
    std::memmove(buffer + cursor + 1, buffer + cursor, length - cursor + 1);
    buffer[cursor] = static_cast<char>(code);
    ++cursor;
    ++length;
    redraw(surface);
    return true;
}

void CUITextEntry::redraw(SDL_Surface* surface) {
    face.restore(surface);
    if (font == nullptr) return;
    // Four pixels of the width are margin. If w is 104 and characters and cursor take 8 each, 11
    // characters and the cursor fit in 100, so a text of 20 starts at index 9.
    const int cursorWidth = readOnly ? 0 : textWidth(font, cursorText);
    // The start scrolls out on the left so that the end, and room for a cursor after it, fits.
    int start = 0;
    while (start < length && textWidth(font, buffer + start) + cursorWidth > w - 4) ++start;
    drawText(surface, font, x + 2, y + 2, buffer + start);
    // A cursor moved left of the first visible character is not drawn, as the view stays on the
    // end of the text.
    if (readOnly || !focused || cursor < start) return;
    // textWidth needs a terminated string, so the visible part before the cursor is copied out to
    // measure where the cursor goes.
    char before[textEntryCapacity + 1];
    const int count = cursor - start;
    std::memcpy(before, buffer + start, count);
    before[count] = '\0';
    drawText(surface, font, x + 2 + textWidth(font, before), y + 2, cursorText);
}
