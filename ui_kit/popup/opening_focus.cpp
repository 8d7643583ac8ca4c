/*
 * Decides which widget takes the keyboard when a dialog opens. openingFocus keeps a text entry
 * already chosen inside the dialog, otherwise searches the dialog for the first one in reading
 * order, with isTextEntry as the test in both steps.
 */
#include "ui_kit/popup/opening_focus.h"

#include "ui_kit/popup/caret_keeping.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace ui_kit {

bool isTextEntry(const QWidget *widget)
{
    if (!widget || !widget->isEnabled())
        return false;
    if (auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    // A custom widget counts only if it implements CaretKeeping and also takes focus on a click.
    return dynamic_cast<const CaretKeeping *>(widget) && (widget->focusPolicy() & Qt::ClickFocus);
}

namespace {

bool inside(const QWidget *outer, const QWidget *inner)
{
    return inner && (inner == outer || outer->isAncestorOf(inner));
}

} // namespace

QWidget *openingFocus(QWidget *dialog, QWidget *chosen)
{
    if (!dialog)
        return nullptr;
    // A choice outside the dialog is dropped, so the result is a widget of the dialog, the dialog
    // itself or null.
    if (!inside(dialog, chosen))
        chosen = nullptr;
    if (isTextEntry(chosen))
        return chosen;
    QWidget *first = nullptr;
    QRect firstAt;
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        // Shown as the dialog shows, and reached by Tab.
        if (!w->isVisibleTo(dialog) || (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !isTextEntry(w))
            continue;
        // Mapped to the dialog so that fields with different parents compare. Against a field at y
        // 40 and 20 high (bottom 59, centre 49), one at y 20 has its bottom at 39 and comes
        // earlier; one at y 44 shares the row, and the smaller left edge decides.
        const QRect at(w->mapTo(dialog, QPoint()), w->size());
        // Above it, or beside it on its row and further left.
        const bool earlier = !first || at.bottom() < firstAt.center().y()
                             || (at.center().y() <= firstAt.bottom() && firstAt.center().y() <= at.bottom()
                                 && at.left() < firstAt.left());
        if (earlier) {
            first = w;
            firstAt = at;
        }
    }
    return first ? first : chosen;
}

} // namespace ui_kit
