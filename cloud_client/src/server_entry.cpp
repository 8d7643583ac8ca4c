#include "cloud_client/src/server_entry.h"

#include "cloud_client/src/protocol/field_kinds.h"

namespace cloud_client {

ServerEntry ServerEntry::fromJson(const base::Json &json)
{
    fields::requireObject(json, "ServerEntry");
    ServerEntry entry;
    entry.uuid = fields::Text::read(json, "uuid");
    entry.name = fields::Text::read(json, "name");
    entry.address = fields::Text::read(json, "address");
    entry.folder = fields::Text::read(json, "folder");
    entry.type = fields::Text::read(json, "type");
    entry.official = fields::Bool::read(json, "official");
    return entry;
}

base::Json ServerEntry::toJson() const
{
    auto text = [](const std::optional<QString> &value) {
        return value ? base::Json(base::toStd(*value)) : base::Json();
    };
    base::Json json = base::Json::object();
    json["uuid"] = text(uuid);
    json["name"] = text(name);
    json["address"] = text(address);
    json["folder"] = text(folder);
    json["type"] = text(type);
    json["official"] = official ? base::Json(*official) : base::Json();
    return json;
}

} // namespace cloud_client
