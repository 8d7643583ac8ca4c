#pragma once

#include <QString>

class QWidget;

namespace tavrio {

// A short message over the bottom of the window, gone after a while.
class Toast final
{
public:
    static constexpr int kShowMs = 2500;
    static void show(QWidget *context, const QString &message);
    // The text of the last toast shown, for tests.
    static QString lastMessage();
};

} // namespace tavrio
