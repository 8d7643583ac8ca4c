#include "agent/src/agent/tool/builtin/string_schema.h"

namespace agent {

base::Json stringProperty(const QString &description, std::initializer_list<const char *> values)
{
    base::Json p{{"type", "string"}, {"description", description.toStdString()}};
    if (values.size() > 0) {
        base::Json list = base::Json::array();
        for (const char *v : values)
            list.push_back(v);
        p["enum"] = list;
    }
    return p;
}

bool isFilled(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

} // namespace agent
