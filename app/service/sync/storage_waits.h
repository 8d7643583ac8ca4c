#pragma once

#include "backup/src/service/storage/storage_activity.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tavrio {

// What each space's storage is being asked right now. A slow storage says
// nothing otherwise: an edit may take minutes to arrive with the status bar
// idle all along.
class StorageWaits final : public QObject, private backup::StorageActivity::Watcher
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StorageWaits)

public:
    struct Wait
    {
        // A send, else a read.
        bool sending = false;
        // The object, as the reasons name it ("设备 aaaaaaaa 的 msg.lock").
        QString object;
        // Steady milliseconds (QDeadlineTimer's clock) since when it waits.
        qint64 startedMs = 0;
        // Requests of the space on their way, this one among them.
        int count = 0;
    };

    StorageWaits();
    ~StorageWaits() override;

    static StorageWaits &instance();

    // The request of the space on its way the longest, if any.
    std::optional<Wait> oldest(const QString &spaceId) const;

Q_SIGNALS:
    void changed(const QString &spaceId);

private:
    void requestBegan(const backup::StorageActivity::Request &request) override;
    void requestEnded(const backup::StorageActivity::Request &request, bool failed) override;

    QHash<QString, QList<backup::StorageActivity::Request>> _open;
};

} // namespace tavrio
