#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace tavrio {

// Tells the window that versions written on this device were replaced by
// versions from another device and kept in their notes' history, once per
// received batch.
class SyncConflictNotices final : public QObject
{
    Q_OBJECT
public:
    static SyncConflictNotices &instance();

    void report(const QString &spaceId, const QStringList &noteIds, const QStringList &titles);
    // The toast's text for those note titles.
    static QString message(const QStringList &titles);
    // A save here replaced a version from another device that arrived while
    // the note held an unsaved edit; that version went to the note's history.
    void reportReceivedKept(const QString &spaceId, const QString &noteId, const QString &title);
    static QString receivedKeptMessage(const QString &title);
    // A save here kept another device's version or deletion as `message` tells.
    void reportSaveKept(const QString &spaceId, const QString &id, const QString &message);

signals:
    void localVersionsKept(const QString &spaceId, const QStringList &noteIds, const QString &message);
    void receivedVersionKept(const QString &spaceId, const QString &noteId, const QString &message);
};

} // namespace tavrio
