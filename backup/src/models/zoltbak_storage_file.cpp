/*
 * Maps a storage listing entry to and from JSON: an unset field is written as null, and on
 * reading, a key that is absent or of another type leaves its field unset.
 */
#include "backup/src/models/zoltbak_storage_file.h"

namespace backup {

base::Json ZoltbakStorageFile::toJson() const
{
    base::Json json = base::Json::object();
    json["path"] = path ? base::Json(base::toStd(*path)) : base::Json();
    json["isDir"] = isDir ? base::Json(*isDir) : base::Json();
    return json;
}

ZoltbakStorageFile ZoltbakStorageFile::fromJson(const base::Json &json)
{
    ZoltbakStorageFile file;
    if (auto it = json.find("path"); it != json.end() && it->is_string())
        file.path = base::fromStd(it->get<std::string>());
    if (auto it = json.find("isDir"); it != json.end() && it->is_boolean())
        file.isDir = it->get<bool>();
    return file;
}

} // namespace backup
