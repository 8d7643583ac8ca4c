#pragma once

#include <QString>
#include <QVariantMap>

class QWidget;

namespace tavrio {

struct AccountOutcome;

// Shows a flow's messages over `context`, in order.
void showAccountToasts(QWidget *context, const AccountOutcome &outcome);
// Replaces the current location, as the account pages move between each other.
void goToAccountRoute(const QString &path, const QVariantMap &extra = {});
// Closes the page when there is one to go back to, else goes to "/".
void leaveAccountPage();

} // namespace tavrio
