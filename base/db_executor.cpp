#include "base/db_executor.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFileInfo>

namespace base {

DbExecutor::DbExecutor(QString path, Opener opener)
    : _path(std::move(path)), _opener(opener ? std::move(opener) : Opener(&DbExecutor::openDefault))
{
    _pool.setMaxThreadCount(1);
    _pool.setExpiryTimeout(-1); // keep the one thread for the life of the executor
}

DbExecutor::~DbExecutor()
{
    _pool.waitForDone();
    // The handle must die on the thread that used it.
    _pool.start([this] { _db.reset(); });
    _pool.waitForDone();
}

std::unique_ptr<SQLite::Database> DbExecutor::openDefault(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto db = std::make_unique<SQLite::Database>(path.toStdString(),
                                                 SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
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

QCoro::Task<void> DbExecutor::close()
{
    co_await runInPool(&_pool, [this] { _db.reset(); });
}

} // namespace base
