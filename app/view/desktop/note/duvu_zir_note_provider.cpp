#include "app/view/desktop/note/duvu_zir_note_provider.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/note_types.h"

namespace tavrio {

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
    if (info)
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

base::Json DuvuZirNoteProvider::contentJson() const
{
    return content ? content->toJson() : base::Json();
}

void DuvuZirNoteProvider::takeCachedContent(const base::Json &json)
{
    content = cloud_client::DuvuZirNodeContent::fromJson(json);
}

QCoro::Task<bool> DuvuZirNoteProvider::loadStoredContent()
{
    auto stored = co_await docService().queryNodeContent(itemId());
    if (!stored)
        co_return false;
    content = std::move(stored);
    co_return true;
}

void DuvuZirNoteProvider::makeNewContent(std::optional<qint64> userId)
{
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

QCoro::Task<cloud_client::ZoltResponse> DuvuZirNoteProvider::storeContent()
{
    cloud_client::DuvuZirNodeContent snapshot = *content;
    co_return co_await docService().updateDocNodeContent(std::move(snapshot));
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
