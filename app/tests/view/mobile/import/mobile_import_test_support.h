#pragma once

#include <QList>
#include <QString>

class QAbstractButton;
class QWidget;

namespace tavrio {
class DesktopDialogHost;
}

namespace tavrio::test {

// The visible button whose accessible name is `name`, under `root`.
QAbstractButton *buttonNamed(QWidget *root, const QString &name);
// The dialogs (not sheets) on show.
QList<DesktopDialogHost *> shownDialogs();
// Taps the visible button named `name` of the dialog on show.
bool tapDialogButton(const QString &name);
void dismissPopups();

} // namespace tavrio::test
