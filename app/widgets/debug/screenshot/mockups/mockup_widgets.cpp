/*
 * Supplies the small pieces the mock-ups are assembled from: a painted progress bar, coloured text
 * and icon labels, and a divider line. Colours are fixed when a piece is created, so a theme
 * change needs new widgets.
 */
#include "app/widgets/debug/screenshot/mockups/mockup_widgets.h"

#include "app/widgets/debug/screenshot/mockups/mockup_style.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tavrio {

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
    // The clip rounds track and fill together, so the fill needs no shape of its own. Its right
    // end stays straight until it reaches the bar's rounded end: at 0.5 in a 200 px bar it stops
    // at 100.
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
    // Centring and a fixed square keep the glyph in place, since a layout can't stretch the label.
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
