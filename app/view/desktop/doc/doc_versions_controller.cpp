/*
 * Reads the stored versions of one document and writes a chosen one back as its content. load()
 * fills the list that restore() searches, and a successful restore() loads it again. Either
 * coroutine may outlive the object, so both hold a QPointer to it and test it after a wait before
 * touching a member. changed() is sent when either ends, and also when a restore starts.
 */
#include "app/view/desktop/doc/doc_versions_controller.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/utils/space_util.h"
#include "local_store/src/services/local_duvu_zir_content_service.h"

#include <QPointer>
#include <QScopeGuard>

namespace tavrio {

DocVersionsController::DocVersionsController(QString spaceId, QString nodeId, QObject *parent)
    : QObject(parent), _spaceId(std::move(spaceId)), _nodeId(std::move(nodeId))
{
}

DocVersionsController::~DocVersionsController() = default;

QString DocVersionsController::textOf(const Version &version)
{
    const QString text = version.textContent.value_or(QString()).trimmed();
    return text.isEmpty() ? version.previewContent.value_or(QString()).trimmed() : text;
}

QCoro::Task<void> DocVersionsController::load()
{
    QPointer<DocVersionsController> self(this);
    _loading = true;
    // Runs on any exit, an exception included, so _loading can't stay set.
    const auto done = qScopeGuard([self] {
        if (!self)
            return;
        self->_loading = false;
        emit self->changed();
    });
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    if (!self)
        co_return;
    auto versions = co_await local_store::LocalDuvuZirContentService::getInstance(path).queryVersions(_nodeId);
    if (self)
        _versions = std::move(versions);
}

QCoro::Task<bool> DocVersionsController::restore(QString versionUuid)
{
    // Searches the loaded list, so load() must have filled it; a second restore during one is
    // refused.
    const auto it = std::find_if(_versions.cbegin(), _versions.cend(),
                                 [&](const Version &v) { return v.uuid.toString() == versionUuid; });
    if (it == _versions.cend() || _restoring)
        co_return false;
    // A copy: a load() finishing during the waits below replaces _versions and would leave the
    // iterator dangling.
    const Version version = *it;
    QPointer<DocVersionsController> self(this);
    _restoring = true;
    emit changed();
    const auto done = qScopeGuard([self] {
        if (!self)
            return;
        self->_restoring = false;
        emit self->changed();
    });
    auto &docs = DocServiceImpl::getInstance(_spaceId);
    const auto current = co_await docs.queryNodeContent(_nodeId);
    // An edit of the stored content: its update time names the version it replaces.
    Version next = current.value_or(Version{});
    // Without stored content the new row takes its repository and group from the version.
    if (!current) {
        next.docNodeId = _nodeId;
        next.docRepoId = version.docRepoId;
        next.docGroupId = version.docGroupId;
    }
    next.docNodeContent = version.docNodeContent;
    next.textContent = version.textContent;
    next.previewContent = version.previewContent;
    next.images = version.images;
    const auto answer = co_await docs.updateDocNodeContent(std::move(next));
    if (!self)
        co_return answer.code == 200;
    // load() sends changed() while _restoring is still set; the guard above then clears it and
    // sends another.
    if (answer.code == 200)
        co_await load();
    co_return answer.code == 200;
}

} // namespace tavrio
