/*
 * Wraps an editor in a padded, rounded frame, gives it matching colours and font, and paints a
 * border that follows the editor's focus and the error flag.
 */
#include "app/view/mobile/task/detail/task_item_field_frame.h"

#include "app/view/mobile/task/detail/task_detail_tokens.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

TaskItemFieldFrame::TaskItemFieldFrame(QWidget *editor, QWidget *parent) : QWidget(parent), _editor(editor)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->addWidget(editor);
    // Focus changes are delivered to the editor, not to this frame, so without the filter the
    // border would keep its old look until some other repaint.
    editor->installEventFilter(this);
    const TaskDetailPalette &t = TaskDetailTokens::current();
    QPalette pal = editor->palette();
    pal.setColor(QPalette::Base, t.surface);
    pal.setColor(QPalette::Window, t.surface);
    pal.setColor(QPalette::Text, t.text);
    pal.setColor(QPalette::PlaceholderText, t.faint);
    editor->setPalette(pal);
    editor->setFont(MobileKitStyle::font(13));
    editor->setAutoFillBackground(false);
}

void TaskItemFieldFrame::setError(bool error)
{
    if (_error == error)
        return;
    _error = error;
    update();
}

bool TaskItemFieldFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The filter only observes: the event goes on to the editor, which still needs it to show its
    // cursor.
    return QWidget::eventFilter(watched, event);
}

void TaskItemFieldFrame::paintEvent(QPaintEvent *)
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(box, t.surface);
    // An error outranks focus, so a refused field stays in the danger colour even though submit()
    // moves the focus into it.
    const QColor border = _error                ? t.danger
                          : _editor->hasFocus() ? TaskDetailTokens::withAlpha(t.primary, 0.42)
                                                : t.line;
    p.setPen(QPen(border, _editor->hasFocus() || _error ? 1.5 : 1));
    p.drawPath(box);
}

} // namespace tavrio
