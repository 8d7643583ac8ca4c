#pragma once

#include <QColor>

namespace tavrio {

class DesktopLayoutTokens;

// The colours the document pages share.
class DesktopDocColors final
{
public:
    // The selected row, a group header under a dragged node, the selected node's drag tile.
    static QColor accentSoft(const DesktopLayoutTokens &tokens);
    // The tree pane's background.
    static QColor surfaceMix(const DesktopLayoutTokens &tokens);
    static QColor line(const DesktopLayoutTokens &tokens);
};

} // namespace tavrio
