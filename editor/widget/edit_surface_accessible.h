#pragma once

#include <QAccessibleWidget>

#include <optional>
#include <vector>

namespace editor {

class EditSurface;
struct CursorPosition;

// The document as assistive tools read it: the blocks' texts, one line each,
// joined by '\n'. A flat offset names a block and a place in its text. The
// joined text is only made for the part asked for: a long note's texts are
// the blocks' own, shared, not copied on every question.
struct AccessibleText
{
    // Each block's text.
    std::vector<QString> lines;
    // Where each block's text starts in the joined text.
    std::vector<int> starts;
    std::vector<int> lengths;
    int size = 0;

    static AccessibleText of(const EditSurface &surface);
    // The joined text between two offsets, and all of it.
    QString mid(int start, int end) const;
    QString joined() const { return mid(0, size); }
    int offsetOf(const CursorPosition &position) const;
    // The block index and the offset inside it; none when there is no block.
    std::optional<std::pair<int, int>> placeOf(int offset) const;
    // The last line break before `offset` (-1 when none) and the first at or after it
    // (`size` when none), in the joined text.
    int breakBefore(int offset) const;
    int breakAfter(int offset) const;
};

// Text units around an offset as assistive tools ask for them (the character, word,
// sentence or line at, before or after it), answered from the lines around it as the
// toolkit answers from a whole text: a note of a million lines is not joined for them.
struct AccessibleUnits
{
    enum class Which { at, before, after };
    static QString of(const AccessibleText &text, Which which, int offset, int caret,
                      QAccessible::TextBoundaryType type, int *start, int *end);
};

// What was last told to assistive tools, so a frame tells them only what changed.
struct AccessibleEcho
{
    AccessibleText text;
    int caret = -1;
    int selectionStart = -1;
    int selectionEnd = -1;
};

// One thing to tell assistive tools after a frame.
struct AccessibleChange
{
    enum class Kind { inserted, removed, replaced, selection, caret };
    Kind kind;
    int position = 0;
    QString removed;
    QString inserted;
    int selectionEnd = 0;
    bool operator==(const AccessibleChange &) const = default;
};

// The editor surface for screen readers: its text readable and editable,
// with the caret and the selection. Edits go through the surface's controller
// as typed text would.
class EditSurfaceAccessible final : public QAccessibleWidget,
                                    public QAccessibleTextInterface,
                                    public QAccessibleEditableTextInterface
{
public:
    explicit EditSurfaceAccessible(EditSurface *surface);

    // Puts the surface's factory in place once; surfaces call it as they are made.
    static void installFactory();
    // After a frame: text, caret and selection changes go out as events.
    static void announce(EditSurface &surface, AccessibleEcho &echo);
    // What changed since `echo`, which then holds the surface's state.
    static std::vector<AccessibleChange> changesSince(const EditSurface &surface, AccessibleEcho &echo);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    EditSurface *surface() const;
    std::optional<CursorPosition> positionAt(int offset) const;
    bool editable() const;
};

} // namespace editor
