#pragma once

#include "base/async_listeners.h"
#include "base/date_time.h"
#include "base/json_util.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrio {

enum class EditEventType {
    noteUpdated,
    noteDeleted,
    taskNodeNoteUpdated,
    docUpdated,
    docDeleted,
    docRepoDeleted,
    docGroupDeleted
};

QString editEventTypeName(EditEventType type);

struct EditEvent
{
    EditEventType type;
    QString id;
    QString spaceId;
    base::DateTime timestamp = base::DateTime::now();
    std::optional<base::Json> extra;

    QString toString() const;
};

// Tells the open views of one space that a note, a task-item note or a
// document was edited or deleted elsewhere in the process.
class EditServiceImpl final
{
public:
    using Listener = base::AsyncListeners<EditEvent>::Listener;

    static EditServiceImpl &getInstance(const QString &spaceId);
    static void resetForTesting();

    const QString &spaceId() const { return _spaceId; }
    // One listener per owner; adding again keeps the first.
    void addListener(QObject *owner, Listener listener);
    void removeListener(QObject *owner);
    int listenerCount() const { return _listeners.size(); }

    QCoro::Task<void> notifyNoteUpdated(const QString &noteId, std::optional<base::Json> extra = std::nullopt);
    QCoro::Task<void> notifyNoteDeleted(const QString &noteId, std::optional<base::Json> extra = std::nullopt);
    QCoro::Task<void> notifyTaskNodeNoteUpdated(const QString &noteId);
    QCoro::Task<void> notifyDocUpdated(const QString &docId, std::optional<base::Json> extra = std::nullopt);
    // A document node open here was deleted on another device.
    QCoro::Task<void> notifyDocDeleted(const QString &docId);
    // A repository or group open here was deleted on another device; the
    // extra map's "nodeIds" names its nodes that were live here.
    QCoro::Task<void> notifyDocRepoDeleted(const QString &repoId, const QStringList &nodeIds);
    QCoro::Task<void> notifyDocGroupDeleted(const QString &groupId, const QStringList &nodeIds);
    // The node ids a repository or group deletion carries.
    static QStringList deletedNodeIdsOf(const EditEvent &event);

    explicit EditServiceImpl(QString spaceId) : _spaceId(std::move(spaceId)) {}

private:
    QCoro::Task<void> send(EditEvent event);

    QString _spaceId;
    base::AsyncListeners<EditEvent> _listeners;
};

// The bus of the given space, or of the current one.
EditServiceImpl &EditService(const QString &spaceId = {});

} // namespace tavrio
