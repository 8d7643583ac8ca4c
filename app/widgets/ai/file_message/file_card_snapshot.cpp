/*
 * Keeps one snapshot per file id in a process-wide table that is created on first use. Readers get
 * a copy, so a changed state must be written back, and writing replaces the earlier entry for that
 * id.
 */
#include "app/widgets/ai/file_message/file_card_snapshot.h"

#include <QHash>

namespace tavrio {

namespace {

QHash<QString, FileCardSnapshot> &table()
{
    static QHash<QString, FileCardSnapshot> snapshots;
    return snapshots;
}

} // namespace

std::optional<FileCardSnapshot> FileCardSnapshots::find(const QString &fileId)
{
    const auto it = table().constFind(fileId);
    if (it == table().constEnd())
        return std::nullopt;
    return *it;
}

void FileCardSnapshots::write(const QString &fileId, const FileCardSnapshot &snapshot)
{
    table().insert(fileId, snapshot);
}

FileCardSnapshotHub &FileCardSnapshotHub::instance()
{
    static FileCardSnapshotHub hub;
    return hub;
}

void FileCardSnapshots::resetForTesting()
{
    table().clear();
}

} // namespace tavrio
