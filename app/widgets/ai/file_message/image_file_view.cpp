/*
 * Shows an image file as a 4:3 preview above an info bar. The constructor decodes the local file,
 * if there is one, and then builds both parts from that result and the copied card data. A decoded
 * picture gets tap and menu actions; without one, the preview holds a centred column with a glyph
 * or progress bar, text and, unless a download runs, a button. The view only emits signals for
 * preview, menu and download, and it is built once for a given state.
 */
#include "app/widgets/ai/file_message/image_file_view.h"

#include "app/widgets/ai/file_message/file_card_parts.h"
#include "app/widgets/ai/file_message/file_card_texts.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace t = file_card_text;
namespace parts = file_card_parts;

// Returns a null image on failure and writes the reader's message only then, so the caller's error
// string is untouched on success.
QImage decodeImageFile(const QString &path, int width, QString *error)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The size comes from the file's header, before any pixels are decoded. It is invalid when the
    // format cannot tell, and the image is then read at full size.
    const QSize size = reader.size();
    // Scaling inside the reader avoids holding the full picture: 4000x3000 with width 800 is read
    // as 800x600. It applies before the orientation transform, so a photo stored on its side comes
    // out as 600x800. The lower bound of 1 matters for extreme strips: 10000x3 would give height 3
    // * 800 / 10000 = 0, an empty size.
    if (size.isValid() && size.width() > width)
        reader.setScaledSize(QSize(width, std::max(1, size.height() * width / size.width())));
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

namespace {

// The 4:3 area: the image covering it, or a column of state parts centred.
class PreviewArea final : public QWidget
{
public:
    PreviewArea(QImage image, QWidget *parent) : QWidget(parent), _image(std::move(image))
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // A starting height that matches the 320x240 size hint; resizeEvent replaces it once the
        // real width is known.
        setFixedHeight(240);
        if (!_image.isNull()) {
            setCursor(Qt::PointingHandCursor);
            setAccessibleName(t::kViewLarge);
        }
    }
    // Set only when there is a picture to open. It stays empty otherwise, and mouseReleaseEvent
    // tests for that before calling it.
    std::function<void()> onTap;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 3 / 4; }
    QSize sizeHint() const override { return {320, 240}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ToolCallColors c = ToolCallColors::current();
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        // The card's rounded top corners.
        QPainterPath top;
        // The rectangle reaches 12 px below the widget, so its lower corners, with a radius of 11,
        // fall outside and only the top ones look round. The clip must be set before the fill and
        // the image are drawn.
        top.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, 12), 11, 11);
        p.setClipPath(top);
        p.fillRect(rect(), c.surfaceSoft);
        if (_image.isNull())
            return;
        // Cover: scale to fill, crop the overflow.
        const QSizeF scaled = QSizeF(_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        // An 800x800 picture in a 400x300 area is scaled to 400x400 and drawn from y = -50, which
        // cuts 50 px at the top and at the bottom.
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                            scaled.height());
        p.drawImage(target, _image);
        // The magnifier badge, lower right.
        const QRectF badge(width() - 32, height() - 32, 24, 24);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawEllipse(badge);
        p.setFont(materialIconFont(16));
        p.setPen(Qt::white);
        // The badge is a character of the icon font set above, so the font must be in place before
        // this call.
        p.drawText(badge, Qt::AlignCenter, materialGlyph(QStringLiteral("zoom_in")));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (onTap && event->button() == Qt::LeftButton)
            onTap();
    }
    // Layouts that ignore height-for-width still get the 4:3 area.
    void resizeEvent(QResizeEvent *) override
    {
        // Setting the height causes another resize event. The comparison ends the chain, since
        // that event finds the height already right: a width of 400 wants 300.
        const int wanted = heightForWidth(width());
        if (height() != wanted)
            setFixedHeight(wanted);
    }

private:
    QImage _image;
};

} // namespace

ImageFileView::ImageFileView(const FileCardViewData &data, QWidget *parent) : QWidget(parent), _data(data)
{
    // Decoding runs synchronously here and must come before buildPreview(), which reads _image. A
    // null _image with a local file present is how that method recognises a broken picture.
    if (data.hasLocalFile()) {
        QString error;
        _image = decodeImageFile(*data.localPath, kDecodeWidth, &error);
        if (_image.isNull())
            qDebug().noquote() << QStringLiteral("[FileMessageCard] Image.file 加载失败: ") + error
                                      + QStringLiteral(", path=") + *data.localPath;
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildPreview());
    column->addWidget(buildInfoBar());
}

QWidget *ImageFileView::buildPreview()
{
    const ToolCallColors c = ToolCallColors::current();
    // QImage shares its pixels between copies, so handing _image to the area does not duplicate
    // them.
    auto *area = new PreviewArea(_image, this);
    auto *stack = new QVBoxLayout(area);
    stack->setContentsMargins(16, 8, 8, 16);
    stack->setSpacing(8);
    // Each text is also recorded in _previewTexts, in display order. The lambdas capture locals by
    // reference and must not outlive this method.
    const auto addText = [&](const QString &text, const QColor &colour, int lines = 1) {
        _previewTexts << text;
        auto *label = new ElidedTextLabel(text, area);
        label->setMaxLines(lines);
        label->setColor(colour);
        label->setAlignment(Qt::AlignHCenter);
        QFont f = font();
        f.setPixelSize(13);
        label->setTextFont(f);
        stack->addWidget(label);
    };
    const auto addButton = [&](GlyphChipButton *button) {
        stack->addWidget(button, 0, Qt::AlignHCenter);
        // Download, retry and download again all emit the same signal; only their captions and
        // looks differ.
        connect(button, &QAbstractButton::clicked, this, &ImageFileView::downloadRequested);
    };

    if (!_image.isNull()) {
        area->onTap = [this] { Q_EMIT previewRequested(); };
        auto *top = new QHBoxLayout;
        top->addStretch();
        // The button lies on top of the tappable area but consumes its own left clicks, so opening
        // the menu does not also open the preview.
        auto *more = parts::iconButton(QStringLiteral("more_vert"), t::kMoreActions, Qt::white, area, 20);
        connect(more, &QAbstractButton::clicked, this, &ImageFileView::menuRequested);
        top->addWidget(more);
        stack->addLayout(top);
        stack->addStretch();
        return area;
    }
    stack->addStretch();
    // This is tested before the download state: a file that is present but cannot be decoded
    // offers a new download whatever the state says.
    if (_data.hasLocalFile()) {
        stack->addWidget(new GlyphView(QStringLiteral("broken_image"), 40, c.onSurfaceVariant, area), 0,
                         Qt::AlignHCenter);
        addText(t::kImageFailed, c.onSurfaceVariant);
        addButton(parts::textButton(QStringLiteral("refresh"), t::kRedownload, c.primary, area));
    } else if (_data.state == FileDownloadState::downloading) {
        auto *bar = new ThinProgressBar(_data.progress, 4, area);
        bar->setFixedWidth(120);
        stack->addWidget(bar, 0, Qt::AlignHCenter);
        addText(t::kLoadingImage + parts::percent(_data.progress), c.onSurfaceVariant);
    } else if (_data.state == FileDownloadState::failed) {
        stack->addWidget(new GlyphView(QStringLiteral("image_not_supported"), 40, c.error, area), 0, Qt::AlignHCenter);
        // Without a message, the glyph and the retry button stand alone. A message may take two
        // lines, where the other texts get one.
        if (_data.errorMessage)
            addText(*_data.errorMessage, c.error, 2);
        addButton(parts::textButton(QStringLiteral("refresh"), t::kRetry, c.primary, area));
    } else {
        stack->addWidget(new GlyphView(QStringLiteral("image"), 40, c.onSurfaceVariant, area), 0, Qt::AlignHCenter);
        addText(_data.fileName, c.onSurface);
        addButton(parts::outlinedButton(QStringLiteral("download"), t::kDownloadRemote, area));
    }
    // Together with the stretch added before the state parts, this centres them vertically.
    stack->addStretch();
    return area;
}

QWidget *ImageFileView::buildInfoBar()
{
    const ToolCallColors c = ToolCallColors::current();
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 6, 8);
    row->setSpacing(8);
    row->addWidget(new GlyphView(QStringLiteral("image"), 18, c.primary, bar), 0, Qt::AlignVCenter);
    auto *name = new ElidedTextLabel(_data.fileName, bar);
    name->setMaxLines(1);
    name->setColor(c.onSurface);
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::Medium);
    name->setTextFont(f);
    row->addWidget(name, 1, Qt::AlignVCenter);
    row->addWidget(parts::label(formatCardFileSize(_data.fileSize), 12, c.onSurfaceVariant, bar), 0, Qt::AlignVCenter);
    // These buttons depend on the state, not on the decoded picture, so a completed file that
    // failed to decode still shows them, and previewRequested can be emitted without an image in
    // _image.
    if (_data.state == FileDownloadState::completed) {
        auto *zoom = parts::iconButton(QStringLiteral("zoom_in"), t::kViewLarge, c.onSurfaceVariant, bar);
        auto *more = parts::iconButton(QStringLiteral("more_vert"), t::kMoreActions, c.onSurfaceVariant, bar);
        connect(zoom, &QAbstractButton::clicked, this, &ImageFileView::previewRequested);
        connect(more, &QAbstractButton::clicked, this, &ImageFileView::menuRequested);
        row->addWidget(zoom);
        row->addWidget(more);
    }
    return bar;
}

} // namespace tavrio
