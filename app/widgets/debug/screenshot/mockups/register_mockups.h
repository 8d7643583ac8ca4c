#pragma once

namespace tavrio {

// Fills the screenshot registry at start-up, in its fixed order: the default
// set, the desktop verification page, the redesigned account pages, the task
// page styles.
void registerAllMockups();

} // namespace tavrio
