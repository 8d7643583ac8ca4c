#pragma once

#include "base/db_executor.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>

namespace agent {

// Owns the agent database file of one device id: opens it, switches it to
// WAL, turns foreign keys on and brings the schema to the target version,
// each migration in its own write transaction. Every store reaches the file
// through the manager of its device id; all SQL runs on the file's thread.
class DatabaseManager final
{
public:
    static constexpr int kTargetVersion = 23;
    static constexpr const char *kFileName = "dodaverod.db";

    static DatabaseManager &getInstance(const QString &deviceId);
    // Forgets every manager (their files stay as they are).
    static void resetForTesting();

    ~DatabaseManager();
    DatabaseManager(const DatabaseManager &) = delete;
    DatabaseManager &operator=(const DatabaseManager &) = delete;

    QCoro::Task<void> initialize(QString folder);
    // Ends the file for good (its space is deleted): the jobs queued finish,
    // the handle closes, and every later call fails with a state error, so
    // nothing opens the file again in a folder that goes.
    QCoro::Task<void> close();
    bool isClosed() const { return _closed; }

    bool isInitialized() const { return _initialized; }
    int currentVersion() const { return _currentVersion; }
    const QString &deviceId() const { return _deviceId; }
    QString path() const;

    // The open database; a state error when none is open.
    base::DbExecutor &db();
    bool hasHandle() const { return _executor != nullptr; }
    // Expires when the manager goes: what holds it weakly (a store) can tell.
    std::weak_ptr<const int> life() const { return _life; }
    // The life of the manager at this address, found without touching it: an
    // expired one when no manager lives there (a reference kept past its end).
    static std::weak_ptr<const int> lifeAt(const DatabaseManager *manager);

private:
    explicit DatabaseManager(QString deviceId);
    QCoro::Task<void> _readDatabaseVersion();
    QCoro::Task<void> _runMigrations(std::weak_ptr<const int> life);

    QString _deviceId;
    std::unique_ptr<base::DbExecutor> _executor;
    bool _initialized = false;
    bool _closed = false;
    int _currentVersion = 0;
    std::shared_ptr<const int> _life = std::make_shared<const int>(0);
};

} // namespace agent
