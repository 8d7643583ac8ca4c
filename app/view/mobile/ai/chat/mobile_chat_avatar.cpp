/*
 * Paints the two avatars of the chat: the employee's rounded square, with an optional presence
 * dot, and the user's fixed 34 px circle. The image and initial are settled in the constructor,
 * while the dot can change later through setPresence(), which asks for a repaint.
 */
#include "app/view/mobile/ai/chat/mobile_chat_avatar.h"

#include "app/view/mobile/ai/chat/mobile_chat_palette.h"
#include "app/view/mobile/ai/employee_avatar_style.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio::mobile {

MobileChatAvatar::MobileChatAvatar(const QString &name, const QString &imagePath, int size, int radius, QWidget *parent)
    : QWidget(parent), _name(name), _initial(MobileEmployeeAvatarStyle::initialFor(name)), _size(size), _radius(radius)
{
    // A missing or broken image falls back to the initial.
    if (!imagePath.isEmpty())
        _image.load(imagePath);
    setFixedSize(size, size);
    // A blank name would leave screen readers with nothing to say, so it reads as "AI".
    setAccessibleName(name.trimmed().isEmpty() ? QStringLiteral("AI") : name);
}

// Passing no dot removes the one shown; the ring colour matters only while there is a dot.
void MobileChatAvatar::setPresence(std::optional<QColor> dot, QColor ring)
{
    _dot = dot;
    _ring = ring;
    update();
}

void MobileChatAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, _size, _size);
    QPainterPath shape;
    shape.addRoundedRect(box, _radius, _radius);
    // The gradient goes down first even under an image, so it shows through wherever the image is
    // transparent.
    p.fillPath(shape, MobileEmployeeAvatarStyle::gradientFor(_name, box));
    if (!_image.isNull()) {
        p.save();
        p.setClipPath(shape);
        p.drawImage(box, _image);
        p.restore();
    } else {
        p.setPen(Qt::white);
        p.setFont(MobileKitStyle::font(_size * 0.42, QFont::DemiBold));
        p.drawText(box, Qt::AlignCenter, _initial);
    }
    if (_dot) {
        // The ring's 2 px pen is centred on the outline, so the 1 px inset keeps it inside the
        // widget: at size 32 the ellipse spans 23 to 31 and the ring ends at 32.
        const QRectF dot(_size - 10, _size - 10, 10, 10);
        p.setPen(QPen(_ring, 2));
        p.setBrush(*_dot);
        p.drawEllipse(dot.adjusted(1, 1, -1, -1));
    }
}

MobileChatUserAvatar::MobileChatUserAvatar(QWidget *parent) : QWidget(parent)
{
    setFixedSize(34, 34);
    setAccessibleName(QStringLiteral("我"));
}

void MobileChatUserAvatar::paintEvent(QPaintEvent *)
{
    const MobileChatPalette palette = MobileChatPalette::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.accentSoft);
    p.drawEllipse(rect());
    MobileKitStyle::drawIcon(p, QRectF(rect()), QStringLiteral("person"), 18, palette.accent);
}

} // namespace tavrio::mobile
