/*
 * Keeps the tag list for the filter drawer and passes filter choices to the search controller,
 * then updates the view. Loads run as coroutines: a serial number marks the newest one, and a load
 * clears the loading flag only while its serial and kind still match. When this controller
 * replaces an older one, it takes over the tag list, the serial counter and the loader. The search
 * controller is held weakly, so each use checks it first.
 */
#include "app/view/mobile/search/mobile_search_filter_controller.h"

#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/mobile/search/mobile_search_controller.h"

#include <exception>

namespace tavrio {

MobileSearchFilterController::MobileSearchFilterController(MobileSearchController *search, QObject *parent)
    : MvcContextController(parent), _search(search)
{
    makeTagController(currentTagType());
    setLoading(true);
}

MobileSearchFilterController::~MobileSearchFilterController() = default;

QString MobileSearchFilterController::currentTagType() const
{
    const QString type = _search ? _search->type : QString();
    if (type == MobileSearchController::kDocType)
        return TagPopupController::kDocType;
    if (type == MobileSearchController::kTaskType)
        return TagPopupController::kTaskType;
    return TagPopupController::kNoteType;
}

bool MobileSearchFilterController::hasTagFilter() const
{
    return _search && _search->hasTagFilter();
}

bool MobileSearchFilterController::hasDateFilter() const
{
    return _search && _search->hasDateFilter();
}

void MobileSearchFilterController::makeTagController(const QString &kind)
{
    _tags = std::make_shared<TagPopupController>(kind);
    if (_loader) {
        TagLoader loader = _loader;
        // The source gets copies of the loader and the kind, not `this`, so it does not depend on
        // this object's life.
        _tags->loadTags = [loader, kind] { return loader(kind); };
    }
}

void MobileSearchFilterController::copySelectedTags()
{
    _tags->setSelectTags(_search ? _search->tagFilter.value_or(QString()) : QString());
}

void MobileSearchFilterController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    initTagsIfNeeded();
}

void MobileSearchFilterController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<MobileSearchFilterController *>(old);
    if (!previous)
        return;
    _tags = previous->_tags;
    // Sharing the counter keeps serials unique across the old and the new controller.
    _serials = previous->_serials;
    _tracked = previous->_tracked;
    _loadedType = previous->_loadedType;
    _loader = previous->_loader;
    setLoading(previous->isLoading());
    copySelectedTags();
    if (_loadedType == currentTagType()) {
        updateView();
        return;
    }
    // The search type changed under the open drawer: its kind's tags, afresh.
    initTagsIfNeeded(true);
}

QCoro::Task<void> MobileSearchFilterController::initTagsIfNeeded(bool force)
{
    const QString kind = currentTagType();
    if (!force && _tracked != 0 && _loadedType == kind) {
        copySelectedTags();
        co_return;
    }
    // The first call lands here too, as an unset type equals no kind. The tag controller made in
    // the constructor could not yet know a loader set later.
    if (force || _loadedType != kind)
        makeTagController(kind);
    copySelectedTags();
    _loadedType = kind;
    setLoading(true);
    updateView();
    const int serial = ++*_serials;
    _tracked = serial;
    co_await track(serial, kind);
}

QCoro::Task<void> MobileSearchFilterController::track(int serial, QString kind)
{
    QPointer<MobileSearchFilterController> self(this);
    // The local share keeps this tag controller alive through the wait, even if
    // makeTagController() replaces `_tags` meanwhile.
    std::shared_ptr<TagPopupController> tags = _tags;
    try {
        co_await tags->refresh();
    } catch (const std::exception &error) {
        // A failed load is logged and then ends like a finished one, so the loading flag does not
        // stay on for it.
        qWarning("mobile search: tag load failed: %s", error.what());
    }
    // A load that a newer one overtook leaves the newer one's flag alone.
    if (!self || self->_tracked != serial || self->_loadedType != kind)
        co_return;
    setLoading(false);
    updateView();
}

void MobileSearchFilterController::selectTag(const QString &tag)
{
    // A tap on the only selected tag takes it off; another tag replaces the selection. With [a]
    // selected, a tap on a gives no filter and a tap on b gives [b].
    const bool selected = _tags->selectTags.size() == 1 && _tags->selectTags.first() == tag;
    const std::optional<QString> next = selected ? std::nullopt : std::optional<QString>(tag);
    _tags->selectTags = next ? QStringList{*next} : QStringList{};
    if (_search)
        _search->updateTagFilter(next);
    copySelectedTags();
    updateView();
}

void MobileSearchFilterController::clearTagFilter()
{
    _tags->selectTags.clear();
    if (_search)
        _search->updateTagFilter(std::nullopt);
    updateView();
}

void MobileSearchFilterController::clearDateFilter()
{
    updateDateFilter(std::nullopt);
}

void MobileSearchFilterController::updateDateFilter(const std::optional<QDateTime> &date)
{
    if (_search)
        _search->updateDateFilter(date);
    updateView();
}

void MobileSearchFilterController::setTaskSearchMode(const QString &mode)
{
    if (_search)
        _search->setTaskSearchMode(mode);
    updateView();
}

} // namespace tavrio
