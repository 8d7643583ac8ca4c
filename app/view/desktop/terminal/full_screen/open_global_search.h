#pragma once

class QWidget;

namespace tavrio {

// The global search window is not built yet: says so.
void openGlobalSearch(QWidget *context);

} // namespace tavrio
