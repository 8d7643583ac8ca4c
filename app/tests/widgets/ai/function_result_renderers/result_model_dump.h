#pragma once

#include "app/widgets/ai/function_result_renderers/function_result_render_model.h"

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace tavrio::test {

// A result message as the direct chat path writes it; an absent result text stays absent.
ChatMessage resultMessage(const QString &tool, const char *resultJson, bool isError = false,
                          const std::optional<QString> &errorMessage = std::nullopt);

// The model as readable lines: the header, one line per body item, then the card's open button.
QStringList dumpModel(const FunctionResultRenderModel &model);
QString dumpAction(const std::optional<ResultOpenAction> &action);
// The dump on lines, for failure messages.
std::string shownModel(const FunctionResultRenderModel &model);

} // namespace tavrio::test
