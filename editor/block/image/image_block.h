#pragma once

#include "editor/block/element/pryx_image_element.h"
#include "editor/block/zolt_block.h"

#include <QImage>

#include <qcoro/qcorotask.h>

class QWidget;

namespace ui_kit {
class PopupWindowWidget;
}

namespace editor {

// What the image toolbar's actions hand to the desktop; tests replace it.
struct ImageSystemActions
{
    std::function<void(const QString &path)> openFile;
    std::function<void(const QString &folder)> openFolder;
    // Writes the bytes where the person chose over `context`; answers the
    // path, or empty when cancelled.
    std::function<QCoro::Task<QString>(QWidget *context, QString suggestedName, QString extension, QByteArray bytes)>
        saveFile;
    // Unset: the editor's own toast.
    std::function<void(const QString &text)> toast;
    static ImageSystemActions desktop();
};

// An image asset fitted into the editor width; positions 0 and 1.
class ImageBlock : public ZoltBlock
{
public:
    static constexpr double imagePadding = 4;

    // Starts resolving the local file of the element's asset, and looks it
    // up again whenever the asset's file or record changes while no picture
    // is shown.
    ImageBlock(BlockHost &host, std::shared_ptr<PryxImageElement> element);
    ~ImageBlock() override;

    std::shared_ptr<PryxImageElement> imageElement;
    bool deleted = false;
    double showWidth = 0;
    double showHeight = 0;
    // Decoded bytes, once loaded; null while loading or after a failed load.
    QImage image;
    ImageSystemActions actions = ImageSystemActions::desktop();

    // A natural width or height of 0 cannot be fitted: the block shows a
    // placeholder box instead.
    bool hasNaturalSize() const;
    // Whether the picture is still being read: it is neither shown nor known to fail.
    bool isLoadingImage() const;
    Qt::Alignment imageAlignment() const;
    double calcIndentWidth() const;
    QPointF imageOrigin() const;
    virtual bool isSelected() const;

    ImageBlock *asImage() override { return this; }
    const ImageBlock *asImage() const override { return this; }
    void layout(const QSizeF &size) override;
    void paint(QPainter &painter, const QPointF &origin) const override;
    QRectF getCursorRect(const TextPosition &position) const override;
    std::optional<TextPosition> getPositionForOffset(const QPointF &point) const override;
    std::vector<SelectionBox> getBoxesForSelection(qint64 base, qint64 extent) const override;
    std::optional<TextRange> getWordBoundary(const TextPosition &) const override { return TextRange{0, 1}; }
    std::optional<TextRange> getLineBoundary(const TextPosition &) const override { return std::nullopt; }
    PryxElementPtr copyElement(const TextPosition &start, const TextPosition &end) const override;
    void visitElement(const TextPosition &start, const TextPosition &end, const Visitor &visitor) override;
    PryxElementPtr element() const override { return imageElement; }
    qint64 length() const override { return deleted ? 0 : 1; }
    void deleteRange(const TextPosition &start, const TextPosition &end) override;

    // The toolbar over the image that holds the caret, in viewport
    // coordinates; none when the caret is elsewhere.
    std::optional<QRectF> toolbarRect() const;
    // How far right of those coordinates the toolbar is drawn: a cell's
    // toolbar is drawn at the cell's place in its table.
    virtual double toolbarShiftX() const { return 0; }
    void paintFloat(QPainter &painter) const override;
    // The toolbar's icons, in the toolbar's coordinates; none without a
    // toolbar.
    enum class ToolbarButton { info, preview, more };
    std::optional<QRectF> toolbarButtonRect(ToolbarButton button) const;
    std::optional<QRectF> moreButtonRect() const { return toolbarButtonRect(ToolbarButton::more); }
    static QStringList menuEntries();
    QString imageInfoText() const;
    // "图片信息" over `context`; the shown popup, null without a context.
    ui_kit::PopupWindowWidget *showImageInfo(QWidget *context);
    // The local files of every image of the document in order, the image
    // cells of tables row by row among them, and the index of this block's
    // image.
    std::pair<QStringList, int> previewImages() const;

    // A resize by (dx, dy), stored in the document at once.
    void updateImageSize(double dx, double dy);
    // One move of a drag of the resize frame: the shown size follows, the
    // document hears of it when the drag ends, so a drag is one undo step.
    // False when the move changes nothing.
    virtual bool dragImageSize(double dx, double dy);
    // Stores the shown size when a drag changed it.
    void endImageSizeDrag();
    void setImageSize(double width, double height);
    // "调整图片大小": the size dialog over `context`, applied by setImageSize.
    void showSizeAdjustmentDialog(QWidget *context);
    // Runs the entry of menuEntries() at `index`.
    void runMenuEntry(int index, QWidget *context);

    // "复制图片": the element into the copy cache, the clipboard's HTML, text
    // and the local file, then the toast.
    void copyImage();
    QCoro::Task<void> readImageId();
    QCoro::Task<void> loadImage();
    QCoro::Task<void> openImagePath();
    QCoro::Task<void> openImageDir();
    // The save dialog opens over `context`.
    QCoro::Task<void> saveImageToLocal(QWidget *context = nullptr);

    // The local file of the asset when it is an image the system may open.
    static bool isOpenableImage(const QString &path);

private:
    void applySize(double width, double height);
    void showSize(double width, double height);
    // The asset changed: a block still without its picture looks it up
    // again, once the lookup or load under way has ended.
    void onFileChanged();
    void lookUpAgain();
    // The size when the current drag started; none outside a drag.
    std::optional<QSizeF> _dragStart;
    bool _fileResolved = false;
    bool _loadStarted = false;
    bool _loadEnded = false;
    // The asset changed while its lookup or load was under way.
    bool _lookAgain = false;
    std::shared_ptr<void> _fileWatch;
    // Dropped with the block: tasks still waiting for assets check it.
    std::shared_ptr<int> _lifetime = std::make_shared<int>(0);
    // Whether the block and its host both still live after a wait.
    struct Alive
    {
        std::weak_ptr<int> block;
        std::weak_ptr<int> host;
        bool operator()() const { return !block.expired() && !host.expired(); }
    };
    Alive aliveNow() const { return {_lifetime, host.hostLifetime()}; }
};

} // namespace editor
