#include "app/view/mobile/doc/create/mobile_create_doc_controller.h"

#include "app/service/content/content_support.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/doc/doc_repo_form_controller.h"
#include "app/view/desktop/note/tag_popup_controller.h"

#include <QPointer>

namespace tavrio {

MobileCreateDocController::MobileCreateDocController(QObject *parent)
    : ui_kit::MvcContextController(parent), _form(std::make_unique<CreateDocController>(SpaceUtil::getCurrentSpaceId()))
{
    // Every toggle in the tag sheet re-renders the page.
    connect(_form.get(), &DocRepoFormController::updateView, this, [this] { updateView(); });
}

MobileCreateDocController::~MobileCreateDocController() = default;

TagPopupController &MobileCreateDocController::tagPopupController()
{
    return _form->tagPopupController();
}

QStringList MobileCreateDocController::selectedTags() const
{
    return _form->selectedTags();
}

void MobileCreateDocController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    content::startDetached(tagPopupController().refresh(), QStringLiteral("加载文档标签失败"));
}

QCoro::Task<bool> MobileCreateDocController::createDoc()
{
    const QString title = titleText.trimmed();
    if (title.isEmpty())
        co_return false;
    _form->title = title;
    _form->description = descriptionText.trimmed();
    co_return co_await _form->createDoc();
}

void MobileCreateDocController::removeTag(const QString &tag)
{
    _form->removeTag(tag);
    updateView();
}

} // namespace tavrio
