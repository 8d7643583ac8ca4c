#include "agent/src/persistence/entities/file_operation_entity.h"

#include "agent/src/persistence/entities/map_fields.h"

#include <array>

namespace agent {

namespace {

constexpr std::array<const char *, 4> kTypes{"created", "modified", "deleted", "read"};

// The type by name; an unknown or missing name reads as modified.
struct OperationTypeCodec
{
    static void write(base::Json &m, const char *k, FileOperationType v)
    {
        m[k] = base::toStd(fileOperationTypeName(v));
    }
    static void read(const base::Json &m, const char *k, FileOperationType &v)
    {
        v = fileOperationTypeFromString(map_read::optText(m, k).value_or(QString()));
    }
};

// Any object; written as null when unset, and anything but an object reads as unset.
struct ExtraCodec
{
    static void write(base::Json &m, const char *k, const std::optional<base::Json> &v)
    {
        m[k] = v ? *v : base::Json();
    }
    static void read(const base::Json &m, const char *k, std::optional<base::Json> &v)
    {
        if (auto it = m.find(k); it != m.end() && it->is_object())
            v = *it;
    }
};

using namespace map_fields;
using FileOperationRow = FileOperationEntity;

constexpr auto kFileOperationFields = base::fields::table<FileOperationRow>(
    requiredText("id", &FileOperationRow::id), requiredText("employeeId", &FileOperationRow::employeeId),
    text("messageId", &FileOperationRow::messageId), text("toolCallId", &FileOperationRow::toolCallId),
    requiredText("toolName", &FileOperationRow::toolName),
    base::fields::codec<OperationTypeCodec>("operationType", &FileOperationRow::operationType),
    requiredText("path", &FileOperationRow::path), integer("fileSize", &FileOperationRow::fileSize),
    base::fields::codec<ExtraCodec>("extra", &FileOperationRow::extra), boolean("success", &FileOperationRow::success),
    text("errorMessage", &FileOperationRow::errorMessage), timeMs("createdAt", &FileOperationRow::createdAt));

} // namespace

QString fileOperationTypeName(FileOperationType type)
{
    return QString::fromLatin1(kTypes[size_t(type)]);
}

FileOperationType fileOperationTypeFromString(const QString &text)
{
    for (size_t i = 0; i < kTypes.size(); ++i)
        if (text == QLatin1String(kTypes[i]))
            return FileOperationType(i);
    return FileOperationType::modified;
}

base::Json FileOperationEntity::toMap() const
{
    return kFileOperationFields.write(*this);
}

FileOperationEntity FileOperationEntity::fromMap(const base::Json &map)
{
    return kFileOperationFields.read(map);
}

QString FileOperationEntity::toString() const
{
    return QStringLiteral("FileOperationEntity(id: ") % id % QStringLiteral(", tool: ") % toolName
        % QStringLiteral(", type: ") % fileOperationTypeName(operationType) % QStringLiteral(", path: ") % path
        % QStringLiteral(", success: ") % (success ? QStringLiteral("true") : QStringLiteral("false")) % u')';
}

} // namespace agent
