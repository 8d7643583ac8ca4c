#pragma once

#include "app/view/desktop/search/link_set_detail/link_target.h"

#include <functional>

class QWidget;

namespace tavrio {

// Opens the global search; the hit the user picks comes back as a link target.
void openLinkSearch(QWidget *context, std::function<void(LinkTarget)> onPick);

} // namespace tavrio
