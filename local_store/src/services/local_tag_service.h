#pragma once

#include "local_store/src/services/zolt_tag.h"

#include "base/async_mutex.h"

#include <qcoro/qcorotask.h>

#include <QList>

namespace SQLite {
class Database;
}

namespace local_store {

// A tag relation carried from elsewhere: the tag by its name (the uuid may
// differ here) and the row it tags.
struct TagRelationEntry
{
    QString tagUuid;
    QString tagName;
    QString targetType;
    QString targetId;
};

// Owns zolt_tag and zolt_tag_relation of one space file. Writes that decide by
// name run one at a time (tag lock), and so do relation writes (relation lock).
class LocalTagService final
{
public:
    static LocalTagService &getInstance(const QString &databasePath);
    static void resetForTesting();

    QCoro::Task<std::optional<ZoltTag>> getTagByName(QString name);
    // The live tag of that name, else the deleted row that still holds it.
    QCoro::Task<std::optional<ZoltTag>> getTagByNameIncludingDeleted(QString name);
    QCoro::Task<ZoltTag> saveTag(ZoltTag tag);
    QCoro::Task<void> addTagRelation(QString tagUuid, QString targetType, QString targetId);
    QCoro::Task<void> removeAllTagsByTarget(QString targetType, QString targetId);
    QCoro::Task<void> refreshTagsForTarget(QStringList names, QString targetType, QString targetId);
    QCoro::Task<void> removeAllRelationsByTagUuid(QString tagUuid);
    QCoro::Task<int> deleteTag(QString name);
    QCoro::Task<TagOperationResult> renameTag(QString oldName, QString newName);
    // table: one of zolt_note, zolt_task, zolt_doc_repository, zolt_doc_node;
    // any other name is refused with std::invalid_argument.
    QCoro::Task<QList<base::RowMap>> batchUpdateEntityTags(QString table, bool isRemove, QString tagName,
                                                     std::optional<QString> newTagName = std::nullopt);
    QCoro::Task<QList<ZoltTag>> queryAllTags();
    QCoro::Task<QList<TagStatistics>> getAllTagStatistics(bool sortByUsage);
    // Tag rows from another device or an archive; a row whose name another
    // uuid holds here becomes one tag with it.
    QCoro::Task<void> batchInsertTags(QList<ZoltTag> tags);
    // Links each live target to the live tag of the entry's name (else of its
    // uuid); entries whose tag or target is not here are left out. Gives the
    // relations that are live now.
    QCoro::Task<int> importTagRelations(QList<TagRelationEntry> entries);

    static QStringList parseTags(const QString &tags);
    static QString serializeTags(const QStringList &names);
    static std::optional<QString> updateTagsField(const std::optional<QString> &tags,
                                                  const std::optional<QString> &newName,
                                                  const std::optional<QString> &oldName,
                                                  const std::optional<QString> &removeName);
    // Splits on "," and drops empty pieces, the form entity repositories hand over.
    static QStringList splitTagsText(const std::optional<QString> &tags);

    const QString &path() const { return _path; }

private:
    explicit LocalTagService(QString path);
    QCoro::Task<ZoltTag> saveTagLocked(ZoltTag tag);

    QString _path;
    base::AsyncMutex _tagLock;
    base::AsyncMutex _relationLock;
};

} // namespace local_store
