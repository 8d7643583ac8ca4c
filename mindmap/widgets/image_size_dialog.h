#pragma once

#include "editor/commons/util/image_size_dialog.h"

namespace mindmap {

// The editor's image size dialog, which image nodes share.
using ImageSizeDialog = editor::ImageSizeDialog;

} // namespace mindmap
