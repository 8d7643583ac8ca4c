#pragma once

#include <QList>
#include <QWidget>

namespace tavrio {

// Tiles in rows filling the width: as many columns as keep a tile at most
// 200 wide, each tile 1.2 times as wide as it is high.
class FileGrid final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxTileWidth = 200;
    static constexpr double kAspect = 1.2;
    static constexpr int kSpacing = 12;

    explicit FileGrid(QWidget *parent = nullptr);

    // Takes the tiles, deleting the ones it held.
    void setTiles(QList<QWidget *> tiles);
    const QList<QWidget *> &tiles() const { return _tiles; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Geometry
    {
        int columns;
        int tileWidth;
        int tileHeight;
    };
    static Geometry geometryFor(int width);
    void place();

    QList<QWidget *> _tiles;
};

} // namespace tavrio
