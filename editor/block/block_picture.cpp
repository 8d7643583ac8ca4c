#include "editor/block/block_picture.h"

#include "editor/block/block_factory.h"
#include "editor/block/block_manager.h"
#include "editor/block/image/image_block.h"
#include "editor/block/table/table_block.h"
#include "editor/state/cursor_state.h"
#include "editor/theme/edit_theme.h"

#include <QObject>
#include <QPainter>
#include <QTimer>

#include <utility>

namespace editor {

namespace {

// Far enough apart that no block's band reaches the next one's while the
// copies are first laid out.
constexpr double kSpread = 1e7;

bool isLoadingImage(const ZoltBlock &block)
{
    if (const ImageBlock *image = block.asImage())
        return image->isLoadingImage();
    if (const TableBlock *table = block.asTable())
        for (const auto &row : table->cells)
            for (const auto &cell : row)
                if (cell && isLoadingImage(*cell))
                    return true;
    return false;
}

} // namespace

// The copies' editor: the theme, pixel ratio and assets of the editor they
// were copied from, no caret, no scroll, a viewport as large as the picture.
class BlockPicture::Host final : public BlockHost
{
public:
    Host(const std::vector<ZoltBlockPtr> &blocks, const QSizeF &layoutSize, double gap, std::function<void()> changed)
        : _layoutSize(layoutSize), _changed(std::move(changed))
    {
        if (!blocks.empty()) {
            BlockHost &source = blocks.front()->host;
            _theme = source.editTheme();
            _pixelRatio = source.devicePixelRatio();
            _assets = source.assetsFileManager();
        }
        _manager.divideWidth = gap;
        std::vector<ZoltBlockPtr> copies;
        copies.reserve(blocks.size());
        for (const auto &block : blocks)
            copies.push_back(createZoltBlock(*this, block->element()));
        // A block asks for its neighbours by its top (a quote's padding), so
        // the copies stand apart until each knows its height.
        for (size_t i = 0; i < copies.size(); ++i)
            copies[i]->top = double(i) * kSpread;
        _manager.blocks = std::move(copies);
        layoutAll();
    }
    ~Host() override = default;

    BlockManager &blockManager() override { return _manager; }
    const EditTheme &editTheme() const override { return _theme; }
    CursorState &cursorState() override { return _cursor; }
    QSizeF viewportSize() const override { return QSizeF(_layoutSize.width(), height()); }
    double devicePixelRatio() const override { return _pixelRatio; }
    ZoltAssetsFileManager *assetsFileManager() override { return _assets; }
    bool paintsForExport() const override { return true; }
    void relayoutBlock(ZoltBlock &) override { requestRepaint(); }
    // A picture read, or its file found: once per turn the copies are laid
    // out again and the owner paints anew. Never at once: a cached picture
    // arrives while its block is still being laid out.
    void requestRepaint() override
    {
        if (std::exchange(_queued, true))
            return;
        QTimer::singleShot(0, &_turns, [this] {
            _queued = false;
            layoutAll();
            if (_changed)
                _changed();
        });
    }

    const std::vector<ZoltBlockPtr> &blocks() const { return _manager.blocks; }
    double height() const
    {
        if (_manager.blocks.empty())
            return 0;
        const ZoltBlock &last = *_manager.blocks.back();
        return last.top + last.height();
    }

private:
    void layoutAll()
    {
        for (const auto &block : _manager.blocks)
            block->layout(_layoutSize);
        double y = 0;
        for (const auto &block : _manager.blocks) {
            block->top = y;
            y += block->height() + _manager.divideWidth;
        }
    }

    QSizeF _layoutSize;
    std::function<void()> _changed;
    EditTheme _theme = EditTheme::light();
    double _pixelRatio = 1;
    ZoltAssetsFileManager *_assets = nullptr;
    CursorState _cursor;
    BlockManager _manager;
    bool _queued = false;
    // Cancels a queued turn when the picture goes first.
    QObject _turns;
};

BlockPicture::BlockPicture(const std::vector<ZoltBlockPtr> &blocks, const QSizeF &layoutSize, double gap,
                           std::function<void()> changed)
    : _host(std::make_unique<Host>(blocks, layoutSize, gap, std::move(changed)))
{
}

BlockPicture::~BlockPicture() = default;

const std::vector<ZoltBlockPtr> &BlockPicture::blocks() const
{
    return _host->blocks();
}

double BlockPicture::height() const
{
    return _host->height();
}

void BlockPicture::paint(QPainter &painter, const QPointF &origin, double bottom) const
{
    painter.save();
    painter.translate(origin);
    // Quote backgrounds lie behind every block, as in the editor.
    for (const auto &block : blocks()) {
        if (origin.y() + block->top > bottom)
            break;
        block->paintBackground(painter);
    }
    for (const auto &block : blocks()) {
        if (origin.y() + block->top > bottom)
            break;
        block->paint(painter, QPointF(0, block->top));
    }
    painter.restore();
}

bool BlockPicture::isLoading() const
{
    for (const auto &block : blocks())
        if (isLoadingImage(*block))
            return true;
    return false;
}

} // namespace editor
