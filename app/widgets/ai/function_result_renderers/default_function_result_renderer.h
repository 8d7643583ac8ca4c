#pragma once

#include "app/widgets/ai/function_result_renderers/function_result_render_model.h"

namespace tavrio {

// The card of a tool without a row of its own: the header and the tool's title.
const FunctionResultRendererEntry &defaultFunctionResultRenderer();

} // namespace tavrio
