#pragma once

#include <QFont>

namespace tavrio {

// `font` in the system's fixed-pitch face, its size and weight kept. The
// platform names that face: a family typed by hand ("monospace") exists on
// some desktops only, and elsewhere falls back to whatever the hint finds.
QFont fixedPitchFont(QFont font);

} // namespace tavrio
