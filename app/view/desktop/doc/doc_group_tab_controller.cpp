/*
 * Loads a repository and its groups for a document page and settles which group is selected.
 * restoreStateFromCache() can fill the page at once from the last load in the same space;
 * refresh() then queries the repository, its groups and the selection in that order, and writes
 * the result back to the cache. Views are told through updateView() after the stages, so they may
 * see a half-loaded state while _loaded is false. The cache is one static hash shared by all
 * controllers.
 */
#include "app/view/desktop/doc/doc_group_tab_controller.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/service/note/recent_items_service.h"
#include "app/view/desktop/doc/doc_last_opened_group.h"

#include "base/app_context.h"
#include "base/reset_registry.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

namespace tavrio {

namespace {

struct CachedRepository
{
    QList<cloud_client::DuvuZirGroup> groups;
    std::optional<cloud_client::DuvuZirRepository> repository;
    // Kept apart from the repository, because after a failed lookup it holds the id that was asked
    // for while repository is empty.
    std::optional<QString> repoId;
};

// Keyed by space: a repository of one space never shows in another.
QHash<QString, CachedRepository> &cacheBySpace()
{
    static QHash<QString, CachedRepository> cache;
    // Emptied with the pages' state at shutdown, before the services go.
    [[maybe_unused]] static const bool registered = base::registerViewReset([] { cacheBySpace().clear(); });
    return cache;
}

bool nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

DocGroupTabController::DocGroupTabController(QString spaceId, std::optional<QString> docRepoId,
                                             std::optional<QString> docGroupId, QObject *parent)
    : MvcController(parent), _spaceId(std::move(spaceId)), _docRepoId(std::move(docRepoId)),
      _docGroupId(std::move(docGroupId))
{
}

DocGroupTabController::~DocGroupTabController() = default;

DocServiceImpl &DocGroupTabController::docService() const
{
    return DocServiceImpl::getInstance(_spaceId);
}

bool DocGroupTabController::isWorkspaceUnavailable() const
{
    return _loaded && nonEmpty(_docRepoId) && !_repository;
}

qint64 DocGroupTabController::sortKey(const cloud_client::DuvuZirGroup &group)
{
    // The order index wins, then the id, then 0: index 3 with id 7 sorts as 3, no index with id 7
    // sorts as 7.
    return group.orderIndex.value_or(group.id.value_or(0));
}

void DocGroupTabController::sortForDisplay(QList<cloud_client::DuvuZirGroup> &groups)
{
    // Stable, so groups with equal keys keep the order they arrived in.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto &a, const auto &b) { return sortKey(a) < sortKey(b); });
}

void DocGroupTabController::clearCache()
{
    cacheBySpace().clear();
}

// Fills in what can be shown before a refresh. _loaded is left alone, so cached data does not make
// the page count as loaded.
void DocGroupTabController::restoreStateFromCache()
{
    const CachedRepository cached = cacheBySpace().value(_spaceId);
    const auto hasGroup = [&cached](const QString &uuid) {
        return std::any_of(cached.groups.begin(), cached.groups.end(),
                           [&uuid](const auto &g) { return g.uuid.toString() == uuid; });
    };
    // An id the page did not ask for matches anything; one it did ask for must agree. With
    // repository A cached, a page asking for no ids fits, one asking for repository B does not,
    // nor does one asking for a group missing from A's list.
    const bool fits = cached.repoId && !(_docRepoId && *_docRepoId != *cached.repoId)
                      && !(_docGroupId && !hasGroup(*_docGroupId));
    _selectedGroup.reset();
    if (!fits) {
        _groups.clear();
        _repository.reset();
    } else {
        _groups = cached.groups;
        _repository = cached.repository;
        if (_repository)
            _docRepoId = _repository->uuid.toString();
        // Without a requested group the selection stays empty here; resolveSelectedGroup() picks
        // one during refresh().
        if (_docGroupId)
            for (const auto &g : _groups)
                if (g.uuid.toString() == *_docGroupId) {
                    _selectedGroup = g;
                    break;
                }
    }
    updateView();
}

QCoro::Task<void> DocGroupTabController::refresh()
{
    QPointer<DocGroupTabController> self(this);
    _loaded = false;
    updateView();
    // The controller may be destroyed during any of these awaits, so each is followed by a check
    // of the guarded pointer before members are used.
    co_await queryDocRepo();
    if (!self)
        co_return;
    if (!_repository) {
        // _docRepoId is kept on purpose of the state: together with _loaded and the empty
        // repository it makes isWorkspaceUnavailable() true.
        _groups.clear();
        _selectedGroup.reset();
        _docGroupId.reset();
        _loaded = true;
        writeCache();
    } else {
        co_await queryDocGroupList();
        if (!self)
            co_return;
        // The selection is settled first because rememberCurrentRepository() stores the selected
        // group as the last opened one.
        resolveSelectedGroup();
        rememberCurrentRepository();
        writeCache();
        _loaded = true;
    }
    updateView();
}

QCoro::Task<void> DocGroupTabController::queryDocRepo()
{
    QPointer<DocGroupTabController> self(this);
    // A repository id takes precedence over a group id. With neither, the state is emptied; with a
    // group id alone, the group is fetched first and names its repository.
    if (nonEmpty(_docRepoId)) {
        auto repo = co_await docService().queryDocRepo(*_docRepoId);
        if (!self)
            co_return;
        _repository = std::move(repo);
        if (!_repository)
            _selectedGroup.reset();
    } else if (!_docGroupId) {
        _selectedGroup.reset();
        _repository.reset();
    } else {
        auto group = co_await docService().queryDocGroup(*_docGroupId);
        if (!self)
            co_return;
        _selectedGroup = group;
        _docRepoId = group ? group->docRepoId : std::nullopt;
        if (nonEmpty(_docRepoId)) {
            auto repo = co_await docService().queryDocRepo(*_docRepoId);
            if (!self)
                co_return;
            _repository = std::move(repo);
        } else {
            _repository.reset();
        }
    }
    updateView();
}

QCoro::Task<void> DocGroupTabController::queryDocGroupList()
{
    QPointer<DocGroupTabController> self(this);
    if (!_repository) {
        _groups.clear();
    } else {
        const auto response = co_await docService().queryDocGroupList(_repository->uuid.toString(), std::nullopt);
        if (!self)
            co_return;
        // Anything but an object with a "data" array leaves the groups as they were, while an
        // empty array does replace them with an empty list.
        if (response.data && response.data->is_object() && response.data->contains("data")
            && (*response.data)["data"].is_array()) {
            QList<cloud_client::DuvuZirGroup> groups;
            for (const auto &row : (*response.data)["data"])
                groups << cloud_client::DuvuZirGroup::fromJson(row);
            sortForDisplay(groups);
            _groups = groups;
            // A rename written since shows on the selected group's title too.
            if (_selectedGroup)
                for (const auto &g : std::as_const(_groups))
                    if (g.uuid == _selectedGroup->uuid) {
                        _selectedGroup = g;
                        break;
                    }
        }
    }
    updateView();
}

void DocGroupTabController::resolveSelectedGroup()
{
    if (_groups.isEmpty()) {
        _docGroupId.reset();
        _selectedGroup.reset();
        return;
    }
    // The pointers returned point into _groups, so the list must not change until the chosen group
    // has been copied below.
    const auto find = [this](const QString &uuid) -> const cloud_client::DuvuZirGroup * {
        for (const auto &g : _groups)
            if (g.uuid.toString() == uuid)
                return &g;
        return nullptr;
    };
    // The requested group comes first, then the one last opened in this repository, then the first
    // in display order. With groups A and B, a request for a deleted C and B last opened, B is
    // taken; had the last opened been C too, A would be.
    const cloud_client::DuvuZirGroup *taken = nonEmpty(_docGroupId) ? find(*_docGroupId) : nullptr;
    const QString repoId = _repository && !_repository->uuid.isEmpty() ? _repository->uuid.toString()
                                                                         : _docRepoId.value_or(QString());
    if (!taken && !repoId.isEmpty())
        if (const auto last = DocLastOpenedGroup::read(repoId))
            taken = find(*last);
    if (!taken)
        taken = &_groups.first();
    _selectedGroup = *taken;
    _docGroupId = taken->uuid.toString();
}

void DocGroupTabController::rememberCurrentRepository()
{
    if (!_repository || _repository->uuid.isEmpty())
        return;
    const QString uuid = _repository->uuid.toString();
    const QString title = _repository->title.value_or(QString()).trimmed();
    // A title that is missing or blank after trimming is replaced by the uuid, so the recent entry
    // has a label.
    RecentItemsService::instance().addDoc(uuid, title.isEmpty() ? uuid : title);
    if (_selectedGroup && !_selectedGroup->uuid.isEmpty())
        DocLastOpenedGroup::remember(uuid, _selectedGroup->uuid.toString());
}

void DocGroupTabController::writeCache()
{
    // The subscript creates the space's entry on first use and otherwise overwrites it, so one
    // repository is kept per space. The selection is not stored.
    CachedRepository &cached = cacheBySpace()[_spaceId];
    cached.groups = _groups;
    cached.repository = _repository;
    cached.repoId = _repository ? std::optional<QString>(_repository->uuid.toString()) : _docRepoId;
}

void DocGroupTabController::syncSelectedGroup(const QString &groupId)
{
    if (groupId.isEmpty())
        return;
    // The id is kept even when no loaded group has it, leaving the selected group empty; a later
    // refresh() looks it up again in the new list. This method neither calls updateView() nor
    // writes the cache.
    _docGroupId = groupId;
    _selectedGroup.reset();
    for (const auto &g : _groups)
        if (g.uuid.toString() == groupId) {
            _selectedGroup = g;
            break;
        }
}

} // namespace tavrio
