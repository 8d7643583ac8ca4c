#pragma once

#include <QString>

#include <functional>

class QObject;

namespace tavrio {

// The create-space page as a page opened over another: the router shows one
// page at a time, so the opener hands over what to do when the page closes.
class SpaceCreateRoute final
{
public:
    static inline const QString kPath = QStringLiteral("/desktop/space/create");
    using Closed = std::function<void(bool created)>;

    // Pushes the page; `closed` runs once, when the page closes itself.
    static void open(QObject *context, Closed closed = {});
    // The page closes itself: the opener's continuation, else back to where it came from.
    static void close(bool result);
    // The start page, through the router's redirect of "/".
    static void goHome(QObject *context);
    static void resetForTesting();
};

} // namespace tavrio
