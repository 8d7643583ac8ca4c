#include "app/widgets/ai/function_result_renderers/function_result_render_model.h"

namespace tavrio {

QList<FunctionResultRendererEntry> fileResultRenderers()
{
    return {};
}

} // namespace tavrio
