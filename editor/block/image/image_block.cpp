/*
 * Shows one image asset as a block with two caret positions, and handles its toolbar, resizing,
 * copying and saving. The picture arrives in two steps: readImageId finds the local file and asks
 * for a repaint, then the next layout starts loadImage, which fills `image` for paint. The flags
 * _fileResolved, _loadStarted and _loadEnded keep those steps in order, and a change of the
 * asset's file starts them over while no picture is shown. Tasks that touch the block after a wait
 * first check an Alive taken before it, since block or host may be gone by then. Sizes live both
 * in the block and in its element; layout works from the element's stored height.
 */
#include "editor/block/image/image_block.h"

#include "editor/block/image/assets_file_manager.h"
#include "editor/block/image/image_info_dialog.h"
#include "editor/block/image/multi_source_file_image.h"
#include "editor/block/table/table_block.h"
#include "editor/commons/util/file_choice.h"
#include "editor/commons/util/image_size_dialog.h"
#include "editor/state/cursor_state.h"
#include "editor/theme/edit_theme.h"
#include "editor/utils/detached_task.h"
#include "ui_kit/utils/image_format.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace editor {

ImageSystemActions ImageSystemActions::desktop()
{
    ImageSystemActions actions;
    actions.openFile = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    actions.openFolder = [](const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    // The lambda captures nothing and takes its strings and bytes by value, so they stay valid in
    // the coroutine while the dialog is open.
    actions.saveFile = [](QWidget *context, QString suggestedName, QString extension,
                          QByteArray bytes) -> QCoro::Task<QString> {
        QString filterName;
        QStringList extensions;
        // Both spellings are offered for a JPEG. An extension not listed here leaves the filter
        // name and the list empty, and still ends up in the suggested name.
        if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
            filterName = QStringLiteral("JPEG"), extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg")};
        else if (extension == QLatin1String("png"))
            filterName = QStringLiteral("PNG"), extensions = {QStringLiteral("png")};
        else if (extension == QLatin1String("gif"))
            filterName = QStringLiteral("GIF"), extensions = {QStringLiteral("gif")};
        const QString suggested = extension.isEmpty() ? suggestedName : suggestedName + QLatin1Char('.') + extension;
        const std::optional<QString> path = co_await FileChoice::current().saveFile(context, QString(), suggested,
                                                                                    filterName, extensions);
        // An empty answer means cancelled to the caller, so failures have to be thrown instead.
        if (!path || path->isEmpty())
            co_return QString();
        QFile file(*path);
        // Writing fewer bytes than given counts as a failure too; saveImageToLocal catches the
        // exception and shows its text.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error(file.errorString().toStdString());
        co_return *path;
    };
    return actions;
}

ImageBlock::ImageBlock(BlockHost &host, std::shared_ptr<PryxImageElement> element)
    : ZoltBlock(host), imageElement(std::move(element))
{
    // A picture synced from another device may have no file here yet: it
    // shows once the file lands, whoever fetched it, without a reopen.
    if (ZoltAssetsFileManager *assets = host.assetsFileManager(); assets && !imageElement->id.isEmpty())
        _fileWatch = assets->watchFile(imageElement->id, [this] { onFileChanged(); });
    startDetached(readImageId());
}

ImageBlock::~ImageBlock() = default;

// layout and setImageSize divide by the width or height, so they check this first.
bool ImageBlock::hasNaturalSize() const
{
    return imageElement->width > 0 && imageElement->height > 0;
}

// _loadEnded tells a failed load from one still to come: `image` is null in both cases. The answer
// is also true before the load has started, while the file is being looked up.
bool ImageBlock::isLoadingImage() const
{
    return !deleted && hasNaturalSize() && image.isNull() && !_loadEnded;
}

Qt::Alignment ImageBlock::imageAlignment() const
{
    return calcAlignment(imageElement->alignment);
}

// Only a left-aligned picture is indented, 32 per level, and never past the free room. With a
// block 500 wide and a picture 460 wide, two levels ask for 64 but get 500 - 460 - 8 = 32; a
// picture that fills the width gets 0.
double ImageBlock::calcIndentWidth() const
{
    if ((imageAlignment() & Qt::AlignHorizontal_Mask) != Qt::AlignLeft)
        return 0;
    const double indent = double(imageElement->indent.value_or(0)) * 32;
    return std::max(0.0, std::min(indent, width() - showWidth - 2 * imagePadding));
}

// The corner of the padded box, not of the picture, which begins imagePadding further right and
// down. Painting, caret, selection and toolbar start from here, so they move together when
// alignment or indent changes.
QPointF ImageBlock::imageOrigin() const
{
    const QSizeF box(showWidth + 2 * imagePadding, showHeight + 2 * imagePadding);
    return calcAlignmentOffset(box, imageAlignment()) + QPointF(calcIndentWidth(), 0);
}

bool ImageBlock::isSelected() const
{
    return selected && selectStart && selectEnd && selectStart->offset == 0 && selectEnd->offset == 1;
}

// Also the place where loading starts: _loadStarted is set in the same test that reads it, so
// repeated layouts start one load per lookup. The size needs only the element's numbers, so the
// block takes its final room before the picture is read.
void ImageBlock::layout(const QSizeF &size)
{
    // The picture is read once the block is first shown, and not before its
    // file is resolved: the lookup fetches a picture synced from another
    // device, which a read started earlier would miss for good.
    if (_fileResolved && !std::exchange(_loadStarted, true))
        startDetached(loadImage());
    needLayout = false;
    blockWidth = size.width();
    // A ratio of 0 or less would break the division below.
    double ratio = host.devicePixelRatio();
    if (ratio <= 0)
        ratio = 1;
    const double w = double(imageElement->width);
    const double h = double(imageElement->height);
    if (!hasNaturalSize()) {
        // Nothing to keep the aspect ratio of: a square box the editor can
        // still place a caret beside.
        showHeight = std::min(100.0, std::max(0.0, size.width() - 2 * imagePadding));
        showWidth = showHeight;
        blockHeight = showHeight + 2 * imagePadding;
        return;
    }
    // Without a stored height one image pixel takes one device pixel: 800 pixels at a ratio of 2
    // give 400.
    const double wanted = imageElement->showHeight.value_or(h / ratio);
    // The height at which the picture just fills the width inside the padding; the smaller of the
    // two heights wins. For a 1200 x 900 image at ratio 1 in a width of 608, wanted is 900 and
    // fitting is 600 * 900 / 1200 = 450, so the picture is shown 600 x 450 in a block 458 high.
    const double fitting = (size.width() - 2 * imagePadding) * h / w;
    showHeight = fitting <= wanted ? fitting : wanted;
    blockHeight = showHeight + 2 * imagePadding;
    // The width always follows from the height and the natural proportions; the element's stored
    // showWidth is not read here.
    showWidth = showHeight * w / h;
}

void ImageBlock::paint(QPainter &painter, const QPointF &origin) const
{
    if (deleted)
        return;
    const QRectF target(origin + imageOrigin() + QPointF(imagePadding, imagePadding), QSizeF(showWidth, showHeight));
    painter.save();
    if (!hasNaturalSize()) {
        painter.setPen(QPen(theme().textColor, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // Half a unit inwards on every side, so that the 1-wide pen stays within the box.
        painter.drawRect(target.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.drawLine(target.topLeft(), target.bottomRight());
        painter.drawLine(target.topRight(), target.bottomLeft());
    } else if (image.isNull()) {
        painter.fillRect(target, QColor(0, 0, 0, 153));
    } else {
        // Cover fitting: scale to fill, crop the overflow.
        const QSizeF scaled = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatioByExpanding);
        // The crop is worked out at the scaled size and converted back to image pixels. A 400 x
        // 200 image in a 100 x 100 target scales to 200 x 100, so the source starts at x = 50 *
        // 400 / 200 = 100 and is 200 x 200: the middle half.
        const QRectF source((scaled.width() - target.width()) / 2 * image.width() / scaled.width(),
                            (scaled.height() - target.height()) / 2 * image.height() / scaled.height(),
                            target.width() * image.width() / scaled.width(),
                            target.height() * image.height() / scaled.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image, source);
    }
    if (isSelected()) {
        // Darken keeps the darker value of each colour channel, so the tint shows on light areas
        // and leaves dark ones as they are. The mode lasts until restore().
        painter.setCompositionMode(QPainter::CompositionMode_Darken);
        painter.fillRect(target, QColor(68, 138, 255, 102));
    }
    painter.restore();
}

// The caret is 1 wide. At offset 0 it stands just left of the picture, otherwise over the
// picture's last column. A deleted picture has length 0, so its caret stays on the left whatever
// the offset.
QRectF ImageBlock::getCursorRect(const TextPosition &position) const
{
    const QPointF o = imageOrigin();
    double x = o.x() + imagePadding - 1;
    if (!deleted && position.offset != 0)
        x += showWidth;
    return QRectF(QPointF(x, o.y() + imagePadding), QPointF(x + 1, o.y() + imagePadding + showHeight));
}

// Only x counts: a point right of the middle gives 1, everything else 0. With the origin at 0 and
// a width of 200, x = 101 gives 1 and x = 100 gives 0.
std::optional<TextPosition> ImageBlock::getPositionForOffset(const QPointF &point) const
{
    if (deleted)
        return TextPosition{0};
    return TextPosition{point.x() > imageOrigin().x() + showWidth / 2 ? 1 : 0};
}

// The picture is selected whole or not at all, and the range must run forwards: 0 to 0 or 1 to 0
// gives no box.
std::vector<SelectionBox> ImageBlock::getBoxesForSelection(qint64 base, qint64 extent) const
{
    if (base != 0 || extent != 1)
        return {};
    const QPointF o = imageOrigin() + QPointF(imagePadding, imagePadding);
    return {SelectionBox{QRectF(o, QSizeF(showWidth, showHeight))}};
}

// The image is handed out as a copy, so later resizing of this block doesn't reach it. For a
// partial range or a deleted picture a text element comes back in its place.
PryxElementPtr ImageBlock::copyElement(const TextPosition &start, const TextPosition &end) const
{
    if (!deleted && start.offset == 0 && end.offset == 1)
        return imageElement->copy();
    return PryxTextElement::make();
}

void ImageBlock::visitElement(const TextPosition &start, const TextPosition &end, const Visitor &visitor)
{
    if (start.offset == 0 && end.offset == 1)
        visitor(*this, *imageElement);
}

// The block is only marked: the element stays, while length() drops to 0 and paint draws nothing.
// A range that doesn't cover the picture changes nothing.
void ImageBlock::deleteRange(const TextPosition &start, const TextPosition &end)
{
    if (start.offset == 0 && end.offset == 1) {
        deleted = true;
        needLayout = true;
    }
}

std::optional<QRectF> ImageBlock::toolbarRect() const
{
    if (deleted || !isFocusBlock())
        return std::nullopt;
    constexpr double icon = 24;
    constexpr double gap = 8;
    // 8 + 24 + 8 + 24 + 8 + 24 + 8 = 104. paintFloat and toolbarButtonRect repeat these steps as 8
    // and 32, so a change here must be made there too.
    const double w = gap + icon + gap + icon + gap + icon + gap;
    const QMarginsF padding = host.padding();
    // From document to viewport coordinates. The bar is 24 high and starts 20 above the block, so
    // its lower edge takes up just the 4 of padding over the picture.
    const double y = top - host.scrollOffset() + padding.top() - 24 + 4;
    // At the image's right edge: a centred, right-aligned or indented image
    // moves its toolbar with it.
    const double right = padding.left() + imageOrigin().x() + showWidth + 4;
    QRectF bar(right - w, y, w, 24);
    // Kept inside the window: beside a picture narrower than the toolbar at
    // the left edge (a phone's page, a table's first column) it would stick out.
    const double toWindow = host.floatOffsetX() + toolbarShiftX();
    // The window reaches floatOffsetX beyond the viewport on both sides. The bar is clamped in
    // window coordinates and moved back: with a viewport of 300 and an offset of 10, a left edge
    // of -50 becomes -40, is clamped to 0 and ends at -10. In a window narrower than the bar the
    // upper limit is 0, which keeps the clamp valid and the bar at the left edge.
    const double window = host.viewportSize().width() + 2 * host.floatOffsetX();
    if (window > 0)
        bar.moveLeft(std::clamp(bar.left() + toWindow, 0.0, std::max(0.0, window - w)) - toWindow);
    return bar;
}

void ImageBlock::paintFloat(QPainter &painter) const
{
    const auto bar = toolbarRect();
    if (!bar)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(theme().isDark ? QColor(0xFF2B2B2B) : QColor(0xFFF3F3F3));
    painter.drawRoundedRect(*bar, 4, 4);
    const QColor primary = theme().caretColor;
    painter.setPen(QPen(primary, 1.5));
    painter.setBrush(Qt::NoBrush);
    const auto slot = [&](int i) {
        // Slots begin at 8, 40 and 72. The drawing is inset by 5 to 14 x 14, while
        // toolbarButtonRect answers the full 24 x 24.
        return QRectF(bar->left() + 8 + i * 32, bar->top(), 24, 24).adjusted(5, 5, -5, -5);
    };
    // Information: an "i" in a circle.
    const QRectF info = slot(0);
    painter.drawEllipse(info);
    painter.drawLine(QPointF(info.center().x(), info.top() + 6), QPointF(info.center().x(), info.bottom() - 3));
    painter.drawPoint(QPointF(info.center().x(), info.top() + 3.5));
    // Preview: an eye.
    const QRectF eye = slot(1).adjusted(0, 3, 0, -3);
    QPainterPath lid;
    lid.moveTo(eye.left(), eye.center().y());
    lid.quadTo(eye.center().x(), eye.top() - 4, eye.right(), eye.center().y());
    lid.quadTo(eye.center().x(), eye.bottom() + 4, eye.left(), eye.center().y());
    painter.drawPath(lid);
    painter.drawEllipse(eye.center(), 2, 2);
    // More: three vertical dots.
    const QRectF more = slot(2);
    painter.setBrush(primary);
    painter.setPen(Qt::NoPen);
    for (int i = -1; i <= 1; ++i)
        painter.drawEllipse(QPointF(more.center().x(), more.center().y() + i * 4.5), 1.6, 1.6);
    painter.restore();
}

// Relies on the order of ToolbarButton: info is 0, preview 1 and more 2, which must match the
// slots drawn in paintFloat.
std::optional<QRectF> ImageBlock::toolbarButtonRect(ToolbarButton button) const
{
    const auto bar = toolbarRect();
    if (!bar)
        return std::nullopt;
    return QRectF(bar->left() + 8 + int(button) * 32, bar->top(), 24, 24);
}

// The order is tied to the case numbers in runMenuEntry: a new or moved entry needs the same
// change there.
QStringList ImageBlock::menuEntries()
{
    return {QStringLiteral("复制图片"), QStringLiteral("打开文件"), QStringLiteral("打开文件夹"),
            QStringLiteral("调整图片大小"), QStringLiteral("保存到文件")};
}

QString ImageBlock::imageInfoText() const
{
    return QStringLiteral("文件名：") + imageElement->file + QStringLiteral("\n\n 尺寸：")
           + QString::number(imageElement->width) + QStringLiteral(" * ") + QString::number(imageElement->height);
}

std::pair<QStringList, int> ImageBlock::previewImages() const
{
    QStringList files;
    int index = 0;
    bool found = false;
    // Images are matched by asset id, so if the same asset occurs twice the index points at its
    // first place. The index is taken before the file is appended. A file still unknown is added
    // as an empty string, which keeps later positions right.
    const auto add = [&](const ImageBlock &image) {
        if (!found && image.imageElement->id == imageElement->id) {
            index = int(files.size());
            found = true;
        }
        files << image.imageElement->file;
    };
    for (const auto &block : blocks()) {
        if (const ImageBlock *image = block->asImage()) {
            add(*image);
            continue;
        }
        if (const TableBlock *table = block->asTable())
            for (const auto &row : table->cells)
                for (const auto &cell : row)
                    if (const ImageBlock *image = cell->asImage())
                        add(*image);
    }
    return {files, index};
}

// Writes the element as well, or the next layout would take the old height from it and undo the
// change. The host isn't told; that is left to applySize and endImageSizeDrag.
void ImageBlock::showSize(double width, double height)
{
    showWidth = width;
    showHeight = height;
    imageElement->showWidth = width;
    imageElement->showHeight = height;
}

void ImageBlock::applySize(double width, double height)
{
    showSize(width, height);
    host.onUpdateImageSize(*this, width, height);
}

void ImageBlock::updateImageSize(double dx, double dy)
{
    if (dragImageSize(dx, dy))
        endImageSizeDrag();
}

// Takes purely horizontal moves only. dx is added to the size shown now, so it is the step since
// the last move and not the distance from the drag's start.
bool ImageBlock::dragImageSize(double dx, double dy)
{
    if (dy != 0 || showWidth <= 0 || dx == 0)
        return false;
    const double width = showWidth + dx;
    // Grows in proportion to the width: 200 x 100 moved by 50 becomes 250 wide and 100 + 50 * 100
    // / 200 = 125 high.
    const double height = showHeight + dx * showHeight / showWidth;
    // A picture shrunk to nothing could never be dragged back.
    if (width <= 0 || height <= 0)
        return false;
    // Only the first move records the size; later moves must leave it alone, as endImageSizeDrag
    // compares against it.
    if (!_dragStart)
        _dragStart = QSizeF(showWidth, showHeight);
    showSize(width, height);
    host.requestRepaint();
    return true;
}

void ImageBlock::endImageSizeDrag()
{
    // Taking the start clears it, so a second call, or one without a drag, reports nothing.
    // Neither does a drag that returned to its first size.
    const auto start = std::exchange(_dragStart, std::nullopt);
    if (start && *start != QSizeF(showWidth, showHeight))
        host.onUpdateImageSize(*this, showWidth, showHeight);
}

// A side of 0 or less is derived from the other: for an 800 x 400 image a width of 300 alone gives
// a height of 150. If both are given they are passed on as they are, but the next layout computes
// the width from the height again.
void ImageBlock::setImageSize(double width, double height)
{
    if (!hasNaturalSize())
        return;
    const double ratio = double(imageElement->width) / double(imageElement->height);
    if (width > 0 && height <= 0)
        height = width / ratio;
    else if (height > 0 && width <= 0)
        width = ratio * height;
    if (width <= 0 || height <= 0)
        return;
    applySize(width, height);
}

// The callback can run long after this returns, so it holds plain pointers and proves them first:
// the view before the owner is used, then the block by looking for it among the shown ones.
void ImageBlock::showSizeAdjustmentDialog(QWidget *context)
{
    QPointer<QWidget> view = context;
    BlockHost *owner = &host;
    ImageBlock *self = this;
    showImageSizeAdjustmentDialog(context, int(imageElement->width), int(imageElement->height), showWidth, showHeight,
                                  [view, owner, self](double width, double height) {
        // The blocks may have been rebuilt, or the editor closed, meanwhile.
        if (!view || !isShownBlock(owner->blockManager(), self))
            return;
        // Set before the size goes to the host, which then finds the block already marked.
        self->needLayout = true;
        self->setImageSize(width, height);
    });
}

void ImageBlock::runMenuEntry(int index, QWidget *context)
{
    switch (index) {
    case 0: copyImage(); break;
    case 1: startDetached(openImagePath()); break;
    case 2: startDetached(openImageDir()); break;
    case 3: showSizeAdjustmentDialog(context); break;
    case 4: startDetached(saveImageToLocal(context)); break;
    default: break;
    }
}

// For a deleted picture copyElement answers a text element, and the path is left empty to match.
void ImageBlock::copyImage()
{
    host.copyImage(copyElement(TextPosition{0}, TextPosition{1}), deleted ? QString() : imageElement->file);
}

ui_kit::PopupWindowWidget *ImageBlock::showImageInfo(QWidget *context)
{
    if (!context)
        return nullptr;
    return ImageInfoDialog::show(context, imageInfoText());
}

void ImageBlock::onFileChanged()
{
    if (deleted || !image.isNull() || !aliveNow()())
        return;
    // Restarting now would leave two tasks setting the same flags. The change is only noted, and
    // loadImage acts on it if its load fails; a note made during the lookup is kept until then.
    if (!_fileResolved || (_loadStarted && !_loadEnded)) {
        _lookAgain = true;
        return;
    }
    lookUpAgain();
}

// The flags are cleared before the task starts, because readImageId may finish without waiting and
// set _fileResolved at once; clearing afterwards would lose that.
void ImageBlock::lookUpAgain()
{
    _lookAgain = false;
    _fileResolved = false;
    _loadStarted = false;
    _loadEnded = false;
    startDetached(readImageId());
}

QCoro::Task<void> ImageBlock::readImageId()
{
    // Without a store of assets there is no one to ask.
    ZoltAssetsFileManager *assets = host.assetsFileManager();
    // A file already on disk needs no lookup. Nothing is repainted here, as layout sees the flag
    // when it next runs.
    if ((!imageElement->file.isEmpty() && QFileInfo::exists(imageElement->file)) || !assets) {
        _fileResolved = true;
        co_return;
    }
    const Alive alive = aliveNow();
    const std::optional<AssetFileInfo> info = co_await assets->getFileInfo(imageElement->id);
    // The block may have been dropped meanwhile.
    if (!alive())
        co_return;
    // An asset the store doesn't know empties the path but still counts as resolved, so that the
    // load runs and ends instead of leaving the block loading forever.
    imageElement->file = info ? info->path : QString();
    _fileResolved = true;
    // Needed to get on to the next step: it is layout that starts loadImage.
    needLayout = true;
    host.requestRepaint();
}

QCoro::Task<void> ImageBlock::loadImage()
{
    ZoltAssetsFileManager *assets = host.assetsFileManager();
    if (!assets) {
        _loadEnded = true;
        co_return;
    }
    // `source` is a local, so it lives in the coroutine's frame until load() is done. Its reader
    // captures the store and not the block, so it doesn't depend on the block while waiting.
    const MultiSourceFileImage source(
        [assets](QString id) -> QCoro::Task<QByteArray> {
            if (!assets)
                co_return QByteArray();
            // A read that throws is logged and gives the same empty bytes as an asset the store
            // has none for.
            try {
                co_return (co_await assets->readFile(id)).value_or(QByteArray());
            } catch (const std::exception &error) {
                qWarning() << "image read failed:" << error.what();
                co_return QByteArray();
            }
        },
        imageElement->id);
    const Alive alive = aliveNow();
    try {
        // Kept in a local first: `image` belongs to the block and may be written only once alive()
        // has said yes.
        QImage loaded = co_await source.load();
        if (!alive())
            co_return;
        image = std::move(loaded);
        _loadEnded = true;
    } catch (const std::exception &error) {
        // The dark loading box stays in place of a failed image, until its file changes.
        qWarning().noquote() << error.what();
        if (!alive())
            co_return;
        // Set before the retry, since lookUpAgain clears it again for the new round. Without a
        // noted change it stays set, and isLoadingImage turns false.
        _loadEnded = true;
        if (_lookAgain)
            lookUpAgain();
        host.requestRepaint();
        co_return;
    }
    // The picture is there, so a change noted during the load needs no second lookup.
    _lookAgain = false;
    host.requestRepaint();
}

// Judged by the first 64 bytes and not by the suffix of the name; folders and unreadable files are
// refused.
bool ImageBlock::isOpenableImage(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    return ui_kit::isValidImage(file.read(64));
}

// Asks the store for the current path instead of using the element's, which may be older.
QCoro::Task<void> ImageBlock::openImagePath()
{
    ZoltAssetsFileManager *assets = host.assetsFileManager();
    if (!assets)
        co_return;
    const Alive alive = aliveNow();
    const auto info = co_await assets->getFileInfo(imageElement->id);
    if (!alive() || !info || info->path.isEmpty())
        co_return;
    // The path comes from a synced record: the system only opens a real
    // image; anything else gets its folder shown instead of being run.
    if (isOpenableImage(info->path))
        actions.openFile(info->path);
    else
        actions.openFolder(QFileInfo(info->path).absolutePath());
}

QCoro::Task<void> ImageBlock::openImageDir()
{
    ZoltAssetsFileManager *assets = host.assetsFileManager();
    if (!assets)
        co_return;
    const Alive alive = aliveNow();
    const auto info = co_await assets->getFileInfo(imageElement->id);
    if (!alive() || !info || info->path.isEmpty())
        co_return;
    actions.openFolder(QFileInfo(info->path).absolutePath());
}

QCoro::Task<void> ImageBlock::saveImageToLocal(QWidget *context)
{
    // The widget may be deleted during the lookup; the dialog then gets a null context instead of
    // a dangling pointer.
    QPointer<QWidget> over = context;
    ZoltAssetsFileManager *assets = host.assetsFileManager();
    std::optional<AssetFileInfo> info;
    const Alive alive = aliveNow();
    if (assets)
        info = co_await assets->getFileInfo(imageElement->id);
    if (!alive())
        co_return;
    // The page's toast unless a caller set its own.
    const auto toast = [this](const QString &text) { actions.toast ? actions.toast(text) : host.showToast(text); };
    if (!info || info->path.isEmpty()) {
        toast(QStringLiteral("找不到图片文件"));
        co_return;
    }
    try {
        const QString fileName = QFileInfo(info->path).fileName();
        // The extension starts at the last dot and the suggested name ends at the first:
        // "photo.old.PNG" gives "photo" and "png", which the desktop action joins to "photo.png".
        // Without a dot the whole name is suggested and the extension is empty.
        const qsizetype lastDot = fileName.lastIndexOf(QLatin1Char('.'));
        const QString extension = lastDot >= 0 ? fileName.mid(lastDot + 1).toLower() : QString();
        const qsizetype firstDot = fileName.indexOf(QLatin1Char('.'));
        const QString suggested = firstDot >= 0 ? fileName.left(firstDot) : fileName;
        QFile file(info->path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const QByteArray bytes = file.readAll();
        const QString saved = co_await actions.saveFile(over, suggested, extension, bytes);
        // The block may have gone while the dialog was open.
        if (!alive())
            co_return;
        toast(saved.isEmpty() ? QStringLiteral("保存已取消") : QStringLiteral("图片已保存：") + saved);
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        qWarning().noquote() << "Save image error: " + text;
        // The exception may come out of the save dialog's wait, so the block has to be checked
        // here as well.
        if (!alive())
            co_return;
        // The toast gets only the first line of the error; the log has the full text.
        toast(QStringLiteral("保存失败: ") + text.section(QLatin1Char('\n'), 0, 0));
    }
}

} // namespace editor
