#include "editor/state/input_manager.h"

#include <cmath>

namespace editor {

void InputManager::updateEditingValue(const TextEditingValue &value)
{
    if (value.composing && value.composing->start >= 0 && value.composing->end >= 0) {
        if (onInputComposing)
            onInputComposing(value);
        return;
    }
    if (value.text.isEmpty())
        return;
    if (onInputText)
        onInputText(value, std::nullopt);
    if (connection)
        connection->clearEditingState();
}

void InputManager::updateEditingValueWithDeltas(const std::vector<TextEditingDelta> &deltas)
{
    for (const auto &delta : deltas) {
        if (const auto *replacement = std::get_if<TextReplacementDelta>(&delta)) {
            if (onInputText)
                onInputText(TextEditingValue{replacement->replacementText, replacement->selection, replacement->composing},
                            replacement->replacedRange);
        } else if (const auto *insertion = std::get_if<TextInsertionDelta>(&delta)) {
            if (onInputText)
                onInputText(TextEditingValue{insertion->insertedText, insertion->selection, insertion->composing},
                            std::nullopt);
        }
    }
}

QPointF InputManager::snapDelta(const QPointF &global, double devicePixelRatio)
{
    const double p = devicePixelRatio > 0 ? 1.0 / devicePixelRatio : 1.0;
    const auto axis = [p](double v) {
        const double d = std::round(v / p) * p - v;
        return std::isfinite(d) ? d : 0.0;
    };
    return {axis(global.x()), axis(global.y())};
}

void InputManager::updateInputPosition(const QSizeF &editableSize, const QRectF &caretRect,
                                       const std::optional<QRectF> &composingRect)
{
    if (!composingRect)
        return;
    if (toGlobal && connection) {
        const QPointF delta = snapDelta(toGlobal(caretRect.topLeft()), devicePixelRatio);
        connection->setCaretRect(caretRect.translated(delta));
        connection->setComposingRect(composingRect->translated(delta));
    }
    if (connection)
        connection->setEditableSizeAndTransform(
            editableSize, transformToScreen ? std::optional<QTransform>(transformToScreen()) : std::nullopt);
    if (connection && connection->isCurrent())
        connection->show();
}

void InputManager::openInputMethod()
{
    if (connection && connection->isCurrent()) {
        connection->show();
        return;
    }
    closeInputMethod();
    if (attach)
        connection = attach();
    if (connection)
        connection->show();
}

void InputManager::closeInputMethod()
{
    if (connection)
        connection->close();
    connection = nullptr;
}

} // namespace editor
