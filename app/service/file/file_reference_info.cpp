#include "app/service/file/file_reference_info.h"

namespace tavrio {

namespace {

base::Json textOrNull(const std::optional<QString> &text)
{
    return text ? base::Json(base::toStd(*text)) : base::Json();
}

QString nameText(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("null");
}

} // namespace

base::Json FileReferenceInfo::toJson() const
{
    base::Json object = base::Json::object();
    object["fileUuid"] = base::toStd(fileUuid);
    object["sourceType"] = base::toStd(zoltbakDataTypeName(sourceType));
    object["sourceUuid"] = base::toStd(sourceUuid);
    object["sourceName"] = textOrNull(sourceName);
    object["details"] = details ? *details : base::Json();
    return object;
}

QString FileReferenceInfo::toString() const
{
    return QString(QStringLiteral("FileReferenceInfo{fileUuid: ") + fileUuid + QStringLiteral(", sourceType: ")
                   + zoltbakDataTypeName(sourceType) + QStringLiteral(", sourceUuid: ") + sourceUuid
                   + QStringLiteral(", sourceName: ") + nameText(sourceName) + u'}');
}

base::Json FileReferenceSource::toJson() const
{
    base::Json object = base::Json::object();
    object["sourceUuid"] = base::toStd(sourceUuid);
    object["sourceName"] = textOrNull(sourceName);
    object["sourceType"] = base::toStd(sourceType);
    return object;
}

FileReferenceSource FileReferenceSource::fromJson(const base::Json &object)
{
    if (!object.is_object())
        throw std::invalid_argument("reference source is not an object");
    FileReferenceSource source;
    source.sourceUuid = base::stringMember(object, "sourceUuid").value_or(QString());
    source.sourceName = base::stringMember(object, "sourceName");
    source.sourceType = base::stringMember(object, "sourceType").value_or(QString());
    return source;
}

void FileReferenceMap::append(FileReferenceInfo info)
{
    auto it = _references.find(info.fileUuid);
    if (it == _references.end()) {
        _order.append(info.fileUuid);
        it = _references.insert(info.fileUuid, {});
    }
    it->append(std::move(info));
}

void FileReferenceMap::join(FileReferenceMap other)
{
    if (isEmpty()) {
        *this = std::move(other);
        return;
    }
    for (const QString &uuid : other._order) {
        auto &list = other._references[uuid];
        auto it = _references.find(uuid);
        if (it == _references.end()) {
            _order.append(uuid);
            _references.insert(uuid, std::move(list));
        } else {
            it->append(std::move(list));
        }
    }
}

} // namespace tavrio
