#pragma once

#include "app/service/employee_chat/chat_controller_base.h"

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
    static constexpr int kMaxPendingFiles = 10;
    static constexpr qint64 kMaxPendingFileBytes = 524288000; // 500 MiB

    ChatViewController(QString employeeId, QString sessionId, AIDeviceClient *client = nullptr,
                       SyncTimers *timers = nullptr, QObject *parent = nullptr);
    ~ChatViewController() override;

    // A copy: "fileId", "fileName", "fileSize", "sha256", "filePath", "fromDeviceId", "isLocalFile".
    QList<QVariantMap> pendingFiles() const { return _pendingFiles; }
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

Q_SIGNALS:
    void pendingFilesChanged();

private:
    QList<QVariantMap> _pendingFiles;
    std::optional<QString> _deviceName;
};

} // namespace tavrio::mobile
