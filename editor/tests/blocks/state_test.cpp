#include "editor/state/cursor_state.h"
#include "editor/state/select_state.h"
#include "editor/tests/blocks/test_host.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

// A timer that ticks only when the test says so.
struct ManualTimers
{
    struct Timer final : PeriodicTimer
    {
        std::function<void()> tick;
        bool *cancelled;
        void cancel() override { *cancelled = true; }
    };
    std::vector<std::function<void()>> ticks;
    std::vector<std::unique_ptr<bool>> cancelled;
    std::vector<int> periods;

    PeriodicTimerFactory factory()
    {
        return [this](int period, std::function<void()> tick) -> std::unique_ptr<PeriodicTimer> {
            periods.push_back(period);
            ticks.push_back(tick);
            cancelled.push_back(std::make_unique<bool>(false));
            auto timer = std::make_unique<Timer>();
            timer->cancelled = cancelled.back().get();
            return timer;
        };
    }
};

TEST(CursorState, BlinkShowsAtOnceAndFlipsEveryTick)
{
    ManualTimers timers;
    CursorState state(timers.factory());
    int calls = 0;
    state.startCursorTimer([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(state.blinkHidden);
    ASSERT_EQ(timers.periods, std::vector<int>{900});
    timers.ticks[0]();
    EXPECT_TRUE(state.blinkHidden);
    EXPECT_EQ(calls, 2);
    state.stopCursorTimer();
    EXPECT_FALSE(state.blinkHidden);
    EXPECT_TRUE(*timers.cancelled[0]);
    EXPECT_EQ(state.cursorTimer(), nullptr);
    state.startCursorTimer([&] { ++calls; });
    EXPECT_FALSE(state.blinkHidden);
    EXPECT_EQ(calls, 3);
    timers.ticks[1]();
    EXPECT_TRUE(state.blinkHidden);
}

TEST(CursorTimer, CancelledTimerNeverCallsBack)
{
    ManualTimers timers;
    int calls = 0;
    CursorTimer timer(timers.factory(), [&] { ++calls; });
    timers.ticks[0]();
    timer.cancel();
    timer.cancel();
    timers.ticks[0]();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(timer.cancelled());
}

CursorPosition at(const ZoltBlockPtr &block, qint64 offset, int index)
{
    return CursorPosition{block, TextPosition{offset}, QRectF(offset * 10, 0, 2, 20), index, std::nullopt, std::nullopt};
}

TEST(CursorRecord, KeepsTenDistinctPositions)
{
    auto surface = test::surfaceWith({test::paragraph(QStringLiteral("abcdefghijklmnop"))});
    const auto block = surface->manager.blocks[0];
    CursorRecord record;
    record.updateCursorPosition(at(block, 1, 0));
    record.updateCursorPosition(at(block, 1, 0));
    EXPECT_EQ(record.positions.size(), 1u);
    for (int i = 2; i <= 11; ++i)
        record.updateCursorPosition(at(block, i, 0));
    ASSERT_EQ(record.positions.size(), 10u);
    EXPECT_EQ(record.positions.front().textPosition->offset, 2);
    EXPECT_EQ(record.positions.back().textPosition->offset, 11);

    block->top = 100;
    record.updateCursorWindowPosition(at(block, 3, 0), 40);
    EXPECT_DOUBLE_EQ(record.windowX, 31);
    EXPECT_DOUBLE_EQ(record.windowY, 10 + 100 - 40);
    CursorPosition noRect = at(block, 3, 0);
    noRect.rect.reset();
    record.updateCursorWindowPosition(noRect, 40);
    EXPECT_DOUBLE_EQ(record.windowX, 31);
    EXPECT_DOUBLE_EQ(record.windowY, 60);
}

TEST(SelectState, OrderingTable)
{
    auto surface = test::surfaceWith({test::paragraph(QStringLiteral("abc")), test::paragraph(QStringLiteral("def"))});
    const auto a = surface->manager.blocks[0];
    const auto b = surface->manager.blocks[1];
    const struct
    {
        const char *name;
        CursorPosition start, end;
        bool startIsReal, hasSelect, hasRange;
        qint64 length;
    } cases[] = {
        {"same place", at(a, 1, 0), at(a, 1, 0), false, false, false, 0},
        {"forward in one block", at(a, 1, 0), at(a, 3, 0), true, true, true, 2},
        {"backward in one block", at(a, 3, 0), at(a, 1, 0), false, true, true, 2},
        {"two blocks same offset", at(a, 1, 0), at(b, 1, 1), true, true, true, 0},
        {"end before start", at(b, 2, 1), at(a, 0, 0), false, true, true, 2},
    };
    for (const auto &c : cases) {
        int ownerCalls = 0;
        SelectState state([&] { ++ownerCalls; });
        state.setStart(c.start);
        state.setEnd(c.end);
        EXPECT_EQ(ownerCalls, 2) << c.name;
        const auto realStart = state.realStart();
        ASSERT_TRUE(realStart) << c.name;
        EXPECT_EQ(*realStart == c.start && realStart->block == c.start.block, c.startIsReal || (c.start == c.end))
            << c.name;
        EXPECT_EQ(state.hasSelect(), c.hasSelect) << c.name;
        EXPECT_EQ(state.hasSelectRange(), c.hasRange) << c.name;
        EXPECT_EQ(state.selectLength(), c.length) << c.name;
        state.clearSelect();
        EXPECT_FALSE(state.realStart()) << c.name;
        EXPECT_FALSE(state.hasSelectRange()) << c.name;
        EXPECT_EQ(ownerCalls, 4) << c.name;
    }
}

} // namespace
} // namespace editor
