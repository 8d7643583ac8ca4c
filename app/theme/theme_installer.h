#pragma once

class QApplication;

namespace tavrio {

// Puts the application style in place and keeps the application palette,
// font and the kit's colours in step with the theme service and the system's
// brightness; every open window and popup repaints on a change.
void installTheme(QApplication &app);

// Applies the current theme to the application at once (what a change does).
void applyTheme();

} // namespace tavrio
