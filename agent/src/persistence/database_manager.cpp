/*
 * Opens one device's SQLite file, brings its schema up to date and hands out the executor that
 * runs SQL on it. A manager is obtained per device id, initialized with a folder and then asked
 * for its database; once closed it stays closed. Its coroutines may outlast it, so each takes a
 * weak life token before waiting and checks it before touching members again. A process-wide
 * registry of these tokens lets others ask whether a manager still lives at an address.
 */
#include "agent/src/persistence/database_manager.h"

#include "agent/src/persistence/migrations/all_migrations.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/logger.h"
#include "base/sql/loose_values.h"
#include "base/sql/sql.h"

#include "base/instance_map.h"

#include <SQLiteCpp/Database.h>

#include <QDir>

#include <algorithm>
#include <map>
#include <mutex>

namespace agent {

namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("DatabaseManager"));
    return logger;
}

std::unique_ptr<SQLite::Database> openAgentFile(const QString &path)
{
    auto db = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Set before the switch to WAL, so that statement too waits up to five seconds for another
    // connection's lock.
    db->setBusyTimeout(5000);
    db->exec("PRAGMA journal_mode = WAL;");
    // SQLite keeps this setting per connection, not in the file, so every open must repeat it.
    db->exec("PRAGMA foreign_keys = ON;");
    return db;
}

// The managers alive, by address; never destroyed, as a store may be made
// during static destruction.
struct LiveManagers
{
    std::mutex lock;
    // The address serves only as a key and is never dereferenced.
    std::map<const DatabaseManager *, std::weak_ptr<const int>> all;
};

LiveManagers &liveManagers()
{
    static LiveManagers *live = new LiveManagers;
    return *live;
}

} // namespace

DatabaseManager::DatabaseManager(QString deviceId) : _deviceId(std::move(deviceId))
{
    LiveManagers &live = liveManagers();
    const std::lock_guard<std::mutex> guard(live.lock);
    // A manager made at a reused address registers its own new token, so tokens of the former one
    // stay expired.
    live.all[this] = _life;
}

DatabaseManager::~DatabaseManager()
{
    LiveManagers &live = liveManagers();
    const std::lock_guard<std::mutex> guard(live.lock);
    live.all.erase(this);
}

std::weak_ptr<const int> DatabaseManager::lifeAt(const DatabaseManager *manager)
{
    LiveManagers &live = liveManagers();
    const std::lock_guard<std::mutex> guard(live.lock);
    const auto it = live.all.find(manager);
    return it == live.all.end() ? std::weak_ptr<const int>() : it->second;
}

DatabaseManager &DatabaseManager::getInstance(const QString &deviceId)
{
    // The constructor is private, so the factory has to be a lambda inside this member.
    return base::InstanceMap<DatabaseManager>::get(deviceId, [&] { return new DatabaseManager(deviceId); });
}

void DatabaseManager::resetForTesting()
{
    base::InstanceMap<DatabaseManager>::reset();
}

QString DatabaseManager::path() const
{
    return _executor ? _executor->path() : QString();
}

base::DbExecutor &DatabaseManager::db()
{
    // Checked before the handle, so a closed manager reports that it is closed rather than not
    // initialized. The handle exists from the start of initialize(), so only isInitialized() tells
    // whether the migrations are through.
    if (_closed)
        throw StateError(QStringLiteral("数据库已关闭"));
    if (!_executor)
        throw StateError(
            QStringLiteral("DatabaseManager 未初始化，请先调用 initialize()。当前实例可能尚未执行初始化流程。"));
    return *_executor;
}

QCoro::Task<void> DatabaseManager::close()
{
    if (_closed)
        co_return;
    // Set before the wait, so db() refuses new work while queued jobs finish. A second close()
    // returns at once without waiting for the first.
    _closed = true;
    _initialized = false;
    if (!_executor)
        co_return;
    const std::weak_ptr<const int> life = _life;
    co_await _executor->close();
    if (!life.expired())
        _executor.reset();
}

QCoro::Task<void> DatabaseManager::initialize(QString folder)
{
    if (_initialized || _closed)
        co_return;
    // A failed earlier attempt left its handle; start over on a fresh one.
    _executor = std::make_unique<base::DbExecutor>(QDir(folder).filePath(QString::fromLatin1(kFileName)),
                                                   &openAgentFile);
    // The manager may go (a reset, the app ending) while its file answers.
    const std::weak_ptr<const int> life = _life;
    co_await _readDatabaseVersion();
    if (life.expired())
        co_return;
    co_await _runMigrations(life);
    // Skipped when a step throws, so initialize() can be called again and continues from the last
    // committed version.
    if (!life.expired())
        _initialized = true;
}

QCoro::Task<void> DatabaseManager::_readDatabaseVersion()
{
    auto job = [](SQLite::Database &db) -> int {
        const auto row = base::sql::queryFirst(db, QStringLiteral("PRAGMA user_version"));
        // A new file reports 0, as does a missing value, so every migration applies.
        return row ? int(base::sql::intOr(*row, QStringLiteral("user_version"), 0)) : 0;
    };
    const std::weak_ptr<const int> life = _life;
    const int version = co_await _executor->run(std::move(job));
    if (!life.expired())
        _currentVersion = version;
}

QCoro::Task<void> DatabaseManager::_runMigrations(std::weak_ptr<const int> life)
{
    log().info(QStringLiteral("当前数据库版本: ") % QString::number(_currentVersion) % QStringLiteral(", 目标版本: ")
               % QString::number(kTargetVersion));
    // A file at or above the target version is left as it is; nothing is downgraded.
    if (_currentVersion >= kTargetVersion)
        co_return;
    std::vector<const agentdb::Migration *> pending;
    for (const agentdb::Migration *m : agentdb::allMigrations()) {
        // A file at version 20 with target 23 gets 21, 22 and 23.
        if (m->version() > _currentVersion && m->version() <= kTargetVersion)
            pending.push_back(m);
    }
    // Each step builds on the schema left by the one before, so the order does not rely on how the
    // list is arranged.
    std::sort(pending.begin(), pending.end(), [](auto *a, auto *b) { return a->version() < b->version(); });
    for (const agentdb::Migration *m : pending) {
        const QString label = QStringLiteral("迁移到版本 ") % QString::number(m->version());
        log().info(label % QStringLiteral(" ..."));
        try {
            auto job = [m](SQLite::Database &db) {
                base::sql::transaction(db, base::sql::Begin::Immediate, [&] {
                    m->onUpgrade(db);
                    db.exec("PRAGMA user_version = " + std::to_string(m->version()));
                });
            };
            co_await _executor->run(std::move(job));
        } catch (const std::exception &e) {
            log().error(label % QStringLiteral(" 失败"), base::errorMessage(e));
            // Ends the loop, so no later migration runs on a schema that lacks this one; the
            // earlier ones stay committed.
            throw;
        }
        // The step is already committed in the file, and only the manager's own record of it is
        // dropped.
        if (life.expired())
            co_return;
        _currentVersion = m->version();
        log().info(label % QStringLiteral(" 完成"));
    }
}

} // namespace agent
