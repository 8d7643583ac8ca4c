#include "editor/edit_controller.h"

#include "editor/block/block_factory.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/image/assets_file_manager.h"
#include "editor/commons/service/copy_service.h"
#include "editor/commons/util/image.h"
#include "editor/commons/util/platform_util.h"
#include "editor/commons/util/rich_clipboard.h"
#include "editor/utils/copy_utils.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace editor {

namespace {

ZoltBlockPtr imageBlock(BlockHost &host, const QString &uuid, const QString &path, const QSize &size)
{
    auto element = std::make_shared<PryxImageElement>();
    element->id = uuid;
    element->file = path;
    element->width = size.width();
    element->height = size.height();
    return createZoltBlock(host, element);
}

} // namespace

bool ZoltEditController::onDragIn(const QPointF &viewPosition, Qt::DropActions possible)
{
    const QMarginsF p = padding();
    const CursorPosition position = getCursorPosition(viewPosition - QPointF(p.left(), p.top()));
    if (position.block)
        toPosition(position, true);
    return possible.testFlag(Qt::CopyAction);
}

QCoro::Task<void> ZoltEditController::performDragIn(const QMimeData &data)
{
    // Taken before the first suspension: the drop's data goes with its event.
    QStringList paths;
    for (const QUrl &url : data.urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();

    const std::weak_ptr<int> alive = _lifetime;
    QPointer<MobileDialog> dialog;
    if (_viewContext) {
        dialog = openMobileDialog(_viewContext, [](MobileDialog &owner) { return new ProgressSpinner(&owner); });
        _dropProgressDialog = dialog.data();
    }
    struct CloseDialog
    {
        QPointer<MobileDialog> &dialog;
        ~CloseDialog()
        {
            if (dialog)
                dialog->done();
        }
    } closeDialog{dialog};

    for (const QString &path : paths) {
        if (!QFileInfo(path).isFile())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.readAll();
        file.close();
        co_await pasteImage(std::move(bytes));
        if (alive.expired())
            co_return;
    }
}

bool ZoltEditController::caretInCode() const
{
    const auto &caret = _cursor.cursorPosition();
    return caret && caret->block && caret->block->asCode();
}

QCoro::Task<void> ZoltEditController::pasteImage(QByteArray bytes)
{
    if (!isValidImage(bytes) || !_assets)
        co_return;
    // Not even stored: the code would keep nothing of it.
    if (caretInCode()) {
        showToast(pictureNotInCodeToast);
        co_return;
    }
    const std::weak_ptr<int> alive = _lifetime;
    const auto asset = co_await _assets->createFile(QStringLiteral("image.png"), bytes);
    if (alive.expired() || !asset)
        co_return;
    const QSize size = readImageBytesSize(bytes);
    const QString path = asset->path.isEmpty() ? QStringLiteral("image.png") : asset->path;
    insertContent({imageBlock(*this, asset->uuid, path, size)}, {});
    record();
}

QCoro::Task<void> ZoltEditController::pasteImageFile(QString reference)
{
    if (!_assets)
        co_return;
    if (caretInCode()) {
        showToast(pictureNotInCodeToast);
        co_return;
    }
    const std::weak_ptr<int> alive = _lifetime;
    const auto asset = co_await _assets->parseFile(reference);
    if (alive.expired() || !asset || asset->path.isEmpty())
        co_return;
    const QSize size = readImageFileSize(asset->path);
    insertContent({imageBlock(*this, asset->uuid, asset->path, size)}, {});
    record();
}

QString ZoltEditController::getMarkdown(const FilePathBuilder &filePathBuilder) const
{
    MarkdownOptions options;
    options.filePathBuilder = filePathBuilder;
    QString out;
    for (const auto &block : _manager.blocks)
        out += QStringLiteral("\n\n") + block->element()->getMarkDown(options);
    return out;
}

QCoro::Task<void> ZoltEditController::copyMarkdown()
{
    co_await writeClipboardText(getMarkdown(), _clipboard);
}

void ZoltEditController::copyAllText(bool copyText)
{
    CopyService &service = copyService();
    startDetached(CopyUtils::copyAll(_manager, service, copyText, _clipboard));
}

} // namespace editor
