/*
 * Draws one folder entry as a row and tells taps from long presses. A press starts the _hold
 * timer; a release before it fires goes on to the base class and becomes a click, which opens
 * folders only. If the timer fires first, _held is set, a file asks for its menu and the later
 * release is swallowed. Files also ask for the menu through the trailing button and the Menu key,
 * while folders get a chevron and no menu.
 */
#include "app/view/mobile/devices/file_explorer/mobile_file_item.h"

#include "app/view/mobile/devices/file_explorer/mobile_file_labels.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kBox = 40;
constexpr int kSide = 16;
constexpr int kHeight = 64;
} // namespace

// The base class copies the name before the item is moved into _item. The subtitle is then read
// from _item, which must stay declared before _subtitle.
MobileFileItem::MobileFileItem(agent::DirectoryItem item, QWidget *parent)
    : DesktopPressable(item.name, parent), _item(std::move(item)), _subtitle(mobile_file_labels::itemSubtitle(_item))
{
    setObjectName(QStringLiteral("mobileFileItem"));
    setAccessibleName(_item.name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _hold.setSingleShot(true);
    _hold.setInterval(kLongPressMs);
    connect(&_hold, &QTimer::timeout, this, [this] {
        // Set for folders too: a long press on a folder opens no menu, but its release no longer
        // counts as a tap.
        _held = true;
        if (!_item.isDirectory)
            Q_EMIT menuRequested();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_item.isDirectory)
            Q_EMIT openRequested();
    });
    if (!_item.isDirectory) {
        auto *more = new MobileIconButton(QStringLiteral("more_vert"), kMore, this);
        more->setToolTip(kMore);
        connect(more, &QAbstractButton::clicked, this, &MobileFileItem::menuRequested);
        _more = more;
    }
}

QSize MobileFileItem::sizeHint() const
{
    return {390, kHeight};
}

void MobileFileItem::mousePressEvent(QMouseEvent *event)
{
    // Clears the mark of an earlier long press; otherwise the next short tap would be swallowed as
    // well.
    _held = false;
    _hold.start();
    DesktopPressable::mousePressEvent(event);
}

void MobileFileItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Stopped first, so a short tap cannot open the menu after the finger is up.
    _hold.stop();
    if (_held) {
        // A long press was the menu, not a tap.
        setDown(false);
        event->accept();
        return;
    }
    DesktopPressable::mouseReleaseEvent(event);
}

void MobileFileItem::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Menu && !_item.isDirectory) {
        Q_EMIT menuRequested();
        return;
    }
    DesktopPressable::keyPressEvent(event);
}

void MobileFileItem::resizeEvent(QResizeEvent *event)
{
    DesktopPressable::resizeEvent(event);
    // Ends 8 pixels from the right edge, inside the 16 pixel side margin: a 40 pixel button in a
    // 390 pixel row starts at 342.
    if (_more)
        _more->move(width() - kSide + 8 - _more->width(), (height() - _more->height()) / 2);
}

void MobileFileItem::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown() || hasKeyboardFocus())
        p.fillRect(rect(), MobileKitStyle::withOpacity(k.onSurface, 0.06));
    const QRectF box(kSide, (height() - kBox) / 2.0, kBox, kBox);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    const QColor tint = _item.isDirectory ? k.orange : k.onSurfaceVariant;
    p.fillPath(shape, MobileKitStyle::withOpacity(tint, _item.isDirectory ? 0.15 : 0.10));
    MobileKitStyle::drawIcon(p, box,
                             _item.isDirectory ? QStringLiteral("folder") : mobile_file_labels::fileIcon(_item.name),
                             22, _item.isDirectory ? k.orange : k.onSurfaceVariant);

    const int textX = kSide + kBox + 12;
    // Space kept free on the right. For a folder, 36 is the side margin of 16 plus the 20 pixel
    // chevron: in a 390 pixel row the text starts at 68, has 286 of room and ends at 354, where
    // the chevron begins.
    const int trailing = _more ? 44 : 36;
    // Never negative, even in a row narrower than its icon and margins.
    const int room = qMax(0, width() - textX - trailing);
    const QFont title = MobileKitStyle::font(15, QFont::Medium);
    const QFont sub = MobileKitStyle::font(12);
    const QFontMetrics tm(title);
    const QFontMetrics sm(sub);
    p.setFont(title);
    p.setPen(k.onSurface);
    const QString name = tm.elidedText(_item.name, Qt::ElideRight, room);
    if (_subtitle.isEmpty()) {
        p.drawText(QRect(textX, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    } else {
        // Centres both lines as one block with a gap of 2: line heights of 20 and 16 in 64 pixels
        // put the name at 13 and the subtitle at 35.
        const int top = (height() - tm.height() - 2 - sm.height()) / 2;
        p.drawText(QRect(textX, top, room, tm.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
        p.setFont(sub);
        p.setPen(k.onSurfaceVariant);
        p.drawText(QRect(textX, top + tm.height() + 2, room, sm.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   sm.elidedText(_subtitle, Qt::ElideRight, room));
    }
    if (_item.isDirectory)
        MobileKitStyle::drawIcon(p, QRectF(width() - kSide - 20, (height() - 20) / 2.0, 20, 20),
                                 QStringLiteral("chevron_right"), 20, k.onSurfaceVariant);
}

} // namespace tavrio
