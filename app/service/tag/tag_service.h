#pragma once

#include "local_store/src/services/zolt_tag.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// The tags of a space: one row per name, carried by name in the tags texts of
// notes, tasks, document repositories and nodes.
class TagService
{
public:
    virtual ~TagService();

    // The service of the given space, or of the current one.
    static TagService &forSpace(const std::optional<QString> &spaceId = std::nullopt);

    // Creates the tag when no live tag has the name; a deleted one comes back under its uuid.
    virtual QCoro::Task<void> ensureTagExists(QString name) = 0;
    virtual QCoro::Task<local_store::ZoltTag> saveTag(local_store::ZoltTag tag) = 0;
    // Renames the tag and the name in every tagged row.
    virtual QCoro::Task<local_store::TagOperationResult> renameTag(QString oldName, QString newName) = 0;
    // Removes the name from every tagged row; answers the tag rows marked deleted.
    virtual QCoro::Task<int> deleteTag(QString name) = 0;
    virtual QCoro::Task<QList<local_store::ZoltTag>> queryAllTags() = 0;
    virtual QCoro::Task<QList<local_store::TagStatistics>> getAllTagStatistics(bool sortByUsage) = 0;
    // Names of tags that notes carry, or of every live tag when no note carries one.
    virtual QCoro::Task<QStringList> queryNoteTags() = 0;
    // Brings back deleted tags that saved rows name again.
    virtual QCoro::Task<void> syncTagsFromData(QStringList names) = 0;

protected:
    TagService() = default;
};

} // namespace tavrio
