/*
 * Turns one position into the closeness of two labels and the place of a shared underline, so that
 * text and line move together as the position changes.
 */
#include "app/view/mobile/note/mobile_note_tab_titles.h"

#include "app/view/mobile/note/mobile_note_tab_label.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tavrio {

MobileNoteTabTitles::MobileNoteTabTitles(const QString &first, const QString &second, QWidget *parent)
    : QWidget(parent), _labels{new MobileNoteTabLabel(first, this), new MobileNoteTabLabel(second, this)}
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (MobileNoteTabLabel *label : _labels)
        row->addWidget(label);
    setPosition(0);
}

void MobileNoteTabTitles::setPosition(double position)
{
    _position = qBound(0.0, position, 1.0);
    // Closeness falls with the distance from a label's index: position 0.25 gives the first label
    // 0.75 and the second 0.25.
    for (int i = 0; i < 2; ++i)
        _labels[i]->setCloseness(1.0 - qAbs(_position - i));
    update();
}

QRectF MobileNoteTabTitles::underlineRect() const
{
    // QRect::center() gives a whole pixel coordinate, and the half moves it to the middle of that
    // pixel.
    const auto centre = [this](int i) { return _labels[i]->geometry().center().x() + 0.5; };
    const auto width = [this](int i) { return qMin(kUnderlineWidth, double(_labels[i]->textWidth())); };
    const double x = centre(0) + (centre(1) - centre(0)) * _position;
    const double w = width(0) + (width(1) - width(0)) * _position;
    // QRect::bottom() is one less than the real edge, hence the + 1. For a label 44 high at the
    // top, the line runs from 36 to 39.
    const double bottom = _labels[0]->geometry().bottom() + 1 - 8;
    return {x - w / 2, bottom, w, kUnderlineHeight};
}

void MobileNoteTabTitles::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(MobileKitStyle::current().primary);
    p.drawRoundedRect(underlineRect(), kUnderlineHeight / 2, kUnderlineHeight / 2);
}

} // namespace tavrio
