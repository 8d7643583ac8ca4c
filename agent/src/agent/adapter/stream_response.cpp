#include "agent/src/agent/adapter/stream_response.h"

namespace agent {

StreamResponse StreamResponse::toolCallResult(const QString &toolCallId, const QString &toolName, const QString &result,
                                              bool isError)
{
    StreamResponse item;
    item.isDone = false;
    item.type = QStringLiteral("toolCallResult");
    item.data = base::Json{{"toolCallId", toolCallId.toStdString()},
                           {"toolName", toolName.toStdString()},
                           {"result", result.toStdString()},
                           {"isError", isError}};
    return item;
}

} // namespace agent
