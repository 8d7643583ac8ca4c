/*
 * Draws a wrapping row of text chips inside one widget, without child widgets. A single layout
 * pass turns a width into one rectangle per chip, and the height query, the size hint and the
 * painting all go through it, so the reported height matches what is drawn. The chips and the font
 * choice are set only at construction.
 */
#include "app/widgets/ai/function_result_renderers/result_chips_row.h"

#include "app/widgets/ai/function_result_renderers/material_glyph.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

namespace tavrio {

namespace {
constexpr int kChipPadX = 6;
constexpr int kChipPadY = 2;
constexpr int kChipGap = 4;
constexpr int kChipGlyph = 12;
constexpr int kChipGlyphGap = 3;
} // namespace

ResultChipsRow::ResultChipsRow(QList<Chip> chips, bool monospace, QWidget *parent)
    : QWidget(parent), _chips(std::move(chips)), _monospace(monospace)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QStringList texts;
    for (const Chip &chip : _chips)
        texts << chip.text;
    // The chips are painted rather than built as labels, so this name carries their texts to a
    // screen reader.
    setAccessibleName(texts.join(QStringLiteral("，")));
}

QFont ResultChipsRow::chipFont() const
{
    QFont f = _monospace ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : font();
    f.setPixelSize(11);
    return f;
}

// With 30 pixels of text, a chip with a glyph is 30 + 12 + 1 + 15 = 58 wide.
int ResultChipsRow::chipWidth(const Chip &chip) const
{
    // One spare pixel: the painted text must not round into an ellipsis.
    return QFontMetrics(chipFont()).horizontalAdvance(chip.text) + 2 * kChipPadX + 1
           + (chip.glyph.isEmpty() ? 0 : kChipGlyph + kChipGlyphGap);
}

QList<QRect> ResultChipsRow::layoutChips(int width) const
{
    const int height = std::max(QFontMetrics(chipFont()).height(), kChipGlyph) + 2 * kChipPadY;
    QList<QRect> out;
    int x = 0, y = 0;
    for (const Chip &chip : _chips) {
        const int w = std::min(width, chipWidth(chip));
        // The x > 0 test keeps a row's first chip in place however wide it is. At width 100, chips
        // of 60 and 50 wrap, since 64 + 50 is 114, while 60 and 36 just fit.
        if (x > 0 && x + w > width) {
            x = 0;
            y += height + kChipGap;
        }
        out << QRect(x, y, w, height);
        x += w + kChipGap;
    }
    return out;
}

int ResultChipsRow::heightForWidth(int width) const
{
    const auto rects = layoutChips(width);
    // QRect::bottom() is top + height - 1, hence the added one.
    return rects.isEmpty() ? 0 : rects.last().bottom() + 1;
}

QSize ResultChipsRow::sizeHint() const
{
    return {240, heightForWidth(240)};
}

void ResultChipsRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto rects = layoutChips(width());
    const QFontMetrics metrics(chipFont());
    for (int i = 0; i < rects.size(); ++i) {
        const Chip &chip = _chips[i];
        QPainterPath path;
        path.addRoundedRect(QRectF(rects[i]), 4, 4);
        p.fillPath(path, chip.background);
        p.setPen(chip.foreground);
        QRect inner = rects[i].adjusted(kChipPadX, 0, -kChipPadX, 0);
        if (!chip.glyph.isEmpty()) {
            p.setFont(materialIconFont(kChipGlyph));
            p.drawText(QRect(inner.left(), inner.top(), kChipGlyph, inner.height()), Qt::AlignCenter,
                       materialGlyph(chip.glyph));
            inner.setLeft(inner.left() + kChipGlyph + kChipGlyphGap);
        }
        // Needed after a glyph, which leaves the icon font set on the painter.
        p.setFont(chipFont());
        p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(chip.text, Qt::ElideRight, inner.width()));
    }
}

} // namespace tavrio
