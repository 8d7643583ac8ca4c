#include "app/view/desktop/terminal/terminal_names.h"

#include <QRegularExpression>

namespace tavrio {

QString terminalDisplayName(const QString &terminalId, const std::optional<QString> &folder)
{
    if (!folder)
        return QStringLiteral("终端 ") + terminalId;
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QString last = folder->split(separators).constLast();
    return last.isEmpty() ? terminalId : last;
}

} // namespace tavrio
