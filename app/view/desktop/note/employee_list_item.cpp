#include "app/view/desktop/note/employee_list_item.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tavrio {

namespace {

constexpr int kAvatar = 36;
constexpr int kDot = 8;

QColor mix(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

} // namespace

EmployeeListItem::EmployeeListItem(QString employeeId, QString name, QString description, QWidget *parent)
    : DesktopPressable(name, parent)
    , _employeeId(std::move(employeeId))
    , _name(std::move(name))
    , _description(std::move(description))
    , _hover(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleDescription(_description);
    _hover->setDuration(150);
    connect(_hover, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _hoverValue = v.toDouble();
        update();
    });
}

QSize EmployeeListItem::sizeHint() const
{
    return {360, _description.isEmpty() ? 52 : 60};
}

void EmployeeListItem::fadeTo(double value)
{
    _hover->stop();
    _hover->setStartValue(_hoverValue);
    _hover->setEndValue(value);
    _hover->start();
}

void EmployeeListItem::enterEvent(QEnterEvent *event)
{
    DesktopPressable::enterEvent(event);
    fadeTo(1);
}

void EmployeeListItem::leaveEvent(QEvent *event)
{
    DesktopPressable::leaveEvent(event);
    fadeTo(0);
}

void EmployeeListItem::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool highlighted = hasKeyboardFocus();
    const double t = highlighted ? 1.0 : _hoverValue;
    QColor outline = tokens.primaryColor();
    outline.setAlphaF(0.4);
    p.setPen(QPen(mix(tokens.neutralLineColor(), outline, t), 1));
    p.setBrush(mix(tokens.neutralSurfaceMixColor(0.82), tokens.primarySoft(), t));
    p.drawRoundedRect(box, 10, 10);

    const QRectF avatar(12, (height() - kAvatar) / 2.0, kAvatar, kAvatar);
    p.setPen(Qt::NoPen);
    p.setBrush(tokens.primarySoft(0.16));
    p.drawEllipse(avatar);
    QFont icons(QStringLiteral("Material Icons"));
    icons.setPixelSize(20);
    p.setFont(icons);
    p.setPen(tokens.primaryColor());
    p.drawText(avatar, Qt::AlignCenter, QStringLiteral("smart_toy"));

    const qreal textLeft = avatar.right() + 12;
    const qreal textRight = width() - 12 - kDot - 12;
    QFont nameFont = tokens.dialogBodyStyle().font;
    nameFont.setWeight(QFont::DemiBold);
    const QFontMetrics nameMetrics(nameFont);
    const QFont descriptionFont = tokens.dialogMutedStyle().font;
    const QFontMetrics descriptionMetrics(descriptionFont);
    const qreal textHeight = nameMetrics.height() + (_description.isEmpty() ? 0 : 2 + descriptionMetrics.height());
    qreal y = (height() - textHeight) / 2.0;
    p.setFont(nameFont);
    p.setPen(tokens.neutralTextColor());
    p.drawText(QRectF(textLeft, y, textRight - textLeft, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(_name, Qt::ElideRight, int(textRight - textLeft)));
    if (!_description.isEmpty()) {
        y += nameMetrics.height() + 2;
        p.setFont(descriptionFont);
        p.setPen(tokens.neutralMutedColor());
        p.drawText(QRectF(textLeft, y, textRight - textLeft, descriptionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   descriptionMetrics.elidedText(_description, Qt::ElideRight, int(textRight - textLeft)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(tokens.primaryColor());
    p.drawEllipse(QRectF(width() - 12 - kDot, (height() - kDot) / 2.0, kDot, kDot));
}

} // namespace tavrio
