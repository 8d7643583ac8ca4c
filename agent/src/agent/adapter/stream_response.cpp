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

MessageInput MessageInput::fromMap(const base::Json &map)
{
    MessageInput input;
    input.content = base::stringMember(map, "content").value_or(QString());
    input.id = base::stringMember(map, "id");
    if (auto type = base::stringMember(map, "type"))
        input.type = *type;
    return input;
}

} // namespace agent
