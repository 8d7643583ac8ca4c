#include "app/widgets/debug/screenshot/mockups/mockup_widgets.h"

#include "app/widgets/debug/screenshot/mockups/mockup_style.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tavrio {

MockupBox::MockupBox(QColor fill, QColor border, double borderWidth, double radius, QWidget *parent)
    : QWidget(parent), _fill(fill), _border(border), _borderWidth(borderWidth), _radius(radius)
{
}

void MockupBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool outlined = _borderWidth > 0 && _border.alpha() > 0;
    if (_bottomOnly || !outlined) {
        p.setPen(Qt::NoPen);
        p.setBrush(_fill);
        p.drawRoundedRect(QRectF(rect()), _radius, _radius);
        if (_bottomOnly && outlined)
            p.fillRect(QRectF(0, height() - _borderWidth, width(), _borderWidth), _border);
        return;
    }
    const double inset = _borderWidth / 2;
    p.setPen(QPen(_border, _borderWidth));
    p.setBrush(_fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), _radius, _radius);
}

MockupProgressBar::MockupProgressBar(double value, QColor colour, QColor track, int height, double radius,
                                     QWidget *parent)
    : QWidget(parent), _value(std::clamp(value, 0.0, 1.0)), _colour(colour), _track(track), _radius(radius)
{
    setFixedHeight(height);
}

void MockupProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), _radius, _radius);
    p.setClipPath(clip);
    p.fillRect(rect(), _track);
    p.fillRect(QRectF(0, 0, width() * _value, height()), _colour);
}

namespace mockup {

QLabel *text(const QString &content, double pixels, int weight, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    label->setFont(MockupStyle::font(pixels, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

QLabel *icon(const QString &glyph, int pixels, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(glyph, parent);
    label->setFont(MockupStyle::iconFont(pixels));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(pixels, pixels);
    return label;
}

QWidget *divider(const QColor &colour, int height, QWidget *parent)
{
    auto *line = new MockupBox(colour, Qt::transparent, 0, 0, parent);
    line->setFixedHeight(height);
    return line;
}

} // namespace mockup

} // namespace tavrio
