#include "app/service/import/data_import_coordinator.h"
#include "base/app_context.h"

#include "app/service/content/content_support.h"
#include "app/service/import/import_timers.h"
#include "app/service/import/local_data_importer.h"
#include "app/service/import/server_data_importer.h"
#include "app/service/import/space_data_importer.h"
#include "app/service/sync/zolt_sync_utils.h"
#include "base/clock.h"
#include "base/error.h"
#include "base/reset_registry.h"

#include <cmath>

namespace tavrio {

struct DataImportCoordinator::Run
{
    QString taskId;
    quint64 generation = 0;
    QList<ImportSourcePtr> sources;
    qint64 total = 0;
    qint64 done = 0;
    int index = 0;
    std::unique_ptr<ImportTimers::Ticker> ticker;
};

DataImportCoordinator::DataImportCoordinator() = default;

DataImportCoordinator &DataImportCoordinator::instance()
{
    base::AppContext::checkLookup("DataImportCoordinator");
    static DataImportCoordinator coordinator;
    [[maybe_unused]] static const bool registered = base::registerReset(&DataImportCoordinator::resetForTesting);
    return coordinator;
}

void DataImportCoordinator::resetForTesting()
{
    auto &c = instance();
    // A run still suspended sees the new generation and publishes nothing more.
    ++c._generation;
    c._currentTask.reset();
    c._running = false;
    c._clock = nullptr;
    c._timers = nullptr;
    c._importerFactory = {};
    c._syncStarter = {};
}

const base::Clock &DataImportCoordinator::clock() const
{
    return _clock ? *_clock : base::Clock::current();
}

ImportTimers &DataImportCoordinator::timers() const
{
    return _timers ? *_timers : ImportTimers::system();
}

QString DataImportCoordinator::generateTaskId() const
{
    return QStringLiteral("import_") + QString::number(clock().nowMs());
}

qint64 DataImportCoordinator::elapsedSince(const base::DateTime &start) const
{
    return clock().nowMs() - start.ms();
}

std::unique_ptr<BaseImporter> DataImportCoordinator::makeImporter(const ImportSourcePtr &source) const
{
    if (_importerFactory)
        return _importerFactory(source);
    if (const auto *space = dynamic_cast<const SpaceImportSource *>(source.get()))
        return std::make_unique<SpaceDataImporter>(*space);
    if (const auto *server = dynamic_cast<const ServerImportSource *>(source.get()))
        return std::make_unique<ServerDataImporter>(*server);
    if (const auto *local = dynamic_cast<const LocalImportSource *>(source.get()))
        return std::make_unique<LocalDataImporter>(*local);
    throw base::Error(QStringLiteral("未知的数据源: ") + source->sourceId());
}

QCoro::Task<QString> DataImportCoordinator::startBatchImport(QList<ImportSourcePtr> sources)
{
    if (_running)
        throw base::Error(kAlreadyRunning);
    auto run = std::make_shared<Run>();
    run->taskId = generateTaskId();
    run->generation = _generation;
    run->sources = std::move(sources);
    for (const auto &source : std::as_const(run->sources))
        run->total += source->stats().total();
    auto task = std::make_shared<ImportTask>();
    task->id = run->taskId;
    task->status = ImportStatus::preparing;
    task->total = run->total;
    task->startTime = base::DateTime::now(clock());
    _currentTask = task;
    _running = true;
    Q_EMIT currentTaskChanged();
    // Runs on until its first wait; the caller has its id before any source starts.
    QString id = run->taskId;
    execute(run);
    co_return id;
}

void DataImportCoordinator::publish(const Run &run, const std::function<void(ImportTask &)> &change)
{
    if (run.generation != _generation || !_currentTask || _currentTask->id != run.taskId)
        return;
    auto next = std::make_shared<ImportTask>(*_currentTask);
    change(*next);
    _currentTask = next;
    Q_EMIT currentTaskChanged();
}

void DataImportCoordinator::attachCallbacks(BaseImporter &importer, const std::shared_ptr<Run> &run)
{
    Run *r = run.get();
    importer.onProgress = [this, r](double fraction, const QString &) {
        if (r->total <= 0)
            return;
        const double overall = (r->index + fraction) / double(r->sources.size());
        publish(*r, [&](ImportTask &t) {
            t.status = ImportStatus::processing;
            t.progress = overall;
            t.current = std::llround(double(r->total) * overall);
            t.total = r->total;
        });
    };
    importer.onLog = [this, r](ImportLogLevel level, const QString &message) {
        const base::DateTime now = base::DateTime::now(clock());
        publish(*r, [&](ImportTask &t) {
            t.logs.append(ImportLog{level, message, now, std::nullopt});
            t.status = ImportStatus::processing;
        });
    };
    importer.onTotalChanged = [this, r](qint64 total) {
        if (total == r->total)
            return;
        r->total = total;
        publish(*r, [&](ImportTask &t) { t.total = total; });
    };
}

QCoro::Task<void> DataImportCoordinator::execute(std::shared_ptr<Run> run)
{
    std::optional<QString> error;
    try {
        co_await executeSources(run);
    } catch (const std::exception &e) {
        error = base::errorMessage(e);
    }
    run->ticker.reset();
    if (run->generation != _generation)
        co_return;
    _running = false;
    if (!error)
        co_return;
    const base::DateTime now = base::DateTime::now(clock());
    publish(*run, [&](ImportTask &t) {
        t.status = ImportStatus::failed;
        t.current = run->done;
        t.total = run->total;
        t.endTime = now;
        t.logs.append(ImportLog{ImportLogLevel::error, *error, now, std::nullopt});
    });
}

QCoro::Task<void> DataImportCoordinator::executeSources(std::shared_ptr<Run> run)
{
    co_await timers().delay(100);
    if (run->generation != _generation)
        co_return;
    run->ticker = timers().every(1000, [this, r = run.get()] {
        if (!_currentTask || _currentTask->endTime)
            return;
        const qint64 elapsed = elapsedSince(_currentTask->startTime);
        if (elapsed != _currentTask->elapsedMs)
            publish(*r, [&](ImportTask &t) { t.elapsedMs = elapsed; });
    });
    publish(*run, [&](ImportTask &t) {
        t.status = ImportStatus::processing;
        t.progress = 0;
        t.current = 0;
        t.failed = 0;
        t.total = run->total;
    });
    for (run->index = 0; run->index < run->sources.size(); ++run->index) {
        if (run->generation != _generation)
            co_return;
        if (_currentTask && _currentTask->id == run->taskId && _currentTask->status == ImportStatus::cancelled)
            break;
        auto importer = makeImporter(run->sources[run->index]);
        attachCallbacks(*importer, run);
        co_await importer->prepare();
        const ImportResult result = co_await importer->import();
        if (run->generation != _generation)
            co_return;
        run->done += result.imported + result.failed;
        publish(*run, [&](ImportTask &t) {
            if (result.success)
                for (auto it = result.typeCounts.begin(); it != result.typeCounts.end(); ++it)
                    t.details[it.key()] += it.value();
            t.status = ImportStatus::processing;
            t.progress = run->total >= 1 ? double(run->done) / double(run->total) : 0.0;
            t.current = run->done;
            t.total = run->total;
            t.failed += result.failed;
        });
    }
    if (_syncStarter)
        _syncStarter();
    else
        content::startDetached(ZoltSyncUtils::uploadImportData(), QStringLiteral("导入同步失败: "));
    run->ticker.reset();
    if (_currentTask && _currentTask->id == run->taskId && _currentTask->status == ImportStatus::cancelled)
        co_return;
    const base::DateTime now = base::DateTime::now(clock());
    publish(*run, [&](ImportTask &t) {
        t.status = ImportStatus::completed;
        t.progress = 1.0;
        t.current = run->done;
        t.total = run->total;
        t.elapsedMs = now.ms() - t.startTime.ms();
        t.endTime = now;
    });
}

} // namespace tavrio
