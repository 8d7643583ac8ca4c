/*
 * Combines the note field and the send button and reports both ways of sending through
 * sendRequested. The bar reads no text itself; the receiver of the signal does that. It also
 * paints what lies behind its children: the fade, the field's box and the round accent fill under
 * the button.
 */
#include "app/view/mobile/task/progress/progress_input_bar.h"

#include "app/view/mobile/task/progress/progress_input_field.h"
#include "app/view/mobile/task/progress/progress_palette.h"
#include "app/view/mobile/task/progress/progress_texts.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

ProgressInputBar::ProgressInputBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("progressInputBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 18, 12, 12);
    row->setSpacing(10);
    _field = new ProgressInputField;
    // Bottom alignment keeps the button level with the last line as the field grows.
    row->addWidget(_field, 1, Qt::AlignBottom);
    _send = new MobileIconButton(QStringLiteral("arrow_upward"), progress_texts::kSend);
    _send->setToolTip(progress_texts::kSend);
    _send->setIconColour(Qt::white);
    row->addWidget(_send, 0, Qt::AlignBottom);
    connect(_send, &QAbstractButton::clicked, this, &ProgressInputBar::sendRequested);
    connect(_field, &ProgressInputField::submitted, this, &ProgressInputBar::sendRequested);
    // The focus border is painted by this bar, not by the field, so a focus change has to repaint
    // the bar. The empty qOverload picks the update() without arguments.
    connect(_field, &ProgressInputField::focusChanged, this, qOverload<>(&QWidget::update));
}

void ProgressInputBar::paintEvent(QPaintEvent *)
{
    const ProgressPalette palette = ProgressPalette::of();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fade(0, 0, 0, height());
    // The page colour with zero alpha, so the fade changes only in opacity. It is opaque from 35 %
    // down: at height 100, from y 35.
    QColor clear = palette.background;
    clear.setAlphaF(0);
    fade.setColorAt(0, clear);
    fade.setColorAt(0.35, palette.background);
    fade.setColorAt(1, palette.background);
    p.fillRect(rect(), fade);

    // Taken from the field's current geometry, so the box follows its height.
    const QRectF box = QRectF(_field->geometry()).adjusted(-4.5, -0.5, 4.5, 0.5);
    QPainterPath field;
    field.addRoundedRect(box, 20, 20);
    p.fillPath(field, palette.surface);
    QColor edge = _field->hasFocus() ? palette.accent : palette.border;
    if (_field->hasFocus())
        edge.setAlphaF(0.42f);
    p.setPen(QPen(edge, _field->hasFocus() ? 1.5 : 1));
    p.drawPath(field);

    const QRectF send = QRectF(_send->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.accent);
    p.drawEllipse(send);
}

} // namespace tavrio
