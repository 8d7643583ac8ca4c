#pragma once

#include "app/entity/backup_data_row.h"
#include "app/service/archive/zip_data_stats.h"
#include "app/service/archive/zip_manifest.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrio {

struct ArchiveKind;
class ReceivedTagTargets;
class SpaceArchiveReader;

struct ZipImportConfig
{
    std::function<void(double fraction, const QString &text)> onProgress;
    std::function<bool()> isCancelled;
};

// An entry or record the import left out, and why.
struct ZipImportSkip
{
    QString item;
    QString reason;
    bool operator==(const ZipImportSkip &) const = default;
};

struct ZipImportResult
{
    bool isSuccess = false;
    std::optional<QString> errorMessage;
    // Entries written, as the manifest counts them.
    ZipDataStats stats;
    // What the dialog names: notes, tasks, documents, link sets and links, files written.
    ZipDataStats items;
    QList<ZipImportSkip> skipped;

    static ZipImportResult success(const ZipDataStats &stats, const ZipDataStats &items = {},
                                   QList<ZipImportSkip> skipped = {})
    {
        return {true, {}, stats, items, std::move(skipped)};
    }
    static ZipImportResult failure(const QString &message) { return {false, message, {}, {}, {}}; }
};

// What the confirm step shows of an archive: its manifest, and what the
// import would write counted as its result counts it (items, not entries).
struct ZipArchivePreview
{
    ZipManifest manifest;
    ZipDataStats items;
};

struct _ZipValidationResult
{
    bool isValid = true;
    std::optional<QString> errorMessage;
};

// Merges a space archive into the current space. The archive's central
// directory is judged before anything is written; entries are then inflated
// one at a time and merged in batches.
class ZipImportService final
{
public:
    // Hands one kind's rows to synchronisation; the backup bridge of the
    // current space unless a test records them.
    using HandOver = std::function<QCoro::Task<void>(QString spaceId, QList<BackupDataRow> rows)>;

    static ZipImportService &instance();
    static void setHandOverForTesting(HandOver handOver);

    // Never throws.
    QCoro::Task<ZipImportResult> importFromZip(QString zipPath, ZipImportConfig config);
    // Null when the archive breaks a rule or has no readable manifest.
    QCoro::Task<std::optional<ZipManifest>> readManifest(QString zipPath);
    // The manifest and the archive's items; null as readManifest.
    QCoro::Task<std::optional<ZipArchivePreview>> readPreview(QString zipPath);

    static constexpr qint64 kMaxFileSize = 104857600;
    static constexpr int kBatchSize = 500;

private:
    static _ZipValidationResult _validateZipFile(const QString &path);
    static std::optional<ZipManifest> _readManifest(const SpaceArchiveReader &archive);
    static bool _checkCancelled(const ZipImportConfig &config);
    // The items of the sections the manifest lets the import run, from the
    // entry names alone: notes, tasks, documents, link sets and links, and
    // files whose bytes the archive holds.
    static ZipDataStats _countItems(const SpaceArchiveReader &archive, const ZipManifest &manifest);
    // What one section wrote and left out.
    struct SectionOutcome
    {
        qint64 entries = 0;
        qint64 items = 0;
        QList<ZipImportSkip> skipped;
    };
    // Collects the written rows that tags name into `tagTargets`.
    QCoro::Task<SectionOutcome> _importKinds(const SpaceArchiveReader &archive, int section,
                                             const ZipImportConfig &config, ReceivedTagTargets &tagTargets);
    QCoro::Task<SectionOutcome> _importFiles(const SpaceArchiveReader &archive);
};

} // namespace tavrio
