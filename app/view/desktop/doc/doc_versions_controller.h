#pragma once

#include "cloud_client/src/protocol/doc_records.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrio {

// The saved versions of one document: those a save here replaced, and those another
// device's version replaced, as the notices name them. Restoring one writes it as the
// document's content, the current one going among the versions as any save's does; an
// open editor takes it as it takes another writer's version.
class DocVersionsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocVersionsController)

public:
    using Version = cloud_client::DuvuZirNodeContent;

    DocVersionsController(QString spaceId, QString nodeId, QObject *parent = nullptr);
    ~DocVersionsController() override;

    const QString &nodeId() const { return _nodeId; }
    // Newest first; a version's create time is when it was stored.
    const QList<Version> &versions() const { return _versions; }
    bool isLoading() const { return _loading; }
    bool isRestoring() const { return _restoring; }

    QCoro::Task<void> load();
    // False when the version is not among them or the write failed.
    QCoro::Task<bool> restore(QString versionUuid);

    // The version's text as the list and the preview show it.
    static QString textOf(const Version &version);

signals:
    void changed();

private:
    QString _spaceId;
    QString _nodeId;
    QList<Version> _versions;
    bool _loading = false;
    bool _restoring = false;
};

} // namespace tavrio
