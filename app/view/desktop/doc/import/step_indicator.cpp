#include "app/view/desktop/doc/import/step_indicator.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QPainter>

namespace doc_import {

using tavrio::DesktopLayoutTokens;

namespace {
constexpr int kCircle = 22;
constexpr int kLine = 24;
} // namespace

StepIndicator::StepIndicator(int current, QWidget *parent) : QWidget(parent), _current(current)
{
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("第 ") + QString::number(current + 1) + QStringLiteral(" 步，共 3 步"));
}

void StepIndicator::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor faintLine = tokens.neutralMutedColor();
    faintLine.setAlphaF(0.3f);
    int x = 4;
    const int y = (height() - kCircle) / 2;
    for (int i = 0; i < 3; ++i) {
        const QRectF circle(x + 1, y + 1, kCircle - 2, kCircle - 2);
        const bool done = i < _current;
        const bool current = i == _current;
        if (done) {
            p.setPen(Qt::NoPen);
            p.setBrush(tokens.primaryColor());
            p.drawEllipse(circle);
            QFont icons(QStringLiteral("Material Icons"));
            icons.setPixelSize(14);
            p.setFont(icons);
            p.setPen(tokens.onPrimaryColor());
            p.drawText(circle, Qt::AlignCenter, QStringLiteral("check"));
        } else {
            const QColor colour = current ? tokens.primaryColor() : tokens.neutralMutedColor();
            p.setPen(QPen(colour, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circle);
            p.setFont(tokens.font(11, QFont::Bold));
            p.drawText(circle, Qt::AlignCenter, QString::number(i + 1));
        }
        x += kCircle;
        if (i < 2) {
            p.setPen(QPen(done ? tokens.primaryColor() : faintLine, 2));
            p.drawLine(QPointF(x + 2, height() / 2.0), QPointF(x + kLine - 2, height() / 2.0));
            x += kLine;
        }
    }
}

} // namespace doc_import
