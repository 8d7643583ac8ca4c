#include "ui_kit/tab/tab_title_label.h"

#include <QPainter>

namespace ui_kit {

TabTitleLabel::TabTitleLabel(QString text, const QFont &font, QColor colour, QWidget *parent)
    : QWidget(parent), _text(std::move(text)), _colour(std::move(colour))
{
    setFont(font);
}

void TabTitleLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(_colour);
    // The tab keeps the same side padding it was measured with.
    const int padding = 27;
    const QRect box = rect().adjusted(padding, 0, -padding, 0);
    p.drawText(box, Qt::AlignCenter, fontMetrics().elidedText(_text, Qt::ElideRight, box.width()));
}

} // namespace ui_kit
