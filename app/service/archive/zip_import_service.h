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
    QList<ZipImportSkip> skipped;

    static ZipImportResult success(const ZipDataStats &stats, QList<ZipImportSkip> skipped = {})
    {
        return {true, {}, stats, std::move(skipped)};
    }
    static ZipImportResult failure(const QString &message) { return {false, message, {}, {}}; }
};

// The chosen archive's manifest, or why it cannot be imported.
struct ZipArchivePreview
{
    std::optional<ZipManifest> manifest;
    // When there is no manifest: the reason in Chinese, naming the entry it is about.
    QString error;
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
    // As readManifest, with the reason when there is no manifest: the rule the
    // archive breaks, the fault of its manifest, or kNoManifest.
    QCoro::Task<ZipArchivePreview> readPreview(QString zipPath);

    static inline const QString kNoManifest = QStringLiteral("无法读取ZIP文件清单，请确认文件格式正确");

    static constexpr qint64 kMaxFileSize = 104857600;
    static constexpr int kBatchSize = 500;

private:
    static _ZipValidationResult _validateZipFile(const QString &path);
    // Null when the archive has no manifest or it cannot be read; then `why`,
    // when given, says what is wrong with it.
    static std::optional<ZipManifest> _readManifest(const SpaceArchiveReader &archive, QString *why = nullptr);
    static bool _checkCancelled(const ZipImportConfig &config);
    // What one section wrote and left out.
    struct SectionOutcome
    {
        qint64 entries = 0;
        QList<ZipImportSkip> skipped;
    };
    // Collects the written rows that tags name into `tagTargets`.
    QCoro::Task<SectionOutcome> _importKinds(const SpaceArchiveReader &archive, int section,
                                             const ZipImportConfig &config, ReceivedTagTargets &tagTargets);
    QCoro::Task<SectionOutcome> _importFiles(const SpaceArchiveReader &archive);
};

} // namespace tavrio
