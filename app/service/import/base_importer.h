#pragma once

#include "app/service/import/import_result.h"
#include "app/service/import/import_task.h"
#include "app/service/sync/zoltbak_data_type.h"
#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace tavrio {

struct ImportKind;
class SourceDatabase;

// One source's importer. The coordinator sets the callbacks, awaits prepare()
// (which may throw and so fail the batch), then import(), which never throws.
class BaseImporter
{
public:
    virtual ~BaseImporter();

    std::function<void(double progress, const QString &message)> onProgress;
    std::function<void(ImportLogLevel level, const QString &message)> onLog;
    std::function<void(qint64 total)> onTotalChanged;

    virtual QCoro::Task<void> prepare() = 0;
    virtual QCoro::Task<ImportResult> import() = 0;

protected:
    void log(ImportLogLevel level, const QString &message) const;
    void updateProgress(const QString &message, double progress) const;
    void updateTotal(qint64 total) const;

    // Merges one kind's rows into a space, newest version winning, and hands
    // them to its backup bridge.
    static QCoro::Task<void> writeRows(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows,
                                       bool endedHoursOnly = true);
    struct SourceRows
    {
        std::vector<base::Json> rows;
        // Rows the entity cannot read (a missing required value): counted failed.
        qint64 unreadable = 0;
    };
    // One kind's rows of a source database in the entity's JSON form,
    // soft-deleted rows included; of one user when userId is given. One bad
    // row is logged and left out, so it cannot fail the rows around it.
    QCoro::Task<SourceRows> readRows(SourceDatabase &db, const ImportKind &kind, std::optional<qint64> userId) const;
    // Writes the rows into the current space and logs the kind's success or
    // failure line: (rows, 0) or (0, rows).
    QCoro::Task<StepResult> importKindRows(const ImportKind &kind, std::vector<base::Json> rows);

    // Copies a file the import brings from outside a space into that space's
    // assets, the only files its uploads send, as the asset named `name` of
    // `uuid` (the source's own name when `name` cannot name a file). Gives
    // the copy's path; the file there is replaced in one step.
    static QCoro::Task<QString> copyIntoAssets(QString spaceId, QString uuid, QString name, QString source);
    // The same for a file the space holds a record of, which is then pointed
    // at the copy; the path stays this device's own, so nothing is sent.
    static QCoro::Task<QString> adoptFile(QString spaceId, QString uuid, QString source);
};

} // namespace tavrio
