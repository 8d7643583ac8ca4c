#pragma once

#include <QAccessibleWidget>

namespace tavrio {

class TerminalScreenView;

// The painted terminal for screen readers: a terminal named 终端 whose text is
// the lines it shows, the caret at the shell's cursor.
class TerminalScreenAccessible final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TerminalScreenAccessible(TerminalScreenView *screen);

    // Puts the factory in place once; screens call it as they are made.
    static void installFactory();

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    void selection(int, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override;
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    TerminalScreenView *screen() const;
    QString shown() const;
};

} // namespace tavrio
