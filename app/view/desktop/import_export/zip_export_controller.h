#pragma once

#include "app/service/archive/zip_export_service.h"
#include "app/service/import/data_stats.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrio {

// One data type of the export dialog, in the order cards, chips and result lines use.
struct ZipExportType
{
    const char *label;
    const char *glyph;
    qint64 DataStats::*count;
    bool ZipExportConfig::*include;
};
const std::array<ZipExportType, 5> &zipExportTypes();

// The ZIP export dialog's state: chosen types, the run and its result.
class ZipExportController final : public QObject
{
    Q_OBJECT

public:
    explicit ZipExportController(QObject *parent = nullptr);

    // The include flags as the service takes them (callbacks left empty).
    ZipExportConfig flags;
    bool exporting = false;
    double progress = 0;
    QString message;
    bool complete = false;
    std::optional<ZipExportResult> result;
    std::optional<DataStats> statistics;
    bool cancelRequested = false;

    QCoro::Task<void> loadDataStats();
    void toggle(int type, bool on);
    qint64 countOf(int type) const;
    bool isIncluded(int type) const { return flags.*(zipExportTypes()[size_t(type)].include); }
    // Some type is ticked and holds rows.
    bool canExport() const;
    QCoro::Task<void> selectPathAndExport(QWidget *parent);
    QCoro::Task<void> startExport(QString outputPath);
    void cancelExport();
    // The written archive is larger than the import takes.
    bool resultTooLargeToImport() const;

Q_SIGNALS:
    void changed();
};

} // namespace tavrio
