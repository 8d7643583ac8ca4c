#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace tavrio {

struct WindowOptions
{
    QSize size{1200, 800};
    QSize minimumSize{320, 320};
    QString title = QStringLiteral("tavrio");
    bool center = true;
    // Only where the window system composes: elsewhere a translucent window
    // shows black or nothing at all.
    bool translucent = true;
    // The mobile layout's phone-sized window keeps the system frame.
    bool framed = false;

    // The desktop window, or the 390 × 844 phone frame of the mobile layout.
    static WindowOptions forPlatform(bool mobile);
};

// Sizes, centres and titles the frameless main window, translucent when asked.
void prepareWindow(QWidget *window, const WindowOptions &options = {});
// The ready step: show the window active and give it the keyboard focus.
void showWindow(QWidget *window);

} // namespace tavrio
