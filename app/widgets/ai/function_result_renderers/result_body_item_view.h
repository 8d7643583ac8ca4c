#pragma once

#include "app/widgets/ai/function_result_renderers/function_result_render_model.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"

#include <QList>

class QVBoxLayout;
class QWidget;

namespace tavrio {

class GlyphChipButton;

// The view of one body line or block of a result card. A Code block without a
// label is a command block; with one, an output block, in the error colours
// when its tone is Error or its icon "error_outline".
QWidget *buildResultBodyItemView(const ResultBodyItem &item, const ToolCallColors &colors, QWidget *parent);
// The items in order with their gaps: `firstGap` above the first, then each
// item's own gap, else 4 below a title line and 6 between the others.
void addResultBodyItems(QVBoxLayout *column, const QList<ResultBodyItem> &items, int firstGap,
                        const ToolCallColors &colors, QWidget *parent);
// The compact open chip; pressing it pushes the action's page.
GlyphChipButton *buildResultOpenButton(const ResultOpenAction &action, const ToolCallColors &colors, QWidget *parent);
QColor resultToneColor(ResultBodyItem::Tone tone, const ToolCallColors &colors, const QColor &fallback);

} // namespace tavrio
