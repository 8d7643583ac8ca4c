#pragma once

#include <QString>

#include <cstdint>

namespace backup {

// The objects the engine keeps on a storage, as their paths lay them out
// (<app>/public/… or <app>/private/<key id>/…). Where a path names a device,
// the reader's own objects are kinds of their own: what it wrote itself it can
// write again, what another device wrote it cannot.
enum class StoredKind {
    devicesFolder,
    deviceRecord,
    ownDeviceRecord,
    messagesFolder,
    messageFolder,
    ownMessageFolder,
    lock,
    ownLock,
    message,
    ownMessage,
    messageSidecar,
    ownMessageSidecar,
    indexesFolder,
    index,
    ownIndex,
    block,
    blockSidecar,
    assetsFolder,
    asset,
    assetSidecar,
    // A path the engine does not lay out.
    unknown,
};
constexpr int kStoredKindCount = int(StoredKind::unknown) + 1;

// What was asked of the storage.
enum class StorageVerb { list, read, write, remove, makeFolder };

// The step of the engine that asked.
enum class StorageStep {
    // A client handed out without saying for what.
    unnamed,
    messageRead,
    messageSend,
    blockDownload,
    blockUpload,
    compaction,
    keyCheck,
    deviceRecord,
    files,
    // Writing again what the storage lost of this device's own.
    restore,
};

StoredKind storedKindOf(const QString &path, const QString &readerId);
// For test names and log lines: "messageSidecar", "keyCheck", "list".
const char *storedKindName(StoredKind kind);
const char *storageStepName(StorageStep step);
const char *storageVerbName(StorageVerb verb);
// Listings and reads take from the storage; the other verbs send to it.
bool isRead(StorageVerb verb);

// Every request the engine's storage clients make, as it begins and ends, for
// whoever shows what is on its way (a slow storage says nothing otherwise)
// and for tests that take the kinds of what a sync reads. Main thread only,
// as every storage request is.
class StorageActivity final
{
public:
    struct Request
    {
        std::uint64_t id = 0;
        // The configuration's id: the device (space) the request is for.
        QString clientId;
        StorageStep step = StorageStep::unnamed;
        StorageVerb verb = StorageVerb::read;
        StoredKind kind = StoredKind::unknown;
        QString path;
        // Steady milliseconds (QDeadlineTimer's clock) when it began.
        qint64 startedMs = 0;
    };

    class Watcher
    {
    public:
        virtual ~Watcher();
        virtual void requestBegan(const Request &request) = 0;
        virtual void requestEnded(const Request &request, bool failed) = 0;
        // What a read of the step took from an object of the kind goes to the
        // receivers of rows, for the device of the configuration `clientId`.
        virtual void rowsHandedOver(const QString &clientId, StorageStep step, StoredKind kind);
    };

    // Held for the length of one request; its end tells the watchers.
    class Ticket final
    {
    public:
        Ticket(QString clientId, StorageStep step, StorageVerb verb, QString path);
        ~Ticket();
        Ticket(const Ticket &) = delete;
        Ticket &operator=(const Ticket &) = delete;
        void succeeded() { _failed = false; }

    private:
        Request _request;
        bool _failed = true;
    };

    // Told by each read that hands rows to the receivers, before it does.
    static void rowsHandedOver(const QString &clientId, StorageStep step, StoredKind kind);
    static void addWatcher(Watcher *watcher);
    static void removeWatcher(Watcher *watcher);
};

} // namespace backup
