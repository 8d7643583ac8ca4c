/*
 * Turns a question and its options into JSON, leaving out each optional key that has no value
 * instead of writing it as null.
 */
#include "agent/src/entity/agent_confirm_request.h"

namespace agent {

base::Json ConfirmOption::toMap() const
{
    base::Json map{{"key", base::toStd(key)}, {"label", base::toStd(label)}};
    if (description)
        map["description"] = base::toStd(*description);
    return map;
}

base::Json AgentConfirmRequest::toMap() const
{
    base::Json map = base::Json::object();
    map["requestId"] = base::toStd(requestId);
    map["title"] = base::toStd(title);
    map["message"] = base::toStd(message);
    base::Json list = base::Json::array();
    for (const ConfirmOption &option : options)
        list.push_back(option.toMap());
    map["options"] = std::move(list);
    if (defaultOption)
        map["defaultOption"] = base::toStd(*defaultOption);
    // The test is for presence, so data that holds a JSON null is still written, as null.
    if (data)
        map["data"] = *data;
    map["createTime"] = base::toStd(createTime.toIso8601());
    return map;
}

} // namespace agent
