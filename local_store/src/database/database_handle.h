#pragma once

#include "base/db_executor.h"
#include "local_store/src/database/task_util.h"

#include <QString>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace local_store {

// Opening a space's file failed: the file is missing and cannot be made, is
// not a database, is damaged, or its creation or upgrade failed (rolled back).
class DatabaseOpenError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A job was sent to a handle after it was closed.
class DatabaseClosedError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One open space file: its executor thread and the versioned open that brings
// the schema to the current version before the first job runs.
class DatabaseHandle final
{
public:
    explicit DatabaseHandle(QString path);
    ~DatabaseHandle();
    DatabaseHandle(const DatabaseHandle &) = delete;
    DatabaseHandle &operator=(const DatabaseHandle &) = delete;

    const QString &path() const { return _executor->path(); }
    bool isOpen() const { return _opened && !_state->closed; }

    // Opens the file on its thread (create or upgrade in one exclusive
    // transaction); throws DatabaseOpenError and leaves the file as it was.
    QCoro::Task<void> open();

    // One job on the file's thread; a batch or a transaction is one job.
    // Inside a coroutine, build the job as a named local before co_await:
    // GCC 12 corrupts the captures of a lambda temporary in a co_await expression.
    template<typename F, typename R = std::invoke_result_t<F, SQLite::Database &>>
    QCoro::Task<R> run(F fn)
    {
        // Refused here, before the executor would open the file again.
        if (_state->closed)
            return failedTask<R>(std::make_exception_ptr(DatabaseClosedError("database is closed: " + _state->path)));
        return _executor->run(std::move(fn));
    }

    QCoro::Task<void> close();

    // The versioned open itself, usable without a handle (tests, tools).
    static std::unique_ptr<SQLite::Database> openVersioned(const QString &path);

private:
    struct State
    {
        std::string path;
        std::atomic<bool> closed{false};
    };
    std::shared_ptr<State> _state;
    std::unique_ptr<base::DbExecutor> _executor;
    bool _opened = false;
};

} // namespace local_store
