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
    // Each frame is enlarged by its own whole factor, small ones most, so that 8 x 8 tiles and
    // 640 x 480 pictures can share a sheet; cells flow left to right, at most 16 to a row.
    const int pad = 6;
    const int label = 8;
    const int maxWidth = 960;
    struct Cell {
        int x, y, scale, w, h;
    };
    std::vector<Cell> cells;
    int x = 0, y = 0, rowHeight = 0, inRow = 0, sheetWidth = 1;
    for (const BankFrame& f : frames) {
        int side = std::max(1, std::max(f.width, f.height));
        int scale = std::max(1, std::min(4, 64 / side));
        int w = std::max(f.width * scale, 12) + 2 * pad;
        int h = f.height * scale + pad + label + 2;
        if (inRow == 16 || (inRow > 0 && x + w > maxWidth)) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
            inRow = 0;
        }
        cells.push_back({x + pad, y + pad, scale, w, h});
        x += w;
        sheetWidth = std::max(sheetWidth, x);
        rowHeight = std::max(rowHeight, h);
        inRow++;
    }
    BankFrame sheet;
    sheet.width = sheetWidth;
    sheet.height = std::max(1, y + rowHeight);
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, sheetBackground);
    for (size_t i = 0; i < frames.size(); i++) {
        const BankFrame& f = frames[i];
        const Cell& c = cells[i];
        for (int py = 0; py < f.height * c.scale; py++) {
            for (int px = 0; px < f.width * c.scale; px++) {
                uint32_t colour =
                    f.pixels[static_cast<size_t>(py / c.scale) * f.width + px / c.scale];
                if ((colour & 0xFFFFFF) == bankTransparent)
                    colour = ((px / 4 + py / 4) & 1) ? checkerLight : checkerDark;
                put(sheet, c.x + px, c.y + py, colour);
            }
        }
        // Ticks above and left of the frame point at a hot spot other than the top-left corner.
        if ((f.hotX != 0 || f.hotY != 0) && f.hotX >= 0 && f.hotX < f.width && f.hotY >= 0 &&
            f.hotY < f.height) {
            for (int k = 0; k < c.scale; k++) {
                put(sheet, c.x + f.hotX * c.scale + k, c.y - 2, hotSpotColour);
                put(sheet, c.x - 2, c.y + f.hotY * c.scale + k, hotSpotColour);
            }
        }
        drawNumber(sheet, c.x, c.y + f.height * c.scale + 3, static_cast<int>(i));
    }
    return sheet;
}
