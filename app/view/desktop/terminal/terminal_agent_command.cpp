#include "app/view/desktop/terminal/terminal_agent_command.h"

#include <QRegularExpression>

namespace tavrio {

QString singleQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

std::optional<QString> agentCommandLine(const QString &terminalId)
{
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    if (terminalId != QLatin1String("default") && !uuid.match(terminalId).hasMatch())
        return std::nullopt;
    const QString message = QStringLiteral("本窗口任务项id：") + terminalId +
                            QStringLiteral("，后续任务项、笔记读写操作使用这个id作为当前任务项id。");
    return QStringLiteral("claude ") + singleQuoted(message);
}

} // namespace tavrio
