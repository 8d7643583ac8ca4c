#include "app/view/desktop/task/dialog/task_field_frame.h"

#include "app/view/desktop/task/task_colors.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

TaskFieldFrame::TaskFieldFrame(QWidget *editor, QWidget *parent) : QWidget(parent), _editor(editor)
{
    const FieldStyle style = DesktopTaskColors::fieldDecoration();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(style.padding.left() - 4, 2, style.padding.right() - 4, 2);
    layout->addWidget(editor);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setFrame(false);
        line->setMinimumHeight(DesktopLayoutTokens::Control::row);
    }
    if (auto *area = qobject_cast<QAbstractScrollArea *>(editor)) {
        area->setFrameShape(QFrame::NoFrame);
        area->viewport()->setAutoFillBackground(false);
    }
    QPalette pal = editor->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    editor->setPalette(pal);
    editor->setAutoFillBackground(false);
    editor->installEventFilter(this);
    setFocusProxy(editor);
}

bool TaskFieldFrame::focusedLook() const
{
    return _editor->hasFocus();
}

bool TaskFieldFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void TaskFieldFrame::paintEvent(QPaintEvent *)
{
    const FieldStyle style = DesktopTaskColors::fieldDecoration();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style.radius, style.radius);
    p.fillPath(shape, style.fill);
    const bool focused = focusedLook();
    p.strokePath(shape, QPen(focused ? style.focusedOutline : style.outline, focused ? 1.5 : 1));
}

} // namespace tavrio
