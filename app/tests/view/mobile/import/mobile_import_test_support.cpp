/*
 * Finds and taps buttons by name in pages and dialogs, and closes popups left open, for the import
 * tests.
 */
#include "app/tests/view/mobile/import/mobile_import_test_support.h"

#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>

namespace tavrio::test {

QAbstractButton *buttonNamed(QWidget *root, const QString &name)
{
    if (!root)
        return nullptr;
    // Lets queued events run first, so that widgets still waiting to be shown are found.
    QCoreApplication::processEvents();
    // Matches the accessible name or the text and takes the first hit. Hidden buttons are passed
    // over, since several may carry the same name.
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(root->window()) && button->isVisible()
            && (button->accessibleName() == name || button->text() == name))
            return button;
    return nullptr;
}

QList<DesktopDialogHost *> shownDialogs()
{
    QList<DesktopDialogHost *> out;
    // A sheet also passes the cast to DesktopDialogHost, so it is ruled out by a second cast.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w);
            host && host->isVisible() && !qobject_cast<BottomSheetHost *>(host))
            out << host;
    return out;
}

bool tapDialogButton(const QString &name)
{
    const QList<DesktopDialogHost *> dialogs = shownDialogs();
    if (dialogs.isEmpty())
        return false;
    // With several dialogs on show, the last one in Qt's list is used.
    QAbstractButton *button = buttonNamed(dialogs.last(), name);
    if (!button)
        return false;
    MobileShellFixture::tap(button);
    return true;
}

void dismissPopups()
{
    // Unlike shownDialogs, this closes sheets too.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            host->dismiss();
    MobileShellFixture::settle();
}

} // namespace tavrio::test
