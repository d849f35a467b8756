// ContactSheet: one picture showing every frame of a bank in a labelled grid.
#include "tools/ContactSheet.h"

#include <algorithm>
#include <string>

namespace {

// 3 x 5 digits, one row of three bits per line, top row first.
const uint8_t digitRows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

const uint32_t sheetBackground = 0x1C1C24;
const uint32_t checkerDark = 0x34343E;
const uint32_t checkerLight = 0x44444F;
const uint32_t labelColour = 0xC8C8D8;
const uint32_t hotSpotColour = 0xFF4040;

void put(BankFrame& sheet, int x, int y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < sheet.width && y < sheet.height)
        sheet.pixels[static_cast<size_t>(y) * sheet.width + x] = colour;
}

void drawNumber(BankFrame& sheet, int x, int y, int number) {
    std::string digits = std::to_string(number);
    for (char c : digits) {
        for (int row = 0; row < 5; row++)
            for (int col = 0; col < 3; col++)
                if (digitRows[c - '0'][row] & (4 >> col)) put(sheet, x + col, y + row, labelColour);
        x += 4;
    }
}

}  // namespace

BankFrame makeContactSheet(const std::vector<BankFrame>& frames) {
    int maxW = 1;
    int maxH = 1;
    for (const BankFrame& f : frames) {
        maxW = std::max(maxW, f.width);
        maxH = std::max(maxH, f.height);
    }
    int scale = std::max(1, std::min(4, 96 / std::max(maxW, maxH)));
    const int pad = 6;
    const int label = 8;
    int cellW = maxW * scale + 2 * pad;
    int cellH = maxH * scale + pad + label + 2;
    int count = std::max<int>(1, static_cast<int>(frames.size()));
    int columns = std::max(1, std::min(count, std::min(16, 960 / cellW)));
    int rows = (count + columns - 1) / columns;
    BankFrame sheet;
    sheet.width = columns * cellW;
    sheet.height = rows * cellH;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, sheetBackground);
    for (size_t i = 0; i < frames.size(); i++) {
        const BankFrame& f = frames[i];
        int x0 = static_cast<int>(i % columns) * cellW + pad;
        int y0 = static_cast<int>(i / columns) * cellH + pad;
        for (int y = 0; y < f.height * scale; y++) {
            for (int x = 0; x < f.width * scale; x++) {
                uint32_t c = f.pixels[static_cast<size_t>(y / scale) * f.width + x / scale];
                if ((c & 0xFFFFFF) == bankTransparent)
                    c = ((x / 4 + y / 4) & 1) ? checkerLight : checkerDark;
                put(sheet, x0 + x, y0 + y, c);
            }
        }
        // Ticks above and left of the frame point at a hot spot other than the top-left corner.
        if ((f.hotX != 0 || f.hotY != 0) && f.hotX >= 0 && f.hotX < f.width && f.hotY >= 0 && f.hotY < f.height) {
            for (int k = 0; k < scale; k++) {
                put(sheet, x0 + f.hotX * scale + k, y0 - 2, hotSpotColour);
                put(sheet, x0 - 2, y0 + f.hotY * scale + k, hotSpotColour);
            }
        }
        drawNumber(sheet, x0, y0 + maxH * scale + 3, static_cast<int>(i));
    }
    return sheet;
}
