/*
 * Lays out and paints the common shell of a bottom sheet: a title row with a close button over an
 * empty column that subclasses fill through body(). The close button only emits closeRequested;
 * the host has to connect that signal and do the closing.
 */
#include "app/view/mobile/task/progress/progress_sheet_frame.h"

#include "app/view/mobile/task/progress/progress_palette.h"
#include "app/view/mobile/task/progress/progress_texts.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

ProgressSheetFrame::ProgressSheetFrame(const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 22, 18, 20);
    column->setSpacing(14);
    auto *head = new QHBoxLayout;
    head->addWidget(new MobileText(title, MobileKitStyle::font(17, QFont::Bold), &MobileKitStyle::onSurface), 1,
                    Qt::AlignVCenter);
    _close = new MobileIconButton(QStringLiteral("close"), progress_texts::kClose);
    _close->setToolTip(progress_texts::kClose);
    _close->setIconColour(ProgressPalette::of().muted);
    connect(_close, &QAbstractButton::clicked, this, &ProgressSheetFrame::closeRequested);
    head->addWidget(_close, 0, Qt::AlignVCenter);
    column->addLayout(head);
    _body = new QVBoxLayout;
    _body->setSpacing(10);
    column->addLayout(_body);
}

void ProgressSheetFrame::paintEvent(QPaintEvent *)
{
    const ProgressPalette palette = ProgressPalette::of();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    // The shape reaches 24 past the bottom edge, as far as the corner radius, so the lower curves
    // fall outside the widget and only the top looks rounded. The half-pixel inset centres the
    // 1-wide border on whole pixels.
    sheet.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, 24), 24, 24);
    p.fillPath(sheet, palette.surface);
    p.setPen(QPen(palette.border, 1));
    p.drawPath(sheet);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.border);
    // At a width of 360 the handle covers x 160 to 200 and y 9 to 13, inside the top margin of 22.
    p.drawRoundedRect(QRectF(width() / 2.0 - 20, 9, 40, 4), 2, 2);
}

} // namespace tavrio
