#pragma once

#include "app/service/import/import_source.h"
#include "app/service/import/import_task.h"

#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace base {
class Clock;
}

namespace tavrio {

class BaseImporter;
class ImportTimers;

// Runs a batch import of several sources into the current space, one source
// after the other, and publishes its state as a new ImportTask on every change.
class DataImportCoordinator final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataImportCoordinator)

public:
    using ImporterFactory = std::function<std::unique_ptr<BaseImporter>(const ImportSourcePtr &source)>;

    static inline const QString kAlreadyRunning = QStringLiteral("已有导入任务正在进行，请等待其完成");

    static DataImportCoordinator &instance();
    static void resetForTesting();

    // The last published task, null before the first batch.
    std::shared_ptr<const ImportTask> currentTask() const { return _currentTask; }
    bool isRunning() const { return _running; }

    // Publishes the new task and starts its run without waiting for it.
    // Throws base::Error (kAlreadyRunning) while another batch runs: two runs
    // would write over each other's task.
    QCoro::Task<QString> startBatchImport(QList<ImportSourcePtr> sources);

    // "import_" and the current time in milliseconds.
    QString generateTaskId() const;

    void setClockForTesting(base::Clock *clock) { _clock = clock; }
    void setTimersForTesting(ImportTimers *timers) { _timers = timers; }
    void setImporterFactoryForTesting(ImporterFactory factory) { _importerFactory = std::move(factory); }
    // What starts the import synchronisation of the current space once all sources are done.
    void setSyncStarterForTesting(std::function<void()> starter) { _syncStarter = std::move(starter); }

Q_SIGNALS:
    void currentTaskChanged();

private:
    struct Run;

    DataImportCoordinator();
    const base::Clock &clock() const;
    ImportTimers &timers() const;
    std::unique_ptr<BaseImporter> makeImporter(const ImportSourcePtr &source) const;
    QCoro::Task<void> execute(std::shared_ptr<Run> run);
    QCoro::Task<void> executeSources(std::shared_ptr<Run> run);
    // Applies the change to a copy of the run's task and publishes it; skipped
    // when the current task is not the run's.
    void publish(const Run &run, const std::function<void(ImportTask &)> &change);
    void attachCallbacks(BaseImporter &importer, const std::shared_ptr<Run> &run);
    qint64 elapsedSince(const base::DateTime &start) const;

    std::shared_ptr<const ImportTask> _currentTask;
    bool _running = false;
    quint64 _generation = 0;
    base::Clock *_clock = nullptr;
    ImportTimers *_timers = nullptr;
    ImporterFactory _importerFactory;
    std::function<void()> _syncStarter;
};

} // namespace tavrio
