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
};

// Sizes, centres and titles the frameless, transparent main window.
void prepareWindow(QWidget *window, const WindowOptions &options = {});
// The ready step: show the window active and give it the keyboard focus.
void showWindow(QWidget *window);

} // namespace tavrio
