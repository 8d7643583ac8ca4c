#pragma once

#include <QColor>

namespace tavrio {

// The line and card-surface colours of the desktop note pages.
class DesktopNoteColors final
{
public:
    static QColor line(double alpha = 0.12);
    static QColor surfaceMix(double surfaceWeight = 0.96);
};

} // namespace tavrio
