/*
 * Supplies one shared entry with general success and failure texts and icons, whose builder adds
 * at most one faded line, the function's title, to the body.
 */
#include "app/widgets/ai/function_result_renderers/default_function_result_renderer.h"

#include "app/service/ai/ai_trace_log.h"
#include "app/widgets/ai/function_result_renderers/families/result_body_lines.h"
#include "app/widgets/ai/function_result_renderers/function_result_renderer_factory.h"

namespace tavrio {

const FunctionResultRendererEntry &defaultFunctionResultRenderer()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const FunctionResultRendererEntry entry{
        QString(),
        QString(),
        QStringLiteral("操作成功"),
        QStringLiteral("操作失败"),
        QStringLiteral("check_circle_outline"),
        QStringLiteral("error_outline"),
        [](const FunctionResultContext &context, FunctionResultRenderModel &model) {
        const QString name = context.message.functionName.value_or(QString());
        const QLoggingCategory &trace = result_lines::lcResultRenderers();
        aiTraceLine(trace, QStringLiteral("【DEBUG】DefaultFunctionResultRenderer - functionName: ") + name);
        aiTraceLine(trace, QStringLiteral("【DEBUG】DefaultFunctionResultRenderer - functionResult: ")
                               + context.message.functionResult.value_or(QStringLiteral("null")));
        // A missing name has become an empty string above, so both cases end here and the body
        // gets no line.
        if (name.isEmpty())
            return;
        ResultBodyItem title;
        title.kind = ResultBodyItem::Kind::Faded;
        title.text = FunctionResultRendererFactory::getFunctionChineseName(name);
        model.body.append(title);
        },
        };
    return entry;
}

} // namespace tavrio
