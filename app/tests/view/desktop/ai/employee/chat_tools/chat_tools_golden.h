#pragma once

#include <QFile>
#include <QString>

namespace tavrio::test {

// A golden file of this folder, read as UTF-8.
inline QString chatToolsGolden(const QString &name)
{
    const QString root = qEnvironmentVariable("TAVRIO_SOURCE_DIR");
    QFile file(root + QStringLiteral("/app/tests/view/desktop/ai/employee/chat_tools/golden/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing golden %1>").arg(file.fileName());
    return QString::fromUtf8(file.readAll());
}

} // namespace tavrio::test
