#include "app/view/desktop/note/note_item_provider.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "base/async_mutex.h"

#include <QCryptographicHash>
#include <QHash>

#include <memory>

namespace tavrio {

namespace {

constexpr char kCachedBaseKey[] = "baseUpdateTime";

std::shared_ptr<base::AsyncMutex> lockFor(const QString &key)
{
    static QHash<QString, std::weak_ptr<base::AsyncMutex>> locks;
    if (auto existing = locks.value(key).lock())
        return existing;
    auto lock = std::make_shared<base::AsyncMutex>();
    locks.insert(key, lock);
    return lock;
}

// The working copy a provider of the item last stored, by its digest (the copy
// itself may be a whole long note, kept long after it was stored), and the
// version that store made.
struct StoredCopy
{
    QByteArray digest;
    base::DateTime time;
};

QHash<QString, StoredCopy> &storedCopies()
{
    static QHash<QString, StoredCopy> copies;
    return copies;
}

QByteArray digestOf(const QString &copy)
{
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char *>(copy.constData()), copy.size() * qsizetype(sizeof(QChar))),
        QCryptographicHash::Sha256);
}

} // namespace

NoteItemProvider::~NoteItemProvider() = default;

void NoteItemProvider::bindLock()
{
    _lock = lockFor(cacheKey());
    _leaveLock = lockFor(cacheKey() + QStringLiteral("#leave"));
}

QCoro::Task<NoteItemProvider::LeaveHold> NoteItemProvider::holdWhileLeaving()
{
    _leaving = true;
    const auto lock = _leaveLock;
    auto guard = co_await lock->scopedLock();
    co_return LeaveHold(lock, std::move(guard));
}

std::optional<qint64> NoteItemProvider::signedInUser()
{
    const auto id = content::signedInUserId();
    bool ok = false;
    const qint64 value = id ? id->toLongLong(&ok) : 0;
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

void NoteItemProvider::setBaseTime(std::optional<base::DateTime> time)
{
    _baseTime = std::move(time);
}

void NoteItemProvider::keepReceivedOnSave(VersionSource source, std::optional<base::DateTime> editedFrom)
{
    // Another device's version may lie under a later one written here: the words name it.
    if (_keepReceived != VersionSource::otherDevice)
        _keepReceived = source;
    if (editedFrom)
        _baseTime = editedFrom;
}

base::Json NoteItemProvider::withCachedBase(base::Json json) const
{
    if (_baseTime && json.is_object())
        json[kCachedBaseKey] = _baseTime->ms();
    return json;
}

QString NoteItemProvider::cacheTextOf(base::Json skeleton,
                                      const std::vector<std::pair<const char *, QString>> &texts) const
{
    return base::jsonToStringWithTexts(withCachedBase(std::move(skeleton)), texts);
}

void NoteItemProvider::takeCachedBase(const base::Json &json)
{
    // A copy cached by an older build names no base: its save is told as made beside
    // whatever another device wrote, as before.
    const auto base = json.is_object() ? json.find(kCachedBaseKey) : json.end();
    _baseTime = base != json.end() && base->is_number_integer()
                    ? std::optional<base::DateTime>(base::DateTime::fromMs(base->get<qint64>()))
                    : std::nullopt;
}

std::optional<base::Json> NoteItemProvider::readCache() const
{
    const QVariant value = ConfigServiceImpl::instance().readValue(cacheKey());
    if (value.isNull() || value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return std::nullopt;
    return base::parseJson(value.toString());
}

QCoro::Task<void> NoteItemProvider::fetchContent()
{
    const std::weak_ptr<bool> life = _life;
    if (!_leaving) {
        const auto leaves = _leaveLock;
        // Passed at once when no page of the item is leaving.
        co_await leaves->scopedLock();
        if (life.expired())
            co_return;
    }
    const auto lock = _lock;
    auto guard = co_await lock->scopedLock();
    if (life.expired())
        co_return;
    if (auto cached = readCache()) {
        takeCachedContent(*cached);
        _takenCopy = digestOf(ConfigServiceImpl::instance().readValue(cacheKey()).toString());
        _isCache = true;
        _deleted = false;
        co_return;
    }
    _takenCopy.reset();
    const bool loaded = co_await loadStoredContent();
    if (life.expired())
        co_return;
    if (loaded) {
        _deleted = false;
        co_return;
    }
    makeNewContent(signedInUser());
    _deleted = hasInfo() && !itemId().isEmpty() && missingMeansDeleted();
}

QCoro::Task<void> NoteItemProvider::saveCache()
{
    if (!hasContent() || _deleted)
        co_return;
    // The edit exists from now on: a save already waiting on the service must not clear it.
    ++_generation;
    _isCache = true;
    const std::weak_ptr<bool> life = _life;
    const auto lock = _lock;
    auto guard = co_await lock->scopedLock();
    if (life.expired())
        co_return;
    co_await writeCacheLocked();
}

QCoro::Task<void> NoteItemProvider::writeCacheLocked()
{
    if (!hasContent())
        co_return;
    ConfigServiceImpl::instance().writeConfig(cacheKey(), contentText());
    co_await notifyUpdated();
}

QCoro::Task<void> NoteItemProvider::announceCache()
{
    if (!_isCache || _deleted || !hasContent())
        co_return;
    const std::weak_ptr<bool> life = _life;
    const auto lock = _lock;
    auto guard = co_await lock->scopedLock();
    if (life.expired())
        co_return;
    co_await notifyUpdated();
}

void NoteItemProvider::clearCache()
{
    _isCache = false;
    ConfigServiceImpl::instance().writeConfig(cacheKey(), QVariant());
}

void NoteItemProvider::markDeleted()
{
    _deleted = true;
    if (!_isCache)
        return;
    // What was typed stays with the deleted item, among its saved versions.
    if (hasContent())
        content::startDetached(keepAsSavedVersion(), QStringLiteral("保留已删除内容的编辑失败"));
    clearCache();
}

QCoro::Task<SaveOutcome> NoteItemProvider::saveNote(SaveCause cause)
{
    if (!hasContent() || !_isCache || _deleted)
        co_return SaveOutcome::nothing;
    const std::weak_ptr<bool> life = _life;
    const auto lock = _lock;
    auto guard = co_await lock->scopedLock();
    if (life.expired() || !hasContent() || !_isCache)
        co_return SaveOutcome::nothing;
    const quint64 saving = _generation;
    if (_takenCopy && _keepReceived != VersionSource::otherDevice && !co_await takeStoreOfTakenCopy())
        co_return SaveOutcome::nothing;
    // As the cache holds it: another provider that took this copy edits on from this store.
    // Its digest is taken from the cache itself, which every change wrote before this save:
    // written out again, a long note would be copied twice more.
    const QByteArray storing = digestOf(ConfigServiceImpl::instance().readValue(cacheKey()).toString());
    prepareForSave(signedInUser());
    bool keptAsDeleted = false;
    const cloud_client::ZoltResponse result = co_await storeContent(cause, &keptAsDeleted);
    if (life.expired())
        co_return keptAsDeleted ? SaveOutcome::keptAsDeleted : SaveOutcome::nothing;
    if (keptAsDeleted) {
        // The lists are told nothing: the item they dropped stays dropped.
        if (_generation == saving)
            clearCache();
        co_return SaveOutcome::keptAsDeleted;
    }
    if (result.code != 200)
        co_return SaveOutcome::nothing;
    if (result.data && result.data->is_object()) {
        const auto id = result.data->find("id");
        if (id != result.data->end() && id->is_number_integer())
            takeSavedId(id->get<qint64>());
    }
    if (_baseTime)
        storedCopies().insert(cacheKey(), StoredCopy{storing, *_baseTime});
    _takenCopy.reset();
    // A later edit keeps the cache; its own write is queued behind this save.
    if (_generation == saving)
        clearCache();
    co_await notifyUpdated();
    co_return SaveOutcome::stored;
}

QCoro::Task<bool> NoteItemProvider::takeStoreOfTakenCopy()
{
    const auto stored = storedCopies().constFind(cacheKey());
    if (stored == storedCopies().constEnd() || stored->digest != *_takenCopy)
        co_return true;
    // The page before this one stored the very copy this edit started from (a page
    // built again while the one before it was going): that store is no other version.
    const std::weak_ptr<bool> life = _life;
    const std::optional<base::DateTime> before = _baseTime;
    _baseTime = stored->time;
    const bool differs = co_await storedVersionDiffers();
    if (life.expired())
        co_return false;
    if (differs) {
        _baseTime = before;
    } else {
        _keepReceived.reset();
        _takenCopy.reset();
    }
    co_return true;
}

QCoro::Task<bool> NoteItemProvider::readStoredDeletion()
{
    // The store decides, not what the page heard: a delete may come from a writer the page
    // never hears of, and a deleted item may have come back meanwhile.
    const std::weak_ptr<bool> life = _life;
    const bool deleted = co_await storedAsDeleted();
    if (life.expired())
        co_return deleted;
    if (!deleted)
        takeBackFromDeletion();
    else if (!_deletedElsewhere)
        takeStoredDeletion();
    co_return deleted;
}

QCoro::Task<void> NoteItemProvider::setNoteTypeAndContent(QString type, QString content)
{
    setType(type);
    setStoredContent(content);
    const std::weak_ptr<bool> life = _life;
    co_await saveCache();
    if (!life.expired())
        co_await saveNote(SaveCause::automatic);
}

} // namespace tavrio
