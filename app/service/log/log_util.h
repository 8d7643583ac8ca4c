#pragma once

#include <QFile>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrio {

// The process-wide text logger: every entry goes to the console and, once
// opened, to the day's file "log_yyyy-MM-dd.txt" in the logs folder. The file
// is chosen at opening; a run past midnight keeps its start day's file.
class LogUtil final
{
public:
    static LogUtil &instance();
    static void resetForTesting();

    // Opens the file once. An unresolvable logs folder leaves the logger
    // console-only; failing to create the file is raised.
    QCoro::Task<void> init();
    // The same, for callers outside a coroutine; throws what init raises.
    void open();
    bool isOpened() const { return _file != nullptr; }
    QString filePath() const;

    // Levels 0..3 print DEBUG, INFO, WARN, ERROR; other levels >= 0 UNKNOWN; < 0 nothing.
    static void log(const QString &message, int level = 1);
    static void info(const QString &message) { log(message, 1); }
    static void warn(const QString &message) { log(message, 2); }
    static void error(const QString &message) { log(message, 3); }

    static QString formatLine(const QString &message, int level);
    static QString levelWord(int level);

private:
    LogUtil();
    void append(const QByteArray &line);

    std::unique_ptr<QFile> _file;
};

} // namespace tavrio
