#include "app/view/desktop/note/duvu_zir_note_provider.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/note_types.h"
#include "base/pending_work.h"

#include <QScopeGuard>

namespace tavrio {

namespace {

QCoro::Task<void> keepDocVersion(QString spaceId, cloud_client::DuvuZirNodeContent version)
{
    const base::PendingWork::Ticket pending = base::PendingWork::begin(QStringLiteral("document version"));
    co_await DocServiceImpl::getInstance(spaceId).keepContentVersion(std::move(version));
}

} // namespace

DuvuZirNoteProvider::DuvuZirNoteProvider(std::optional<cloud_client::DuvuZirNode> info_, QString spaceId)
    : info(std::move(info_))
{
    setSpaceId(spaceId.isEmpty() ? SpaceUtil::getCurrentSpaceId() : spaceId);
    bindLock();
}

DuvuZirNoteProvider::~DuvuZirNoteProvider() = default;

DocServiceImpl &DuvuZirNoteProvider::docService() const
{
    return DocServiceImpl::getInstance(spaceId());
}

QString DuvuZirNoteProvider::itemId() const
{
    return info ? info->uuid.toString() : QString();
}

QString DuvuZirNoteProvider::infoTitle() const
{
    return info ? info->title.value_or(QString()) : QString();
}

std::optional<QString> DuvuZirNoteProvider::infoTags() const
{
    return info ? info->tags : std::nullopt;
}

std::optional<QString> DuvuZirNoteProvider::noteType() const
{
    return info ? info->docNodeType : std::nullopt;
}

std::optional<base::DateTime> DuvuZirNoteProvider::createTime() const
{
    return info ? info->createTime : std::nullopt;
}

std::optional<base::DateTime> DuvuZirNoteProvider::updateTime() const
{
    return info ? info->updateTime : std::nullopt;
}

std::optional<QString> DuvuZirNoteProvider::storedContent() const
{
    return content ? content->docNodeContent : std::nullopt;
}

void DuvuZirNoteProvider::setStoredContent(const QString &text)
{
    if (content)
        content->docNodeContent = text;
}

void DuvuZirNoteProvider::setTextContent(const QString &text)
{
    if (content)
        content->textContent = text;
}

void DuvuZirNoteProvider::setPreviewContent(const QString &text)
{
    if (content)
        content->previewContent = text;
}

QString DuvuZirNoteProvider::cacheKey() const
{
    return QStringLiteral("doc.cache.") + itemId();
}

QCoro::Task<void> DuvuZirNoteProvider::updateTitle(QString title)
{
    const bool infoSame = !info || info->title == title;
    const bool contentSame = !content || content->title == title;
    if (infoSame && contentSame)
        co_return;
    if (info)
        info->title = title;
    if (content)
        content->title = title;
    co_await updateInfo();
}

QCoro::Task<void> DuvuZirNoteProvider::updateInfo()
{
    if (!info)
        co_return;
    ++*_infoWrites;
    const auto ended = qScopeGuard([writes = _infoWrites] { --*writes; });
    // The node's row written back would bring a deleted document back: a title or tag
    // typed meanwhile waits in the tab for the person's save, which restores the node.
    const std::weak_ptr<bool> alive = lifeHandle();
    const bool deleted = isDeletedElsewhere() || co_await storedAsDeleted();
    if (alive.expired() || !info)
        co_return;
    if (deleted) {
        if (!isDeletedElsewhere())
            takeStoredDeletion();
        co_return;
    }
    co_await docService().updateDocNode(*info);
}

QCoro::Task<void> DuvuZirNoteProvider::setNoteTags(QString tags)
{
    if (!info || info->tags == tags)
        co_return;
    info->tags = tags;
    if (content)
        content->tags = tags;
    co_await updateInfo();
}

QString DuvuZirNoteProvider::contentText() const
{
    if (!content)
        return base::jsonToString(base::Json());
    auto skeleton = *content;
    std::vector<std::pair<const char *, QString>> texts;
    takeLongTexts(skeleton, texts, {{"docNodeContent", &cloud_client::DuvuZirNodeContent::docNodeContent}, {"textContent", &cloud_client::DuvuZirNodeContent::textContent}, {"previewContent", &cloud_client::DuvuZirNodeContent::previewContent}});
    return cacheTextOf(skeleton.toJson(), texts);
}

void DuvuZirNoteProvider::takeCachedContent(const base::Json &json)
{
    content = cloud_client::DuvuZirNodeContent::fromJson(json);
    takeCachedBase(json);
}

QCoro::Task<bool> DuvuZirNoteProvider::loadStoredContent()
{
    auto stored = co_await docService().queryNodeContent(itemId());
    if (!stored)
        co_return false;
    setBaseTime(stored->updateTime);
    dropKeepReceived();
    content = std::move(stored);
    co_return true;
}

QCoro::Task<bool> DuvuZirNoteProvider::storedVersionDiffers()
{
    // Its tab may close meanwhile: nothing of the provider is read after the wait.
    const auto base = baseTime();
    const auto stored = co_await docService().queryNodeContent(itemId());
    co_return stored && stored->updateTime != base;
}

bool DuvuZirNoteProvider::mayConcern(const DataKindChange &change) const
{
    return change.kind == ZoltbakDataType::docNodeContent;
}

QString DuvuZirNoteProvider::receivedKeptMessage(const QString &title)
{
    return QStringLiteral("文档「%1」在其他设备上也被修改，其他设备的版本已保存到它的「历史版本」")
        .arg(title.isEmpty() ? QStringLiteral("未命名") : title);
}

QString DuvuZirNoteProvider::keptMessage(VersionSource source, const QString &title)
{
    if (source == VersionSource::otherDevice)
        return receivedKeptMessage(title);
    return kKeptFromThisDevice.arg(title.isEmpty() ? QStringLiteral("未命名") : title);
}

namespace {

QString shownTitle(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("未命名") : title;
}

} // namespace

QString DuvuZirNoteProvider::restoredMessage(const QString &title)
{
    return QStringLiteral("文档「%1」已在其他设备上删除，保存时已将它恢复").arg(shownTitle(title));
}

QString DuvuZirNoteProvider::restoredToGroupMessage(const QString &title, const QString &group)
{
    return QStringLiteral("文档「%1」和它所在的分组已在其他设备上删除，保存时已将它恢复到分组「%2」")
        .arg(shownTitle(title), shownTitle(group));
}

QString DuvuZirNoteProvider::notRestoredMessage(const QString &title)
{
    return QStringLiteral("文档「%1」已在其他设备上删除，它的仓库里已没有分组，无法保存").arg(shownTitle(title));
}

void DuvuZirNoteProvider::makeNewContent(std::optional<qint64> userId)
{
    setBaseTime(std::nullopt);
    cloud_client::DuvuZirNodeContent fresh;
    fresh.userId = userId;
    fresh.docNodeId = itemId();
    fresh.docNodeType = NoteTypes::kRichText;
    fresh.title = infoTitle();
    content = std::move(fresh);
}

void DuvuZirNoteProvider::prepareForSave(std::optional<qint64> userId)
{
    if (info) {
        content->title = info->title;
        content->docGroupId = info->docGroupId;
        content->docRepoId = info->docRepoId;
        content->docType = info->docType;
        content->docNodeType = info->docNodeType;
    }
    content->userId = userId;
}

QCoro::Task<cloud_client::ZoltResponse> DuvuZirNoteProvider::storeContent(SaveCause cause, bool *keptAsDeleted)
{
    cloud_client::DuvuZirNodeContent snapshot = *content;
    // A delete stands against any save but the person's: what was typed goes to the
    // document's saved versions, and the node stays deleted.
    if (co_await readStoredDeletion() && cause != SaveCause::person) {
        co_await keepDocVersion(spaceId(), std::move(snapshot));
        *keptAsDeleted = true;
        cloud_client::ZoltResponse kept;
        kept.code = 200;
        co_return kept;
    }
    // The service names the version this edit replaced by the update time it was given.
    if (baseTime())
        snapshot.updateTime = baseTime();
    const std::optional<VersionSource> keepReceived = takeKeepReceived();
    // Another device deleted the node: it comes back before its content is written, so the
    // text is never stored under a node nobody sees.
    std::optional<DocServiceImpl::RestoredNode> restored;
    if (isDeletedElsewhere()) {
        try {
            restored = co_await docService().restoreDocNode(itemId());
        } catch (const std::exception &) {
            if (keepReceived)
                restoreKeepReceived(*keepReceived);
            throw;
        }
        if (!restored) {
            if (keepReceived)
                restoreKeepReceived(*keepReceived);
            SyncConflictNotices::instance().reportSaveKept(spaceId(), itemId(), notRestoredMessage(infoTitle()));
            cloud_client::ZoltResponse refused;
            refused.code = 404;
            refused.message = notRestoredMessage(infoTitle());
            co_return refused;
        }
        snapshot.docGroupId = restored->node.docGroupId;
        snapshot.docRepoId = restored->node.docRepoId;
    }
    cloud_client::DuvuZirNodeContent written;
    std::optional<cloud_client::DuvuZirNodeContent> replaced;
    auto result = co_await docService().updateDocNodeContent(std::move(snapshot), &written, &replaced);
    if (result.code != 200) {
        if (keepReceived)
            restoreKeepReceived(*keepReceived);
        co_return result;
    }
    // The service kept the replaced version among the node's saved versions; another
    // writer's version this editor never showed is told.
    if (keepReceived && replaced && replaced->updateTime != baseTime())
        SyncConflictNotices::instance().reportSaveKept(spaceId(), itemId(), keptMessage(*keepReceived, infoTitle()));
    setBaseTime(written.updateTime);
    // The node's row keeps its uuid: the working copy takes it, so later saves name the same row.
    if (content)
        content->uuid = written.uuid;
    if (restored) {
        takeBackFromDeletion();
        if (info) {
            // A title or tags given in the tab while the node was deleted go with it now.
            const bool renamed = info->title != restored->node.title || info->tags != restored->node.tags;
            info->docGroupId = restored->node.docGroupId;
            info->docRepoId = restored->node.docRepoId;
            info->puuid = restored->node.puuid;
            info->deleted = false;
            if (renamed) {
                cloud_client::DuvuZirNode node = restored->node;
                node.title = info->title;
                node.tags = info->tags;
                co_await docService().updateDocNode(std::move(node));
            }
        }
        const QString title = infoTitle();
        SyncConflictNotices::instance().reportSaveKept(
            spaceId(), itemId(),
            restored->movedTo ? restoredToGroupMessage(title, restored->movedTo->title.value_or(QString()))
                              : restoredMessage(title));
    }
    co_return result;
}

QCoro::Task<bool> DuvuZirNoteProvider::storedAsDeleted()
{
    // The service answers no node for a deleted one.
    const auto node = co_await docService().queryNode(itemId());
    co_return !node.has_value();
}

QCoro::Task<void> DuvuZirNoteProvider::keepAsSavedVersion()
{
    // Taken now: the provider may go before the write ends.
    return keepDocVersion(spaceId(), *content);
}

void DuvuZirNoteProvider::takeSavedId(qint64 id)
{
    if (content)
        content->id = id;
}

QCoro::Task<void> DuvuZirNoteProvider::notifyUpdated()
{
    co_await EditServiceImpl::getInstance(spaceId()).notifyDocUpdated(itemId());
}

void DuvuZirNoteProvider::setType(const QString &type)
{
    if (info)
        info->docNodeType = type;
    if (content)
        content->docNodeType = type;
}

} // namespace tavrio
