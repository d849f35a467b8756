// Tests of the late notice: when the host says it no longer waits for this machine's commands,
// the networked match input shows it over the arena for a while and then draws the match again.
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "game/MatchDriver.h"
#include "game/MatchLoop.h"
#include "game/MatchState.h"
#include "net/NetTickInput.h"
#include "tests/game/GameTestBanks.h"
#include "tests/net/IdleMatchLink.h"
#include "tests/support/ScopedTempDir.h"
#include "ui/UiStyle.h"

namespace {

// A link that only counts the host's notices: late commands, or pauses used up.
class NoticeLink : public IdleMatchLink {
public:
    uint32_t notices = 0;
    uint32_t noPause = 0;
    uint32_t lateNotices() const override { return notices; }
    uint32_t noPauseNotices() const override { return noPause; }
};

// The rows of the arena's foot, where the notice goes.
std::vector<uint8_t> footOf(SDL_Surface* screen) {
    const int top = 400;
    const uint8_t* pixels = static_cast<const uint8_t*>(screen->pixels);
    return std::vector<uint8_t>(pixels + top * screen->pitch, pixels + screen->h * screen->pitch);
}

// Each of the host's notices to this machine, by the count the link keeps of it.
struct NoticeCase {
    const char* name;
    uint32_t NoticeLink::*count;
};

class LateNoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(LateNoticeTest, TheHostsNoticeShowsOverTheArenaAndGoesWithTheMatchDrawnAgain) {
    uint32_t NoticeLink::*const count = GetParam().count;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    SDL_Surface* display = SDL_SetVideoMode(640, 480, 16, SDL_SWSURFACE);
    ASSERT_NE(display, nullptr);
    // A theme, so that the arena is drawn cell by cell.
    ScopedTempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(writeTestTheme("t.thm"));
    MatchDriver driver;
    MatchSettings settings;
    ASSERT_TRUE(driver.setUp(settings, nullptr, "t.thm", 7, 2, 0x02, nullptr));
    UiStyle style;
    style.texture = nullptr;
    style.colour4 = SDL_Color{250, 250, 250, 0};
    style.colour5 = SDL_Color{150, 150, 150, 0};
    style.colour6 = SDL_Color{50, 50, 50, 0};
    MatchContext context{};
    int32_t speed = 12;
    context.screen = display;
    context.gameSpeed = &speed;
    context.style = &style;
    NoticeLink link;
    link.*count = 3;  // notices of an earlier match are not shown again
    NetTickInput input(link, driver.match(), context, nullptr, nullptr, "Ann");
    driver.match().drawMatch(display);
    const std::vector<uint8_t> arena = footOf(display);
    EXPECT_EQ(input.ticksThisFrame(), 1);
    EXPECT_TRUE(footOf(display) == arena) << "no notice yet";

    link.*count = 4;
    input.ticksThisFrame();
    EXPECT_FALSE(footOf(display) == arena) << "the notice is on screen";
    // Drawn again every frame, whatever the match drew under it.
    driver.match().drawMatch(display);
    input.ticksThisFrame();
    EXPECT_FALSE(footOf(display) == arena);

    std::this_thread::sleep_for(std::chrono::milliseconds(4200));
    input.ticksThisFrame();
    EXPECT_TRUE(footOf(display) == arena) << "gone, the match drawn where it was";

    // A match that ends while the notice shows leaves its own arena to the results, not the
    // notice over it.
    link.*count = 5;
    input.ticksThisFrame();
    ASSERT_FALSE(footOf(display) == arena);
    input.matchEnded(100, 0);
    EXPECT_TRUE(footOf(display) == arena) << "the notice is gone at the match's end";
    SDL_Quit();
}

INSTANTIATE_TEST_SUITE_P(Notices, LateNoticeTest,
                         ::testing::Values(NoticeCase{"commandsLate", &NoticeLink::notices},
                                           NoticeCase{"pausesUsedUp", &NoticeLink::noPause}),
                         [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

}  // namespace
