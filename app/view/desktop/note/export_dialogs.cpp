#include "app/view/desktop/note/export_dialogs.h"

#include "app/view/desktop/note/export_pdf_controller.h"
#include "app/view/desktop/note/note_dialog_host.h"
#include "app/widgets/note/pdf_export_utils.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "editor/block/block_picture.h"
#include "editor/block/zolt_block.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace tavrio {

namespace {

// One colour choice of the preview, drawn as a small square.
class Swatch final : public QAbstractButton
{
public:
    Swatch(QColor colour, bool selected, QWidget *parent)
        : QAbstractButton(parent), _colour(colour), _selected(selected)
    {
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("背景颜色 ") + colour.name());
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &tokens = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int border = _selected ? 2 : 1;
        p.setPen(QPen(_selected ? tokens.primaryColor() : tokens.mutedColor(), border));
        p.setBrush(_colour);
        p.drawRoundedRect(QRectF(rect()).adjusted(border / 2.0, border / 2.0, -border / 2.0, -border / 2.0), 4, 4);
        if (hasFocus()) {
            p.setPen(QPen(tokens.primaryStrongColor(), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 3, 3);
        }
    }

private:
    QColor _colour;
    bool _selected;
};

} // namespace

ExportPdfDialog::ExportPdfDialog(ExportPdfController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    controller->setParent(this);
    controller->setDialogParent(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    _status = new QLabel;
    _status->setWordWrap(true);
    _progress = new QProgressBar;
    _progress->setRange(0, 0);
    _progress->setTextVisible(false);
    _progress->setFixedHeight(4);
    _progress->setAccessibleName(QStringLiteral("导出进度"));
    column->addWidget(_status);
    column->addWidget(_progress);
    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.icon = QStringLiteral("picture_as_pdf");
    options.width = 400;
    options.onClose = [this] { closeNoteDialogOf(this); };
    _frame = new DesktopDialogFrame(body, options, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_frame);
    connect(controller, &ExportPdfController::changed, this, &ExportPdfDialog::rebuild);
    rebuild();
    controller->onInitState();
}

void ExportPdfDialog::rebuild()
{
    const auto &tokens = DesktopLayoutTokens::current();
    _status->setText(_controller->status);
    _status->setAccessibleName(_controller->status);
    QPalette palette = _status->palette();
    const QColor colour = _controller->hasError      ? tokens.errorColor()
                          : _controller->isCompleted ? tokens.primaryStrongColor()
                                                     : tokens.textColor();
    palette.setColor(QPalette::WindowText, colour);
    _status->setPalette(palette);
    // A failure stops the spinning: the bar stays, full, beside the message.
    if (_controller->hasError) {
        _progress->setRange(0, 1);
        _progress->setValue(1);
    }
    _progress->setVisible(_controller->isExporting || _controller->hasError);
    if (_frame->closeButton())
        _frame->closeButton()->setVisible(!_controller->isExporting);
}

namespace {

QCoro::Task<void> choosePdfThenShowProgress(QPointer<QWidget> context, std::unique_ptr<ExportPdfController> controller)
{
    const auto path = co_await PdfExportUtils::choosePdfPath(context, controller->fileName);
    if (!path || !context)
        co_return;
    controller->setExporter([path = *path](std::vector<std::shared_ptr<editor::ZoltBlock>> blocks, QString,
                                           QString title, QWidget *) -> QCoro::Task<bool> {
        co_await PdfExportUtils::writePdf(std::move(blocks), path, std::move(title));
        co_return true;
    });
    openNoteDialog(context, new ExportPdfDialog(controller.release()), false);
}

} // namespace

void ExportPdfDialog::show(QWidget *context, ExportPdfController *controller)
{
    content::startDetached(choosePdfThenShowProgress(context, std::unique_ptr<ExportPdfController>(controller)),
                           QStringLiteral("导出PDF失败"));
}

std::unique_ptr<editor::BlockPicture> NoteImageRender::layout(
    const std::vector<std::shared_ptr<editor::ZoltBlock>> &blocks, std::function<void()> changed)
{
    // Fresh copies: the note's own blocks keep their layout, selection and scroll.
    return std::make_unique<editor::BlockPicture>(blocks, QSizeF(kContentWidth, kContentWidth), kBlockGap,
                                                  std::move(changed));
}

NoteImageRender NoteImageRender::render(const editor::BlockPicture &picture, const QColor &background, double padding,
                                        double devicePixelRatio)
{
    const double full = 2 * padding + picture.height() + kTrailingSpace;
    NoteImageRender result;
    result.cut = full > kMaxHeight;
    const QSizeF logical(kContentWidth + 2 * padding, std::min<double>(full, kMaxHeight));
    const double dpr = std::max(1.0, devicePixelRatio);
    result.image = QImage((logical * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    result.image.setDevicePixelRatio(dpr);
    result.image.fill(background);
    QPainter painter(&result.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    picture.paint(painter, QPointF(padding, padding), logical.height());
    return result;
}

namespace {

QCoro::Task<void> runSave(RichTextExportImagePreview::SaveCallback onSave, QByteArray bytes)
{
    co_await onSave(std::move(bytes));
}

} // namespace

// The rendered note, scrolled inside the preview panel.
class RichTextExportImagePreview::Canvas final : public QWidget
{
public:
    explicit Canvas(QWidget *parent) : QWidget(parent) {}
    void setImage(const QImage &image)
    {
        _image = image;
        setFixedSize((QSizeF(image.size()) / image.devicePixelRatio()).toSize());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(QPointF(0, 0), _image);
    }

private:
    QImage _image;
};

RichTextExportImagePreview::RichTextExportImagePreview(std::vector<std::shared_ptr<editor::ZoltBlock>> blocks,
                                                       SaveCallback onSave, QWidget *parent)
    : QWidget(parent), _blocks(std::move(blocks)), _onSave(std::move(onSave))
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::StyledPanel);
    scroll->setMinimumHeight(360);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setAccessibleName(kTitle);
    _canvas = new Canvas(scroll);
    scroll->setWidget(_canvas);
    _panel = scroll;
    column->addWidget(scroll, 1);

    _cutLabel = new QLabel(kCutNote);
    QPalette warn = _cutLabel->palette();
    warn.setColor(QPalette::WindowText, tokens.errorColor());
    _cutLabel->setPalette(warn);
    _cutLabel->hide();
    column->addWidget(_cutLabel);

    auto *colourRow = new QHBoxLayout;
    colourRow->setSpacing(8);
    colourRow->addWidget(new QLabel(QStringLiteral("背景颜色")));
    auto *swatchScroll = new QScrollArea;
    swatchScroll->setFrameShape(QFrame::NoFrame);
    swatchScroll->setFixedHeight(44);
    swatchScroll->setWidgetResizable(true);
    swatchScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _swatches = new QWidget;
    auto *swatchLayout = new QHBoxLayout(_swatches);
    swatchLayout->setContentsMargins(0, 0, 0, 0);
    swatchLayout->setSpacing(8);
    swatchScroll->setWidget(_swatches);
    _swatches->setAutoFillBackground(false);
    swatchScroll->viewport()->setAutoFillBackground(false);
    colourRow->addWidget(swatchScroll, 1);
    column->addLayout(colourRow);

    auto *paddingRow = new QHBoxLayout;
    paddingRow->setSpacing(8);
    paddingRow->addWidget(new QLabel(QStringLiteral("内边距")));
    _slider = new QSlider(Qt::Horizontal);
    _slider->setRange(0, 8);
    _slider->setPageStep(1);
    _slider->setAccessibleName(QStringLiteral("内边距"));
    paddingRow->addWidget(_slider, 1);
    _paddingLabel = new QLabel;
    _paddingLabel->setFixedWidth(40);
    paddingRow->addWidget(_paddingLabel);
    column->addLayout(paddingRow);
    connect(_slider, &QSlider::valueChanged, this, [this](int step) { setPadding(step * 4.0); });

    auto *cancel = new StyledPushButton(QStringLiteral("取消"), tokens.secondaryButtonStyle());
    auto *confirm = new StyledPushButton(QStringLiteral("导出"), tokens.primaryButtonStyle());
    connect(cancel, &QPushButton::clicked, this, [this] {
        Q_EMIT finished();
        closeNoteDialogOf(this);
    });
    connect(confirm, &QPushButton::clicked, this, [this] { exportImage(); });

    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.icon = QStringLiteral("image");
    options.width = 800;
    options.actions = {cancel, confirm};
    options.onClose = [this] { closeNoteDialogOf(this); };
    auto *frame = new DesktopDialogFrame(body, options, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    takeThemeColour();
    layoutBlocks();
    _slider->setValue(int(_padding / 4));
    setPadding(_padding);
}

RichTextExportImagePreview::~RichTextExportImagePreview() = default;

const std::vector<QRgb> &RichTextExportImagePreview::presetColors(bool dark)
{
    static const std::vector<QRgb> light{0xFFFFFFFF, 0xFFF8F9FA, 0xFFF0F4F8, 0xFFFFF8E1, 0xFFF3E5F5,
                                         0xFFE8F5E9, 0xFFE3F2FD, 0xFFFBE9E7, 0xFFE8EAF6, 0xFFE0F7FA,
                                         0xFFFFF3E0, 0xFFE8B7EF, 0xFFE1F5FE, 0xFFF1F8E9, 0xFFFCE4EC};
    static const std::vector<QRgb> darkColours{0xFF121212, 0xFF1E1E1E, 0xFF2D2D2D, 0xFF263238, 0xFF1A237E,
                                               0xFF1B5E20, 0xFF311B92, 0xFF880E4F, 0xFF004D40, 0xFF0D47A1,
                                               0xFF4A148C, 0xFF1B5E20, 0xFF263238, 0xFF3E2723, 0xFF212121};
    return dark ? darkColours : light;
}

void RichTextExportImagePreview::takeThemeColour()
{
    const bool dark = DesktopLayoutTokens::current().surfaceColor().lightnessF() < 0.5;
    const auto &presets = presetColors(dark);
    const bool kept = _background.isValid()
                      && std::find(presets.begin(), presets.end(), _background.rgba()) != presets.end();
    if (!kept)
        _background = QColor::fromRgba(presets.front());
    rebuildSwatches();
}

void RichTextExportImagePreview::rebuildSwatches()
{
    auto *layout = static_cast<QHBoxLayout *>(_swatches->layout());
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool dark = DesktopLayoutTokens::current().surfaceColor().lightnessF() < 0.5;
    for (const QRgb rgb : presetColors(dark)) {
        auto *swatch = new Swatch(QColor::fromRgba(rgb), rgb == _background.rgba(), _swatches);
        connect(swatch, &QAbstractButton::clicked, this, [this, rgb] { setBackgroundColor(QColor::fromRgba(rgb)); });
        layout->addWidget(swatch);
    }
    layout->addStretch(1);
}

void RichTextExportImagePreview::setBackgroundColor(const QColor &color)
{
    _background = color;
    rebuildSwatches();
    rerender();
}

void RichTextExportImagePreview::setPadding(double padding)
{
    // The slider moves in steps of 4.
    _padding = std::clamp(std::round(padding / 4) * 4, 0.0, 32.0);
    _paddingLabel->setText(QString::number(int(_padding)));
    rerender();
}

void RichTextExportImagePreview::layoutBlocks()
{
    _picture = NoteImageRender::layout(_blocks, [this] { rerender(); });
}

bool RichTextExportImagePreview::isLoadingPictures() const
{
    return _picture && _picture->isLoading();
}

void RichTextExportImagePreview::rerender()
{
    if (!_picture)
        return;
    const double dpr = window() ? window()->devicePixelRatioF() : 1.0;
    _rendered = NoteImageRender::render(*_picture, _background, _padding, dpr);
    _canvas->setImage(_rendered.image);
    // The panel is the chosen colour around the capture, as the picture will be.
    QPalette panel = _panel->viewport()->palette();
    panel.setColor(QPalette::Window, _background);
    _panel->viewport()->setPalette(panel);
    _panel->viewport()->setAutoFillBackground(true);
    _cutLabel->setVisible(_rendered.cut);
}

bool RichTextExportImagePreview::exportImage()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (_rendered.image.isNull() || !_rendered.image.save(&buffer, "PNG") || bytes.isEmpty())
        return false;
    // The preview goes right below, and the callback with it; the save keeps its own copy
    // for its whole run, since a coroutine lambda reads its captures from the callback.
    if (_onSave)
        content::startDetached(runSave(_onSave, std::move(bytes)), QStringLiteral("导出PNG失败"));
    Q_EMIT finished();
    closeNoteDialogOf(this);
    return true;
}

void RichTextExportImagePreview::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && _swatches) {
        takeThemeColour();
        // The blocks are laid out in the theme's colours again.
        layoutBlocks();
        rerender();
    }
}

void RichTextExportImagePreview::show(std::vector<std::shared_ptr<editor::ZoltBlock>> blocks,
                                      std::shared_ptr<void> keepAlive, QWidget *context, SaveCallback onSave)
{
    auto *preview = new RichTextExportImagePreview(std::move(blocks), std::move(onSave));
    preview->_keepAlive = std::move(keepAlive);
    openNoteDialog(context, preview, true);
}

} // namespace tavrio
