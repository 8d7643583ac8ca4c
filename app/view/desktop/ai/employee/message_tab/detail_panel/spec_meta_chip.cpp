/*
 * Lays out an optional glyph and a label in one colour and paints a rounded background behind
 * them.
 */
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_meta_chip.h"

#include "app/widgets/ai/function_result_renderers/material_glyph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {

// Plain text keeps markup in a label from being interpreted. The colour goes into a copy of the
// label's palette, so its other roles stay as they were.
QLabel *inColour(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

} // namespace

SpecMetaChip::SpecMetaChip(const QString &label, const QString &glyph, QColor background, QColor foreground,
                           QWidget *parent)
    : QWidget(parent), _background(std::move(background))
{
    setAccessibleName(label);
    // Fixed in both directions, so a wide meta row does not stretch the coloured background beyond
    // the content.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(0);
    if (!glyph.isEmpty()) {
        row->addWidget(inColour(materialGlyph(glyph), materialIconFont(11), foreground, this), 0, Qt::AlignVCenter);
        // Belongs to the glyph: without one the label starts right at the 6 px margin, with one it
        // starts 3 px after the glyph.
        row->addSpacing(3);
    }
    QFont f = font();
    f.setPixelSize(10);
    f.setWeight(QFont::Medium);
    row->addWidget(inColour(label, f, foreground, this), 0, Qt::AlignVCenter);
}

// Qt paints the child labels after their parent, so this fill stays behind the text.
void SpecMetaChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(path, _background);
}

} // namespace tavrio
