/*
 * A plain text editor that sizes itself to its text and treats Enter as submit. Each text change
 * runs fitLines, which sets a new fixed height and so makes the surrounding layout adjust. Its own
 * background is transparent, and focusChanged lets the parent repaint the box around it.
 */
#include "app/view/mobile/task/progress/progress_input_field.h"

#include "app/view/mobile/task/progress/progress_palette.h"
#include "app/view/mobile/task/progress/progress_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>

namespace tavrio {

namespace {
constexpr int kPadding = 10;
}

ProgressInputField::ProgressInputField(QWidget *parent) : QPlainTextEdit(parent)
{
    setPlaceholderText(progress_texts::kInputHint);
    setAccessibleName(progress_texts::kInputHint);
    setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next widget instead of inserting a tab character.
    setTabChangesFocus(true);
    setFont(MobileKitStyle::font(14));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const ProgressPalette palette = ProgressPalette::of();
    QPalette colours = this->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, palette.text);
    colours.setColor(QPalette::PlaceholderText, palette.muted);
    setPalette(colours);
    viewport()->setAutoFillBackground(false);
    connect(this, &QPlainTextEdit::textChanged, this, &ProgressInputField::fitLines);
    // Sets the first height, as no text change has been signalled yet.
    fitLines();
}

void ProgressInputField::fitLines()
{
    const int line = fontMetrics().lineSpacing();
    int lines = 0;
    // Counts wrapped lines, not just paragraphs. A block that has not been laid out may report
    // none and counts as one.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += qMax(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = qBound(1, lines, 3);
    // With a line spacing of 20, two lines give 60 and five lines are capped at three, giving 80;
    // the rest is reached by scrolling.
    setFixedHeight(lines * line + 2 * kPadding);
    document()->setDocumentMargin(kPadding - 2);
}

void ProgressInputField::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter returns before the base class sees it, so no line break is added; with Shift held it
    // falls through and breaks the line.
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        Q_EMIT submitted();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ProgressInputField::focusInEvent(QFocusEvent *event)
{
    // The signal carries no state; a listener asks hasFocus().
    QPlainTextEdit::focusInEvent(event);
    Q_EMIT focusChanged();
}

void ProgressInputField::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    Q_EMIT focusChanged();
}

} // namespace tavrio
