/*
 * Lays out a card of one row for a media file: an icon, the name with a detail under it, and at
 * most one button. The state is read at construction and nothing here updates it, so new progress
 * or a new state needs a new widget. When the file is idle, meaning neither downloading nor
 * failed, the whole card acts as its button: a left click, Return, Enter or Space emits the same
 * downloadRequested.
 */
#include "app/widgets/ai/file_message/media_placeholder_view.h"

#include "app/widgets/ai/file_message/file_card_parts.h"
#include "app/widgets/ai/file_message/file_card_texts.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tavrio {

namespace t = file_card_text;
namespace parts = file_card_parts;

MediaPlaceholderView::MediaPlaceholderView(const FileCardViewData &data, QWidget *parent) : QWidget(parent), _data(data)
{
    const ToolCallColors c = ToolCallColors::current();
    const bool audio = data.type == FileMessageType::audio;
    const bool loading = data.state == FileDownloadState::downloading;
    // Built in every state, so labelText returns it even when the card is not downloading and does
    // not show it.
    _label = (audio ? t::kLoadingAudio : t::kLoadingVideo) + parts::percent(data.progress);
    // A failed file keeps the same glyph as an idle one and differs by colour; a downloading video
    // gets "videocam", an idle or failed one "video_file".
    _glyph = loading ? (audio ? QStringLiteral("music_note") : QStringLiteral("videocam"))
                     : (audio ? QStringLiteral("audio_file") : QStringLiteral("video_file"));
    setAccessibleName(data.fileName);
    // Idle is defined by exclusion, so a state added to the enum later would count as ready to
    // download. The mouse and key handlers repeat this test and must change along with it.
    const bool idle = data.state != FileDownloadState::downloading && data.state != FileDownloadState::failed;
    if (idle) {
        setCursor(Qt::PointingHandCursor);
        // Without a focus policy the card could not be reached by Tab or click, and keyPressEvent
        // would get no keys.
        setFocusPolicy(Qt::StrongFocus);
    }

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 12, 12);
    row->setSpacing(12);
    QColor iconColour = c.onSurfaceVariant;
    if (loading)
        iconColour = c.primary;
    else if (data.state == FileDownloadState::failed)
        iconColour = c.error;
    else
        iconColour = ToolCallColors::withOpacity(c.onSurfaceVariant, 0.6);
    row->addWidget(new GlyphView(_glyph, 32, iconColour, this), 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *name = new ElidedTextLabel(data.fileName, this);
    name->setMaxLines(1);
    name->setColor(c.onSurface);
    QFont nameFont = font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::Medium);
    name->setTextFont(nameFont);
    column->addWidget(name);
    if (loading) {
        column->addWidget(new ThinProgressBar(data.progress, 4, this));
        column->addWidget(parts::label(_label, 12, c.onSurfaceVariant, this));
    } else if (data.state == FileDownloadState::failed) {
        // The message is optional; a failure without one shows just the name and the retry button.
        if (data.errorMessage) {
            auto *error = new ElidedTextLabel(*data.errorMessage, this);
            error->setMaxLines(2);
            error->setColor(c.error);
            QFont f = font();
            f.setPixelSize(12);
            error->setTextFont(f);
            column->addWidget(error);
        }
    } else {
        column->addWidget(parts::label(formatCardFileSize(data.fileSize), 12, c.onSurfaceVariant, this));
    }
    // The column takes the spare width, which keeps the button at the right edge and lets the name
    // shorten.
    row->addLayout(column, 1);
    // After a failure only this button starts the download again, since a click elsewhere on the
    // card does nothing.
    if (data.state == FileDownloadState::failed) {
        auto *retry = parts::textButton(QStringLiteral("refresh"), t::kRetry, c.primary, this);
        connect(retry, &QAbstractButton::clicked, this, &MediaPlaceholderView::downloadRequested);
        row->addWidget(retry, 0, Qt::AlignVCenter);
    } else if (idle) {
        auto *download = parts::tonalButton(QStringLiteral("download"), t::kDownloadRemote, this);
        connect(download, &QAbstractButton::clicked, this, &MediaPlaceholderView::downloadRequested);
        row->addWidget(download, 0, Qt::AlignVCenter);
    }
}

void MediaPlaceholderView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool idle = _data.state != FileDownloadState::downloading && _data.state != FileDownloadState::failed;
    // The release must land inside the card, so a press can be abandoned by dragging off it. A
    // left click on the download button is handled by that button and does not arrive here too, so
    // one click gives one request.
    if (idle && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT downloadRequested();
}

void MediaPlaceholderView::keyPressEvent(QKeyEvent *event)
{
    const bool idle = _data.state != FileDownloadState::downloading && _data.state != FileDownloadState::failed;
    // Qt reports the main Return key and the keypad Enter as different keys, so both are listed.
    if (idle && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        Q_EMIT downloadRequested();
        return;
    }
    // The base class ignores the key, which passes it on to the parent, so shortcuts of the
    // surrounding window keep working.
    QWidget::keyPressEvent(event);
}

} // namespace tavrio
