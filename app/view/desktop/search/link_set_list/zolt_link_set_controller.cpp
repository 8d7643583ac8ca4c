/*
 * Loads pages of link sets from the link service and holds them for the view, which is told
 * through updateView. Reloads start from a data change, a new search text, first initialisation,
 * or a create or delete, and go through refresh into fetchLinkSetList; scrolling near the end goes
 * through loadMore into the same function. Two counters keep overlapping coroutines apart:
 * _generation discards overtaken answers, and _refreshing holds back further pages. After a wait,
 * members are touched again once a QPointer shows that the controller still exists.
 */
#include "app/view/desktop/search/link_set_list/zolt_link_set_controller.h"

#include "app/service/link/zolt_link_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/utils/cache_utils.h"
#include "app/utils/space_util.h"
#include "app/widgets/app/toast.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace tavrio {

ZoltLinkSetController::ZoltLinkSetController(QObject *parent) : ui_kit::MvcContextController(parent)
{
    // A link added, removed, imported or received changes a set's counters;
    // the hub gathers a burst into one change per turn.
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, [this](const DataKindChange &change) {
        if (change.kind != ZoltbakDataType::link && change.kind != ZoltbakDataType::linkSet)
            return;
        // The pointer is a coroutine parameter, not a capture: a parameter is copied into the
        // coroutine frame, while a capture would end with the temporary lambda while the coroutine
        // is suspended.
        [](QPointer<ZoltLinkSetController> self) -> QCoro::Task<void> {
            if (self)
                co_await self->refresh();
        }(this);
    });
}

ZoltLinkSetController::~ZoltLinkSetController() = default;

ZoltLinkService &ZoltLinkSetController::linkService()
{
    if (!_linkService)
        _linkService = &ZoltLinkServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
    return *_linkService;
}

void ZoltLinkSetController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    ui_kit::MvcContextController::onInitState(context, state);
    // A controller already in the cache has started its load before, so its list is kept and just
    // the scroll position returns.
    if (CacheUtils::linkSetController() == this) {
        restoreScrollPosition();
        return;
    }
    CacheUtils::setLinkSetController(this);
    QPointer<ZoltLinkSetController> self(this);
    [](QPointer<ZoltLinkSetController> self) -> QCoro::Task<void> {
        if (self)
            co_await self->refresh();
    }(self);
}

void ZoltLinkSetController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    ui_kit::MvcContextController::onDidUpdateWidget(context, old);
    if (auto *previous = qobject_cast<ZoltLinkSetController *>(old); previous && previous != this) {
        // The replacement takes over text, list and offset, so it can show them without a load of
        // its own.
        _searchText = previous->_searchText;
        _linkSets = previous->_linkSets;
        _savedOffset = previous->_savedOffset;
    }
}

void ZoltLinkSetController::setSearchText(const QString &text)
{
    if (text == _searchText)
        return;
    _searchText = text;
    // Shows the new text's effects at once; the old sets stay until the answer arrives.
    updateView();
    [](QPointer<ZoltLinkSetController> self) -> QCoro::Task<void> {
        if (self)
            co_await self->refresh();
    }(this);
}

QCoro::Task<void> ZoltLinkSetController::refresh()
{
    QPointer<ZoltLinkSetController> self(this);
    _loadMoreState.noMore = false;
    _loadMoreState.failed = false;
    // A count, not a flag, since refreshes can overlap: with two running, the first to finish
    // leaves 1 and loadMore stays blocked.
    ++_refreshing;
    try {
        co_await fetchLinkSetList(true);
    } catch (const std::exception &e) {
        // The list keeps what it showed.
        qWarning().noquote() << "[ZoltLinkSetController] refresh failed:" << e.what();
    }
    if (!self)
        co_return;
    --_refreshing;
    updateView();
}

QCoro::Task<void> ZoltLinkSetController::fetchLinkSetList(bool refresh)
{
    QPointer<ZoltLinkSetController> self(this);
    if (refresh)
        ++_generation;
    const quint64 generation = _generation;
    std::optional<qint64> cursor;
    if (!refresh) {
        // The cursor is the smallest creation time loaded: 300, 250 and 280 give 250. Sets without
        // a time are passed over, and if no set has one the cursor stays empty, as for a first
        // page.
        for (const auto &set : _linkSets) {
            if (set.createTime && (!cursor || set.createTime->ms() < *cursor))
                cursor = set.createTime->ms();
        }
    }
    const auto answer = co_await linkService().queryLinkSetList(_searchText, cursor);
    // A refresh begun during the wait has raised _generation, say from 4 to 5, so this answer for
    // 4 is dropped.
    if (!self || generation != _generation)
        co_return;
    // Cleared after the answer is in, so a failed query, which throws above, leaves the old sets
    // in place.
    if (refresh)
        _linkSets.clear();
    if (!answer.isEmpty())
        _linkSets.append(answer);
    else
        _loadMoreState.onLoadEnd();
    updateView();
}

QCoro::Task<void> ZoltLinkSetController::loadMore()
{
    // A page after the list a refresh is about to replace would mix the two.
    if (!_loadMoreState.canLoadMore() || _refreshing > 0)
        co_return;
    QPointer<ZoltLinkSetController> self(this);
    _loadMoreState.onLoadStart();
    updateView();
    bool ok = true;
    try {
        co_await fetchLinkSetList(false);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[ZoltLinkSetController] further page failed:" << e.what();
        ok = false;
    }
    if (!self)
        co_return;
    if (ok) {
        // An end already recorded stays; loading ends either way.
        _loadMoreState.loading = false;
        _loadMoreState.failed = false;
    } else {
        _loadMoreState.onLoadError();
    }
    updateView();
}

QCoro::Task<void> ZoltLinkSetController::retryLoadMore()
{
    _loadMoreState.failed = false;
    co_await loadMore();
}

void ZoltLinkSetController::onScrollUpdate(int offset, int maxExtent)
{
    _savedOffset = offset;
    // With maxExtent 1000 the next page is requested from offset 952 on.
    if (offset >= maxExtent - kLoadMoreExtent) {
        [](QPointer<ZoltLinkSetController> self) -> QCoro::Task<void> {
            if (self)
                co_await self->loadMore();
        }(this);
    } else if (_loadMoreState.failed) {
        // Scrolling away after a failure allows a new attempt at the bottom.
        _loadMoreState.failed = false;
        updateView();
    }
}

void ZoltLinkSetController::restoreScrollPosition()
{
    if (_savedOffset)
        Q_EMIT scrollRestoreRequested(*_savedOffset);
}

QCoro::Task<void> ZoltLinkSetController::createLinkSet(cloud_client::ZoltLinkSet set)
{
    QPointer<ZoltLinkSetController> self(this);
    co_await linkService().createLinkSet(std::move(set));
    if (self)
        co_await self->refresh();
}

QCoro::Task<void> ZoltLinkSetController::deleteLinkSet(cloud_client::ZoltLinkSet set)
{
    QPointer<ZoltLinkSetController> self(this);
    co_await linkService().deleteLinkSet(set.uuid.toString());
    if (self)
        co_await self->refresh();
}

QCoro::Task<void> ZoltLinkSetController::createLinkSetWithTitle()
{
    QPointer<ZoltLinkSetController> self(this);
    cloud_client::ZoltLinkSet set;
    set.title = _searchText;
    try {
        co_await createLinkSet(std::move(set));
    } catch (const std::exception &e) {
        if (self)
            Toast::show(self->context(), kCreateFailedPrefix + QString::fromUtf8(e.what()));
        co_return;
    }
    if (!self)
        co_return;
    // createLinkSet has done its own refresh, still under the old search text; the one below,
    // after the text is cleared, brings the unfiltered list.
    _searchText.clear();
    co_await refresh();
}

} // namespace tavrio
