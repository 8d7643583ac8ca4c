#pragma once

#include <vector>

class QWidget;

namespace tavrio {

// The import pages' title-bar actions: search and settings, as on every
// desktop page; `page` is where they navigate from.
std::vector<QWidget *> importTitleActions(QWidget *page);

} // namespace tavrio
