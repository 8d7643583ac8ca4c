/*
 * Lays out a list of tiles in equal columns and reports the height they need for a given width.
 * Placing and measuring both go through geometryFor(), so the height handed to a parent layout
 * agrees with where the tiles end up.
 */
#include "app/view/desktop/task/detail/files/file_grid.h"

#include <QResizeEvent>

#include <cmath>

namespace tavrio {

FileGrid::FileGrid(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

FileGrid::Geometry FileGrid::geometryFor(int width)
{
    const int w = qMax(1, width);
    // A width of 800 gives 812 / 212, rounded up to 4 columns, tiles (800 - 36) / 4 = 191 wide and
    // 159 high. At 200 one column still fits; at 201 there are two.
    const int columns = qMax(1, int(std::ceil(double(w + kSpacing) / double(kMaxTileWidth + kSpacing))));
    const int tileWidth = qMax(1, (w - kSpacing * (columns - 1)) / columns);
    return {columns, tileWidth, int(std::lround(tileWidth / kAspect))};
}

void FileGrid::setTiles(QList<QWidget *> tiles)
{
    // Hidden at once because deleteLater() waits for the event loop, and old tiles would show
    // among the new until then.
    for (QWidget *old : std::as_const(_tiles)) {
        old->hide();
        old->deleteLater();
    }
    _tiles = std::move(tiles);
    for (QWidget *tile : std::as_const(_tiles)) {
        tile->setParent(this);
        tile->show();
    }
    place();
    updateGeometry();
}

int FileGrid::heightForWidth(int width) const
{
    if (_tiles.isEmpty())
        return 0;
    const Geometry g = geometryFor(width);
    const int rows = int((_tiles.size() + g.columns - 1) / g.columns);
    return rows * g.tileHeight + (rows - 1) * kSpacing;
}

QSize FileGrid::sizeHint() const
{
    return {kMaxTileWidth, heightForWidth(kMaxTileWidth)};
}

void FileGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void FileGrid::place()
{
    const Geometry g = geometryFor(width());
    for (int i = 0; i < _tiles.size(); ++i) {
        const int row = i / g.columns;
        const int column = i % g.columns;
        _tiles[i]->setGeometry(column * (g.tileWidth + kSpacing), row * (g.tileHeight + kSpacing), g.tileWidth,
                               g.tileHeight);
    }
}

} // namespace tavrio
