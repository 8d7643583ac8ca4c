/*
 * Decides from the platform plugin's name where that is enough and, on X11, asks the server
 * whether the compositing selection has an owner. It needs a running QGuiApplication, whose X
 * connection it borrows. The answer holds for the moment of the call; nothing here watches for
 * later changes.
 */
#include "app/widgets/app/compositor_probe.h"

#include <QGuiApplication>
#include <QString>

#if defined(TAVRIO_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace tavrio {

namespace {

#if defined(TAVRIO_HAVE_XCB)
// The screen number of $DISPLAY (":0.1" is screen 1); 0 when none is given.
int displayScreen()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const int dot = display.lastIndexOf(QLatin1Char('.'));
    const int colon = display.lastIndexOf(QLatin1Char(':'));
    // A dot counts only after the colon: ":0.1" gives 1, while in "host.example:0" the dot belongs
    // to the host name and the result is 0.
    if (dot > colon && colon >= 0)
        return display.mid(dot + 1).toInt();
    return 0;
}

bool x11SelectionOwned()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    // The connection belongs to Qt and must not be closed here.
    xcb_connection_t *connection = x11->connection();
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(displayScreen());
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    // xcb allocates replies with malloc, so the caller frees them; a null owner is fine for free.
    std::free(owner);
    std::free(atom);
    return owned;
}
#endif

} // namespace

bool windowSystemComposites()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")) || platform == QLatin1String("windows")
        || platform == QLatin1String("cocoa"))
        return true;
#if defined(TAVRIO_HAVE_XCB)
    if (platform == QLatin1String("xcb"))
        return x11SelectionOwned();
#endif
    return false;
}

} // namespace tavrio
