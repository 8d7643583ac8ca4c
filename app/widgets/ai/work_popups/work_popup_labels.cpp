/*
 * Creates the small text, glyph and pill labels that the popups share. Each factory sets the font
 * and then the text colour through the palette; a pill also paints its own background behind the
 * text. A label given a parent is deleted with it, otherwise the caller owns it.
 */
#include "app/widgets/ai/work_popups/work_popup_labels.h"

#include "app/widgets/ai/function_result_renderers/material_glyph.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio::work_popups {

namespace {

void colour(QLabel *label, const QColor &c)
{
    // Changing a copy of the label's palette leaves its other colours as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, c);
    palette.setColor(QPalette::ButtonText, c);
    label->setPalette(palette);
}

class PillLabel final : public QLabel
{
public:
    PillLabel(const QString &text, QColor background, QWidget *parent) : QLabel(text, parent), _bg(background)
    {
        // The margins count in QLabel's size hint, so the pill grows 6 pixels at each side and 1
        // above and below the text.
        setContentsMargins(6, 1, 6, 1);
        setAlignment(Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(path, _bg);
        // QLabel opens its own painter on this widget, and only one may be active at a time, so
        // this one must end first. The text comes second so that it lies on top of the fill.
        p.end();
        QLabel::paintEvent(event);
    }

private:
    QColor _bg;
};

} // namespace

QLabel *makeLabel(const QString &text, int pixelSize, QFont::Weight weight, const QColor &c, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    label->setFont(f);
    colour(label, c);
    return label;
}

QLabel *makeGlyph(const QString &name, int pixelSize, const QColor &c, QWidget *parent)
{
    auto *label = new QLabel(materialGlyph(name), parent);
    label->setFont(materialIconFont(pixelSize));
    // The square box makes the glyph take the same room in a layout whatever its own outline.
    label->setFixedSize(pixelSize, pixelSize);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(QString());
    colour(label, c);
    return label;
}

QLabel *makePill(const QString &text, int pixelSize, const QColor &foreground, const QColor &background,
                 QWidget *parent)
{
    auto *label = new PillLabel(text, background, parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    colour(label, foreground);
    return label;
}

} // namespace tavrio::work_popups
