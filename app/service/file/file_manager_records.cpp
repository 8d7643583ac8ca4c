#include "app/service/file/file_manager_records.h"

namespace tavrio {

QString referenceTypeName(ReferenceType type)
{
    switch (type) {
    case ReferenceType::note:
        return QStringLiteral("note");
    case ReferenceType::document:
        return QStringLiteral("document");
    case ReferenceType::taskNote:
        return QStringLiteral("taskNote");
    case ReferenceType::taskFile:
        break;
    }
    return QStringLiteral("taskFile");
}

QString FileReferenceType::toString() const
{
    return QString(QStringLiteral("FileReferenceType{type: ") + referenceTypeName(type)
                   + QStringLiteral(", sourceId: ") + sourceId + QStringLiteral(", sourceName: ")
                   + sourceName.value_or(QStringLiteral("null")) + u'}');
}

} // namespace tavrio
