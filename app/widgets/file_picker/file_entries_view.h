#pragma once

#include "app/widgets/file_picker/file_item.h"
#include "app/widgets/file_picker/file_picker_style.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace tavrio {

// The picker's entries as a list of 40-high rows or as a grid of tiles;
// "此目录为空" when there are none. Long press selects in the grid.
class FileEntriesView : public QWidget
{
    Q_OBJECT

public:
    explicit FileEntriesView(FilePickerStyle style, QWidget *parent = nullptr);

    void setEntries(std::vector<FileItem> items, bool grid, QStringList selected);
    int columns() const { return _grid ? fileGridColumns(width()) : 1; }
    // The entry's rectangle in this view, for tests and hit testing.
    QRect entryRect(int index) const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void tapped(const FileItem &item);
    void doubleTapped(const FileItem &item);
    void longPressed(const FileItem &item);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int indexAt(const QPoint &pos) const;
    QSizeF tileSize(int width) const;
    void paintRow(QPainter &p, const FileItem &item, const QRect &r, bool selected, bool hovered) const;
    void paintTile(QPainter &p, const FileItem &item, const QRect &r, bool selected, bool hovered) const;
    QString iconFor(const FileItem &item) const;
    QColor iconColourFor(const FileItem &item) const;

    FilePickerStyle _style;
    std::vector<FileItem> _items;
    QStringList _selected;
    bool _grid = false;
    int _hover = -1;
    int _pressed = -1;
    bool _longPressFired = false;
    QTimer _longPress;
};

} // namespace tavrio
