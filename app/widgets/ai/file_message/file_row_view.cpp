/*
 * Builds a file row once, in the constructor, from a copy of the card's data, and turns presses
 * into requests. The state picks the lines under the name and whether a menu button is added.
 * Mouse and keyboard both end in activate(), which reads the same copied state and emits one of
 * two signals; the row itself neither downloads nor opens a menu. It has no setter for new data,
 * so a changed state needs a new row.
 */
#include "app/widgets/ai/file_message/file_row_view.h"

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

FileRowView::FileRowView(const FileCardViewData &data, QWidget *parent) : QWidget(parent), _data(data)
{
    const ToolCallColors c = ToolCallColors::current();
    setMinimumHeight(kMinHeight);
    setMaximumHeight(kMaxHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(data.fileName);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);
    auto *iconBox = new QWidget(this);
    iconBox->setFixedSize(40, 40);
    auto *iconLayout = new QHBoxLayout(iconBox);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconLayout->addWidget(new GlyphView(fileIconGlyph(data.fileName), 28, c.primary, iconBox), 0, Qt::AlignCenter);
    row->addWidget(iconBox, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    auto *name = new ElidedTextLabel(data.fileName, this);
    name->setMaxLines(1);
    name->setColor(c.onSurface);
    QFont nameFont = font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::Medium);
    name->setTextFont(nameFont);
    column->addWidget(name);

    const QString size = formatCardFileSize(data.fileSize);
    const QString where = data.isLocalFile ? t::kLocalFile : t::kDownloaded;
    // A completed file joins its size and place in one line. The other states give the size a line
    // of its own and put the state below it, so _details holds one entry here and two there.
    if (data.state == FileDownloadState::completed) {
        _details << size + QStringLiteral(" · ") + where;
        column->addWidget(parts::label(_details.back(), 12, c.onSurfaceVariant, this));
    } else {
        _details << size;
        column->addWidget(parts::label(size, 12, c.onSurfaceVariant, this));
        switch (data.state) {
        case FileDownloadState::idle:
            _details << t::kTapToDownload;
            column->addWidget(parts::label(t::kTapToDownload, 12, c.primary, this));
            break;
        case FileDownloadState::downloading: {
            auto *line = new QHBoxLayout;
            line->setSpacing(8);
            line->addWidget(new ThinProgressBar(data.progress, 4, this), 1, Qt::AlignVCenter);
            // The text goes into _details first and the label is made from that entry, so
            // detailTexts() matches what is on screen.
            _details << parts::percent(data.progress);
            line->addWidget(parts::label(_details.back(), 12, c.onSurfaceVariant, this));
            column->addLayout(line);
            break;
        }
        case FileDownloadState::failed: {
            // A failure without a message still gets a line, from the fallback text.
            const QString text = data.errorMessage.value_or(t::kFailedNoText);
            _details << text;
            auto *error = new ElidedTextLabel(text, this);
            error->setMaxLines(1);
            error->setColor(c.error);
            QFont f = font();
            f.setPixelSize(12);
            error->setTextFont(f);
            column->addWidget(error);
            break;
        }
        case FileDownloadState::completed: break;
        }
    }
    // The column takes the spare width, which leaves the icon and the menu button at their own
    // size and makes a long name elide.
    row->addLayout(column, 1);
    if (data.state == FileDownloadState::completed) {
        auto *more = parts::iconButton(QStringLiteral("more_vert"), t::kMoreActions, c.onSurfaceVariant, this, 20);
        // The button consumes its own left clicks, so a click on it does not also reach
        // mouseReleaseEvent and emit menuRequested twice.
        connect(more, &QAbstractButton::clicked, this, &FileRowView::menuRequested);
        row->addWidget(more, 0, Qt::AlignVCenter);
    }
}

void FileRowView::activate()
{
    // Idle, failed and downloading all ask for a download. The row does not filter repeated
    // presses during a fetch; FileMessageCardState::startDownload is where a running one is
    // ignored.
    if (_data.state == FileDownloadState::completed)
        Q_EMIT menuRequested();
    else
        Q_EMIT downloadRequested();
}

void FileRowView::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed, even when the pointer has left it. The
    // rect test lets the user cancel by dragging off the row.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

void FileRowView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        activate();
        return;
    }
    // Other keys go to the base class, which leaves them unaccepted so that a parent can handle
    // them.
    QWidget::keyPressEvent(event);
}

} // namespace tavrio
