#include "app/service/log/log_util.h"
#include "base/app_context.h"

#include "app/utils/zolt_path_util.h"
#include "base/clock.h"
#include "base/date_time.h"
#include "base/reset_registry.h"

#include <QDir>

#include <cstdio>

namespace tavrio {

namespace {
std::unique_ptr<LogUtil> &storage()
{
    static std::unique_ptr<LogUtil> logger;
    return logger;
}
} // namespace

LogUtil::LogUtil() = default;

LogUtil &LogUtil::instance()
{
    base::AppContext::checkLookup("LogUtil");
    auto &s = storage();
    if (!s)
        s.reset(new LogUtil());
    [[maybe_unused]] static const bool registered = base::registerReset(&LogUtil::resetForTesting);
    return *s;
}

void LogUtil::resetForTesting()
{
    storage().reset();
}

QString LogUtil::filePath() const
{
    return _file ? _file->fileName() : QString();
}

QCoro::Task<void> LogUtil::init()
{
    open();
    co_return;
}

void LogUtil::open()
{
    if (_file)
        return;
    QString dir;
    try {
        dir = ZoltPathUtil::logsDir();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "[LogUtil] no logs folder: %s\n", e.what());
        return;
    }
    const QString day = base::Clock::current().nowLocal().date().toString(QStringLiteral("yyyy-MM-dd"));
    auto file = std::make_unique<QFile>(dir + QStringLiteral("/log_") + day + QStringLiteral(".txt"));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error("cannot open the log file: " + file->errorString().toStdString());
    _file = std::move(file);
}

QString LogUtil::levelWord(int level)
{
    switch (level) {
    case 0:
        return QStringLiteral("DEBUG");
    case 1:
        return QStringLiteral("INFO");
    case 2:
        return QStringLiteral("WARN");
    case 3:
        return QStringLiteral("ERROR");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

QString LogUtil::formatLine(const QString &message, int level)
{
    return u'[' + levelWord(level) + QStringLiteral("][") + base::DateTime::now().toIso8601()
        + QStringLiteral("] ") + message + u'\n';
}

void LogUtil::log(const QString &message, int level)
{
    if (level < 0)
        return;
    const QByteArray line = formatLine(message, level).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
    instance().append(line);
}

void LogUtil::append(const QByteArray &line)
{
    // Appends happen in call order on the one UI thread, each line whole.
    if (!_file)
        return;
    if (_file->write(line) != line.size() || !_file->flush()) {
        std::fprintf(stdout, "Failed to write log: %s\n", qPrintable(_file->errorString()));
        std::fflush(stdout);
    }
}

} // namespace tavrio
