#include "app/view/desktop/note/small_note_edit_controller.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/widgets/file/file_dialog_service.h"
#include "crdt/utils/y_doc.h"
#include "editor/commons/service/copy_service.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/mobile_toolbar_controller.h"

#include <QPointer>

#include <qcoro/qcorotimer.h>

namespace tavrio {

SmallNoteEditController::SmallNoteEditController(QString spaceId, QObject *parent)
    : QObject(parent), _spaceId(spaceId.isEmpty() ? SpaceUtil::getCurrentSpaceId() : spaceId)
{
}

SmallNoteEditController::~SmallNoteEditController()
{
    _toolbar.reset();
    _editor.reset();
}

TagPopupController &SmallNoteEditController::tagPopupController()
{
    if (!_tagPopup) {
        _tagPopup = new TagPopupController(TagPopupController::kNoteType, _spaceId, this);
        connect(_tagPopup, &TagPopupController::ownerUpdateRequested, this, &SmallNoteEditController::updateView);
    }
    return *_tagPopup;
}

void SmallNoteEditController::onInit()
{
    initEditor();
}

void SmallNoteEditController::onReplace(SmallNoteEditController &old)
{
    _doc = std::move(old._doc);
    _assets = std::move(old._assets);
    _editor = std::move(old._editor);
    _toolbar = std::move(old._toolbar);
    if (old._tagPopup) {
        tagPopupController().onReplace(*old._tagPopup);
    }
}

void SmallNoteEditController::initEditor()
{
    _toolbar.reset();
    _editor.reset();
    _doc = std::make_shared<crdt::YDoc>();
    _assets = std::make_unique<ZoltWebAssetsFileManager>(_spaceId);
    editor::EditControllerOptions options;
    options.showTextLength = true;
    QPointer<SmallNoteEditController> self(this);
    options.onContentChanged = [self] {
        if (self)
            Q_EMIT self->updateView();
    };
    _editor = std::make_unique<editor::YsEditController>(&editor::CopyService::instance(), _doc, _assets.get(),
                                                         QMarginsF(8, 8, 8, 8), std::move(options));
    _toolbar = std::make_unique<editor::ZoltEditMobileToolbarController>(*_editor);
    Q_EMIT updateView();
}

QCoro::Task<void> SmallNoteEditController::insertImage(QWidget *context)
{
    QPointer<SmallNoteEditController> self(this);
    const auto picked = co_await FileDialogService::openFile(
        context, QStringLiteral("选择图片"),
        FileFilter{QStringLiteral("图片"), {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                           QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("bmp")}});
    if (!picked || !self || !_editor)
        co_return;
    _editor->requestFocus();
    co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    if (self && _toolbar)
        co_await _toolbar->addImage(*picked);
}

} // namespace tavrio
