#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/db_executor.h"
#include "base/sql/row_map.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace tavrio {

// A database file another user or space owns, read for an import. It is opened
// read-only with a handle of its own, never through the shared handles that
// create and migrate files; a file of an older schema is migrated as a
// temporary copy, so the source stays byte for byte as it was.
class SourceDatabase final
{
public:
    // Throws base::Error when the file is missing or cannot be read as a database.
    static QCoro::Task<std::shared_ptr<SourceDatabase>> open(QString path);
    ~SourceDatabase();

    const QString &path() const { return _path; }

    // COUNT(*) of a table, optionally filtered; 0 for a missing table or column.
    QCoro::Task<qint64> count(QString table, QString where = {}, base::SqlValue arg = {});
    // Every row of a table, optionally filtered by userId; empty for a missing table.
    QCoro::Task<QList<base::RowMap>> rows(QString table, std::optional<qint64> userId = std::nullopt);
    QCoro::Task<bool> hasTable(QString table);
    // The rows of every imported kind, of one user or of all; soft-deleted
    // notes only count when liveNotesOnly is false. The counts run together.
    QCoro::Task<QMap<ZoltbakDataType, qint64>> countKinds(std::optional<qint64> userId, bool liveNotesOnly);

    template<typename F, typename R = std::invoke_result_t<F, SQLite::Database &>>
    QCoro::Task<R> run(F fn)
    {
        return _executor->run(std::move(fn));
    }

private:
    explicit SourceDatabase(QString path);
    std::unique_ptr<SQLite::Database> openOnThread(const QString &path);

    QString _path;
    std::unique_ptr<QTemporaryDir> _copyDir;
    std::unique_ptr<base::DbExecutor> _executor;
};

} // namespace tavrio
