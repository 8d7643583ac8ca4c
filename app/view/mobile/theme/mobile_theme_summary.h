#pragma once

#include <QString>

namespace tavrio {

// The mobile preset's title and the light/dark mode word, for one-line subtitles.
QString mobileThemeSummary();

} // namespace tavrio
