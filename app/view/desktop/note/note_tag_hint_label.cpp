#include "app/view/desktop/note/note_tag_hint_label.h"

#include <QMouseEvent>

namespace tavrio {

NoteTagHintLabel::NoteTagHintLabel(std::function<void()> onClick, QWidget *parent)
    : QLabel(parent), _onClick(std::move(onClick))
{
    setCursor(Qt::PointingHandCursor);
}

void NoteTagHintLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !text().isEmpty())
        event->accept();
    else
        QLabel::mousePressEvent(event);
}

void NoteTagHintLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !text().isEmpty() && rect().contains(event->position().toPoint())) {
        event->accept();
        _onClick();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace tavrio
