/*
 * Shows one file message by picking a child view that fits its file type and download state. The
 * card holds no download data itself: FileMessageCardState does, and its changed signal makes
 * _rebuild() collect a fresh FileCardViewData and replace the child. Requests from the child come
 * back as signals that start a download, open the preview or open the action menu, and a download
 * feeds the state again, which closes the loop.
 */
#include "app/widgets/ai/file_message/file_message_card.h"

#include "app/widgets/ai/file_message/audio_message_card.h"
#include "app/widgets/ai/file_message/file_action_handlers.h"
#include "app/widgets/ai/file_message/file_action_menu.h"
#include "app/widgets/ai/file_message/file_message_card_state.h"
#include "app/widgets/ai/file_message/file_row_view.h"
#include "app/widgets/ai/file_message/file_transfer_client.h"
#include "app/widgets/ai/file_message/image_file_view.h"
#include "app/widgets/ai/file_message/image_preview_dialog.h"
#include "app/widgets/ai/file_message/media_placeholder_view.h"
#include "app/widgets/ai/file_message/video_message_card.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"
#include "base/json_util.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

FileMessageCard::FileMessageCard(const ChatMessage &message, bool isLocalFile, QWidget *parent)
    : QWidget(parent), _state(new FileMessageCardState(message, isLocalFile, this)), _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    setAccessibleName(_state->fileName());
    connect(_state, &FileMessageCardState::changed, this, &FileMessageCard::_rebuild);
    // The state settles its starting values in its constructor without emitting changed, so the
    // first view has to be built by hand.
    _rebuild();
}

FileMessageCard::FileMessageCard(const ChatMessage &message, ChatPageActions *, QWidget *parent)
    : FileMessageCard(message, isLocalFileMessage(message), parent)
{
}

FileMessageCard::~FileMessageCard() = default;

// Absent metadata, or metadata that is not an object, counts as no source device and so as local.
// When a device is named but there is no current client to compare it with, the file counts as
// remote.
bool FileMessageCard::isLocalFileMessage(const ChatMessage &message)
{
    const auto from = message.metadata && message.metadata->is_object()
                          ? base::stringMember(*message.metadata, "fromDeviceId").value_or(QString())
                          : QString();
    if (from.isEmpty())
        return true;
    const auto client = FileTransferClient::current();
    return client && from == client->deviceId();
}

void FileMessageCard::_rebuild()
{
    FileCardViewData data;
    data.fileName = _state->fileName();
    data.fileSize = _state->fileSize();
    data.type = _state->fileType();
    data.isLocalFile = _state->isLocalFile();
    data.state = _state->fileState();
    data.progress = _state->progress();
    data.errorMessage = _state->errorMessage();
    data.localPath = _state->localPath();

    // The players keep running across progress redraws of nothing else; a
    // completed media card is built once.
    const bool media = data.type == FileMessageType::audio || data.type == FileMessageType::video;
    // Replacing a player would cut off its playback, so one that is already showing stays. Until
    // then the placeholder is replaced on each change: at 40 percent it is rebuilt, on completion
    // it gives way to the player, and later changes return here.
    if (media && data.hasLocalFile()
        && (qobject_cast<AudioMessageCard *>(_content) || qobject_cast<VideoMessageCard *>(_content)))
        return;

    if (_content) {
        _content->hide();
        // The old view may be the sender of the signal being handled: downloadRequested leads
        // through startDownload() and changed back to here within the same call. Deleting it at
        // once would destroy it while it is still emitting, so deletion waits for the event loop,
        // and hide() takes it out of sight and out of the layout meanwhile.
        _content->deleteLater();
    }
    switch (data.type) {
    case FileMessageType::image: {
        auto *view = new ImageFileView(data, this);
        connect(view, &ImageFileView::downloadRequested, this, &FileMessageCard::startDownload);
        connect(view, &ImageFileView::previewRequested, this, &FileMessageCard::showImagePreview);
        connect(view, &ImageFileView::menuRequested, this, [this] { showFileActionMenu(); });
        _content = view;
        break;
    }
    case FileMessageType::audio:
    case FileMessageType::video:
        // A player needs a file on disk, so until the download is completed with a path, audio and
        // video share the placeholder that offers the download.
        if (data.hasLocalFile()) {
            if (data.type == FileMessageType::audio)
                _content = new AudioMessageCard(*data.localPath, data.fileName, data.fileSize, this);
            else
                _content = new VideoMessageCard(*data.localPath, data.fileName, data.fileSize, this);
        } else {
            auto *view = new MediaPlaceholderView(data, this);
            connect(view, &MediaPlaceholderView::downloadRequested, this, &FileMessageCard::startDownload);
            _content = view;
        }
        break;
    case FileMessageType::markdown:
    case FileMessageType::other: {
        auto *view = new FileRowView(data, this);
        connect(view, &FileRowView::downloadRequested, this, &FileMessageCard::startDownload);
        connect(view, &FileRowView::menuRequested, this, [this] { showFileActionMenu(); });
        _content = view;
        break;
    }
    }
    _layout->addWidget(_content);
    // The new child may need another height, so the surrounding layout is told to ask again.
    updateGeometry();
}

void FileMessageCard::startDownload()
{
    // The returned task is dropped and the coroutine runs on by itself; its outcome reaches the
    // card through the changed signal.
    _state->startDownload();
}

QCoro::Task<void> FileMessageCard::showFileActionMenu()
{
    const auto localPath = _state->localPath();
    if (!localPath)
        co_return;
    // The card can be destroyed while the menu is open. What the action needs is therefore copied
    // into the coroutine before the wait, and the card is touched again only after this pointer
    // proves it still exists.
    QPointer<FileMessageCard> self(this);
    const QString type = fileMessageTypeName(_state->fileType());
    const QString name = _state->fileName();
    const auto action = co_await FileActionMenu::show(this, type);
    if (!action || !self)
        co_return;
    co_await FileActionHandlers::run(this, *action, *localPath, name, type);
}

void FileMessageCard::showImagePreview()
{
    if (const auto path = _state->localPath())
        ImagePreviewDialog::show(this, *path);
}

bool FileMessageCard::hasHeightForWidth() const
{
    return _content && _content->hasHeightForWidth();
}

// The layout has no margins, so the child gets the card's full width and its answer holds for the
// card as well. Without a child, -1 is Qt's value for having no such height.
int FileMessageCard::heightForWidth(int width) const
{
    return _content ? _content->heightForWidth(width) : -1;
}

void FileMessageCard::paintEvent(QPaintEvent *)
{
    // Nothing is painted behind a player; the rounded surface is drawn only for the other views.
    if (qobject_cast<AudioMessageCard *>(_content) || qobject_cast<VideoMessageCard *>(_content))
        return;
    const ToolCallColors c = ToolCallColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.line(0.08), 1));
    p.setBrush(c.surface);
    // The half-pixel inset centres the one pixel outline on whole pixels: on a card 100 wide the
    // edges lie at 0.5 and 99.5, covering the first and the last pixel column.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace tavrio
