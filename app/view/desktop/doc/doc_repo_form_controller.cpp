/*
 * Holds what the repository dialogs edit and turns it into a record to store. The tag selection
 * lives in a picker controller that is created on first use and bound to the same space as the
 * document service. createDoc() gathers title, description, tags and author, and reports the
 * outcome as a plain bool.
 */
#include "app/view/desktop/doc/doc_repo_form_controller.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"

#include <QDebug>

namespace tavrio {

DocRepoFormController::DocRepoFormController(QString spaceId, QObject *parent)
    : QObject(parent), _spaceId(spaceId.isEmpty() ? SpaceUtil::getCurrentSpaceId() : std::move(spaceId))
{
}

// Defined here, where TagPopupController is a complete type, because the unique_ptr member needs
// that to delete it.
DocRepoFormController::~DocRepoFormController() = default;

TagPopupController &DocRepoFormController::tagPopupController()
{
    if (!_tags) {
        _tags = std::make_unique<TagPopupController>(TagPopupController::kDocType, _spaceId);
        // The picker's toggles re-render this form's chips.
        connect(_tags.get(), &TagPopupController::ownerUpdateRequested, this, &DocRepoFormController::updateView);
    }
    return *_tags;
}

QStringList DocRepoFormController::selectedTags() const
{
    // Asking for the selection does not create the picker; before its first use the list is simply
    // empty.
    return _tags ? _tags->selectTags : QStringList();
}

void DocRepoFormController::removeTag(const QString &tag)
{
    // This is a toggle, so callers have to pass a tag that is currently selected.
    tagPopupController().toggleTag(tag);
    emit updateView();
}

std::optional<QString> DocRepoFormController::tagsValue() const
{
    const QStringList tags = selectedTags();
    if (tags.isEmpty())
        return std::nullopt;
    // Tags "a" and "b" become "a,b".
    return tags.join(QLatin1Char(','));
}

std::optional<QString> DocRepoFormController::currentAuthor()
{
    const auto manager = cloud_client::UserServiceImpl::instance().getCurrentSessionManager();
    if (!manager || !manager->signedInUser())
        return std::nullopt;
    return manager->signedInUser()->userName;
}

DocServiceImpl &DocRepoFormController::docService()
{
    return DocServiceImpl::getInstance(_spaceId);
}

QCoro::Task<bool> CreateDocController::createDoc()
{
    cloud_client::DuvuZirRepository repo;
    // Each attempt generates its own uuid, so a retry after a failure sends a different one.
    repo.uuid = cloud_client::UuidValue::generate();
    repo.title = title;
    repo.description = description;
    repo.tags = tagsValue();
    repo.author = currentAuthor();
    try {
        const auto response = co_await docService().createDocRepository(repo);
        // Any other code counts as a failure, and an exception is logged and ends as false too, so
        // callers need no handler of their own for it.
        co_return response.code == 200;
    } catch (const std::exception &e) {
        qWarning().noquote() << "[CreateDoc]" << e.what();
    }
    co_return false;
}

} // namespace tavrio
