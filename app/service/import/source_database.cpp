#include "app/service/import/source_database.h"

#include "app/service/import/import_kinds.h"
#include "base/error.h"
#include "base/sql/schema.h"
#include "base/sql/sql.h"
#include "local_store/src/database/database_handle.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>

#include <QFileInfo>
#include <QUrl>

namespace tavrio {

SourceDatabase::SourceDatabase(QString path) : _path(std::move(path)) {}

SourceDatabase::~SourceDatabase()
{
    // The handle (and a temporary copy's) closes on its own thread before the copy goes.
    _executor.reset();
}

std::unique_ptr<SQLite::Database> SourceDatabase::openOnThread(const QString &path)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=ro"));
    auto db = std::make_unique<SQLite::Database>(url.toString(QUrl::FullyEncoded).toStdString(),
                                                 SQLite::OPEN_READONLY | SQLite::OPEN_URI);
    db->setBusyTimeout(5000);
    const int stored = db->execAndGet("PRAGMA user_version").getInt();
    const int target = local_store::LocalDatabase::databaseVersion();
    if (stored <= 0 || stored >= target)
        return db;
    // An older installation's file: the migrations run on a copy, never on it.
    const QString copy = _copyDir->filePath(QStringLiteral("source.db"));
    QString literal = copy;
    literal.replace(u'\'', QStringLiteral("''"));
    db->exec(QString(QStringLiteral("VACUUM INTO '") + literal + u'\'').toStdString());
    db.reset();
    return local_store::DatabaseHandle::openVersioned(copy);
}

QCoro::Task<std::shared_ptr<SourceDatabase>> SourceDatabase::open(QString path)
{
    if (!QFileInfo(path).isFile())
        throw base::Error(QStringLiteral("数据库不存在: ") + path);
    std::shared_ptr<SourceDatabase> source(new SourceDatabase(path));
    source->_copyDir = std::make_unique<QTemporaryDir>();
    SourceDatabase *raw = source.get();
    source->_executor = std::make_unique<base::DbExecutor>(path, [raw](const QString &p) { return raw->openOnThread(p); });
    try {
        auto probe = [](SQLite::Database &db) { return db.execAndGet("SELECT count(*) FROM sqlite_master").getInt(); };
        co_await source->run(probe);
    } catch (const std::exception &e) {
        throw base::Error(QStringLiteral("无法读取数据库 ") + path + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    co_return source;
}

QCoro::Task<bool> SourceDatabase::hasTable(QString table)
{
    auto job = [table](SQLite::Database &db) { return base::sql::tableExists(db, table); };
    co_return co_await run(job);
}

QCoro::Task<qint64> SourceDatabase::count(QString table, QString where, base::SqlValue arg)
{
    auto job = [table, where, arg](SQLite::Database &db) -> qint64 {
        QString text = QStringLiteral("SELECT COUNT(*) as count FROM ") + base::sql::quoted(table);
        if (!where.isEmpty())
            text += QStringLiteral(" WHERE ") + where;
        const auto row = base::sql::queryFirst(db, text, base::isNull(arg) ? base::sql::Args{} : base::sql::Args{arg});
        return row ? row->optInt(QStringLiteral("count")).value_or(0) : 0;
    };
    try {
        co_return co_await run(job);
    } catch (const std::exception &) {
        co_return 0; // a missing table or column counts nothing
    }
}

QCoro::Task<QList<base::RowMap>> SourceDatabase::rows(QString table, std::optional<qint64> userId)
{
    if (!co_await hasTable(table))
        co_return {};
    auto job = [table, userId](SQLite::Database &db) {
        QString text = QStringLiteral("SELECT * FROM ") + base::sql::quoted(table);
        if (userId)
            return base::sql::query(db, text + QStringLiteral(" WHERE userId = ?"), {*userId});
        return base::sql::query(db, text);
    };
    co_return co_await run(job);
}

} // namespace tavrio

namespace tavrio {

QCoro::Task<QMap<ZoltbakDataType, qint64>> SourceDatabase::countKinds(std::optional<qint64> userId, bool liveNotesOnly)
{
    std::vector<std::pair<ZoltbakDataType, QCoro::Task<qint64>>> started;
    for (const auto &kind : importKinds()) {
        QString where;
        base::SqlValue arg;
        if (userId) {
            where = QStringLiteral("userId = ?");
            arg = *userId;
        } else if (liveNotesOnly && kind.type == ZoltbakDataType::note) {
            where = QStringLiteral("deleted = 0");
        }
        started.emplace_back(kind.type, count(kind.table, where, arg));
    }
    QMap<ZoltbakDataType, qint64> counts;
    for (auto &[type, task] : started)
        counts.insert(type, co_await std::move(task));
    co_return counts;
}

} // namespace tavrio
