#pragma once

#include "editor/commons/entity/zolt_assets_file.h"

namespace tavrio {

// An asset as the editors see it.
using ZoltAssetsFile = editor::ZoltAssetsFile;

} // namespace tavrio
