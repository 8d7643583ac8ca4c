#pragma once

#include <QString>
#include <QTime>

#include <optional>

namespace agent {

enum class LogLevel { debug, info, warn, error, off };

QString logLevelLabel(LogLevel level);

// The agent package's console logger: one line per entry, tagged with the
// component's class name, separate from the application's daily log files.
class Logger final
{
public:
    explicit Logger(QString tag) : _tag(std::move(tag)) {}

    const QString &tag() const { return _tag; }

    void debug(const QString &message) const { _log(LogLevel::debug, message); }
    void info(const QString &message) const { _log(LogLevel::info, message); }
    void warn(const QString &message) const { _log(LogLevel::warn, message); }
    void error(const QString &message, const std::optional<QString> &error = std::nullopt,
               const std::optional<QString> &stackTrace = std::nullopt) const;

    static LogLevel minimumLevel();
    static void setMinimumLevel(LogLevel level);

    static QString formatLine(LogLevel level, const QString &tag, const QString &message, const QTime &time);

private:
    void _log(LogLevel level, const QString &message) const;

    QString _tag;
};

} // namespace agent
