#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/json_util.h"
#include "local_store/src/models/zolt_file_info.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrio {

// One reference a scan found: the content of a note, a document content, a
// task item's note or a task item's file row names a file uuid.
struct FileReferenceInfo
{
    QString fileUuid;
    ZoltbakDataType sourceType = ZoltbakDataType::note;
    QString sourceUuid;
    std::optional<QString> sourceName;
    // The table row it was read from, shared by every uuid of that row;
    // none for references read back from the cache.
    std::shared_ptr<const base::Json> details;

    base::Json toJson() const;
    QString toString() const;
};

// A reference as the cache keeps it: no row, only who refers.
struct FileReferenceSource
{
    QString sourceUuid;
    std::optional<QString> sourceName;
    QString sourceType;

    base::Json toJson() const;
    // Missing texts read as empty; throws on a value that is not an object.
    static FileReferenceSource fromJson(const base::Json &object);
};

// File uuid -> its references, in the order the uuids were first found.
class FileReferenceMap final
{
public:
    void append(FileReferenceInfo info);
    // Uuids new to this map go after the ones it has; references of a known
    // uuid are added to its list.
    void join(FileReferenceMap other);

    bool contains(const QString &fileUuid) const { return _references.contains(fileUuid); }
    QList<FileReferenceInfo> referencesOf(const QString &fileUuid) const { return _references.value(fileUuid); }
    const QStringList &fileUuids() const { return _order; }
    qsizetype size() const { return _order.size(); }
    bool isEmpty() const { return _order.isEmpty(); }

private:
    QStringList _order;
    QHash<QString, QList<FileReferenceInfo>> _references;
};

struct FileReferenceScanResult
{
    FileReferenceMap referenceMap;
    QList<local_store::ZoltFileInfo> unreferencedFiles;
};

// The usage figures of the last full scan, as the cache tells them.
struct CachedSpaceUsage
{
    qint64 usedSpace = 0;
    int totalFileCount = 0;
    int referencedFileCount = 0;
    int unreferencedFileCount = 0;
    // Local time of the scan's end; none when the cache holds no readable time.
    std::optional<QDateTime> lastScanTime;
};

} // namespace tavrio
