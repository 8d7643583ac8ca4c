#include "app/view/desktop/terminal/emulator/terminal_view_controller.h"

namespace tavrio {

std::optional<std::pair<TerminalPos, TerminalPos>> TerminalViewController::selection() const
{
    if (!hasSelection())
        return std::nullopt;
    return *_caret < *_anchor ? std::pair(*_caret, *_anchor) : std::pair(*_anchor, *_caret);
}

void TerminalViewController::setSelection(TerminalPos anchor, TerminalPos caret)
{
    _anchor = anchor;
    _caret = caret;
    Q_EMIT changed();
}

void TerminalViewController::clearSelection()
{
    if (!_anchor && !_caret)
        return;
    _anchor.reset();
    _caret.reset();
    Q_EMIT changed();
}

} // namespace tavrio
