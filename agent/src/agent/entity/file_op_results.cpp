#include "agent/src/agent/entity/file_op_results.h"

#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"

namespace agent {

namespace {
void putError(base::Json &map, const std::optional<QString> &error)
{
    if (error)
        map["error"] = base::toStd(*error);
}
} // namespace

base::Json DirectoryItem::toMap() const
{
    base::Json map{{"name", base::toStd(name)}, {"path", base::toStd(path)}, {"isDirectory", isDirectory}};
    if (size)
        map["size"] = *size;
    if (modified)
        map["modified"] = base::toStd(*modified);
    return map;
}

DirectoryItem DirectoryItem::fromMap(const base::Json &map)
{
    const auto isDirectory = map_read::optBool(map, "isDirectory");
    if (!isDirectory)
        throw TypeError(QStringLiteral("isDirectory is missing"));
    return {map_read::requireText(map, "name"), map_read::requireText(map, "path"), *isDirectory,
            map_read::optInt(map, "size"), map_read::optText(map, "modified")};
}

base::Json DirectoryListingResult::toMap() const
{
    base::Json list = base::Json::array();
    for (const DirectoryItem &item : items)
        list.push_back(item.toMap());
    base::Json map{{"items", std::move(list)}};
    putError(map, error);
    return map;
}

DirectoryListingResult DirectoryListingResult::fromMap(const base::Json &map)
{
    DirectoryListingResult result;
    if (const auto it = map.find("items"); it != map.end() && !it->is_null()) {
        if (!it->is_array())
            throw TypeError(QStringLiteral("items is not a list"));
        for (const auto &item : *it) {
            if (!item.is_object())
                throw TypeError(QStringLiteral("items holds a value that is not a map"));
            result.items << DirectoryItem::fromMap(item);
        }
    }
    result.error = map_read::optText(map, "error");
    return result;
}

base::Json PathExistsResult::toMap() const
{
    base::Json map{{"exists", exists}, {"isDirectory", isDirectory}};
    putError(map, error);
    return map;
}

PathExistsResult PathExistsResult::fromMap(const base::Json &map)
{
    return {map_read::optBool(map, "exists").value_or(false), map_read::optBool(map, "isDirectory").value_or(false),
            map_read::optText(map, "error")};
}

base::Json FileOpResult::toMap() const
{
    base::Json map{{"success", success}};
    putError(map, error);
    return map;
}

FileOpResult FileOpResult::fromMap(const base::Json &map)
{
    return {map_read::optBool(map, "success").value_or(false), map_read::optText(map, "error")};
}

} // namespace agent
