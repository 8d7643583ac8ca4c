#pragma once

#include <QString>
#include <QVariantMap>

namespace tavrio {

// How the employee pages move: they push over themselves through the page
// history, so back leads where the user came from.
class MobileEmployeeRoutes final
{
public:
    enum class Close { none, top, toRoot };

    static void push(const QString &location, const QVariantMap &extra = {});
    static void pop();
    // The chat of `sessionId` with the employee id as extra; `top` drops the
    // page on show from the history, `toRoot` every page above the first.
    static void openChat(const QString &sessionId, const QString &employeeId, Close close);
};

} // namespace tavrio
