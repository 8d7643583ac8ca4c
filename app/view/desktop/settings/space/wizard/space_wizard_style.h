#pragma once

#include "app/view/desktop/settings/space/wizard/connection_test_status.h"

#include <QColor>
#include <QFont>

namespace tavrio {

class DesktopLayoutTokens;

// The wizard's colours and type, taken from the desktop tokens.
struct SpaceWizardStyle
{
    QColor primary;
    QColor onPrimary;
    QColor text;
    QColor muted;
    QColor outline;
    QColor surface;
    QColor surfaceSoft;
    QColor idleDot;
    QColor success;
    QColor successText;
    QColor warning;
    QColor failure;
    QColor failureText;
    QFont headingFont;
    QFont bodyFont;
    QFont captionFont;
    QFont monoFont;

    static SpaceWizardStyle fromTokens(const DesktopLayoutTokens &tokens);
    static SpaceWizardStyle current();

    // The colour and glyph a test status is shown with.
    QColor statusColor(ConnectionTestStatus status) const;
    static QString statusGlyph(ConnectionTestStatus status);
};

} // namespace tavrio
