#pragma once

#include "app/widgets/ai/function_result_renderers/function_result_render_model.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"

class QWidget;

namespace tavrio {

// The view of one body line or block of a result card.
//
// Code items: without a label the text is a command, shown after a "$" prompt
// with a "复制命令" button; with a label it is an output block under "label:",
// in the error colours when the item's icon is "error_outline". isLong adds the
// link that opens the whole text in a dialog ("查看完整命令" / "查看完整输出").
QWidget *buildResultBodyItemView(const ResultBodyItem &item, const ToolCallColors &colors, QWidget *parent);

} // namespace tavrio
