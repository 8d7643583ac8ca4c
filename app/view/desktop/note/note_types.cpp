#include "app/view/desktop/note/note_types.h"

namespace tavrio {

bool NoteTypes::isRichText(const std::optional<QString> &type)
{
    if (!type)
        return true;
    return type->contains(QLatin1String("rich")) || type->contains(QLatin1String("text"));
}

bool NoteTypes::isMindMap(const std::optional<QString> &type)
{
    return type && !isRichText(type) && type->contains(QLatin1String("mind"));
}

bool NoteTypes::containsMind(const std::optional<QString> &type)
{
    return type && type->toLower().contains(QLatin1String("mind"));
}

bool NoteTypes::isExactRichText(const std::optional<QString> &type)
{
    return type && (*type == QLatin1String("richtext") || *type == QLatin1String("rich"));
}

bool NoteTypes::isExactMindMap(const std::optional<QString> &type)
{
    return type && (*type == QLatin1String("mindmap") || *type == QLatin1String("mind"));
}

bool NoteTypes::isLowerCaseRichText(const std::optional<QString> &type)
{
    const QString lower = type.value_or(QString()).toLower();
    return lower.contains(QLatin1String("rich")) || lower.contains(QLatin1String("text"))
           || !lower.contains(QLatin1String("mind"));
}

QString NoteTypes::exportFileName(const QString &title, const QString &extension, const QDateTime &now)
{
    QString name;
    name.reserve(title.size());
    for (const QChar c : title) {
        const bool unsafe = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
                            || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('"')
                            || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|')
                            || c.category() == QChar::Other_Control;
        name += unsafe ? QLatin1Char('_') : c;
    }
    name = name.trimmed();
    // A leading dot hides the file; "." and ".." name folders.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.trimmed();
    if (name.isEmpty())
        name = now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    return name + QLatin1Char('.') + extension;
}

} // namespace tavrio
