#pragma once

#include <any>

namespace ui_kit {

// A widget that draws its own caret and selection (the block editor, the
// mind map): the keyboard keeper takes them as the widget loses the keyboard
// and hands them back with it, so the next key lands where the person was.
class CaretKeeping
{
public:
    // The caret and selection as they are now; empty when there is none.
    virtual std::any keptCaret() const = 0;
    // Called before the widget takes the keyboard back. Puts `caret` back only
    // where it was lost meanwhile (none now, or the content behind it built
    // again); a caret moved on purpose since stays where it was moved.
    virtual void restoreKeptCaret(const std::any &caret) = 0;

protected:
    ~CaretKeeping() = default;
};

} // namespace ui_kit
