#include "app/view/desktop/import_export/import_step_indicator.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>

namespace tavrio {

ImportStepIndicator::ImportStepIndicator(QStringList labels, int current, QWidget *parent)
    : QWidget(parent), _labels(std::move(labels)), _current(current)
{
    setMinimumHeight(62);
    setAccessibleName(_labels.value(current));
}

void ImportStepIndicator::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = int(_labels.size());
    const double radius = 14;
    const double slot = double(width()) / n;
    const double cy = radius + 4;
    for (int i = 0; i + 1 < n; ++i) {
        const double x1 = slot * (i + 0.5) + radius + 6;
        const double x2 = slot * (i + 1.5) - radius - 6;
        p.setPen(QPen(i < _current ? tokens.primaryColor() : tokens.neutralLineColor(0.16), 2));
        p.drawLine(QPointF(x1, cy), QPointF(x2, cy));
    }
    for (int i = 0; i < n; ++i) {
        const QPointF centre(slot * (i + 0.5), cy);
        const bool done = i < _current;
        const bool current = i == _current;
        p.setPen(Qt::NoPen);
        p.setBrush(done || current ? tokens.primaryColor() : tokens.neutralSurfaceHoverColor());
        p.drawEllipse(centre, radius, radius);
        const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        if (done) {
            desktop_kit::drawGlyph(p, circle, QStringLiteral("check"), 18, tokens.onPrimaryColor());
        } else {
            p.setPen(current ? tokens.onPrimaryColor() : tokens.neutralMutedColor());
            p.setFont(tokens.font(13, QFont::DemiBold));
            p.drawText(circle, Qt::AlignCenter, QString::number(i + 1));
        }
        p.setPen(current ? tokens.neutralTextColor() : tokens.neutralMutedColor());
        p.setFont(tokens.font(12, current ? QFont::Bold : QFont::Normal));
        p.drawText(QRectF(slot * i, cy + radius + 4, slot, 20), Qt::AlignHCenter | Qt::AlignTop, _labels[i]);
    }
}

} // namespace tavrio
