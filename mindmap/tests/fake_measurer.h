/*
 * Replaces fonts and real time with predictable arithmetic and hand-driven queues, so tests can
 * state exact sizes and decide when deferred work runs.
 */
#pragma once

#include "mindmap/controller/state/scheduler.h"
#include "mindmap/utils/text_measurer.h"

#include <map>
#include <vector>

namespace mindmap::test {

// 10 pixels per character at size 10; height = font size + 4.
class FakeMeasurer final : public TextMeasurer
{
public:
    QSizeF lineSize(const QString &text, const TextStyle &style) const override
    {
        // A style without a size counts as 10, so "abcd" measures 40 by 14.
        const double size = style.fontSize.value_or(10);
        return {text.size() * size, size + 4};
    }
};

// Frames and timers run only when the test says so.
class ManualScheduler final : public MindScheduler
{
public:
    void postFrame(std::function<void()> task) override { frames.push_back(std::move(task)); }
    int startTimer(int ms, std::function<void()> task) override
    {
        // Ids start at 1, so 0 is never handed out, and the deadline is counted from the manual
        // clock.
        timers[++next] = {now + ms, std::move(task)};
        return next;
    }
    void cancelTimer(int id) override { timers.erase(id); }
    void runFrames()
    {
        // The batch is taken out first, so a task that posts another frame adds it to the next
        // batch and does not disturb this loop.
        auto pending = std::move(frames);
        frames.clear();
        for (auto &f : pending)
            f();
    }
    void advance(qint64 ms)
    {
        now += ms;
        for (auto it = timers.begin(); it != timers.end();) {
            if (it->second.first <= now) {
                // The entry is erased before its task runs, and a map insertion leaves iterators
                // valid, so a task may start a new timer. Due tasks run in id order, not by
                // deadline.
                auto task = std::move(it->second.second);
                it = timers.erase(it);
                task();
            } else {
                ++it;
            }
        }
    }

    std::vector<std::function<void()>> frames;
    std::map<int, std::pair<qint64, std::function<void()>>> timers;
    qint64 now = 0;
    int next = 0;
};

} // namespace mindmap::test
