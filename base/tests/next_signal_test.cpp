#include "base/next_signal.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QTimer>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Runs what the posted calls and the deferred deletions still hold, so a
// second resumption or a call on something freed happens inside the test.
void drainPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each resumption leaves what it got, so a second one shows.
QCoro::Task<void> recordWritten(QIODevice *device, std::shared_ptr<std::vector<qint64>> seen)
{
    seen->push_back(co_await base::nextSignal(device, &QIODevice::bytesWritten));
}

QCoro::Task<void> recordWrittenWithin(QIODevice *device, std::chrono::milliseconds limit,
                                      std::shared_ptr<std::vector<std::optional<qint64>>> seen)
{
    seen->push_back(co_await base::nextSignal(device, &QIODevice::bytesWritten, limit));
}

// A coroutine whose frame the test destroys while it waits.
struct Frame
{
    struct promise_type
    {
        Frame get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

Frame resumeCounted(QIODevice *device, std::shared_ptr<int> resumed)
{
    co_await base::nextSignal(device, &QIODevice::readyRead);
    ++*resumed;
}

struct Burst
{
    const char *name;
    int emissions;
    bool fromAnotherThread;
};

class NextSignalBurst : public testing::TestWithParam<Burst>
{
};

TEST_P(NextSignalBurst, ResumesOnceWithTheFirstEmission)
{
    const Burst burst = GetParam();
    QBuffer device;
    auto seen = std::make_shared<std::vector<qint64>>();
    auto waiting = recordWritten(&device, seen);
    const auto tell = [&] {
        for (int i = 1; i <= burst.emissions; ++i)
            Q_EMIT device.bytesWritten(i);
    };
    if (burst.fromAnotherThread)
        std::thread(tell).join();
    else
        tell();
    base::test::wait(std::move(waiting));
    // The coroutine ended and its frame is gone: nothing left may reach it.
    drainPosted();
    Q_EMIT device.bytesWritten(99);
    drainPosted();
    EXPECT_EQ(*seen, std::vector<qint64>{1});
}

INSTANTIATE_TEST_SUITE_P(Emissions, NextSignalBurst,
                         testing::Values(Burst{"TwiceInOneTurn", 2, false}, Burst{"ThreeTimesInOneTurn", 3, false},
                                         Burst{"TwiceFromAnotherThread", 2, true}),
                         [](const testing::TestParamInfo<Burst> &info) { return std::string(info.param.name); });

TEST(NextSignal, GivesEveryArgumentOfTheSignal)
{
    QBuffer device;
    auto waiting = [](QIODevice *d) -> QCoro::Task<std::tuple<int, qint64>> {
        co_return co_await base::nextSignal(d, &QIODevice::channelBytesWritten);
    }(&device);
    Q_EMIT device.channelBytesWritten(2, 7);
    Q_EMIT device.channelBytesWritten(3, 8);
    EXPECT_EQ(base::test::wait(std::move(waiting)), std::make_tuple(2, qint64(7)));
}

TEST(NextSignal, ASenderGoneWhileWaitingResumesOnceWithNothing)
{
    for (const bool limited : {false, true}) {
        SCOPED_TRACE(limited ? "with a limit" : "without a limit");
        auto device = std::make_unique<QBuffer>();
        auto seen = std::make_shared<std::vector<qint64>>();
        auto seenWithin = std::make_shared<std::vector<std::optional<qint64>>>();
        auto waiting = limited ? recordWrittenWithin(device.get(), 600s, seenWithin) : recordWritten(device.get(), seen);
        device.reset();
        base::test::wait(std::move(waiting));
        drainPosted();
        if (limited)
            EXPECT_EQ(*seenWithin, std::vector<std::optional<qint64>>{std::nullopt});
        else
            EXPECT_EQ(*seen, std::vector<qint64>{0});
    }
}

TEST(NextSignal, AMissingSenderIsNoWait)
{
    const auto seen = std::make_shared<std::vector<std::optional<qint64>>>();
    base::test::wait(recordWrittenWithin(nullptr, 600s, seen));
    EXPECT_EQ(*seen, std::vector<std::optional<qint64>>{std::nullopt});
    const auto given = std::make_shared<std::vector<qint64>>();
    base::test::wait(recordWritten(nullptr, given));
    EXPECT_EQ(*given, std::vector<qint64>{0});
}

TEST(NextSignal, ATimeOutResumesOnceAndALateSignalIsIgnored)
{
    QBuffer device;
    auto seen = std::make_shared<std::vector<std::optional<qint64>>>();
    base::test::wait(recordWrittenWithin(&device, 20ms, seen));
    Q_EMIT device.bytesWritten(5);
    Q_EMIT device.bytesWritten(6);
    drainPosted();
    EXPECT_EQ(*seen, std::vector<std::optional<qint64>>{std::nullopt});

    // Within the limit, the signal wins and the time-out that follows is cut.
    seen->clear();
    auto waiting = recordWrittenWithin(&device, 20ms, seen);
    Q_EMIT device.bytesWritten(7);
    base::test::wait(std::move(waiting));
    // A timer started after the limit's comes after it: a time-out left armed has come by then.
    QTimer later;
    later.setSingleShot(true);
    later.start(30ms);
    base::test::wait([](QTimer *t) -> QCoro::Task<void> { co_await base::nextSignal(t, &QTimer::timeout); }(&later));
    drainPosted();
    EXPECT_EQ(*seen, std::vector<std::optional<qint64>>{7});
}

TEST(NextSignal, AFrameDestroyedWhileWaitingIsNeverResumed)
{
    for (const bool toldFirst : {false, true}) {
        SCOPED_TRACE(toldFirst ? "told, not yet resumed" : "still waiting");
        QBuffer device;
        auto resumed = std::make_shared<int>(0);
        Frame frame = resumeCounted(&device, resumed);
        if (toldFirst)
            Q_EMIT device.readyRead();
        frame.handle.destroy();
        Q_EMIT device.readyRead();
        drainPosted();
        EXPECT_EQ(*resumed, 0);
    }
}

} // namespace
