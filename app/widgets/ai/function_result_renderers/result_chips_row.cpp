#include "app/widgets/ai/function_result_renderers/result_chips_row.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kChipPadX = 6;
constexpr int kChipPadY = 2;
constexpr int kChipGap = 4;
} // namespace

ResultChipsRow::ResultChipsRow(QStringList chips, QColor foreground, QColor background, QWidget *parent)
    : QWidget(parent), _chips(std::move(chips)), _foreground(std::move(foreground)), _background(std::move(background))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(_chips.join(QStringLiteral("，")));
}

QFont ResultChipsRow::chipFont() const
{
    QFont f = font();
    f.setPixelSize(11);
    return f;
}

QList<QRect> ResultChipsRow::layoutChips(int width) const
{
    const QFontMetrics metrics(chipFont());
    const int height = metrics.height() + 2 * kChipPadY;
    QList<QRect> out;
    int x = 0, y = 0;
    for (const QString &chip : _chips) {
        const int w = std::min(width, metrics.horizontalAdvance(chip) + 2 * kChipPadX);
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
    p.setFont(chipFont());
    const auto rects = layoutChips(width());
    const QFontMetrics metrics(chipFont());
    for (int i = 0; i < rects.size(); ++i) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rects[i]), 4, 4);
        p.fillPath(path, _background);
        p.setPen(_foreground);
        p.drawText(rects[i].adjusted(kChipPadX, 0, -kChipPadX, 0), Qt::AlignCenter,
                   metrics.elidedText(_chips[i], Qt::ElideRight, rects[i].width() - 2 * kChipPadX));
    }
}

} // namespace tavrio
