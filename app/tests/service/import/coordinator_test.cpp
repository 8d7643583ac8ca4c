#include "app/service/import/base_importer.h"
#include "app/service/import/data_import_coordinator.h"
#include "app/service/import/import_timers.h"
#include "app/service/import/space_import_source.h"
#include "app/tests/support/timed_wait.h"
#include "base/clock.h"
#include "base/error.h"
#include "base/reset_registry.h"
#include "base/testing/wait.h"

#include <qcoro/qcorotimer.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <list>
#include <memory>

namespace tavrio {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

// Timers that move only when the test advances their clock. The coordinator
// is process-wide, so a batch a test leaves suspended outlives the fixture:
// its waits and tickers hold the shared state, never the fixture, and a wait
// ends once the fixture's timers are gone.
class ManualTimers final : public ImportTimers
{
public:
    struct Entry
    {
        qint64 next;
        int period;
        std::function<void()> tick;
    };
    struct State
    {
        base::FixedClock clock{1'700'000'000'000'000};
        std::list<Entry> entries;
        bool alive = true;
    };
    class ManualTicker final : public Ticker
    {
    public:
        ManualTicker(std::shared_ptr<State> state, std::list<Entry>::iterator it) : _state(std::move(state)), _it(it) {}
        ~ManualTicker() override { _state->entries.erase(_it); }

    private:
        std::shared_ptr<State> _state;
        std::list<Entry>::iterator _it;
    };

    ~ManualTimers() override { _state->alive = false; }

    QCoro::Task<void> delay(int milliseconds) override
    {
        const std::shared_ptr<State> state = _state;
        const qint64 until = state->clock.nowMs() + milliseconds;
        while (state->alive && state->clock.nowMs() < until)
            co_await QCoro::sleepFor(1ms);
    }

    std::unique_ptr<Ticker> every(int milliseconds, std::function<void()> tick) override
    {
        _state->entries.push_back({clock.nowMs() + milliseconds, milliseconds, std::move(tick)});
        return std::make_unique<ManualTicker>(_state, std::prev(_state->entries.end()));
    }

    void advance(qint64 ms)
    {
        clock.advanceMs(ms);
        for (auto &entry : _state->entries)
            while (entry.next <= clock.nowMs()) {
                entry.next += entry.period;
                entry.tick();
            }
    }

    bool ticking() const { return !_state->entries.empty(); }

private:
    std::shared_ptr<State> _state = std::make_shared<State>();

public:
    base::FixedClock &clock = _state->clock;
};

// An importer that plays a script; it can hold inside import() until released.
struct Script
{
    bool throwInPrepare = false;
    std::optional<double> progress;
    std::optional<qint64> newTotal;
    QString logLine;
    bool hold = false;
    ImportResult result = ImportResult::succeeded(0, {}, 0);
    bool ran = false;
};

// Scripts live as long as the importers playing them, which a suspended batch
// may keep past its test.
using Scripts = std::deque<Script>;

class ScriptedImporter final : public BaseImporter
{
public:
    ScriptedImporter(std::shared_ptr<Scripts> scripts, size_t index)
        : _scripts(std::move(scripts)), _script((*_scripts)[index])
    {
    }
    QCoro::Task<void> prepare() override
    {
        _script.ran = true;
        if (_script.throwInPrepare)
            throw base::Error(QStringLiteral("连接失败"));
        co_return;
    }
    QCoro::Task<ImportResult> import() override
    {
        if (_script.newTotal)
            updateTotal(*_script.newTotal);
        if (!_script.logLine.isEmpty())
            log(ImportLogLevel::info, _script.logLine);
        if (_script.progress)
            updateProgress(QStringLiteral("正在导入"), *_script.progress);
        while (_script.hold)
            co_await QCoro::sleepFor(1ms);
        co_return _script.result;
    }

private:
    std::shared_ptr<Scripts> _scripts;
    Script &_script;
};

class CoordinatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::resetAllForTesting();
        coordinator.setClockForTesting(&timers.clock);
        coordinator.setTimersForTesting(&timers);
        coordinator.setSyncStarterForTesting([this] { ++syncs; });
        coordinator.setImporterFactoryForTesting([this](const ImportSourcePtr &source) {
            return std::unique_ptr<BaseImporter>(
                std::make_unique<ScriptedImporter>(scriptStore, size_t(sourceIndex(source))));
        });
        QObject::connect(&coordinator, &DataImportCoordinator::currentTaskChanged, &owner,
                         [this] { published.append(coordinator.currentTask()); });
    }
    void TearDown() override
    {
        // A batch a failed test leaves holding lets go and ends with its generation.
        for (auto &script : scripts)
            script.hold = false;
        base::resetAllForTesting();
    }

    ImportSourcePtr source(qint64 notes)
    {
        auto s = std::make_shared<SpaceImportSource>(QString::number(sources.size()), QStringLiteral("s"), QString(),
                                                     DataStats{notes}, std::nullopt);
        sources.append(s);
        scripts.emplace_back();
        return s;
    }
    int sourceIndex(const ImportSourcePtr &s) const { return int(sources.indexOf(s)); }

    QString start(QList<ImportSourcePtr> list)
    {
        return base::test::wait(coordinator.startBatchImport(std::move(list)));
    }
    std::shared_ptr<const ImportTask> task() const { return coordinator.currentTask(); }
    // Lets the 100 ms start pass and the run go on until it holds or ends.
    void begin() { timers.advance(100); }
    bool ended() const { return task() && task()->isEnded(); }

    DataImportCoordinator &coordinator = DataImportCoordinator::instance();
    ManualTimers timers;
    QObject owner;
    QList<ImportSourcePtr> sources;
    std::shared_ptr<Scripts> scriptStore = std::make_shared<Scripts>();
    Scripts &scripts = *scriptStore;
    QList<std::shared_ptr<const ImportTask>> published;
    int syncs = 0;
};

TEST_F(CoordinatorTest, PublishesTheTaskSequenceOfTwoSources)
{
    auto a = source(30);
    auto b = source(70);
    scripts[0].result = ImportResult::succeeded(30, {{ZoltbakDataType::note, 30}}, 0);
    scripts[1].progress = 0.5;
    scripts[1].hold = true;
    scripts[1].logLine = QStringLiteral("开始");
    scripts[1].result = ImportResult::succeeded(68, {{ZoltbakDataType::note, 60}, {ZoltbakDataType::task, 8}}, 2);
    const QString id = start({a, b});
    EXPECT_EQ(id, QStringLiteral("import_1700000000000"));
    ASSERT_TRUE(task());
    EXPECT_EQ(task()->status, ImportStatus::preparing);
    EXPECT_EQ(task()->total, 100);
    const auto first = task();
    begin();
    ASSERT_TRUE(waitUntil([&] { return task()->progress == 0.75; }, 5000));
    EXPECT_EQ(task()->current, 75);
    EXPECT_EQ(task()->status, ImportStatus::processing);
    EXPECT_EQ(task()->logs.last().message, QStringLiteral("开始"));
    // Published tasks are values: the first one is as it was.
    EXPECT_EQ(first->status, ImportStatus::preparing);
    EXPECT_TRUE(first->logs.isEmpty());
    scripts[1].hold = false;
    ASSERT_TRUE(waitUntil([&] { return ended(); }, 5000));
    EXPECT_EQ(task()->status, ImportStatus::completed);
    EXPECT_EQ(task()->current, 100);
    EXPECT_EQ(task()->failed, 2);
    EXPECT_DOUBLE_EQ(task()->progress, 1.0);
    EXPECT_EQ(task()->details.value(QStringLiteral("note")), 90);
    EXPECT_EQ(task()->details.value(QStringLiteral("task")), 8);
    EXPECT_TRUE(task()->endTime.has_value());
    EXPECT_EQ(syncs, 1);
    EXPECT_FALSE(timers.ticking());
    EXPECT_FALSE(coordinator.isRunning());
    for (const auto &t : published)
        EXPECT_EQ(t->id, id);
}

TEST_F(CoordinatorTest, ThrowingPrepareFailsTheBatchWithoutSync)
{
    auto a = source(5);
    auto b = source(5);
    scripts[0].throwInPrepare = true;
    start({a, b});
    begin();
    ASSERT_TRUE(waitUntil([&] { return ended(); }, 5000));
    EXPECT_EQ(task()->status, ImportStatus::failed);
    EXPECT_EQ(task()->logs.last().level, ImportLogLevel::error);
    EXPECT_EQ(task()->logs.last().message, QStringLiteral("连接失败"));
    EXPECT_TRUE(task()->endTime.has_value());
    EXPECT_FALSE(scripts[1].ran);
    EXPECT_EQ(syncs, 0);
    EXPECT_FALSE(coordinator.isRunning());
}

TEST_F(CoordinatorTest, SecondStartIsRefusedWhileOneRuns)
{
    auto a = source(1);
    scripts[0].hold = true;
    const QString id = start({a});
    begin();
    timers.clock.advanceMs(5);
    try {
        start({source(1)});
        FAIL() << "a second batch started";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), DataImportCoordinator::kAlreadyRunning);
    }
    EXPECT_EQ(task()->id, id);
    scripts[0].hold = false;
    ASSERT_TRUE(waitUntil([&] { return ended(); }, 5000));
    EXPECT_NE(start({source(1)}), id);
}

TEST_F(CoordinatorTest, CountsFailuresAndDetailsOnlyOfSuccessfulResults)
{
    auto a = source(10);
    auto b = source(10);
    scripts[0].result = ImportResult::succeeded(8, {{ZoltbakDataType::note, 8}}, 2);
    scripts[1].result = ImportResult::failure(QStringLiteral("坏了"));
    scripts[1].result.failed = 3;
    start({a, b});
    begin();
    ASSERT_TRUE(waitUntil([&] { return ended(); }, 5000));
    EXPECT_EQ(task()->status, ImportStatus::completed);
    EXPECT_EQ(task()->current, 13);
    EXPECT_EQ(task()->failed, 5);
    EXPECT_EQ(task()->details, (QMap<QString, qint64>{{QStringLiteral("note"), 8}}));
}

TEST_F(CoordinatorTest, ZeroTotalIgnoresProgressUntilAnImporterReportsOne)
{
    auto a = source(0);
    auto b = source(0);
    scripts[0].progress = 0.5;
    scripts[1].newTotal = 40;
    scripts[1].progress = 0.5;
    scripts[1].hold = true;
    start({a, b});
    begin();
    ASSERT_TRUE(waitUntil([&] { return task()->total == 40; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return task()->progress == 0.75; }, 5000));
    for (const auto &t : published)
        EXPECT_NE(t->progress, 0.25) << "progress reported while the total was 0";
    scripts[1].hold = false;
    ASSERT_TRUE(waitUntil([&] { return ended(); }, 5000));
}

TEST_F(CoordinatorTest, ElapsedGrowsEachSecondAndStopsAtTheEnd)
{
    auto a = source(1);
    scripts[0].hold = true;
    start({a});
    begin();
    ASSERT_TRUE(waitUntil([&] { return task()->status == ImportStatus::processing; }, 5000));
    timers.advance(1000);
    EXPECT_EQ(task()->elapsedMs, 1100);
    timers.advance(1000);
    EXPECT_EQ(task()->elapsedMs, 2100);
    scripts[0].hold = false;
    ASSERT_TRUE(waitUntil([&] { return ended(); }, 5000));
    const qint64 final = task()->elapsedMs;
    timers.advance(3000);
    EXPECT_EQ(task()->elapsedMs, final);
}

TEST_F(CoordinatorTest, EmptyBatchCompletesAndTaskIdsHaveThirteenDigits)
{
    start({});
    begin();
    ASSERT_TRUE(waitUntil([&] { return ended(); }, 5000));
    EXPECT_EQ(task()->current, 0);
    EXPECT_DOUBLE_EQ(task()->progress, 1.0);
    coordinator.setClockForTesting(nullptr);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^import_\\d{13}$")).match(coordinator.generateTaskId()).hasMatch());
}

} // namespace
} // namespace tavrio
