#include "agent/src/entity/agent_confirm_request.h"

#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"

namespace agent {

base::Json ConfirmOption::toMap() const
{
    base::Json map{{"key", key.toStdString()}, {"label", label.toStdString()}};
    if (description)
        map["description"] = description->toStdString();
    return map;
}

ConfirmOption ConfirmOption::fromMap(const base::Json &map)
{
    return ConfirmOption{map_read::requireText(map, "key"), map_read::requireText(map, "label"),
                         map_read::optText(map, "description")};
}

base::Json AgentConfirmRequest::toMap() const
{
    base::Json list = base::Json::array();
    for (const auto &option : options)
        list.push_back(option.toMap());
    base::Json map{{"requestId", requestId.toStdString()},
                   {"title", title.toStdString()},
                   {"message", message.toStdString()},
                   {"options", list}};
    if (defaultOption)
        map["defaultOption"] = defaultOption->toStdString();
    if (data)
        map["data"] = *data;
    map["createTime"] = createTime.toIso8601().toStdString();
    return map;
}

AgentConfirmRequest AgentConfirmRequest::fromMap(const base::Json &map)
{
    AgentConfirmRequest request;
    request.requestId = map_read::requireText(map, "requestId");
    request.title = map_read::optText(map, "title").value_or(QString());
    request.message = map_read::optText(map, "message").value_or(QString());
    if (const auto it = map.find("options"); it != map.end() && it->is_array()) {
        for (const auto &option : *it)
            request.options << ConfirmOption::fromMap(option);
    }
    request.defaultOption = map_read::optText(map, "defaultOption");
    if (const auto it = map.find("data"); it != map.end() && it->is_object())
        request.data = *it;
    if (const auto created = map_read::optText(map, "createTime")) {
        const auto parsed = base::DateTime::parse(*created);
        if (!parsed)
            throw FormatError(QStringLiteral("createTime: not an ISO 8601 time"));
        request.createTime = *parsed;
    }
    return request;
}

} // namespace agent
