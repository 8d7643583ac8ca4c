#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>

class QAccessibleInterface;

// What a person does with the keyboard and the pointer, and what they find,
// for the tests of the doors of the pages: the menus, popups and dialogs a
// control opens, and where the keys go once they close.
namespace tavrio::test::doors {

// As the window system hands a key on: to an open popup of the toolkit's,
// which grabs the keyboard, else to the active window's focused widget.
QWidget *keyTarget();
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void type(const QString &keys);
// Where the keys go now, for a failure's message.
std::string keyboardPlace();
bool holds(const QWidget *outer, const QWidget *inner);

// The pointer brought over a row that shows `objectName` under the pointer
// (a task row's 更多), in `root`: what the row shows is read first, and the
// pointer comes over the row again, from beside it, only while the row shown
// does not hold it, so a late build on a busy machine is waited for instead
// of undone by the next move. None once the wait is out.
QWidget *hoverRowFor(QWidget *root, const QString &rowName, const QString &objectName);
// Whether `widget` is what a press at its centre reaches.
bool onTop(QWidget *widget);

// Through the window, as a person's click: what lies on top there takes it,
// and the widgets it lands in take the keyboard as their policies say.
void click(QWidget *widget, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton);
// The visible widget of `in` that assistive tools read as `name`, once it shows.
QWidget *named(QWidget *in, const QString &name, int ms = 5000);
// The same among every window's widgets.
QWidget *namedAnywhere(const QString &name, int ms = 5000);
// A point of `in` where a press meets no control: nothing takes the keyboard or acts there.
QPoint emptyPoint(QWidget *in);

// What takes the keyboard as a door opens: a window of the application's (a
// dialog, a file picker, a menu of Qt's) or an overlay over the page (the
// kit's popups and menus, a panel, a viewer, a drawer).
QList<QPointer<QWidget>> shownTakers();
// The newest taker that shows now and did not before; waits for it.
QWidget *newTaker(const QList<QPointer<QWidget>> &before, int ms = 5000);
bool isGone(const QPointer<QWidget> &taker);

// A menu of entries, which arrows walk, not a dialog of controls.
bool isMenu(QWidget *taker);
// A control a person types text into.
bool isTextEntry(const QWidget *widget);
// The controls Tab reaches in `dialog`, in the order a person reads them:
// rows from the top, each from the left, a column of a row read whole
// before the column beside it.
QList<QWidget *> readingOrder(QWidget *dialog);
// As a dialog opens: the caret in its first text field, or in its first
// still to fill, when it has one, and never the keyboard on a button that
// closes it. Empty when it holds.
QString firstFocusFault(QWidget *dialog);
// Tab goes through the dialog's controls in reading order and Shift+Tab back.
// Empty when it holds; the keyboard goes back where it was.
QString tabOrderFault(QWidget *dialog);
// The controls of `shown` a person reaches by the keyboard or the pointer, as
// assistive tools list them, that read as nothing.
QStringList unnamedControls(QAccessibleInterface *shown);
// The text fields of `shown` that assistive tools read with no name: a text
// area reads as a filler there, whatever its role says.
QStringList unnamedFields(QWidget *shown);
// Whole, as a person sees it: what shows a turn after it has shown too.
void waitWhole(QWidget *widget);

} // namespace tavrio::test::doors
