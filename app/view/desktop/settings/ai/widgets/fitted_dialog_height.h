#pragma once

class QWidget;

namespace tavrio {

// The dialog's own height, or less when the window it opens over is shorter,
// so the footer never falls outside it; the form above scrolls instead.
int fittedDialogHeight(const QWidget *context, int height);

} // namespace tavrio
