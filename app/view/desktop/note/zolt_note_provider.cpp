#include "app/view/desktop/note/zolt_note_provider.h"

#include "app/service/edit/edit_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/pending_work.h"
#include "local_store/src/services/local_zolt_note_service.h"

#include <QDebug>

namespace tavrio {

namespace {

// The note as typed among its history records, as of now, listed like any other version.
QCoro::Task<void> keepNoteVersion(QString spaceId, cloud_client::ZoltNote version)
{
    const base::PendingWork::Ticket pending = base::PendingWork::begin(QStringLiteral("note version"));
    version.updateTime = base::DateTime::fromMs(base::Clock::current().nowMs());
    version.deleted = false;
    version.deleteTime.reset();
    version.deleteBy.reset();
    const QString path = co_await SpaceUtil::getDatabasePath(spaceId);
    co_await local_store::LocalZoltNoteService::getInstance(path).keepVersions({std::move(version)});
}

} // namespace

ZoltNoteProvider::ZoltNoteProvider(std::optional<cloud_client::ZoltNote> info_, QString spaceId)
    : info(std::move(info_))
{
    setSpaceId(spaceId.isEmpty() ? SpaceUtil::getCurrentSpaceId() : spaceId);
    bindLock();
}

ZoltNoteProvider::~ZoltNoteProvider() = default;

NoteServiceImpl &ZoltNoteProvider::noteService() const
{
    return NoteServiceImpl::getInstance(spaceId());
}

QString ZoltNoteProvider::itemId() const
{
    return info ? info->uuid.toString() : QString();
}

QString ZoltNoteProvider::infoTitle() const
{
    return info ? info->title.value_or(QString()) : QString();
}

std::optional<QString> ZoltNoteProvider::infoTags() const
{
    return info ? info->tags : std::nullopt;
}

std::optional<QString> ZoltNoteProvider::noteType() const
{
    return info ? info->noteType : std::nullopt;
}

std::optional<base::DateTime> ZoltNoteProvider::createTime() const
{
    return info ? info->createTime : std::nullopt;
}

std::optional<base::DateTime> ZoltNoteProvider::updateTime() const
{
    return info ? info->updateTime : std::nullopt;
}

std::optional<QString> ZoltNoteProvider::storedContent() const
{
    return content ? content->noteContent : std::nullopt;
}

void ZoltNoteProvider::setStoredContent(const QString &text)
{
    if (content)
        content->noteContent = text;
}

void ZoltNoteProvider::setTextContent(const QString &text)
{
    if (content)
        content->textContent = text;
}

void ZoltNoteProvider::setPreviewContent(const QString &text)
{
    if (content)
        content->previewContent = text;
}

QString ZoltNoteProvider::cacheKey() const
{
    return QStringLiteral("note.cache.") + itemId();
}

QCoro::Task<void> ZoltNoteProvider::updateTitle(QString title)
{
    if (info)
        info->title = title;
    if (content)
        content->title = title;
    co_await saveCache();
}

QCoro::Task<void> ZoltNoteProvider::setNoteTags(QString tags)
{
    if (info)
        info->tags = tags;
    if (content)
        content->tags = tags;
    co_await saveCache();
}

std::optional<base::Json> ZoltNoteProvider::updateExtra() const
{
    if (!content)
        return std::nullopt;
    base::Json extra = base::Json::object();
    extra["note"] = content->toJson();
    const auto put = [&extra](const char *key, const std::optional<QString> &value) {
        if (value)
            extra[key] = base::toStd(*value);
    };
    put("title", content->title);
    put("previewContent", content->previewContent);
    put("textContent", content->textContent);
    put("noteContent", content->noteContent);
    put("noteType", content->noteType);
    return extra;
}

QString ZoltNoteProvider::contentText() const
{
    if (!content)
        return base::jsonToString(base::Json());
    auto skeleton = *content;
    std::vector<std::pair<const char *, QString>> texts;
    takeLongTexts(skeleton, texts, {{"noteContent", &cloud_client::ZoltNote::noteContent}, {"textContent", &cloud_client::ZoltNote::textContent}, {"previewContent", &cloud_client::ZoltNote::previewContent}});
    return cacheTextOf(skeleton.toJson(), texts);
}

void ZoltNoteProvider::takeCachedContent(const base::Json &json)
{
    content = cloud_client::ZoltNote::fromJson(json);
    takeCachedBase(json);
    // Title edits are cached with the content; the stored row may still hold the old one.
    if (info && content && content->title)
        info->title = content->title;
}

QCoro::Task<bool> ZoltNoteProvider::loadStoredContent()
{
    auto stored = co_await noteService().queryNoteByUuid(itemId());
    if (!stored)
        co_return false;
    setBaseTime(stored->updateTime);
    dropKeepReceived();
    // A page built again while the page before it still stored a title read its record
    // before that save: its field shows the stored title, so keys typed there go on from it.
    if (info && !content && stored->title && info->updateTime && stored->updateTime
        && stored->updateTime->ms() > info->updateTime->ms())
        info->title = stored->title;
    // A reload takes a version written elsewhere: the page's record follows it. The
    // first load keeps the record the page was opened with.
    if (info && content) {
        info->title = stored->title;
        info->tags = stored->tags;
        info->updateTime = stored->updateTime;
    }
    content = std::move(stored);
    co_return true;
}

void ZoltNoteProvider::makeNewContent(std::optional<qint64> userId)
{
    setBaseTime(std::nullopt);
    cloud_client::ZoltNote note;
    note.userId = userId;
    note.title = infoTitle();
    content = std::move(note);
}

void ZoltNoteProvider::prepareForSave(std::optional<qint64> userId)
{
    content->userId = userId;
}

QCoro::Task<bool> ZoltNoteProvider::storedVersionDiffers()
{
    // Its page may close meanwhile: nothing of the provider is read after the wait.
    const auto base = baseTime();
    const auto stored = co_await noteService().queryNoteTimes(itemId());
    co_return stored && stored->updateTime != base;
}

bool ZoltNoteProvider::mayConcern(const DataKindChange &change) const
{
    return change.kind == ZoltbakDataType::note && change.ids.contains(itemId());
}

QCoro::Task<void> ZoltNoteProvider::keepReceivedVersion(VersionSource source)
{
    const auto stored = co_await noteService().queryNoteByUuid(itemId());
    if (!stored || stored->updateTime == baseTime())
        co_return;
    const QString path = co_await SpaceUtil::getDatabasePath(spaceId());
    // Written before the save replaces the row, so a failure loses nothing.
    co_await local_store::LocalZoltNoteService::getInstance(path).keepConflictVersions({*stored});
    SyncConflictNotices::instance().reportSaveKept(spaceId(), itemId(),
                                                   keptMessage(source, stored->title.value_or(QString())));
}

QString ZoltNoteProvider::keptMessage(VersionSource source, const QString &title)
{
    if (source == VersionSource::otherDevice)
        return SyncConflictNotices::receivedKeptMessage(title);
    return kKeptFromThisDevice.arg(title.isEmpty() ? QStringLiteral("无标题") : title);
}

QCoro::Task<cloud_client::ZoltResponse> ZoltNoteProvider::storeContent(SaveCause cause, bool *keptAsDeleted)
{
    cloud_client::ZoltNote snapshot = *content;
    // A delete stands against any save but the person's: what was typed goes to the
    // note's history, and the note stays deleted.
    if (co_await readStoredDeletion() && cause != SaveCause::person) {
        co_await keepNoteVersion(spaceId(), std::move(snapshot));
        *keptAsDeleted = true;
        cloud_client::ZoltResponse kept;
        kept.code = 200;
        co_return kept;
    }
    // The service names the version this edit replaced by the update time it was given.
    if (baseTime())
        snapshot.updateTime = baseTime();
    const std::optional<VersionSource> keepReceived = takeKeepReceived();
    if (keepReceived) {
        try {
            co_await keepReceivedVersion(*keepReceived);
        } catch (const std::exception &e) {
            // The save goes on: the received version stays in the merge history.
            qWarning().noquote() << "[笔记] 保留另一处写入的版本失败:" << e.what();
        }
    }
    // The row another device deleted stays here marked deleted; the save writes it live again.
    const bool restoring = isDeletedElsewhere();
    if (restoring)
        snapshot.deleted = false;
    cloud_client::ZoltNote written;
    auto result = co_await noteService().updateNote(std::move(snapshot), &written);
    if (result.code == 200) {
        // The version this save made, as written: reading the row back could find one
        // received meanwhile, and the next save would replace it untold.
        setBaseTime(written.updateTime);
        // The copy the editor announces carries the stored time, so the lists order it as stored.
        content->updateTime = written.updateTime;
        if (info)
            info->updateTime = written.updateTime;
        if (restoring) {
            takeBackFromDeletion();
            const QString title = written.title.value_or(QString());
            SyncConflictNotices::instance().reportSaveKept(
                spaceId(), itemId(),
                std::exchange(_deletedHere, false) ? restoredHereMessage(title) : restoredMessage(title));
        }
    } else if (keepReceived) {
        restoreKeepReceived(*keepReceived);
    }
    co_return result;
}

QCoro::Task<bool> ZoltNoteProvider::storedAsDeleted()
{
    // The service answers no note for a deleted one; its times tell, not its whole text.
    const auto stored = co_await noteService().queryNoteTimes(itemId());
    co_return !stored.has_value();
}

QCoro::Task<void> ZoltNoteProvider::keepAsSavedVersion()
{
    // Taken now: the provider may go before the write ends.
    return keepNoteVersion(spaceId(), *content);
}

QString ZoltNoteProvider::restoredMessage(const QString &title)
{
    return QStringLiteral("笔记「%1」已在其他设备上删除，保存时已将它恢复")
        .arg(title.isEmpty() ? QStringLiteral("无标题") : title);
}

QString ZoltNoteProvider::restoredHereMessage(const QString &title)
{
    return QStringLiteral("笔记「%1」已被删除，保存时已将它恢复")
        .arg(title.isEmpty() ? QStringLiteral("无标题") : title);
}

void ZoltNoteProvider::markDeletedHere()
{
    markDeletedElsewhere();
    _deletedHere = true;
}

void ZoltNoteProvider::takeSavedId(qint64 id)
{
    if (content)
        content->id = id;
}

QCoro::Task<void> ZoltNoteProvider::notifyUpdated()
{
    co_await EditServiceImpl::getInstance(spaceId()).notifyNoteUpdated(itemId(), updateExtra());
}

void ZoltNoteProvider::setType(const QString &type)
{
    if (info)
        info->noteType = type;
    if (content)
        content->noteType = type;
}

} // namespace tavrio
