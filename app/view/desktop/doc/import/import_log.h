#pragma once

#include <QString>
#include <QStringList>

namespace doc_import {

// The rule that frames an import's closing summary.
inline const QString kLogRule = QString(40, QLatin1Char('='));

// "[HH:MM:SS] message" at the local time of day of the app's clock.
QString logLine(const QString &message);

// The outcome of one imported file or node.
struct ImportResult
{
    QString name;
    bool success = false;
    // What was left out of a file that was imported, as shown in the log.
    QStringList cuts;
};

// The log line of one thing an import left out.
inline QString cutLogLine(const QString &cut)
{
    return QStringLiteral("⚠ 部分内容未导入: ") + cut;
}

} // namespace doc_import
