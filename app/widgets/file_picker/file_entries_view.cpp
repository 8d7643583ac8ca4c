#include "app/widgets/file_picker/file_entries_view.h"

#include "app/theme/follow_tokens.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tavrio {

using Radius = DesktopLayoutTokens::Radius;

namespace {

constexpr int kRowHeight = 40;
constexpr int kGap = 8;
constexpr double kTileAspect = 0.86; // width / height
constexpr int kCardHeight = 62;      // 1 + 10 + 40 + 10 + 1
constexpr int kCardGap = 6;
constexpr int kMobileBreakpoint = 600;

QColor faded(QColor c, double opacity)
{
    c.setAlphaF(opacity);
    return c;
}

// The picker's container colours carry their own alpha: opacity multiplies it.
QColor scaled(QColor c, double opacity)
{
    c.setAlphaF(c.alphaF() * opacity);
    return c;
}

} // namespace

FileAreaMode fileAreaMode(bool empty, bool grid, int windowWidth)
{
    if (empty)
        return FileAreaMode::empty;
    if (grid)
        return FileAreaMode::grid;
    return windowWidth >= kMobileBreakpoint ? FileAreaMode::desktopList : FileAreaMode::mobileList;
}

QString mobileCardSubtitle(const FileItem &item, const QDateTime &now)
{
    const QString modified = item.displayModified(now);
    const QString dot = QStringLiteral(" · ");
    if (item.isDirectory)
        return modified.isEmpty() ? QStringLiteral("文件夹") : QStringLiteral("文件夹") + dot + modified;
    QStringList parts;
    for (const QString &part : {item.displaySize(), modified})
        if (!part.isEmpty())
            parts << part;
    return parts.isEmpty() ? QStringLiteral("文件") : parts.join(dot);
}

FileEntriesView::FileEntriesView(FilePickerStyle style, QWidget *parent) : QWidget(parent), _style(std::move(style))
{
    followTokens(this, _style);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _longPress.setSingleShot(true);
    _longPress.setInterval(500);
    connect(&_longPress, &QTimer::timeout, this, [this] {
        const FileAreaMode m = mode();
        const bool offersLongPress = m == FileAreaMode::grid || m == FileAreaMode::mobileList;
        if (offersLongPress && _pressed >= 0 && _pressed < int(_items.size())) {
            _longPressFired = true;
            Q_EMIT longPressed(_items[_pressed]);
        }
    });
}

void FileEntriesView::setEntries(std::vector<FileItem> items, bool grid, QStringList selected)
{
    _items = std::move(items);
    _grid = grid;
    _selected = std::move(selected);
    _hover = -1;
    updateGeometry();
    update();
}

void FileEntriesView::setWindowWidth(int width)
{
    if (width == _windowWidth)
        return;
    _windowWidth = width;
    updateGeometry();
    update();
}

FileAreaMode FileEntriesView::mode() const
{
    return fileAreaMode(_items.empty(), _grid, _windowWidth >= 0 ? _windowWidth : window()->width());
}

QSizeF FileEntriesView::tileSize(int width) const
{
    const int cols = fileGridColumns(width);
    const double w = (width - 2 * kGap - (cols - 1) * kGap) / double(cols);
    return {w, w / kTileAspect};
}

int FileEntriesView::heightForWidth(int width) const
{
    if (_items.empty())
        return 160;
    const int count = int(_items.size());
    if (mode() == FileAreaMode::desktopList)
        return count * kRowHeight;
    if (mode() == FileAreaMode::mobileList)
        return 2 * kCardGap + count * kCardHeight + (count - 1) * kCardGap;
    const int cols = fileGridColumns(width);
    const int rows = int((_items.size() + cols - 1) / cols);
    return int(std::ceil(2 * kGap + rows * tileSize(width).height() + (rows - 1) * kGap));
}

QSize FileEntriesView::sizeHint() const
{
    return {600, heightForWidth(width() > 0 ? width() : 600)};
}

QRect FileEntriesView::entryRect(int index) const
{
    if (mode() == FileAreaMode::desktopList)
        return {0, index * kRowHeight, width(), kRowHeight};
    if (mode() == FileAreaMode::mobileList)
        return {kGap, kCardGap + index * (kCardHeight + kCardGap), width() - 2 * kGap, kCardHeight};
    const int cols = fileGridColumns(width());
    const QSizeF tile = tileSize(width());
    const double x = kGap + (index % cols) * (tile.width() + kGap);
    const double y = kGap + (index / cols) * (tile.height() + kGap);
    return QRectF(x, y, tile.width(), tile.height()).toRect();
}

int FileEntriesView::indexAt(const QPoint &pos) const
{
    for (int i = 0; i < int(_items.size()); ++i)
        if (entryRect(i).contains(pos))
            return i;
    return -1;
}

QString FileEntriesView::iconFor(const FileItem &item) const
{
    return item.isDirectory ? FileIconHelper::folderIcon() : FileIconHelper::getIcon(item.extension());
}

QColor FileEntriesView::iconColourFor(const FileItem &item) const
{
    if (item.isDirectory)
        return FileIconHelper::getFolderColor(_style.icons);
    return FileIconHelper::getIconColor(_style.icons, item.extension()).value_or(_style.onSurfaceVariant);
}

void FileEntriesView::paintRow(QPainter &p, const FileItem &item, const QRect &r, bool selected, bool hovered) const
{
    if (selected)
        p.fillRect(r, _style.primaryContainer);
    else if (hovered)
        p.fillRect(r, _style.surfaceHighest);
    p.fillRect(QRectF(r.left(), r.bottom() + 0.5, r.width(), 0.5), faded(_style.outlineVariant, 0.5));
    const QRect inner = r.adjusted(16, 0, -16, 0);
    QFont icon(_style.iconFamily);
    icon.setPixelSize(20);
    p.setFont(icon);
    p.setPen(iconColourFor(item));
    p.drawText(QRect(inner.left(), inner.top(), 20, inner.height()), Qt::AlignCenter, iconFor(item));
    QFont name = _style.font;
    name.setWeight(item.isDirectory ? QFont::Medium : QFont::Normal);
    p.setFont(name);
    p.setPen(_style.onSurface);
    const QRect nameRect(inner.left() + 28, inner.top(), inner.width() - 28 - 200, inner.height());
    p.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(item.name, Qt::ElideRight, nameRect.width()));
    QFont small = _style.font;
    small.setPixelSize(std::max(10, _style.font.pixelSize() - 2));
    p.setFont(small);
    p.setPen(_style.onSurfaceVariant);
    p.drawText(QRect(inner.right() - 200, inner.top(), 100, inner.height()), Qt::AlignVCenter | Qt::AlignRight,
               item.displaySize());
    p.drawText(QRect(inner.right() - 100, inner.top(), 100, inner.height()), Qt::AlignVCenter | Qt::AlignRight,
               item.displayModified());
}

void FileEntriesView::paintTile(QPainter &p, const FileItem &item, const QRect &r, bool selected, bool hovered) const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), Radius::md, Radius::md);
    p.fillPath(shape, selected ? _style.primaryContainer : hovered ? _style.surfaceHighest : _style.surfaceLow);
    if (selected)
        p.strokePath(shape, QPen(_style.primary, 2));
    const QRect inner = r.adjusted(8, 8, -8, -8);
    QFont icon(_style.iconFamily);
    icon.setPixelSize(36);
    p.setFont(icon);
    p.setPen(iconColourFor(item));
    const int top = inner.top() + inner.height() / 2 - 36;
    p.drawText(QRect(inner.left(), top, inner.width(), 36), Qt::AlignCenter, iconFor(item));
    QFont name = _style.font;
    name.setPixelSize(DesktopLayoutTokens::current().fontPx(11));
    name.setWeight(item.isDirectory ? QFont::Medium : QFont::Normal);
    p.setFont(name);
    p.setPen(_style.onSurface);
    const QRect nameRect(inner.left(), top + 40, inner.width(), 30);
    p.drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               p.fontMetrics().elidedText(item.name, Qt::ElideRight, nameRect.width() * 2 - 8));
    if (!item.isDirectory && !item.displaySize().isEmpty()) {
        QFont small = name;
        small.setPixelSize(DesktopLayoutTokens::current().fontPx(10));
        p.setFont(small);
        p.setPen(_style.onSurfaceVariant);
        p.drawText(QRect(inner.left(), top + 72, inner.width(), 14), Qt::AlignHCenter, item.displaySize());
    }
}

void FileEntriesView::paintCard(QPainter &p, const FileItem &item, const QRect &r, bool selected) const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), Radius::md, Radius::md);
    p.fillPath(shape, selected ? scaled(_style.primaryContainer, 0.72) : scaled(_style.surface, 0.98));
    p.strokePath(shape, QPen(selected ? scaled(_style.primary, 0.45) : _style.outlineVariant, 1));

    // Files without a colour of their own take the primary colour here.
    const QColor iconColour =
        item.isDirectory ? FileIconHelper::getFolderColor(_style.icons)
                         : FileIconHelper::getIconColor(_style.icons, item.extension()).value_or(_style.primary);
    const QRect inner = r.adjusted(12, 10, -12, -10);
    const QRect box(inner.left(), r.top() + (r.height() - 40) / 2, 40, 40);
    QPainterPath boxShape;
    boxShape.addRoundedRect(QRectF(box), Radius::md, Radius::md);
    p.fillPath(boxShape, scaled(iconColour, 0.12));
    QFont icon(_style.iconFamily);
    icon.setPixelSize(22);
    p.setFont(icon);
    p.setPen(iconColour);
    p.drawText(box, Qt::AlignCenter, iconFor(item));

    const QRect trailing(inner.right() - 19, r.top() + (r.height() - 20) / 2, 20, 20);
    icon.setPixelSize(20);
    p.setFont(icon);
    p.setPen(selected ? _style.primary : _style.outline);
    p.drawText(trailing, Qt::AlignCenter,
               selected           ? QStringLiteral("check_circle")
               : item.isDirectory ? QStringLiteral("chevron_right")
                                  : QStringLiteral("insert_drive_file"));

    const int textLeft = box.right() + 1 + 12;
    const int textWidth = trailing.left() - 8 - textLeft;
    QFont name = _style.font;
    name.setPixelSize(14);
    name.setWeight(item.isDirectory ? QFont::Bold : QFont::DemiBold);
    QFont small = _style.font;
    small.setPixelSize(12);
    const int nameHeight = QFontMetrics(name).height();
    const int smallHeight = QFontMetrics(small).height();
    const int top = r.top() + (r.height() - nameHeight - 3 - smallHeight) / 2;
    p.setFont(name);
    p.setPen(_style.onSurface);
    p.drawText(QRect(textLeft, top, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(item.name, Qt::ElideRight, textWidth));
    p.setFont(small);
    p.setPen(_style.onSurfaceVariant);
    p.drawText(QRect(textLeft, top + nameHeight + 3, textWidth, smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(mobileCardSubtitle(item), Qt::ElideRight, textWidth));
}

void FileEntriesView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (_items.empty()) {
        QFont icon(_style.iconFamily);
        icon.setPixelSize(48);
        p.setFont(icon);
        p.setPen(faded(_style.onSurfaceVariant, 0.5));
        const int cy = height() / 2;
        p.drawText(QRect(0, cy - 48, width(), 48), Qt::AlignCenter, QStringLiteral("folder_open"));
        p.setFont(_style.font);
        p.setPen(_style.onSurfaceVariant);
        p.drawText(QRect(0, cy + 8, width(), 24), Qt::AlignCenter, QStringLiteral("此目录为空"));
        return;
    }
    for (int i = 0; i < int(_items.size()); ++i) {
        const QRect r = entryRect(i);
        const bool selected = _selected.contains(_items[i].path);
        switch (mode()) {
        case FileAreaMode::grid: paintTile(p, _items[i], r, selected, i == _hover); break;
        case FileAreaMode::mobileList: paintCard(p, _items[i], r, selected); break;
        default: paintRow(p, _items[i], r, selected, i == _hover); break;
        }
    }
}

void FileEntriesView::mousePressEvent(QMouseEvent *event)
{
    _pressed = indexAt(event->position().toPoint());
    _longPressFired = false;
    if (_pressed >= 0)
        _longPress.start();
}

void FileEntriesView::mouseReleaseEvent(QMouseEvent *event)
{
    _longPress.stop();
    const int index = indexAt(event->position().toPoint());
    if (index >= 0 && index == _pressed && !_longPressFired)
        Q_EMIT tapped(_items[index]);
    _pressed = -1;
}

void FileEntriesView::mouseDoubleClickEvent(QMouseEvent *event)
{
    _longPress.stop();
    const int index = indexAt(event->position().toPoint());
    _pressed = -1; // the release that follows is not a tap
    if (index >= 0)
        Q_EMIT doubleTapped(_items[index]);
}

void FileEntriesView::mouseMoveEvent(QMouseEvent *event)
{
    const int index = indexAt(event->position().toPoint());
    if (index != _hover) {
        _hover = index;
        update();
    }
}

void FileEntriesView::leaveEvent(QEvent *)
{
    _hover = -1;
    update();
}

} // namespace tavrio
