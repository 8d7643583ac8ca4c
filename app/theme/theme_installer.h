#pragma once

class QApplication;

namespace tavrio {

// Puts the application style in place and keeps the application palette in
// step with the theme service.
void installTheme(QApplication &app);

} // namespace tavrio
