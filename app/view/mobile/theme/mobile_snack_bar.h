#pragma once

#include <QString>

class QWidget;

namespace tavrio {

// A message across the bottom of the context's window for a given time,
// above any dialog open there.
class MobileSnackBar final
{
public:
    static void show(QWidget *context, const QString &message, int ms);
    // The last message shown, for tests.
    static QString lastMessage();
    static void resetForTesting();
};

} // namespace tavrio
