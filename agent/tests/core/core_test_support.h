#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QStringList>

#include <functional>
#include <string>

namespace agent::test {

// A list of texts as one readable line, for comparisons whose failure shows both sides.
inline std::string storyOf(const QStringList &entries)
{
    return entries.join(QStringLiteral(" | ")).toStdString();
}

// Runs the event loop until the condition holds; fails the test after the deadline.
inline bool waitUntil(const std::function<bool()> &condition, int deadlineMs = 10000)
{
    QDeadlineTimer deadline(deadlineMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "condition not reached within " << deadlineMs << " ms";
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Lets every already queued event and the ones they queue run.
inline void settle(int turns = 50)
{
    for (int i = 0; i < turns; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace agent::test
