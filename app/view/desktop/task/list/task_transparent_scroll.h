#pragma once

class QScrollArea;

namespace tavrio {

// Lets a scroll area show what lies behind it: neither it nor its viewport
// fills a background, in light or dark mode.
void makeScrollTransparent(QScrollArea *area);

} // namespace tavrio
