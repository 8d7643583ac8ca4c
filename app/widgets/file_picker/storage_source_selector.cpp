#include "app/widgets/file_picker/storage_source_selector.h"

#include "app/theme/follow_tokens.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

using Radius = DesktopLayoutTokens::Radius;

namespace {

constexpr int kRowHeight = 40; // a dense one-line row
constexpr int kRowGap = 1;     // above and below each row
constexpr int kDividerBox = 16;
constexpr int kRowInset = 12;
constexpr int kIcon = 20;
const QMargins kTitleInset(12, 8, 12, 4);

QColor faded(QColor c, double opacity)
{
    c.setAlphaF(c.alphaF() * opacity);
    return c;
}

QFont labelFont(const FilePickerStyle &style)
{
    QFont f = style.font;
    f.setPixelSize(DesktopLayoutTokens::current().fontPx(12));
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

StorageSourceSelector::StorageSourceSelector(FilePickerController *controller, FilePickerStyle style, QWidget *parent)
    : QWidget(parent), _controller(controller), _style(std::move(style))
{
    followTokens(this, _style);
    setMouseTracking(true);
    connect(_controller, &FilePickerController::changed, this, qOverload<>(&QWidget::update));
}

int StorageSourceSelector::titleHeight() const
{
    return kTitleInset.top() + QFontMetrics(labelFont(_style)).height() + kTitleInset.bottom();
}

QRect StorageSourceSelector::rowRect(int index) const
{
    const int top = titleHeight() + index * (kRowHeight + 2 * kRowGap) + kRowGap;
    return {0, top, width(), kRowHeight};
}

QSize StorageSourceSelector::sizeHint() const
{
    return {180, titleHeight() + rowCount() * (kRowHeight + 2 * kRowGap) + kDividerBox};
}

int StorageSourceSelector::rowAt(const QPoint &point) const
{
    for (int i = 0; i < rowCount(); ++i)
        if (rowRect(i).contains(point))
            return i;
    return -1;
}

void StorageSourceSelector::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(labelFont(_style));
    p.setPen(_style.onSurfaceVariant);
    p.drawText(QRect(kTitleInset.left(), kTitleInset.top(), width() - kTitleInset.left() - kTitleInset.right(),
                     titleHeight() - kTitleInset.top() - kTitleInset.bottom()),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("存储位置"));

    const auto &adapters = _controller->adapters();
    for (int i = 0; i < rowCount(); ++i) {
        const FileSystemAdapter &adapter = *adapters[size_t(i)];
        const bool current = &adapter == _controller->currentAdapter();
        const bool enabled = adapter.isSupported();
        const QRect r = rowRect(i);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(r), Radius::md, Radius::md);
        if (current)
            p.fillPath(shape, faded(_style.primaryContainer, 0.5));
        else if (enabled && i == _hover)
            p.fillPath(shape, faded(_style.onSurface, 0.06));

        // Disabled rows take the toolkit's disabled look.
        const double opacity = enabled ? 1.0 : 0.38;
        QFont icon(_style.iconFamily);
        icon.setPixelSize(kIcon);
        p.setFont(icon);
        p.setPen(faded(current ? _style.primary : _style.onSurfaceVariant, opacity));
        const QRect iconRect(r.left() + kRowInset, r.top() + (r.height() - kIcon) / 2, kIcon, kIcon);
        p.drawText(iconRect, Qt::AlignCenter, QStringLiteral("storage"));
        QFont name = _style.font;
        name.setPixelSize(DesktopLayoutTokens::current().fontPx(14));
        name.setWeight(current ? QFont::DemiBold : QFont::Normal);
        p.setFont(name);
        p.setPen(faded(current ? _style.primary : _style.onSurface, opacity));
        const QRect nameRect(iconRect.right() + 1 + 16, r.top(), r.right() - kRowInset - iconRect.right() - 16,
                             r.height());
        p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(adapter.name(), Qt::ElideRight, nameRect.width()));
    }
    const int dividerY = titleHeight() + rowCount() * (kRowHeight + 2 * kRowGap) + kDividerBox / 2;
    p.fillRect(QRect(0, dividerY, width(), 1), _style.outlineVariant);
}

void StorageSourceSelector::mouseMoveEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    const bool enabled = row >= 0 && _controller->adapters()[size_t(row)]->isSupported();
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (row != _hover) {
        _hover = row;
        update();
    }
}

void StorageSourceSelector::leaveEvent(QEvent *)
{
    _hover = -1;
    update();
}

void StorageSourceSelector::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int row = rowAt(event->position().toPoint());
    if (row < 0)
        return;
    const FileSystemAdapterPtr adapter = _controller->adapters()[size_t(row)];
    if (adapter->isSupported())
        _controller->switchAdapter(adapter);
}

} // namespace tavrio
