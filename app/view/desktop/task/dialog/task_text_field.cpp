/*
 * Builds a captioned text input that is either a line edit or a fixed-height text area, chosen
 * once in the constructor by the line count. One of _line and _area is set and the other stays
 * null, and the accessors pick whichever exists. Both kinds report edits through the same
 * textChanged signal with the full text.
 */
#include "app/view/desktop/task/dialog/task_text_field.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/dialog/task_field_frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tavrio {

QLabel *taskFieldCaption(const QString &text, QWidget *parent)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *label = new QLabel(text, parent);
    label->setFont(tokens.font(12, QFont::Bold));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, tokens.neutralMutedColor());
    label->setPalette(pal);
    return label;
}

TaskTextField::TaskTextField(const QString &label, const QString &hint, int lines, QWidget *parent)
    : QWidget(parent), _label(taskFieldCaption(label, this))
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(_label);
    QWidget *editor = nullptr;
    if (lines > 1) {
        _area = new QPlainTextEdit;
        _area->setPlaceholderText(hint);
        // Tab moves on to the next field of the dialog instead of being typed into the text.
        _area->setTabChangesFocus(true);
        _area->setFont(tokens.font(13));
        // Line spacing times the line count plus 12 in all: with a spacing of 17, two lines give
        // 46.
        _area->setFixedHeight(QFontMetrics(_area->font()).lineSpacing() * lines + 12);
        _area->setAccessibleName(label);
        // The text area's own signal carries no text, unlike the line edit's, so it is read here.
        connect(_area, &QPlainTextEdit::textChanged, this, [this] { Q_EMIT textChanged(_area->toPlainText()); });
        editor = _area;
    } else {
        _line = new QLineEdit;
        _line->setPlaceholderText(hint);
        _line->setFont(tokens.font(13));
        _line->setAccessibleName(label);
        connect(_line, &QLineEdit::textChanged, this, &TaskTextField::textChanged);
        editor = _line;
    }
    _label->setBuddy(editor);
    column->addWidget(new TaskFieldFrame(editor, this));
}

QWidget *TaskTextField::editor() const
{
    return _line ? static_cast<QWidget *>(_line) : _area;
}

QString TaskTextField::text() const
{
    return _line ? _line->text() : _area->toPlainText();
}

void TaskTextField::setText(const QString &text)
{
    // Setting equal text again would reset the cursor and the undo history while the user types.
    if (text == this->text())
        return;
    if (_line)
        _line->setText(text);
    else
        _area->setPlainText(text);
}

} // namespace tavrio
