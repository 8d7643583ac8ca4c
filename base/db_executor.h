#pragma once

#include "base/background.h"

#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace SQLite {
class Database;
}

namespace base {

// Owns one SQLite file and the one thread that ever touches it. Each job runs
// there in submission order, one at a time; a multi-statement operation (a
// batch, a migration) is one job. The handle is opened lazily by the first job.
class DbExecutor final
{
public:
    using Opener = std::function<std::unique_ptr<SQLite::Database>(const QString &path)>;

    // The default opener creates the file when missing and turns on WAL.
    explicit DbExecutor(QString path, Opener opener = {});
    ~DbExecutor();
    DbExecutor(const DbExecutor &) = delete;
    DbExecutor &operator=(const DbExecutor &) = delete;

    const QString &path() const { return _path; }

    template<typename F, typename R = std::invoke_result_t<F, SQLite::Database &>>
    QCoro::Task<R> run(F fn)
    {
        return runInPool(&_pool, [this, fn = std::move(fn)]() mutable -> R { return fn(database()); });
    }

    // Runs the job on the handle's thread after the jobs before it and returns
    // once it has ended, rethrowing what it threw: for a destructor, which
    // cannot await, and may run as the application object goes.
    void runAndWait(const std::function<void(SQLite::Database &)> &job);

    // Closes the handle on its thread once the jobs before it are done; the
    // next job opens it again.
    QCoro::Task<void> close();

    static std::unique_ptr<SQLite::Database> openDefault(const QString &path);

private:
    SQLite::Database &database();

    QString _path;
    Opener _opener;
    QThreadPool _pool;
    std::unique_ptr<SQLite::Database> _db; // touched only on the pool's thread
};

} // namespace base
