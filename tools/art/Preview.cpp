// Preview: a mock-up of the menus drawn from the generated banks, to judge the art together.
#include "tools/art/Preview.h"

#include <vector>

#include "tools/LevelGrid.h"
#include "tools/PngFrames.h"
#include "tools/SpriteBankReader.h"
#include "tools/art/Canvas.h"

namespace {

typedef std::vector<BankFrame> Bank;

// Puts the frame's hot spot, not its corner, at (x, y). Transparent pixels are skipped, so what
// was drawn before shows through, and callers must draw from back to front.
void blit(Canvas& c, const BankFrame& f, int x, int y) {
    for (int j = 0; j < f.height; j++)
        for (int i = 0; i < f.width; i++) {
            uint32_t p = f.pixels[j * f.width + i];
            if (p != bankTransparent) c.set(x - f.hotX + i, y - f.hotY + j, p);
        }
}

int textWidth(const Bank& font, const std::string& text) {
    int w = 0;
    // The unsigned type keeps bytes above 127 from turning negative. Characters without a glyph
    // add no width, by the same test that makes text() skip them, so a centred caption matches
    // what is really drawn.
    for (unsigned char ch : text)
        if (ch >= 32 && ch - 32u < font.size()) w += font[ch - 32].width;
    return w;
}

void text(Canvas& c, const Bank& font, int x, int y, const std::string& s) {
    for (unsigned char ch : s) {
        if (ch < 32 || ch - 32u >= font.size()) continue;
        blit(c, font[ch - 32], x, y);
        x += font[ch - 32].width;
    }
}

// The game's button: the face blended half and half with blue, a white-blue-dark bevel.
void button(Canvas& c, const Bank& font, int x, int y, int w, int h, const std::string& s) {
    // The face is mixed with the pixels already on the canvas, so the background has to be drawn
    // first.
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++) c.set(i, j, mixColour(c.get(i, j), 0x2828FF, 0.5));
    for (int i = x; i < x + w; i++) {
        c.set(i, y, 0xFFFFFF);
        c.set(i, y + h - 1, 0x0000FF);
    }
    // The sides are drawn after the top and bottom and so own the corners: the lower left one ends
    // up white, the upper right one blue.
    for (int j = y; j < y + h; j++) {
        c.set(x, j, 0xFFFFFF);
        c.set(x + w - 1, j, 0x0000FF);
    }
    // The caption is centred across the button but sits at a fixed two pixels below its top,
    // whatever the height. A text 80 pixels wide in a button of 170 starts 45 pixels in.
    text(c, font, x + ((w - textWidth(font, s)) >> 1), y + 2, s);
}

// The frame of each segment of a snake lying on path (head first), by the game's rules.
int directionTo(int ax, int ay, int bx, int by) {
    // The directions are 0 right, 1 up, 2 left and 3 down, with y growing downwards. Cells that
    // are not neighbours also give 0, so a path must move one cell at a time.
    if (bx - ax == 1) return 0;
    if (bx - ax == -1) return 2;
    return by - ay == -1 ? 1 : by - ay == 1 ? 3 : 0;
}

// path holds cells of 8 pixels, while ox and oy are pixels. Head frames are 12 to 15 and tail
// frames 16 to 19, each in the order of the directions. heading is passed in because the head has
// no segment before it to take a direction from.
void drawSnake(Canvas& c, const Bank& snake, const std::vector<std::pair<int, int>>& path, int ox,
               int oy, int heading) {
    // Indexed by the direction to the segment ahead, then by the one to the segment behind.
    // Straight pieces use the direction ahead itself, 0 to 3; a clockwise turn adds 4 to it and an
    // anticlockwise turn adds 8. Ahead right and behind down means the snake came up and turned
    // right, which is frame 4. Equal directions would mean a snake folded back on itself and fall
    // back to the straight piece.
    static const int bodyFrame[4][4] = {{0, 8, 0, 4}, {5, 1, 9, 1}, {2, 6, 2, 10}, {11, 3, 7, 3}};
    for (size_t i = 0; i < path.size(); i++) {
        int x = path[i].first, y = path[i].second;
        int frame;
        if (i == 0) {
            frame = 12 + heading;
        } else if (i + 1 == path.size()) {
            // The tail is turned towards the segment in front of it.
            frame = 16 + directionTo(x, y, path[i - 1].first, path[i - 1].second);
        } else {
            int ahead = directionTo(x, y, path[i - 1].first, path[i - 1].second);
            int behind = directionTo(x, y, path[i + 1].first, path[i + 1].second);
            frame = bodyFrame[ahead][behind];
        }
        if (frame < static_cast<int>(snake.size())) blit(c, snake[frame], ox + 8 * x, oy + 8 * y);
    }
}

}  // namespace

bool writeArenaPreview(const std::string& dataDir, const std::string& theme,
                       const std::vector<std::string>& snakes, const std::string& outPng) {
    Bank t;
    std::string error;
    // Frames up to 12 are drawn below, hence the minimum of 13. A failure is reported by the
    // return value alone; the error text stays here.
    if (!readSpriteBank(dataDir + "/" + theme, &t, &error) || t.size() < 13) return false;
    const int w = 40, h = 20;
    Canvas c(w * 8, h * 8);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const BankFrame& f = t[0];
            // The floor is sampled by canvas position, not by position in the cell, so a floor
            // picture larger than 8 x 8 continues across cells. With one 32 pixels wide, canvas
            // column 34 reads picture column 2.
            for (int j = 0; j < 8; j++)
                for (int i = 0; i < 8; i++)
                    c.set(8 * x + i, 8 * y + j,
                          f.pixels[((8 * y + j) % f.height) * f.width + (8 * x + i) % f.width]);
            int wall = 0;
            // The first match wins, so the border keeps wall 1, and each of the four wall pictures
            // gets its own stretch. The wall is drawn over the floor just laid in this cell.
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                wall = 1;
            else if (x == 20 && y > 3 && y < 16)
                wall = 2;
            else if (y == 10 && x > 22 && x < 30)
                wall = 3;
            else if (y == 10 && x >= 30 && x < 37)
                wall = 4;
            if (wall) blit(c, t[wall], 8 * x, 8 * y);
        }
    blit(c, t[5], 8 * 25, 8 * 4);
    blit(c, t[5], 8 * 30, 8 * 15);
    blit(c, t[6], 8 * 34, 8 * 6);
    for (int k = 0; k < 4; k++) blit(c, t[7 + k], 8 * (24 + 2 * k), 8 * 13);
    blit(c, t[11], 8 * 33, 8 * 3);
    blit(c, t[12], 8 * 36, 8 * 3);
    for (size_t s = 0; s < snakes.size(); s++) {
        Bank snake;
        if (!readSpriteBank(dataDir + "/" + snakes[s], &snake, &error)) return false;
        // A snake that winds right, up, left and down, so every turn frame shows.
        std::vector<std::pair<int, int>> path;
        // Each snake fills a square of 6 x 6 cells, three squares to a row. Six snakes fit between
        // the border and the wall at column 20.
        int bx = 2 + (s % 3) * 6, by = 2 + (s / 3) * 6;
        int loop[][2] = {{3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {1, 3}, {1, 4}, {2, 4},
                         {3, 4}, {4, 4}, {4, 3}, {4, 2}, {4, 1}, {4, 0}, {5, 0}, {5, 1},
                         {5, 2}, {5, 3}, {5, 4}, {5, 5}, {4, 5}, {3, 5}, {2, 5}, {1, 5},
                         {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}, {1, 0}};
        for (auto& p : loop) path.push_back({bx + p[0], by + p[1]});
        // The heading runs from the second cell to the head, from (3, 1) to (3, 0), which is up.
        drawSnake(c, snake, path, 0, 0,
                  directionTo(path[1].first, path[1].second, path[0].first, path[0].second));
        blit(c, snake[13], 8 * (21 + 2 * (int)s), 8 * 17);
    }
    // Doubled, so that the 8 x 8 pictures can be judged.
    Canvas big(c.width() * 2, c.height() * 2);
    // Integer division makes every source pixel a 2 x 2 square, without smoothing.
    for (int y = 0; y < big.height(); y++)
        for (int x = 0; x < big.width(); x++) big.set(x, y, c.get(x / 2, y / 2));
    return writePngFrame(outPng, big.frame());
}

bool writePreview(const std::string& dataDir, const std::string& outPng) {
    Bank bg, big, medium, small, ctrl, who, tools, snake, theme;
    std::string error;
    // Only the background is tested for being empty, because bg[0] is used directly. The fonts and
    // icon banks are read through size checks and loops over their size, so a short one just
    // leaves something out of the picture.
    if (!readSpriteBank(dataDir + "/fond01.spr", &bg, &error) || bg.empty() ||
        !readSpriteBank(dataDir + "/fntbigb.spr", &big, &error) ||
        !readSpriteBank(dataDir + "/fntmdlw.spr", &medium, &error) ||
        !readSpriteBank(dataDir + "/fntltlw.spr", &small, &error) ||
        !readSpriteBank(dataDir + "/ctrltype.spr", &ctrl, &error) ||
        !readSpriteBank(dataDir + "/ctrlwho2J.spr", &who, &error) ||
        !readSpriteBank(dataDir + "/lvledit.spr", &tools, &error))
        return false;
    Canvas c(640, 480);
    blit(c, bg[0], 0, 0);
    button(c, big, 120, 40, 410, 45, "Start a game");
    button(c, big, 20, 110, 170, 45, "Cancel");
    button(c, big, 450, 110, 170, 45, "Save");
    button(c, medium, 275, 120, 80, 25, "Default");
    text(c, big, 200, 170, "Game setup");
    text(c, medium, 30, 225, "Speed of the game (frames per second)");
    button(c, medium, 30, 250, 200, 22, "Player name_");
    button(c, medium, 250, 250, 150, 25, "Left arrow");
    // The icons are 32 pixels wide and stand 36 apart, so six controller icons end at column 631,
    // inside the frame.
    for (size_t i = 0; i < ctrl.size(); i++) blit(c, ctrl[i], 420 + 36 * i, 254);
    for (size_t i = 0; i < who.size(); i++) blit(c, who[i], 420 + 36 * i, 290);
    text(c, medium, 40, 300, "Anna has 12 points");
    // Editor tool bar and score panel.
    const char* captions[] = {"Exit", "New", "Load", "Save", "Theme", "Undo"};
    // Captions run down the columns, two to each: k = 3, Save, goes to the second column and the
    // lower row, at (52, 356).
    for (int k = 0; k < 6; k++)
        button(c, small, 2 + 50 * (k / 2), 340 + 16 * (k % 2), 46, 13, captions[k]);
    // The 26 x 26 icon is drawn after its 28 x 28 button and one pixel in, so the bevel stays
    // visible around it.
    for (size_t i = 0; i < tools.size(); i++) {
        button(c, small, 160 + 35 * i, 341, 28, 28, "");
        blit(c, tools[i], 161 + 35 * i, 342);
    }
    text(c, small, 330, 352, "Draw a rectangle of walls");
    c.fillRect(0, 400, 640, 32, 0);
    const char* names[] = {"Anna", "Bertrand", "Computer", "Dmitri",
                           "Eve",  "Fatima",   "Gus",      "Hiroko"};
    for (int p = 0; p < 8; p++) {
        // Four players to a row, each in a field of 160 x 16: player 5 starts at (160, 416).
        int x0 = 160 * (p % 4), y0 = 400 + 16 * (p / 4);
        std::string s = std::string(names[p]);
        text(c, small, x0 + 46, y0 + 2, s);
        // The scores run from -2 to 19, so a minus sign and both one and two digits are tried,
        // placed after names of different widths.
        text(c, small, x0 + 50 + textWidth(small, s), y0 + 2, ": " + std::to_string(p * 3 - 2));
        for (int k = 0; k < p + 2; k++) c.frameRect(x0 + 10 + 14 * k, y0 + 12, 10, 2, 0x0000FF);
    }
    return writePngFrame(outPng, c.frame());
}

bool writeLevelSheet(const std::string& dataDir, const std::vector<std::string>& levels,
                     const std::string& outPng) {
    Bank theme, font;
    std::string error;
    // Wall codes 10 to 13 use theme frames 1 to 4, so five frames are the least that will do.
    if (!readSpriteBank(dataDir + "/meadow.thm", &theme, &error) || theme.size() < 5 ||
        !readSpriteBank(dataDir + "/fntmdlw.spr", &font, &error))
        return false;
    // Each level drawn in the meadow theme at half size (4 pixels per cell), three per row.
    const int cellW = 320, cellH = 224 + 24, columns = 3;
    // Rounds up, so a last row that is only partly filled still gets its space: 9 levels need 3
    // rows, 10 need 4.
    int rows = (static_cast<int>(levels.size()) + columns - 1) / columns;
    Canvas c(columns * cellW + 8 * (columns + 1), rows * cellH + 8 * (rows + 1), 0x1C1C24);
    for (size_t n = 0; n < levels.size(); n++) {
        LevelGrid grid;
        // One level that fails to load ends the whole sheet before any picture is written.
        if (!grid.load(dataDir + "/" + levels[n], &error)) return false;
        // The 8 pixel gap also runs along the outer edges. Level 4 is in column 1 of row 1, so it
        // starts at (336, 264).
        int ox = 8 + static_cast<int>(n % columns) * (cellW + 8);
        int oy = 8 + static_cast<int>(n / columns) * (cellH + 8);
        for (int y = 0; y < 224; y++) {
            for (int x = 0; x < 320; x++) {
                int code = grid.at(x / 4, y / 4);
                int px = 2 * x, py = 2 * y;  // sample the 8 x 8 pictures at every other pixel
                // Any code outside 10 to 13 is shown as plain floor.
                const BankFrame& f = (code >= 10 && code <= 13) ? theme[code - 9] : theme[0];
                uint32_t colour = f.pixels[(py % f.height) * f.width + px % f.width];
                // Walls restart their picture in each cell, unlike the floor, and are read as 8
                // pixels wide. At x = 5 the cell is 1 and px is 10, so picture column 2 is taken.
                if (code >= 10 && code <= 13) colour = f.pixels[(py % 8) * 8 + px % 8];
                c.set(ox + x, oy + y, colour);
            }
        }
        // The name is cut at the first dot; without a dot it is kept whole. It is written in the
        // 24 pixel strip below the level.
        std::string name = levels[n].substr(0, levels[n].find('.'));
        text(c, font, ox + 2, oy + 226, name);
    }
    return writePngFrame(outPng, c.frame());
}
