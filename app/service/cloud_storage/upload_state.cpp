#include "app/service/cloud_storage/upload_state.h"

#include <QCryptographicHash>

#include <stdexcept>

namespace tavrio {

QString UploadState::stateKey(const QString &localPath, const QString &remotePath)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QString(localPath + remotePath).toUtf8(), QCryptographicHash::Md5).toHex());
}

base::Json UploadState::toJson() const
{
    base::Json json = base::Json::object();
    json["localPath"] = base::toStd(localPath);
    json["remotePath"] = base::toStd(remotePath);
    json["fileSize"] = fileSize;
    base::Json chunks = base::Json::array();
    for (qint64 start : completedChunks)
        chunks.push_back(start);
    json["completedChunks"] = chunks;
    json["currentPos"] = currentPos;
    json["timestamp"] = base::toStd(timestamp.toLocal().toIso8601());
    return json;
}

UploadState UploadState::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("upload state is no object");
    auto text = [&](const char *key) {
        auto it = json.find(key);
        if (it == json.end() || !it->is_string())
            throw std::invalid_argument(std::string("upload state lacks ") + key);
        return base::fromStd(it->get<std::string>());
    };
    UploadState state;
    state.localPath = text("localPath");
    state.remotePath = text("remotePath");
    auto size = json.find("fileSize");
    if (size == json.end() || !size->is_number_integer())
        throw std::invalid_argument("upload state lacks fileSize");
    state.fileSize = size->get<qint64>();
    if (auto chunks = json.find("completedChunks"); chunks != json.end() && chunks->is_array()) {
        for (const auto &start : *chunks) {
            if (start.is_number_integer())
                state.completedChunks.append(start.get<qint64>());
        }
    }
    if (auto pos = json.find("currentPos"); pos != json.end() && pos->is_number_integer())
        state.currentPos = pos->get<qint64>();
    if (auto time = json.find("timestamp"); time != json.end() && time->is_string()) {
        if (auto parsed = base::DateTime::parse(base::fromStd(time->get<std::string>())))
            state.timestamp = *parsed;
    }
    return state;
}

} // namespace tavrio
