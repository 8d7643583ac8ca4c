#pragma once

#include "app/service/archive/zip_data_stats.h"
#include "app/service/import/data_stats.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrio {

class SpaceArchiveWriter;

struct ZipExportConfig
{
    bool includeNotes = true;
    bool includeTasks = true;
    bool includeDocs = true;
    bool includeLinks = true;
    bool includeProjects = true;
    bool includeTags = true;
    bool includeFiles = true;
    std::function<void(double fraction, const QString &text)> onProgress;
    std::function<bool()> isCancelled;
};

struct ZipExportResult
{
    bool isSuccess = false;
    std::optional<QString> filePath;
    std::optional<QString> errorMessage;
    // Entries written, as the manifest counts them.
    ZipDataStats stats;
    // Records left out while writing, with why.
    QStringList skipped;

    static ZipExportResult success(const QString &path, const ZipDataStats &stats, QStringList skipped = {})
    {
        return {true, path, {}, stats, std::move(skipped)};
    }
    static ZipExportResult failure(const QString &message) { return {false, {}, message, {}, {}}; }
};

// Writes the current space into a space archive. Every row is read, a page at
// a time; the archive goes to a temporary file beside the target, which is
// replaced only once the archive is complete.
class ZipExportService final
{
public:
    static ZipExportService &instance();

    // Never throws.
    QCoro::Task<ZipExportResult> exportToZip(QString outputPath, ZipExportConfig config);
    // Never throws; a count that cannot be read stays 0.
    QCoro::Task<DataStats> getDataStats();
    QString getDefaultFileName() const;

    // Above this an archive cannot be imported again.
    static constexpr qint64 kImportLimit = 104857600;

private:
    static bool _checkCancelled(const ZipExportConfig &config);
    QCoro::Task<ZipDataStats> _exportRows(SpaceArchiveWriter &zip, int section, QString failure);
    QCoro::Task<ZipDataStats> _exportProjects(SpaceArchiveWriter &zip);
    QCoro::Task<ZipDataStats> _exportTags(SpaceArchiveWriter &zip);
    // Files whose bytes this device lacks (synced, not downloaded yet) are
    // fetched from the space's storage first; one still without its bytes is
    // left out, its line added to `skipped`, so the archive holds every file
    // it counts.
    QCoro::Task<ZipDataStats> _exportFiles(SpaceArchiveWriter &zip, QStringList &skipped);
};

} // namespace tavrio
