#pragma once

#include "app/view/desktop/terminal/emulator/terminal_emulator.h"

#include <QObject>

#include <optional>
#include <utility>

namespace tavrio {

// The selection of an emulator view: where the drag began and where it is.
class TerminalViewController final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool hasSelection() const { return _anchor && _caret && !(*_anchor == *_caret); }
    // Start inclusive, end exclusive, in buffer order.
    std::optional<std::pair<TerminalPos, TerminalPos>> selection() const;
    void setSelection(TerminalPos anchor, TerminalPos caret);
    void clearSelection();

Q_SIGNALS:
    void changed();

private:
    std::optional<TerminalPos> _anchor;
    std::optional<TerminalPos> _caret;
};

} // namespace tavrio
