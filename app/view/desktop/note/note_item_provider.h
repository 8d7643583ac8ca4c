#pragma once

#include "base/async_mutex.h"
#include "base/date_time.h"
#include "base/json_util.h"
#include "cloud_client/shared/zolt_response.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace cloud_client {
struct ZoltTask;
}

namespace tavrio {

struct DataKindChange;
class OutlineController;

// Who wrote a version of an item that its editor had not shown.
enum class VersionSource { otherDevice, thisDevice };

// Who asked for a save: the person (保存, Ctrl+S) or the page on its own (a tab closed,
// a page left or built again, the exit, a search opened from the page).
enum class SaveCause { person, automatic };

// What a save did with the item's edit.
enum class SaveOutcome {
    // Nothing to store, or the store refused it.
    nothing,
    stored,
    // The store reads the item as deleted and the person did not ask: the edit went to
    // the item's saved versions and the item stays deleted.
    keptAsDeleted,
};

// The item a note view shows (a note or a document node), its editable
// content and this device's cache of unsaved edits. Operations on one item
// run one at a time whichever provider started them, so a save and the edits
// typed while it waits never overtake each other.
class NoteItemProvider
{
public:
    virtual ~NoteItemProvider();
    NoteItemProvider(const NoteItemProvider &) = delete;
    NoteItemProvider &operator=(const NoteItemProvider &) = delete;

    bool isCache() const { return _isCache; }
    // The note was opened but the service no longer has it: shown read-only,
    // never cached or saved, so it cannot come back as a new empty note.
    bool isDeleted() const { return _deleted; }
    // Bumped by every cached edit; a save clears the cache only when no edit
    // came after the content it stored.
    quint64 generation() const { return _generation; }

    virtual bool isNote() const = 0;
    virtual bool hasInfo() const = 0;
    virtual bool hasContent() const = 0;
    virtual QString itemId() const = 0;
    virtual QString infoTitle() const = 0;
    virtual std::optional<QString> infoTags() const = 0;
    virtual std::optional<QString> noteType() const = 0;
    virtual std::optional<base::DateTime> createTime() const = 0;
    virtual std::optional<base::DateTime> updateTime() const = 0;
    virtual std::optional<QString> storedContent() const = 0;
    virtual void setStoredContent(const QString &content) = 0;
    virtual void setTextContent(const QString &text) = 0;
    virtual void setPreviewContent(const QString &text) = 0;

    // The cached record's JSON, or none; text that is not JSON throws.
    std::optional<base::Json> readCache() const;
    QCoro::Task<void> fetchContent();
    QCoro::Task<void> saveCache();
    // Tells the lists about a working copy taken up on load, so its card shows its title.
    QCoro::Task<void> announceCache();
    void clearCache();
    // The item was deleted while open: its unsaved edits are dropped and it is
    // never saved again, which would write the row back as not deleted.
    void markDeleted();
    // Another device deleted the item while it was open here: the editor goes on as it
    // was, and the person's save writes the item back with what was typed, and says so.
    void markDeletedElsewhere() { _deletedElsewhere = true; }
    bool isDeletedElsewhere() const { return _deletedElsewhere; }
    // Stores the cached edit. An item the store reads as deleted comes back only by the
    // person's save; any other keeps the edit among the item's saved versions, so a
    // delete stays a delete and nothing typed is lost.
    QCoro::Task<SaveOutcome> saveNote(SaveCause cause);
    virtual QCoro::Task<void> updateTitle(QString title) = 0;
    virtual QCoro::Task<void> updateInfo() { co_return; }
    virtual QCoro::Task<void> setNoteTags(QString tags) = 0;
    // A conversion the person asked for; it brings back no deleted item.
    QCoro::Task<void> setNoteTypeAndContent(QString type, QString content);

    virtual QString cacheKey() const = 0;
    QString spaceId() const { return _spaceId; }

    // The update time of the stored version the content was taken from or last
    // saved as; none for content not stored yet. A working copy keeps it in the
    // cache, so a restart still tells which version an edit started from.
    const std::optional<base::DateTime> &baseTime() const { return _baseTime; }
    // Whether the stored record is another version than the one the content holds.
    virtual QCoro::Task<bool> storedVersionDiffers() = 0;
    // Whether a change (one event-loop turn of one kind, from another device or
    // another writer here) may hold a version of this item.
    virtual bool mayConcern(const DataKindChange &change) const = 0;
    // Another writer's version arrived while the content held an edit of its
    // own: the next save keeps that version in the item's history and says so,
    // naming another device when any of the versions came from one. `editedFrom`
    // replaces the base when the edit started earlier.
    void keepReceivedOnSave(VersionSource source, std::optional<base::DateTime> editedFrom = std::nullopt);
    bool keepsReceivedOnSave() const { return _keepReceived.has_value(); }
    // The lock every operation on the item takes: held, no save of the item is halfway.
    std::shared_ptr<base::AsyncMutex> itemLock() const { return _lock; }

    // Held by a page of the item that goes and stores what it held (its working copy is
    // written, then stored, in two turns of the lock). Until it goes, the item's other
    // providers wait before they read the item: a page built meanwhile reads what that
    // save stored, never the copy it is halfway through storing.
    class LeaveHold
    {
    public:
        LeaveHold(std::shared_ptr<base::AsyncMutex> lock, base::AsyncMutex::Guard guard)
            : _lock(std::move(lock)), _guard(std::move(guard))
        {
        }

    private:
        std::shared_ptr<base::AsyncMutex> _lock;
        base::AsyncMutex::Guard _guard;
    };
    // Taken at once unless another page of the item is still leaving.
    QCoro::Task<LeaveHold> holdWhileLeaving();

    // A task named after the item whose items are the outline's headings and
    // the check items beneath them; none for a type without a route here.
    QCoro::Task<std::optional<cloud_client::ZoltTask>> createTaskFromContent(OutlineController *outline);

protected:
    NoteItemProvider() = default;
    // Called once the item's id is known; items share their lock by key.
    void bindLock();

    // The content's JSON text as the cache holds it.
    virtual QString contentText() const = 0;
    virtual void takeCachedContent(const base::Json &json) = 0;
    // False when the service has nothing for the item.
    virtual QCoro::Task<bool> loadStoredContent() = 0;
    virtual void makeNewContent(std::optional<qint64> userId) = 0;
    // Whether a missing stored record means the item was deleted.
    virtual bool missingMeansDeleted() const = 0;
    virtual void prepareForSave(std::optional<qint64> userId) = 0;
    // Takes the content as it is when called, before its first suspension. When the store
    // reads the item as deleted (readStoredDeletion) and the person did not ask, it puts
    // that content among the item's saved versions instead, leaves the item deleted and
    // sets `keptAsDeleted`.
    virtual QCoro::Task<cloud_client::ZoltResponse> storeContent(SaveCause cause, bool *keptAsDeleted) = 0;
    // Whether the store holds the item as deleted (or no more).
    virtual QCoro::Task<bool> storedAsDeleted() = 0;
    // The same, and the item marked so, or no longer so.
    QCoro::Task<bool> readStoredDeletion();
    // A delete the page did not hear of, found by a save.
    virtual void takeStoredDeletion() { markDeletedElsewhere(); }
    // Puts the content as it is now among the item's saved versions, leaving the item's
    // row as it is; the provider may go before the write ends.
    virtual QCoro::Task<void> keepAsSavedVersion() = 0;
    virtual void takeSavedId(qint64 id) = 0;
    virtual QCoro::Task<void> notifyUpdated() = 0;
    virtual void setType(const QString &type) = 0;

    static std::optional<qint64> signedInUser();
    // Expires when the provider goes: a coroutine of its own checks it once resumed.
    std::weak_ptr<bool> lifeHandle() const { return _life; }
    void setSpaceId(QString spaceId) { _spaceId = std::move(spaceId); }
    // The content now holds the stored version of `time` (loaded or just saved).
    void setBaseTime(std::optional<base::DateTime> time);
    // Takes the flag for the save about to run; `restoreKeepReceived` gives it back when that save failed.
    std::optional<VersionSource> takeKeepReceived() { return std::exchange(_keepReceived, std::nullopt); }
    void restoreKeepReceived(VersionSource source) { keepReceivedOnSave(source); }
    // The content was read from the store again: nothing received waits for the next save.
    void dropKeepReceived() { _keepReceived.reset(); }
    // A save wrote the item back after another device deleted it.
    void takeBackFromDeletion() { _deletedElsewhere = false; }
    // The cache's JSON of the content carries its base beside the record's fields;
    // older builds read the record and skip it.
    base::Json withCachedBase(base::Json json) const;
    // `skeleton`'s text with the base and the long texts, each stood for by an empty
    // text in it, written straight in: a long note is not copied into a JSON value first.
    QString cacheTextOf(base::Json skeleton, const std::vector<std::pair<const char *, QString>> &texts) const;
    // Empties each long text field of `record` that holds one and hands the text to `texts`.
    template<typename Record>
    static void takeLongTexts(Record &record, std::vector<std::pair<const char *, QString>> &texts,
                              std::initializer_list<std::pair<const char *, std::optional<QString> Record::*>> fields)
    {
        for (const auto &[name, field] : fields) {
            if (auto &value = record.*field) {
                texts.emplace_back(name, std::exchange(*value, QString()));
            }
        }
    }
    void takeCachedBase(const base::Json &json);

private:
    QCoro::Task<void> writeCacheLocked();
    // Whether the save goes on (the provider may have gone meanwhile).
    QCoro::Task<bool> takeStoreOfTakenCopy();

    std::shared_ptr<base::AsyncMutex> _lock;
    std::shared_ptr<base::AsyncMutex> _leaveLock;
    // The item's lock is shared with the item's other providers, so a wait on it
    // can end after this provider went: its coroutines check this once resumed.
    std::shared_ptr<bool> _life = std::make_shared<bool>(true);
    QString _spaceId;
    std::optional<base::DateTime> _baseTime;
    std::optional<VersionSource> _keepReceived;
    bool _deletedElsewhere = false;
    bool _isCache = false;
    bool _deleted = false;
    // This provider's page is leaving: its own reads never wait for its own leave.
    bool _leaving = false;
    // The digest of the working copy, as cached, that the content was taken from.
    std::optional<QByteArray> _takenCopy;
    quint64 _generation = 0;
};

} // namespace tavrio
