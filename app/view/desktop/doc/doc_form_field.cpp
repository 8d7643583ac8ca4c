/*
 * Builds a labelled input with an error line beneath it, plus the matching dialog buttons. The
 * line count given at construction picks a one-line or a multi-line editor, and the text methods
 * then work on whichever exists. The error line stays hidden until validateNotEmpty() refuses the
 * text.
 */
#include "app/view/desktop/doc/doc_form_field.h"

#include "app/theme/desktop_layout_tokens.h"
#include "ui_kit/popup/dialog_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrio {

DocFormField::DocFormField(const QString &label, const QString &hint, int lines, QWidget *parent) : QWidget(parent)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *title = new QLabel(label, this);
    title->setFont(tokens.font(13, QFont::Medium));
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, tokens.neutralTextColor());
    title->setPalette(pal);
    column->addWidget(title);
    // Exactly one of _area and _line is created; the other stays null, and the accessors below
    // choose by testing _line. Zero or a negative count also gives the one-line editor.
    if (lines > 1) {
        _area = new QPlainTextEdit(this);
        _area->setPlaceholderText(hint);
        // Tab moves to the next control instead of being typed into the text.
        _area->setTabChangesFocus(true);
        // Room for the asked number of lines plus 20 pixels: with a line spacing of 16, three
        // lines give 16 * 3 + 20 = 68.
        _area->setFixedHeight(QFontMetrics(_area->font()).lineSpacing() * lines + 20);
        ui_kit::styleDialogField(_area);
        _area->setAccessibleName(label);
        title->setBuddy(_area);
        column->addWidget(_area);
    } else {
        _line = new QLineEdit(this);
        _line->setPlaceholderText(hint);
        _line->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
        // As far in from the outline as the text area's lines.
        _line->setTextMargins(4, 0, 4, 0);
        ui_kit::styleDialogField(_line);
        _line->setAccessibleName(label);
        title->setBuddy(_line);
        column->addWidget(_line);
    }
    _error = new QLabel(this);
    _error->setFont(tokens.font(12));
    QPalette errorPal = _error->palette();
    errorPal.setColor(QPalette::WindowText, tokens.errorColor());
    _error->setPalette(errorPal);
    _error->hide();
    column->addWidget(_error);
}

QWidget *DocFormField::editor() const
{
    // The cast gives both branches one type, as the two editor classes are unrelated pointers to
    // the conditional operator.
    return _line ? static_cast<QWidget *>(_line) : _area;
}

QString DocFormField::text() const
{
    return _line ? _line->text() : _area->toPlainText();
}

void DocFormField::setText(const QString &text)
{
    if (_line)
        _line->setText(text);
    else
        _area->setPlainText(text);
}

// Each call sets the error line afresh, so a passing call clears an earlier message; typing alone
// does not remove it.
bool DocFormField::validateNotEmpty(const QString &message)
{
    const bool ok = !text().isEmpty();
    _error->setText(ok ? QString() : message);
    _error->setVisible(!ok);
    return ok;
}

QPushButton *docDialogButton(const QString &text, bool primary, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    ui_kit::styleDialogButton(button,
                              primary ? ui_kit::DialogButtonRole::primary : ui_kit::DialogButtonRole::secondary);
    button->setAccessibleName(text);
    button->setMinimumHeight(DesktopLayoutTokens::Control::button);
    // The host is a QDialog: an auto-default button would take every Enter typed in a
    // field, and the first one here is "取消".
    button->setAutoDefault(false);
    return button;
}

} // namespace tavrio
