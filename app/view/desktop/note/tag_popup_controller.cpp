#include "app/view/desktop/note/tag_popup_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"

namespace tavrio {

TagPopupController::TagPopupController(QString type, QString spaceId, QObject *parent)
    : QObject(parent), _type(std::move(type)),
      _spaceId(spaceId.isEmpty() ? SpaceUtil::getCurrentSpaceId() : spaceId)
{
    const QString space = _spaceId;
    const QString kind = _type;
    loadTags = [space, kind]() -> QCoro::Task<QStringList> {
        if (kind == kTaskType)
            co_return co_await TaskServiceImpl::getInstance(space).queryTaskTagList();
        if (kind == kDocType)
            co_return co_await DocServiceImpl::getInstance(space).queryDocRepoTagList();
        co_return co_await TagServiceImpl::getInstance(space).queryNoteTags();
    };
    ensureTag = [space](QString name) -> QCoro::Task<void> {
        co_await TagServiceImpl::getInstance(space).ensureTagExists(name);
    };
}

void TagPopupController::onReplace(const TagPopupController &old)
{
    selectTags = old.selectTags;
    allTags = old.allTags;
    filterTags = old.filterTags;
}

void TagPopupController::setSelectTags(const QString &tags)
{
    selectTags.clear();
    for (const QString &part : tags.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            selectTags << name;
    }
}

QCoro::Task<void> TagPopupController::refresh()
{
    QPointer<TagPopupController> self(this);
    QStringList loaded = co_await loadTags();
    if (!self)
        co_return;
    loaded.erase(std::remove_if(loaded.begin(), loaded.end(), [](const QString &n) { return n.trimmed().isEmpty(); }),
                 loaded.end());
    selectTags.erase(std::remove_if(selectTags.begin(), selectTags.end(),
                                    [](const QString &n) { return n.trimmed().isEmpty(); }),
                     selectTags.end());
    QStringList ordered = selectTags;
    for (const QString &name : loaded)
        if (!selectTags.contains(name))
            ordered << name;
    allTags = ordered;
    searchTag(inputText);
}

void TagPopupController::searchTag(const QString &keyword)
{
    if (keyword.isEmpty()) {
        filterTags = allTags;
    } else {
        filterTags.clear();
        for (const QString &name : allTags)
            if (name.contains(keyword) || selectTags.contains(name))
                filterTags << name;
    }
    Q_EMIT updateView();
}

void TagPopupController::toggleTag(const QString &name)
{
    if (selectTags.contains(name))
        selectTags.removeAll(name);
    else
        selectTags << name;
    Q_EMIT updateView();
    Q_EMIT ownerUpdateRequested();
}

void TagPopupController::addTag()
{
    const QString text = inputText;
    if (text.isEmpty())
        return;
    if (!selectTags.contains(text))
        selectTags << text;
    if (!allTags.contains(text))
        allTags.prepend(text);
    inputText.clear();
    Q_EMIT updateView();
    Q_EMIT ownerUpdateRequested();
    searchTag(QString());
    // The tag table is the space's whatever the kind.
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty())
        content::startDetached(ensureTag(trimmed), QStringLiteral("同步标签失败"));
}

void TagPopupController::clearInputTag()
{
    inputText.clear();
    searchTag(QString());
}

} // namespace tavrio
