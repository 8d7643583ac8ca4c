#pragma once

#include "editor/utils/rich_text_layout.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace editor {

struct TextEditingValue
{
    QString text;
    TextRange selection;
    std::optional<TextRange> composing;
};

struct TextReplacementDelta
{
    QString replacementText;
    TextRange replacedRange;
    TextRange selection;
    std::optional<TextRange> composing;
};

struct TextInsertionDelta
{
    QString insertedText;
    TextRange selection;
    std::optional<TextRange> composing;
};

struct TextDeletionDelta
{
    TextRange deletedRange;
};

using TextEditingDelta = std::variant<TextReplacementDelta, TextInsertionDelta, TextDeletionDelta>;

// The platform's input-method connection as the editor drives it.
class InputConnection
{
public:
    virtual ~InputConnection() = default;
    virtual void setCaretRect(const QRectF &rect) = 0;
    virtual void setComposingRect(const QRectF &rect) = 0;
    virtual void setEditableSizeAndTransform(const QSizeF &size, const std::optional<QTransform> &transform) = 0;
    virtual bool isCurrent() const = 0;
    virtual void show() = 0;
    virtual void close() = 0;
    // Sets the platform's editing state back to empty after a commit.
    virtual void clearEditingState() {}
};

// The editor's text-input client: forwards editing deltas and keeps the
// input method's caret and composing rectangles on the caret.
class InputManager final
{
public:
    std::optional<TextEditingValue> composingValue;
    std::function<void(const TextEditingValue &)> onInputComposing;
    std::function<void(const TextEditingValue &, const std::optional<TextRange> &replaced)> onInputText;
    std::function<void()> onInputAction = [] {};
    InputConnection *connection = nullptr;
    // Maps a point of the content surface to global coordinates; unset
    // without a surface.
    std::function<QPointF(const QPointF &)> toGlobal;
    std::function<QTransform()> transformToScreen;
    double devicePixelRatio = 1;

    // Replacements carry their replaced range, insertions none; deletions
    // and other kinds are the controller's key handling's.
    // A composing range hands the value to onInputComposing; otherwise
    // non-empty text is committed and the platform's state starts empty.
    void updateEditingValue(const TextEditingValue &value);
    void updateEditingValueWithDeltas(const std::vector<TextEditingDelta> &deltas);
    bool hasComposing() const { return composingValue && !composingValue->text.isEmpty(); }
    void updateInputPosition(const QSizeF &editableSize, const QRectF &caretRect, const std::optional<QRectF> &composingRect);
    void closeInputMethod();
    // Makes sure a connection is open and shown; `attach` opens one.
    void openInputMethod();
    std::function<InputConnection *()> attach;
    // The platform closed the connection itself.
    void connectionClosed() { connection = nullptr; }

    // What moves a global point onto the physical pixel grid.
    static QPointF snapDelta(const QPointF &global, double devicePixelRatio);
};

} // namespace editor
