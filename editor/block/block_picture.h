#pragma once

#include "editor/block/zolt_block.h"

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

class QPainter;

namespace editor {

// Fresh copies of a document's blocks laid out to be painted as one picture
// (an image export): each block whole, however far the editor is scrolled,
// without the editor's controls, in the editor's theme. Pictures are read
// after the copies are made; `changed` runs each time one has arrived, so
// the picture can be painted again. The editor's own blocks are not touched.
class BlockPicture final
{
public:
    BlockPicture(const std::vector<ZoltBlockPtr> &blocks, const QSizeF &layoutSize, double gap,
                 std::function<void()> changed = {});
    ~BlockPicture();
    Q_DISABLE_COPY_MOVE(BlockPicture)

    const std::vector<ZoltBlockPtr> &blocks() const;
    // The blocks one under the other with the gap between them; 0 without blocks.
    double height() const;
    // Paints from `origin` (the first block's top-left corner) down to `bottom`
    // on the painter, blocks that start below it left out.
    void paint(QPainter &painter, const QPointF &origin, double bottom = std::numeric_limits<double>::max()) const;
    // Whether a picture of a block, or of a table's cell, is still being read.
    bool isLoading() const;

private:
    class Host;
    std::unique_ptr<Host> _host;
};

} // namespace editor
