#pragma once

class QWidget;

namespace tavrio {

// The desktop verification form as a mock-up: header, pre-filled code field,
// button and resend link, all inert.
class ScreenshotVerifyPage
{
public:
    static constexpr double kWidth = 500;
    static constexpr double kHeight = 650;

    // Registers "verify_page_desktop".
    static void registerComponent();
    // Builds the form in the current theme.
    static QWidget *buildVerifyPage(QWidget *context);
};

} // namespace tavrio
