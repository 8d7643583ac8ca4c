#pragma once

#include <QString>

#include <functional>

class QObject;

namespace tavrio {

// The mobile space-creation wizard as a page opened over another: the router
// shows one page at a time, so the opener hands over what to do with the
// value the wizard closes with.
class MobileSpaceCreateRoute final
{
public:
    static inline const QString kPath = QStringLiteral("/mobile/space/create");
    static inline const QString kHome = QStringLiteral("/mobile");
    using Closed = std::function<void(bool created)>;

    // Pushes the wizard; `closed` runs once, when the wizard closes itself.
    static void open(QObject *context, Closed closed = {});
    // The wizard closes itself: back to the page under it, then that page's continuation.
    static void close(bool result);
    // "/mobile" in place of the current location.
    static void goHome(QObject *context);
    static void resetForTesting();
};

} // namespace tavrio
