#pragma once

#include "app/service/employee_chat/chat_controller_base.h"
#include "app/service/employee_chat/pending_file_list.h"

#include "base/error.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

class QWidget;

namespace agent {
class FileAccessRoots;
}

namespace tavrio {

// Thrown by a send while the session has no agent yet: nothing was sent and
// nothing dropped, so the composer gives the text back.
class SessionNotReadyError : public base::Error
{
public:
    using base::Error::Error;
};

// The desktop chat with one AI employee: the base's session, grouping and
// sending, plus the local files picked for the next message, which go out as
// file messages before the typed text.
class ChatViewController : public ChatControllerBase
{
    Q_OBJECT

public:
    static constexpr int kMaxPendingFiles = PendingFileList::kMaxFiles;
    static constexpr qint64 kMaxPendingFileBytes = PendingFileList::kMaxFileBytes;
    static inline const QString kSessionLoading = QStringLiteral("会话加载中，请稍后再发送");

    ChatViewController(QString employeeId, QString sessionId, AIDeviceClient *client = nullptr,
                       SyncTimers *timers = nullptr, QObject *parent = nullptr);
    ~ChatViewController() override;

    // A copy; later changes do not show in it.
    QList<QVariantMap> pendingFiles() const { return _pendingFiles.files(); }
    int pendingFileCount() const { return _pendingFiles.size(); }
    QCoro::Task<void> addPendingFile(QString path);
    void removePendingFile(const QString &fileId);
    void clearPendingFiles();

    // Pending files first, one file message each, then the text. Throws
    // SessionNotReadyError while the agent proxy is not there yet.
    QCoro::Task<void> sendMessage(QString text) override;
    bool isLocalFileMessage(const ChatMessage &message) const;

    QCoro::Task<void> exportCurrentSession(QWidget *parent);
    QCoro::Task<QString> analyzeMessageSequence();
    QString employeeName() const;

    // The session has its agent: the thread can show.
    virtual bool isSessionReady() const { return !agentProxy.isNull(); }

    // The current space's device client and this device's id, as the header reads them.
    AIDeviceClient *viewDeviceClient() const { return deviceClient ? deviceClient.data() : spaceClient(); }
    QString thisDeviceId() const { return localDeviceId(); }

    // The roots this device serves files from; by default the device layer's.
    void setFileRootsForTesting(agent::FileAccessRoots *roots) { _testRoots = roots; }
    QCoro::Task<void> refreshNow();

Q_SIGNALS:
    // The pending list changed (the composer's chip follows it).
    void pendingFilesChanged();

protected:
    void refresh() override;

private:
    QString currentDeviceId() const;
    agent::FileAccessRoots *fileRoots() const;
    QCoro::Task<void> syncThenReload();
    void pendingChanged();

    PendingFileList _pendingFiles;
    agent::FileAccessRoots *_testRoots = nullptr;
};

} // namespace tavrio
