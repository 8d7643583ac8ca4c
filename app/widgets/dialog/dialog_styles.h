#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QMargins>
#include <QString>

#include <optional>

namespace tavrio {

// How a mobile dialog's text field is drawn.
struct InputDecoration
{
    QString hintText;
    std::optional<QString> labelText;
    QString prefixIcon; // a Material icon name, empty for none
    int radius = 8;     // outlined in every state
    QMargins contentPadding{16, 12, 16, 12};
    bool dense = false;
    bool filled = false;
};

// The styles of the mobile dialogs; colours follow the given tokens.
class DialogStyles
{
public:
    static constexpr int dialogRadius = 8;

    // Filled, radius 8, 16 across and 8 down.
    static ButtonStyle primaryButtonStyle(const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current());
    // A text button, 16 across and 8 down.
    static ButtonStyle secondaryButtonStyle(const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current());
    // A text button in the error colour, 16 across and 8 down.
    static ButtonStyle dangerButtonStyle(const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current());
    static InputDecoration inputDecoration(QString hintText, std::optional<QString> labelText = std::nullopt,
                                           QString prefixIcon = {});
};

} // namespace tavrio
