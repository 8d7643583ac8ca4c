#include "app/view/desktop/settings/space/wizard/wizard_glyph.h"

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QLabel>
#include <QPainter>

namespace tavrio::WizardGlyph {

QLabel *label(const QString &name, int pixels, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(name, parent);
    QFont font(desktop_kit::kIconFamily);
    font.setPixelSize(pixels);
    label->setFont(font);
    label->setFixedSize(pixels + 4, pixels + 4);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // A picture, not text: screen readers skip it.
    label->setAccessibleName(QString());
    return label;
}

void paint(QPainter &painter, const QRectF &box, const QString &name, int pixels, const QColor &colour)
{
    desktop_kit::drawGlyph(painter, box, name, pixels, colour);
}

} // namespace tavrio::WizardGlyph
