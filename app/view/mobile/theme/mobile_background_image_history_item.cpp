/*
 * Draws one square wallpaper tile and turns clicks into signals that carry its path. The
 * constructor tests the file once, and the result decides the rest: with a file, the picture is
 * loaded and the badge and both connections are made; without one, nothing is connected and
 * keyboard focus is refused. Painting works from the stored image and flags and does not load the
 * picture again.
 */
#include "app/view/mobile/theme/mobile_background_image_history_item.h"

#include "app/view/mobile/theme/mobile_cover_image.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace tavrio::mobile {

namespace {

constexpr int kBadge = 22;
constexpr int kInset = 4;

// The round black badge with a white cross in the tile's top-left corner.
class DeleteBadge final : public DesktopPressable
{
public:
    explicit DeleteBadge(QWidget *parent) : DesktopPressable(BackgroundImageHistoryItem::kDelete, parent)
    {
        setFixedSize(kBadge, kBadge);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The outline appears just for keyboard focus; the 1 px inset below leaves room for half
        // of its 2 px width.
        p.setPen(hasKeyboardFocus() ? QPen(MobileKitStyle::current().primary, 2) : Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 153));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        MobileKitStyle::drawIcon(p, QRectF(rect()), QStringLiteral("close"), 14, Qt::white);
    }
};

} // namespace

BackgroundImageHistoryItem::BackgroundImageHistoryItem(const QString &path, bool current, QWidget *parent)
    : DesktopPressable(QFileInfo(path).fileName(), parent), _path(path), _current(current),
      _exists(QFileInfo(path).isFile())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (_exists) {
        setCursor(Qt::PointingHandCursor);
        // The box matches sizeHint(), and the loader reads at up to twice that, which leaves
        // detail for tiles stretched wider.
        _image = loadCoverImage(path, QSize(110, 110));
        _delete = new DeleteBadge(this);
        _delete->move(kInset + 3, kInset + 3);
        connect(_delete, &QAbstractButton::clicked, this, [this] { Q_EMIT deleteRequested(_path); });
        connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT selectRequested(_path); });
    } else {
        // A tile of a file that is gone does nothing.
        setFocusPolicy(Qt::NoFocus);
    }
}

void BackgroundImageHistoryItem::resizeEvent(QResizeEvent *event)
{
    DesktopPressable::resizeEvent(event);
    if (_delete)
        _delete->move(kInset + 3, kInset + 3);
}

void BackgroundImageHistoryItem::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 6 px leave 3 on each side, exactly the reach of the widest glow ring. A 110 px tile gets
    // a 104 px box starting at 3.
    const double side = qMin(width(), height()) - 6;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    if (_current) {
        // A rounded glow: widening outlines fading out.
        for (int i = 3; i >= 1; --i) {
            // The widest ring goes first at opacity 0.075, then 0.1 and 0.15. The filled rings
            // overlap, so the glow is strongest next to the picture.
            QPainterPath ring;
            ring.addRoundedRect(box.adjusted(-i, -i, i, i), 8 + i, 8 + i);
            p.fillPath(ring, MobileKitStyle::withOpacity(k.primary, 0.3 / (i + 1)));
        }
    }
    // The image is also null when the file exists but cannot be decoded; such a tile shows the
    // mark yet can still be selected and deleted.
    if (_image.isNull()) {
        p.fillPath(shape, k.surfaceContainerHighest);
        MobileKitStyle::drawIcon(p, box, QStringLiteral("broken_image"), 28, k.onSurfaceVariant);
    } else {
        paintCoverImage(p, box, _image, 8);
    }
    p.setBrush(Qt::NoBrush);
    if (_current)
        p.setPen(QPen(k.primary, 2));
    else
        p.setPen(QPen(hasKeyboardFocus() ? k.primary : MobileKitStyle::withOpacity(k.outlineVariant, 0.3), 1));
    p.drawPath(shape);
    if (_current) {
        // The check sits in the top right corner, clear of the delete badge in the top left.
        const QRectF badge(box.right() - kInset - 20, box.top() + kInset, 20, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(k.primary);
        p.drawEllipse(badge);
        MobileKitStyle::drawIcon(p, badge, QStringLiteral("check"), 14, k.onPrimary);
    }
}

} // namespace tavrio::mobile
