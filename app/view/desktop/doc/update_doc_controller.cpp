#include "app/view/desktop/doc/update_doc_controller.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/view/desktop/note/tag_popup_controller.h"

#include <QDebug>
#include <QPointer>

namespace tavrio {

UpdateDocController::UpdateDocController(cloud_client::DuvuZirRepository repo, QString spaceId, QObject *parent)
    : DocRepoFormController(std::move(spaceId), parent), _repo(std::move(repo))
{
    title = _repo.title.value_or(QString());
    description = _repo.description.value_or(QString());
    if (!_repo.tags.value_or(QString()).isEmpty())
        tagPopupController().setSelectTags(*_repo.tags);
}

QCoro::Task<void> UpdateDocController::onInitState()
{
    co_await tagPopupController().refresh();
}

QCoro::Task<bool> UpdateDocController::updateDoc()
{
    cloud_client::DuvuZirRepository copy = _repo;
    copy.title = title;
    copy.description = description;
    copy.tags = tagsValue();
    copy.author = currentAuthor();
    QPointer<UpdateDocController> self(this);
    try {
        const auto response = co_await docService().updateDocRepository(copy);
        if (response.code == 200) {
            if (self)
                _repo = copy;
            co_return true;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "[UpdateDoc]" << e.what();
    }
    co_return false;
}

} // namespace tavrio
