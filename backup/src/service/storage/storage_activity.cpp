/*
 * Tells registered watchers when a storage request begins and ends, and works out from its path
 * what sort of object it touches. A ticket is created for each request: its constructor fills in
 * the request and announces it, its destructor announces the end with the outcome. Both go through
 * one process-wide list of watchers, which has no lock, so all calls belong on one thread. The
 * name functions turn the enums into fixed texts.
 */
#include "backup/src/service/storage/storage_activity.h"

#include <QDeadlineTimer>
#include <QList>
#include <QStringList>

namespace backup {

namespace {

// Created on first use, so a watcher may register during static initialisation of another source
// file. The list holds plain pointers and owns none of them.
QList<StorageActivity::Watcher *> &watchers()
{
    static QList<StorageActivity::Watcher *> list;
    return list;
}

std::uint64_t nextId()
{
    // The first request gets 1, so the default id 0 of a request never belongs to a ticket.
    static std::uint64_t id = 0;
    return ++id;
}

StoredKind ownOr(bool own, StoredKind ownKind, StoredKind otherKind)
{
    return own ? ownKind : otherKind;
}

} // namespace

// Destruction does not take the watcher off the list; removeWatcher has to be called first, or the
// next request would call a dead object.
StorageActivity::Watcher::~Watcher() = default;

// Finds the place folder by position, then judges what follows it. With reader "d1",
// "app/private/k1/messages/d1/5.sha256" has its place at index 3 and ["d1", "5.sha256"] after it,
// so it is ownMessageSidecar; for another reader it is messageSidecar. Empty segments are skipped,
// so doubled or trailing slashes change nothing. The same layout is read by storedObjectText in
// storage_failure.cpp, and a change to it concerns both.
StoredKind storedKindOf(const QString &path, const QString &readerId)
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    // <app>/public/<place>/… or <app>/private/<key id>/<place>/…
    qsizetype at = -1;
    if (parts.size() >= 3 && parts[1] == u"public")
        at = 2;
    else if (parts.size() >= 4 && parts[1] == u"private")
        at = 3;
    if (at < 0)
        return StoredKind::unknown;
    const QString &place = parts[at];
    const QStringList rest = parts.mid(at + 1);
    const QString name = rest.isEmpty() ? QString() : rest.last();
    const bool sidecar = name.endsWith(QStringLiteral(".sha256"));
    // An empty reader id owns nothing, so its kinds are the plain ones.
    const bool own = !rest.isEmpty() && !readerId.isEmpty() && rest.first() == readerId;
    if (place == u"devices") {
        if (rest.isEmpty())
            return StoredKind::devicesFolder;
        return ownOr(own, StoredKind::ownDeviceRecord, StoredKind::deviceRecord);
    }
    if (place == u"messages") {
        if (rest.isEmpty())
            return StoredKind::messagesFolder;
        if (rest.size() == 1)
            return ownOr(own, StoredKind::ownMessageFolder, StoredKind::messageFolder);
        if (rest.size() > 2)
            return StoredKind::unknown;
        if (name == u"msg.lock")
            return ownOr(own, StoredKind::ownLock, StoredKind::lock);
        if (sidecar)
            return ownOr(own, StoredKind::ownMessageSidecar, StoredKind::messageSidecar);
        return ownOr(own, StoredKind::ownMessage, StoredKind::message);
    }
    if (place == u"indexes") {
        if (rest.size() <= 1)
            return StoredKind::indexesFolder;
        // In an index path the device comes last, after one folder level, unlike devices and
        // messages where it comes first; `own` would test the wrong segment here.
        const bool ownIndex = !readerId.isEmpty() && rest.last() == readerId;
        return rest.size() == 2 ? (ownIndex ? StoredKind::ownIndex : StoredKind::index) : StoredKind::unknown;
    }
    if (place == u"data" && !rest.isEmpty())
        return sidecar ? StoredKind::blockSidecar : StoredKind::block;
    if (place == u"assets") {
        if (rest.isEmpty())
            return StoredKind::assetsFolder;
        return sidecar ? StoredKind::assetSidecar : StoredKind::asset;
    }
    return StoredKind::unknown;
}

const char *storedKindName(StoredKind kind)
{
    // Without a default case the compiler can warn about an enumerator that has no name yet; the
    // return after the switch serves values outside the enum.
    switch (kind) {
    case StoredKind::devicesFolder: return "devicesFolder";
    case StoredKind::deviceRecord: return "deviceRecord";
    case StoredKind::ownDeviceRecord: return "ownDeviceRecord";
    case StoredKind::messagesFolder: return "messagesFolder";
    case StoredKind::messageFolder: return "messageFolder";
    case StoredKind::ownMessageFolder: return "ownMessageFolder";
    case StoredKind::lock: return "lock";
    case StoredKind::ownLock: return "ownLock";
    case StoredKind::message: return "message";
    case StoredKind::ownMessage: return "ownMessage";
    case StoredKind::messageSidecar: return "messageSidecar";
    case StoredKind::ownMessageSidecar: return "ownMessageSidecar";
    case StoredKind::indexesFolder: return "indexesFolder";
    case StoredKind::index: return "index";
    case StoredKind::ownIndex: return "ownIndex";
    case StoredKind::block: return "block";
    case StoredKind::blockSidecar: return "blockSidecar";
    case StoredKind::assetsFolder: return "assetsFolder";
    case StoredKind::asset: return "asset";
    case StoredKind::assetSidecar: return "assetSidecar";
    case StoredKind::unknown: return "unknown";
    }
    return "unknown";
}

const char *storageStepName(StorageStep step)
{
    switch (step) {
    case StorageStep::unnamed: return "unnamed";
    case StorageStep::messageRead: return "messageRead";
    case StorageStep::messageSend: return "messageSend";
    case StorageStep::blockDownload: return "blockDownload";
    case StorageStep::blockUpload: return "blockUpload";
    case StorageStep::compaction: return "compaction";
    case StorageStep::keyCheck: return "keyCheck";
    case StorageStep::deviceRecord: return "deviceRecord";
    case StorageStep::files: return "files";
    case StorageStep::restore: return "restore";
    }
    return "unnamed";
}

const char *storageVerbName(StorageVerb verb)
{
    switch (verb) {
    case StorageVerb::list: return "list";
    case StorageVerb::read: return "read";
    case StorageVerb::write: return "write";
    case StorageVerb::remove: return "remove";
    case StorageVerb::makeFolder: return "makeFolder";
    }
    return "read";
}

bool isRead(StorageVerb verb)
{
    return verb == StorageVerb::list || verb == StorageVerb::read;
}

StorageActivity::Ticket::Ticket(QString clientId, StorageStep step, StorageVerb verb, QString path)
{
    _request.id = nextId();
    _request.clientId = std::move(clientId);
    _request.step = step;
    _request.verb = verb;
    // Needs the client id already moved into the request, and has to run before `path` is moved
    // from on the next line.
    _request.kind = storedKindOf(path, _request.clientId);
    _request.path = std::move(path);
    _request.startedMs = QDeadlineTimer::current().deadline();
    // A copy: a watcher may remove itself while it is told.
    const QList<Watcher *> current = watchers();
    for (Watcher *watcher : current) {
        // The live list is asked again before each call, because an earlier watcher may have
        // removed this one, and perhaps destroyed it, meanwhile. The pointer is only compared
        // until then. A watcher added during the round hears from the next event on.
        if (watchers().contains(watcher))
            watcher->requestBegan(_request);
    }
}

// Reports failure unless succeeded() was called, so a request left by an exception or an early
// return counts as failed. A watcher registered after the beginning gets an end without a
// beginning. Watchers must not throw here: an exception leaving a destructor ends the program.
StorageActivity::Ticket::~Ticket()
{
    const QList<Watcher *> current = watchers();
    for (Watcher *watcher : current) {
        if (watchers().contains(watcher))
            watcher->requestEnded(_request, _failed);
    }
}

// Does nothing by default, so watchers interested only in requests need not override it.
void StorageActivity::Watcher::rowsHandedOver(const QString &, StorageStep, StoredKind) {}

void StorageActivity::rowsHandedOver(const QString &clientId, StorageStep step, StoredKind kind)
{
    const QList<Watcher *> current = watchers();
    for (Watcher *watcher : current) {
        if (watchers().contains(watcher))
            watcher->rowsHandedOver(clientId, step, kind);
    }
}

void StorageActivity::addWatcher(Watcher *watcher)
{
    // Null and repeated registrations are ignored, so a watcher is told once per event and one
    // removal is enough.
    if (watcher && !watchers().contains(watcher))
        watchers().append(watcher);
}

void StorageActivity::removeWatcher(Watcher *watcher)
{
    watchers().removeAll(watcher);
}

} // namespace backup
