#pragma once

#include "app/service/employee_chat/chat_controller_base.h"
#include "app/service/employee_chat/pending_file_list.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tavrio::mobile {

// The mobile chat with one AI employee: the base's session, grouping and
// sending, plus the composer's draft kept per session, the files waiting for
// the next send, and the name of the LAN device the employee runs on.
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

    // Starts the session in place of the base's own start: selectors in
    // their full form, the draft back in the composer, then the session.
    void onInit();
    // The connection watch and the composer listener go first, then the base's.
    void onDispose();

    // A copy: "fileId", "fileName", "fileSize", "sha256", "filePath", "fromDeviceId", "isLocalFile".
    QList<QVariantMap> pendingFiles() const { return _pendingFiles.files(); }
    QCoro::Task<void> addPendingFile(QString path);
    void removePendingFile(const QString &fileId);
    void clearPendingFiles();

    // The waiting files first, one file message each, then the text.
    QCoro::Task<void> sendMessage(QString text) override;
    QCoro::Task<void> resolveDeviceName();
    bool isLocalFileMessage(const ChatMessage &message) const;

    // The composer's text changed (the page calls it on every edit).
    void setComposerText(const QString &text);
    std::optional<QString> deviceName() const { return _deviceName; }
    QString thisDeviceId() const { return localDeviceId(); }

    static QString draftKey(const QString &sessionId);

    // The roots this device serves files from; by default the device layer's.
    void setFileRootsForTesting(agent::FileAccessRoots *roots) { _testRoots = roots; }

Q_SIGNALS:
    void pendingFilesChanged();
    // The composer's text was emptied by a send; the field follows.
    void composerCleared();

protected:
    QString perfLogTag() const override { return QStringLiteral("ChatPerf:Mobile"); }
    bool updatesViewImmediately() const override { return true; }
    void onAfterSessionInit() override;
    void subscribeDeviceConnectionState(AIDeviceClient *client) override;
    void releaseLayoutSubscriptions() override;
    void onComposerCleared() override;

private:
    void _restoreDraft();
    void _onInputChanged(const QString &text);
    QString _draftKey() const { return draftKey(sessionId); }
    void _clearDraft();
    QCoro::Task<void> _resolveDeviceName(QPointer<AIDeviceClient> client);
    QCoro::Task<void> _catchUpRemote();
    void _pendingChanged();
    QString _fromDeviceId() const;

    PendingFileList _pendingFiles;
    std::optional<QString> _deviceName;
    QMetaObject::Connection _connectionWatch;
    bool _listening = true;
    agent::FileAccessRoots *_testRoots = nullptr;
};

} // namespace tavrio::mobile
