#pragma once

#include <QString>
#include <QVariantMap>

class QWidget;

namespace tavrio {

struct AccountOutcome;

// How the account pages move and speak: they push routes over themselves,
// replace the whole stack after a login or logout, and show a flow's messages.
class MobileAccountRoutes final
{
public:
    static void push(const QString &route, const QVariantMap &extra = {});
    // `route` alone stays: back does not lead to the pages before it.
    static void replaceStack(const QString &route);
    // Back to the page below, when `path` is still the one on show.
    static void closeIfShown(const QString &path);
    // A page that is gone toasts over whatever page shows now.
    static void showToasts(QWidget *context, const AccountOutcome &outcome);
    static void showToast(QWidget *context, const QString &message);
    static bool isShown(const QWidget *context);
};

} // namespace tavrio
