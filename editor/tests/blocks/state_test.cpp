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

#include "editor/state/input_manager.h"
#include "editor/state/mouse_keyboard_state.h"

namespace editor {
namespace {

TEST(MouseKeyboardState, QueuesKeepTheLastTen)
{
    MouseKeyboardState state;
    for (int i = 0; i < 25; ++i) {
        state.onKeyEvent(KeyRecord{i});
        MouseKeyboardState::append(state.downEvents, PointerRecord{QPointF(i, 0), i});
    }
    ASSERT_EQ(state.keyEvents.size(), 10u);
    EXPECT_EQ(state.keyEvents.front().key, 15);
    EXPECT_EQ(state.keyEvents.back().key, 24);
    ASSERT_EQ(state.downEvents.size(), 10u);
    EXPECT_EQ(state.downEvents.front().timeMs, 15);
    EXPECT_TRUE(state.isHovering);
}

TEST(InputManager, DeltasReachTheControllerWithTheirRanges)
{
    InputManager input;
    std::vector<std::pair<QString, std::optional<TextRange>>> seen;
    input.onInputText = [&](const TextEditingValue &value, const std::optional<TextRange> &range) {
        seen.emplace_back(value.text, range);
    };
    input.updateEditingValueWithDeltas({TextReplacementDelta{QStringLiteral("中"), {0, 2}, {1, 1}, std::nullopt},
                                        TextDeletionDelta{{0, 1}},
                                        TextInsertionDelta{QStringLiteral("a"), {2, 2}, std::nullopt}});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, QStringLiteral("中"));
    EXPECT_EQ(seen[0].second, (TextRange{0, 2}));
    EXPECT_EQ(seen[1].first, QStringLiteral("a"));
    EXPECT_FALSE(seen[1].second);
    EXPECT_FALSE(input.hasComposing());
    input.composingValue = TextEditingValue{QStringLiteral("zh"), {2, 2}, TextRange{0, 2}};
    EXPECT_TRUE(input.hasComposing());
}

TEST(InputManager, SnapsRectanglesToThePixelGrid)
{
    const struct
    {
        QPointF global;
        double ratio;
        QPointF delta;
    } cases[] = {{{10.3, 5.0}, 1, {-0.3, 0}}, {{10.3, 5.6}, 2, {0.2, -0.1}}, {{1, 1}, 0, {0, 0}}};
    for (const auto &c : cases) {
        const QPointF d = InputManager::snapDelta(c.global, c.ratio);
        EXPECT_NEAR(d.x(), c.delta.x(), 1e-9);
        EXPECT_NEAR(d.y(), c.delta.y(), 1e-9);
    }
    struct Connection final : InputConnection
    {
        QRectF caret, composing;
        int shows = 0;
        void setCaretRect(const QRectF &r) override { caret = r; }
        void setComposingRect(const QRectF &r) override { composing = r; }
        void setEditableSizeAndTransform(const QSizeF &, const std::optional<QTransform> &) override {}
        bool isCurrent() const override { return true; }
        void show() override { ++shows; }
        void close() override {}
    } connection;
    InputManager input;
    input.connection = &connection;
    input.toGlobal = [](const QPointF &p) { return p + QPointF(0.4, 0); };
    input.updateInputPosition({100, 100}, QRectF(10, 10, 2, 20), std::nullopt);
    EXPECT_EQ(connection.shows, 0);
    input.updateInputPosition({100, 100}, QRectF(10, 10, 2, 20), QRectF(0, 10, 30, 20));
    EXPECT_NEAR(connection.caret.left(), 9.6, 1e-9); // global 10.4 snaps to 10
    EXPECT_NEAR(connection.composing.left(), -0.4, 1e-9);
    EXPECT_EQ(connection.shows, 1);
}

} // namespace
} // namespace editor
