#pragma once

#include "app/widgets/ai/function_result_renderers/function_result_render_model.h"

#include <QList>
#include <QString>

namespace tavrio {

// Chooses the row of a tool's result card by its exact name and turns a
// result message into the model the card paints.
class FunctionResultRendererFactory final
{
public:
    struct ToolTitle
    {
        const char *toolName;
        const char *chineseTitle;
    };
    // The tools with cards of their own, in the order they are matched.
    static const QList<ToolTitle> &toolTitles();

    // The family rows, in the order above.
    static const QList<FunctionResultRendererEntry> &renderers();
    // The row of the first equal name; any other name, the default row.
    static const FunctionResultRendererEntry &getRenderer(const QString &toolName);
    // The tool's Chinese title; a name not in the table comes back unchanged.
    static QString getFunctionChineseName(const QString &toolName);

    // The standard card: header state and title from the message, then the row's body.
    static FunctionResultRenderModel buildModel(const ChatMessage &message);
};

} // namespace tavrio
