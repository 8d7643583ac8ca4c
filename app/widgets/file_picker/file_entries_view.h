#pragma once

#include "app/widgets/file_picker/file_item.h"
#include "app/widgets/file_picker/file_picker_style.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace tavrio {

// How the file area shows its entries.
enum class FileAreaMode { empty, grid, desktopList, mobileList };

// Empty first, then the grid at any width, then the list by the window's width.
FileAreaMode fileAreaMode(bool empty, bool grid, int windowWidth);

// The second line of a mobile card: "文件夹 · <time>", or size and time
// joined by " · ", or "文件" when a file has neither.
QString mobileCardSubtitle(const FileItem &item, const QDateTime &now = QDateTime::currentDateTime());

// The picker's entries as 40-high rows, as cards below a 600-pixel window, or
// as a grid of tiles; "此目录为空" when there are none. A long press selects
// in the grid and on the cards.
class FileEntriesView : public QWidget
{
    Q_OBJECT

public:
    explicit FileEntriesView(FilePickerStyle style, QWidget *parent = nullptr);

    void setEntries(std::vector<FileItem> items, bool grid, QStringList selected);
    // The width of the window the picker is shown over; unset, this view's own window.
    void setWindowWidth(int width);
    FileAreaMode mode() const;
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
    void paintCard(QPainter &p, const FileItem &item, const QRect &r, bool selected) const;
    QString iconFor(const FileItem &item) const;
    QColor iconColourFor(const FileItem &item) const;

    FilePickerStyle _style;
    std::vector<FileItem> _items;
    QStringList _selected;
    bool _grid = false;
    int _windowWidth = -1;
    int _hover = -1;
    int _pressed = -1;
    bool _longPressFired = false;
    QTimer _longPress;
};

} // namespace tavrio
