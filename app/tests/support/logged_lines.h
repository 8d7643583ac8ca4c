#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tavrio::test {

// The lines the process logs at `lowest` or above while it lives, passed on to
// the handler before it as well; the handler before it comes back after.
class LoggedLines final
{
public:
    explicit LoggedLines(QtMsgType lowest = QtDebugMsg) : _lowest(lowest), _outer(current())
    {
        current() = this;
        _previous = qInstallMessageHandler(&LoggedLines::take);
    }
    ~LoggedLines()
    {
        qInstallMessageHandler(_previous);
        current() = _outer;
    }
    LoggedLines(const LoggedLines &) = delete;
    LoggedLines &operator=(const LoggedLines &) = delete;

    QStringList lines;

private:
    static LoggedLines *&current()
    {
        static LoggedLines *active = nullptr;
        return active;
    }
    // Debug is the lowest level but not the lowest value: info sorts after warning.
    static int rank(QtMsgType type)
    {
        switch (type) {
        case QtDebugMsg: return 0;
        case QtInfoMsg: return 1;
        case QtWarningMsg: return 2;
        case QtCriticalMsg: return 3;
        case QtFatalMsg: return 4;
        }
        return 0;
    }
    static void take(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        LoggedLines *self = current();
        if (self && rank(type) >= rank(self->_lowest))
            self->lines << message;
        if (self && self->_previous)
            self->_previous(type, context, message);
    }

    QtMsgType _lowest;
    LoggedLines *_outer;
    QtMessageHandler _previous = nullptr;
};

} // namespace tavrio::test
