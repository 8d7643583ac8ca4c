#pragma once

#include "cloud_client/src/protocol/doc_records.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

class DocServiceImpl;

// Creates a group (a "folder") at the end of a repository's groups.
class CreateGroupController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateGroupController)

public:
    CreateGroupController(QList<cloud_client::DuvuZirGroup> groups, std::optional<QString> repoUuid,
                          QString spaceId = {}, QObject *parent = nullptr);

    QString name;

    // The largest of the groups' orderIndex (else local row id, else 0) plus 1; 0 with none.
    static qint64 nextOrderIndex(const QList<cloud_client::DuvuZirGroup> &groups);
    // True once stored; with no groups known it asks the repository's first.
    QCoro::Task<bool> createGroup();

private:
    DocServiceImpl &docService();

    QList<cloud_client::DuvuZirGroup> _groups;
    std::optional<QString> _repoUuid;
    QString _spaceId;
};

} // namespace tavrio
