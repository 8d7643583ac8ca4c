#include "base/db_executor.h"

#include <SQLiteCpp/Database.h>

#include "base/pending_work.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <mutex>
#include <set>

namespace base {

namespace {

// The executors alive now, for the exit's drain; never destroyed, as an
// executor may go during static destruction.
struct LiveExecutors
{
    std::mutex lock;
    std::set<DbExecutor *> all;
};

LiveExecutors &live()
{
    static LiveExecutors *l = new LiveExecutors;
    return *l;
}

} // namespace

DbExecutor::DbExecutor(QString path, Opener opener)
    : _path(std::move(path)), _opener(opener ? std::move(opener) : Opener(&DbExecutor::openDefault))
{
    _pool.setMaxThreadCount(1);
    _pool.setExpiryTimeout(-1); // keep the one thread for the life of the executor
    // The exit waits for queued jobs: a write still in the queue is not lost.
    static const bool probing = [] {
        PendingWork::addProbe([] {
            QStringList busy;
            auto &l = live();
            std::lock_guard guard(l.lock);
            for (DbExecutor *executor : l.all) {
                // The one thread is active from a job's start to the end of the queue.
                if (executor->_pool.activeThreadCount() > 0)
                    busy << QStringLiteral("database ") + executor->_path;
            }
            return busy;
        });
        return true;
    }();
    Q_UNUSED(probing);
    auto &l = live();
    std::lock_guard guard(l.lock);
    l.all.insert(this);
}

DbExecutor::~DbExecutor()
{
    {
        auto &l = live();
        std::lock_guard guard(l.lock);
        l.all.erase(this);
    }
    _pool.waitForDone();
    // The handle must die on the thread that used it.
    _pool.start([this] { _db.reset(); });
    _pool.waitForDone();
}

std::unique_ptr<SQLite::Database> DbExecutor::openDefault(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto db = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db->exec("PRAGMA journal_mode=WAL");
    db->setBusyTimeout(5000);
    return db;
}

SQLite::Database &DbExecutor::database()
{
    if (!_db)
        _db = _opener(_path);
    return *_db;
}

void DbExecutor::runAndWait(const std::function<void(SQLite::Database &)> &job)
{
    std::exception_ptr failure;
    _pool.start([this, &job, &failure] {
        try {
            job(database());
        } catch (...) {
            failure = std::current_exception();
        }
    });
    _pool.waitForDone();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> DbExecutor::close()
{
    co_await runInPool(&_pool, [this] { _db.reset(); });
}

} // namespace base
