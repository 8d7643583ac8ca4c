#pragma once

#include "ui_kit/utils/link_opener.h"

namespace mindmap {

using LinkOpener = ui_kit::LinkOpener;

} // namespace mindmap
