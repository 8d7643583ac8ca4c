#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

namespace agent {
class CachedAgentProxy;
class FileAccessRoots;
} // namespace agent

namespace tavrio {

class AIDeviceClient;

// The files a chat composer holds for its next send, shared by the desktop and
// mobile employee chats: the admission checks in their fixed order, the
// digest, and the file messages that go out before the typed text.
class PendingFileList final
{
public:
    static constexpr int kMaxFiles = 10;
    static constexpr qint64 kMaxFileBytes = 524288000; // 500 MiB
    static inline const QString kTag = QStringLiteral("[文件发送] ");

    // Records: "fileId", "fileName", "fileSize", "sha256", "filePath", "fromDeviceId", "isLocalFile".
    const QList<QVariantMap> &files() const { return _files; }
    int size() const { return int(_files.size()); }
    bool isEmpty() const { return _files.isEmpty(); }

    // Runs the checks, hashes the file off the UI thread and appends its
    // record; a refusal is toasted. False when nothing was added. `owner`
    // holds this list: once it is gone nothing is touched.
    static QCoro::Task<bool> add(QPointer<QObject> owner, PendingFileList *list, QString path, QString fromDeviceId);
    // Removes every record with that id.
    void remove(const QString &fileId);
    void clear();

    // The records no running send has taken yet; they stay listed (and are
    // not taken again) until `finish`.
    QList<QVariantMap> takeBatch();
    int untakenCount() const { return int(_files.size()) - int(_sending.size()); }
    void finish(const QList<QVariantMap> &batch);

    // One record as a file message (its id is the file id); a failure is
    // logged and toasted. Shares the file with the employee's device first
    // when roots are given.
    static QCoro::Task<bool> send(QPointer<agent::CachedAgentProxy> proxy, QVariantMap record,
                                  agent::FileAccessRoots *roots, int index, int count);
    // The roots this device serves files from, when the client has any.
    static agent::FileAccessRoots *servedRootsOf(AIDeviceClient *client);

private:
    bool holds(const QString &path) const;

    QList<QVariantMap> _files;
    QSet<QString> _sending;
};

} // namespace tavrio
