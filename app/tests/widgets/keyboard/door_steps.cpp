/*
 * Drives the application's widgets from tests with synthetic keys and clicks, then reads back what
 * opened, what closed and where the keyboard stands. Keys are sent to whatever keyTarget finds at
 * that moment, so they follow the focus as popups come and go. An opening is detected by
 * difference: take shownTakers before acting, pass that list to newTaker afterwards, and watch the
 * result with isGone. The two dialog checks, firstFocusFault and tabOrderFault, compare the focus
 * with readingOrder, which is derived from the geometry on screen; both return an empty string
 * when nothing is wrong and a sentence for the failure message otherwise.
 */
#include "app/tests/widgets/keyboard/door_steps.h"

#include "app/tests/support/timed_wait.h"
#include "app/view/desktop/ai/employee/chat/pending_files_popup.h"
#include "app/view/desktop/note/image_viewer.h"
#include "app/view/mobile/search/mobile_right_drawer.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/widgets/mobile_edge_drawer.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/pinned_view/pinned_view.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/popup/caret_keeping.h"
#include "ui_kit/popup/custom_menu_anchor.h"
#include "ui_kit/popup/custom_menu_layer.h"
#include "ui_kit/popup/dialog_focus.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <set>

namespace tavrio::test::doors {

QWidget *keyTarget()
{
    // An open popup comes before the active window because Qt hands key events to the popup while
    // one is up, even though another window stays active.
    QWidget *window = QApplication::activePopupWidget();
    if (!window)
        window = QApplication::activeWindow();
    if (!window)
        return nullptr;
    // A window in which nothing has focus takes the key itself, so its own key handling still
    // runs.
    return window->focusWidget() ? window->focusWidget() : window;
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = keyTarget();
    if (!target) {
        ADD_FAILURE() << "no window has the keyboard";
        return;
    }
    QTest::keyClick(target, key, modifiers);
}

void type(const QString &keys)
{
    // The target is looked up again for each character, since one keystroke may open a popup or
    // move the focus and the rest must land there. Characters pass through toLatin1, so `keys` has
    // to be Latin-1 text.
    for (const QChar c : keys) {
        QWidget *target = keyTarget();
        if (!target) {
            ADD_FAILURE() << "no window has the keyboard for " << c.toLatin1();
            return;
        }
        QTest::keyClick(target, c.toLatin1());
    }
}

// Names the active window and the focus widget separately for failure messages, as either can be
// missing while the other is set.
std::string keyboardPlace()
{
    QWidget *window = QApplication::activeWindow();
    QWidget *focus = QApplication::focusWidget();
    std::string place = std::string("window ") + (window ? window->metaObject()->className() : "none") + ", widget "
                        + (focus ? focus->metaObject()->className() : "none");
    if (focus) {
        const QAccessibleInterface *read = QAccessible::queryAccessibleInterface(focus);
        const QString name = read ? read->text(QAccessible::Name) : QString();
        place += " \"" + name.toStdString() + "\"";
    }
    return place;
}

// True for the widget itself as well as for its descendants, and false when either is null.
// isAncestorOf stops at window borders, so a separate window parented to `outer` is not held by
// it.
bool holds(const QWidget *outer, const QWidget *inner)
{
    return outer && inner && (outer == inner || outer->isAncestorOf(inner));
}

// The click is sent to the native window at a mapped position, not to the widget, so whatever lies
// on top at that point receives it. A null `at`, which is also the point (0, 0), means the centre
// of the widget.
void click(QWidget *widget, QPoint at, Qt::MouseButton button)
{
    if (!widget) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), button, {},
                      widget->mapTo(window, at.isNull() ? widget->rect().center() : at));
}

namespace {

// The accessibility interface is asked first because it also yields names taken from a button's
// text or a field's label; the accessibleName property alone would miss those.
QString readName(QWidget *widget)
{
    const QAccessibleInterface *read = QAccessible::queryAccessibleInterface(widget);
    return read ? read->text(QAccessible::Name) : widget->accessibleName();
}

// The last visible match wins. findChildren lists a parent before its children, so when a
// container and a control inside it share a name, the inner control is returned.
QWidget *findNamed(const QList<QWidget *> &widgets, const QString &name)
{
    QWidget *found = nullptr;
    for (QWidget *w : widgets)
        if (w->isVisible() && readName(w) == name)
            found = w;
    return found;
}

} // namespace

QWidget *named(QWidget *in, const QString &name, int ms)
{
    QWidget *found = nullptr;
    // What it looks in may go while the events run.
    const QPointer<QWidget> within(in);
    if (!within)
        return nullptr;
    waitUntil([&] { return within && (found = findNamed(within->findChildren<QWidget *>(), name)) != nullptr; }, ms);
    // If the searched widget was destroyed during the wait, its children went with it and `found`
    // would dangle, hence null.
    return within ? found : nullptr;
}

QWidget *namedAnywhere(const QString &name, int ms)
{
    QWidget *found = nullptr;
    waitUntil([&] { return (found = findNamed(QApplication::allWidgets(), name)) != nullptr; }, ms);
    return found;
}

// Scans from the middle of the height down and from a third of the width to the right for a point
// no child covers. In a 300 by 200 widget the first probes are (100, 100), (106, 100) and so on,
// then the row at 104. With no free point it returns a null point, which click reads as the
// centre.
QPoint emptyPoint(QWidget *in)
{
    for (int y = in->height() / 2; y < in->height(); y += 4)
        for (int x = in->width() / 3; x < in->width(); x += 6)
            if (in->childAt(x, y) == nullptr)
                return {x, y};
    return {};
}

QList<QPointer<QWidget>> shownTakers()
{
    QList<QPointer<QWidget>> shown;
    // Only top-level widgets with a parent count, which leaves out an unparented main window;
    // tooltips are skipped because they appear without any door being opened.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowType() != Qt::ToolTip && top->windowType() != Qt::Desktop
            && top->parentWidget())
            shown << top;
    for (QWidget *w : QApplication::allWidgets()) {
        if (!w->isVisible() || w->isWindow())
            continue;
        // A popup can report itself closed while it is still visible; counting it would make a
        // closing popup look like an open one.
        if (auto *popup = qobject_cast<ui_kit::PopupWindowWidget *>(w); popup && popup->isClosed())
            continue;
        // These are the kinds that open inside a window instead of as one of their own. A pinned
        // view counts only with some width, since it can be visible at zero width while showing
        // nothing.
        if (qobject_cast<ui_kit::PopupWindowWidget *>(w) || qobject_cast<ui_kit::CustomMenuLayer *>(w)
            || qobject_cast<DesktopDialogHost *>(w) || qobject_cast<ImageViewer *>(w)
            || qobject_cast<MobileEdgeDrawer *>(w) || qobject_cast<MobileRightDrawer *>(w)
            || qobject_cast<MobileFullScreenHost *>(w) || qobject_cast<PendingFilesPopup *>(w)
            || (qobject_cast<PinnedView *>(w) && w->width() > 0))
            shown << w;
    }
    return shown;
}

QWidget *newTaker(const QList<QPointer<QWidget>> &before, int ms)
{
    QWidget *found = nullptr;
    waitUntil(
        [&] {
        // Reset on every poll so that a widget seen in an earlier round and since gone is not
        // returned. With several new ones the last in the list wins, and as shownTakers lists
        // separate windows first, one inside a window is preferred. Null when the time runs out.
        found = nullptr;
        for (const QPointer<QWidget> &w : shownTakers())
            if (w && !before.contains(w))
                found = w;
        return found != nullptr;
        },
        ms);
    return found;
}

bool isGone(const QPointer<QWidget> &taker)
{
    // A destroyed, hidden or closed taker all count as gone; the popup's own closed state matters
    // because it may be set before the widget is hidden.
    if (!taker || !taker->isVisible())
        return true;
    auto *popup = qobject_cast<ui_kit::PopupWindowWidget *>(taker.data());
    return popup && popup->isClosed();
}

bool isMenu(QWidget *taker)
{
    auto *popup = qobject_cast<ui_kit::PopupWindowWidget *>(taker);
    // A popup window is a menu only when it contains a drop menu; other popup windows are told
    // apart from menus this way.
    return qobject_cast<QMenu *>(taker) || qobject_cast<ui_kit::CustomMenuLayer *>(taker)
           || (popup && popup->findChild<ui_kit::DropMenuWidget *>());
}

bool isTextEntry(const QWidget *widget)
{
    return ui_kit::isTextEntry(widget);
}

namespace {

bool isStop(const QWidget *w, const QWidget *window)
{
    // All bits of TabFocus must be present, so click-only widgets are out. A widget with a focus
    // proxy is skipped because the focus lands on the proxy, which is judged by itself.
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy()
           && w->window() == window;
}

// The stop of `dialog` the focus stands in: the widget itself or the stop that holds it.
QWidget *stopOf(QWidget *focus, const QList<QWidget *> &stops)
{
    // Climbs from the focus to its nearest listed ancestor, so focus on an inner part of a
    // compound control counts as the control. Null focus, or focus outside all stops, gives null.
    for (QWidget *w = focus; w; w = w->parentWidget())
        if (stops.contains(w))
            return w;
    return nullptr;
}

QRect globalRect(QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint()), w->size());
}

// Reading order by cuts: the controls part into rows wherever a clear line
// runs across between them, a row into columns wherever one runs down, and
// so on within each part; what no line parts goes top to bottom, left to right.
QList<QWidget *> xyCut(QList<QWidget *> controls)
{
    if (controls.size() < 2)
        return controls;
    // Neighbours overlapping by up to two pixels still part. With a control ending at row 29, one
    // starting at 28 opens a new row, while one starting at 27 stays in the same.
    constexpr int kSlack = 2;
    // Rows are tried before columns. Take A and B side by side at rows 0 to 29 and C below at 40
    // to 69: the first pass gives {A, B} and {C}, then {A, B} finds no row cut and is split into
    // columns, so the order is A, B, C.
    for (const bool across : {true, false}) {
        auto start = [&](QWidget *w) { return across ? globalRect(w).top() : globalRect(w).left(); };
        auto end = [&](QWidget *w) { return across ? globalRect(w).bottom() : globalRect(w).right(); };
        std::stable_sort(controls.begin(), controls.end(), [&](QWidget *a, QWidget *b) { return start(a) < start(b); });
        QList<QList<QWidget *>> parts{{controls.front()}};
        int reach = end(controls.front());
        for (qsizetype i = 1; i < controls.size(); ++i) {
            if (start(controls[i]) > reach - kSlack)
                parts.push_back({});
            parts.back() << controls[i];
            // The furthest end so far is kept, not the last one. Beside a control spanning rows 0
            // to 99, a control ending at 29 must not let the next one at 40 start a new row.
            reach = std::max(reach, end(controls[i]));
        }
        // Every part is smaller than the list it came from, so the recursion ends.
        if (parts.size() > 1) {
            QList<QWidget *> ordered;
            for (const QList<QWidget *> &part : parts)
                ordered << xyCut(part);
            return ordered;
        }
    }
    std::stable_sort(controls.begin(), controls.end(), [](QWidget *a, QWidget *b) {
        const QRect ra = globalRect(a), rb = globalRect(b);
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    return controls;
}

} // namespace

namespace {

bool holdsStops(QWidget *w, QWidget *window)
{
    for (QWidget *child : w->findChildren<QWidget *>())
        if (isStop(child, window))
            return true;
    return false;
}

// The parts of `parent` as a person reads them, each part read whole before the next.
QList<QWidget *> readWithin(QWidget *parent, QWidget *window)
{
    // Only direct children are gathered, containers included, so that a group is placed as one
    // block and its stops are not mixed with those of its neighbours.
    QList<QWidget *> parts;
    for (QObject *object : parent->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && child->isVisible() && (isStop(child, window) || holdsStops(child, window)))
            parts << child;
    }
    QList<QWidget *> ordered;
    for (QWidget *part : xyCut(parts)) {
        // A control holding controls comes before them; a scrolling area
        // around controls stands for none of them.
        const bool holds = holdsStops(part, window);
        if (isStop(part, window) && !(holds && qobject_cast<QAbstractScrollArea *>(part)))
            ordered << part;
        if (holds)
            ordered << readWithin(part, window);
    }
    return ordered;
}

} // namespace

QList<QWidget *> readingOrder(QWidget *dialog)
{
    // Stops are matched against the window the dialog lives in, so this works both for a dialog
    // that is a window and for one shown inside another window.
    return readWithin(dialog, dialog->window());
}

namespace {

const std::set<QString> &closingNames()
{
    // Compared with the whole accessible name, so a longer label that merely contains one of these
    // words does not match.
    static const std::set<QString> names{QStringLiteral("关闭"),     QStringLiteral("取消"), QStringLiteral("返回"),
                                         QStringLiteral("确定"),     QStringLiteral("完成"), QStringLiteral("知道了"),
                                         QStringLiteral("稍后提醒"), QStringLiteral("好的")};
    return names;
}

QString describe(QWidget *w)
{
    if (!w)
        return QStringLiteral("nothing");
    const QString name = readName(w);
    return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + name + u'"';
}

} // namespace

namespace {

bool isEmptyText(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text().isEmpty();
    if (auto *text = qobject_cast<QTextEdit *>(w))
        return text->document()->isEmpty();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return plain->document()->isEmpty();
    // Any other kind of widget counts as empty, so a text entry of another class is always treated
    // as still to fill.
    return true;
}

} // namespace

QString firstFocusFault(QWidget *dialog)
{
    QWidget *focus = QApplication::focusWidget();
    const QList<QWidget *> order = readingOrder(dialog);
    // The first field still to fill; all filled, the first.
    QWidget *firstField = nullptr;
    QWidget *firstEmpty = nullptr;
    for (QWidget *w : order) {
        if (!isTextEntry(w))
            continue;
        if (!firstField)
            firstField = w;
        if (!firstEmpty && isEmptyText(w))
            firstEmpty = w;
    }
    // With a filled name field followed by an empty mail field, focus on the mail field passes
    // here, and focus on the name field passes in the next test. Once all are filled, only the
    // first field is accepted.
    if (firstField && firstEmpty && stopOf(focus, order) == firstEmpty)
        return {};
    if (firstField)
        return stopOf(focus, order) == firstField
                   ? QString()
                   : QStringLiteral("opens with the keyboard on ") + describe(focus)
                         + QStringLiteral(", not in its first field ") + describe(firstField);
    // Reached only when the dialog has no text field. Then the one fault is a focused button that
    // would close the dialog at the first Enter or Space; having no focus at all is accepted.
    if (focus && holds(dialog, focus) && qobject_cast<QAbstractButton *>(focus)
        && closingNames().count(readName(focus)))
        return QStringLiteral("opens with the keyboard on ") + describe(focus) + QStringLiteral(", which closes it");
    return {};
}

namespace {

// A Tab as a person presses it; a text area keeps its Tab, so there the window moves on.
void tab(bool forward)
{
    QWidget *target = keyTarget();
    if (!target)
        return;
    // The block editor indents on Tab and is left with Control held.
    if (dynamic_cast<editor::EditSurface *>(target)) {
        QTest::keyClick(target, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                        forward ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        return;
    }
    // Both editor classes insert a tab character unless tabChangesFocus is set. Sending the key to
    // the window instead lets Qt move the focus on from the editor.
    const bool keepsTab =
        (qobject_cast<QPlainTextEdit *>(target) && !static_cast<QPlainTextEdit *>(target)->tabChangesFocus())
        || (qobject_cast<QTextEdit *>(target) && !static_cast<QTextEdit *>(target)->tabChangesFocus());
    QTest::keyClick(keepsTab ? target->window() : target, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                    forward ? Qt::NoModifier : Qt::ShiftModifier);
}

} // namespace

QString tabOrderFault(QWidget *dialog)
{
    const QList<QWidget *> order = readingOrder(dialog);
    // With fewer than two stops there is no order to check, and the focus is left untouched.
    if (order.size() < 2)
        return {};
    QPointer<QWidget> start = QApplication::focusWidget();
    QString fault;
    for (const bool forward : {true, false}) {
        QList<QWidget *> walked;
        // Collects one stop more than there are, so a full lap must also come back to where it
        // began. Presses are capped because some land on areas that are no stop: with 3 stops, at
        // most 10 presses to collect 4.
        for (qsizetype i = 0; i < 2 * order.size() + 4 && walked.size() < order.size() + 1; ++i) {
            tab(forward);
            QWidget *focus = QApplication::focusWidget();
            QWidget *stop = stopOf(focus, order);
            // A scrolling area around controls is passed on the way to them.
            if (!stop && holds(dialog, focus))
                continue;
            if (!stop) {
                fault = QStringLiteral("%1 leaves the dialog for %2 after %3")
                            .arg(forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"),
                                 describe(QApplication::focusWidget()),
                                 walked.isEmpty() ? describe(start) : describe(walked.back()));
                break;
            }
            walked << stop;
        }
        if (!fault.isEmpty())
            break;
        // The walk is compared from the first stop it reached, so it does not matter where the
        // focus stood at the start. The backward walk sets out from where the forward one ended.
        const qsizetype at = order.indexOf(walked.front());
        for (qsizetype k = 1; k < walked.size() && fault.isEmpty(); ++k) {
            // The remainder of a negative number is negative in C++, so the size is added before
            // the last modulo. With 3 stops, going back from index 0 gives (0 - 1 + 3) % 3 = 2,
            // the last stop.
            const qsizetype expected = (at + (forward ? k : -k) % order.size() + order.size()) % order.size();
            if (walked[k] != order[expected]) {
                QStringList read, went;
                for (QWidget *w : order)
                    read << describe(w);
                for (QWidget *w : walked)
                    went << describe(w);
                fault = QStringLiteral("%1 goes %2; reading order is %3")
                            .arg(forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"),
                                 went.join(QStringLiteral(" → ")), read.join(QStringLiteral(", ")));
            }
        }
        if (!fault.isEmpty())
            break;
    }
    // Puts the focus back after a fault as well, so later steps start from the same widget; it may
    // have been destroyed while tabbing, hence the guarded pointer.
    if (start)
        start->setFocus(Qt::OtherFocusReason);
    return fault;
}

QStringList unnamedControls(QAccessibleInterface *shown)
{
    static const std::set<QAccessible::Role> controls{
        QAccessible::Button,       QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::ComboBox,
        QAccessible::EditableText, QAccessible::Slider,   QAccessible::SpinBox,     QAccessible::PageTab,
        QAccessible::Link,         QAccessible::MenuItem, QAccessible::ListItem,    QAccessible::TreeItem};
    QStringList unnamed;
    // An invisible element ends the descent, so nothing beneath it is reported either.
    if (!shown || shown->state().invisible)
        return unnamed;
    // A name of blanks only counts as missing. Elements without a QObject of their own, such as
    // items of a view, are shown as "?" and found by their screen position.
    if (controls.count(shown->role()) && shown->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject *object = shown->object();
        unnamed << QString::fromLatin1(object ? object->metaObject()->className() : "?") + QStringLiteral(" at ")
                       + QString::number(shown->rect().x()) + u',' + QString::number(shown->rect().y());
    }
    for (int i = 0; i < shown->childCount(); ++i)
        unnamed << unnamedControls(shown->child(i));
    return unnamed;
}

QStringList unnamedFields(QWidget *shown)
{
    QStringList unnamed;
    if (!shown)
        return unnamed;
    // Checks the fields below `shown`, not `shown` itself, and gives positions relative to the
    // window, unlike unnamedControls, which gives screen positions.
    for (QWidget *w : shown->findChildren<QWidget *>())
        if (w->isVisible() && isTextEntry(w) && readName(w).trimmed().isEmpty())
            unnamed << QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" at ")
                           + QString::number(w->mapTo(w->window(), QPoint()).x()) + u','
                           + QString::number(w->mapTo(w->window(), QPoint()).y());
    return unnamed;
}

void waitWhole(QWidget *widget)
{
    const QPointer<QWidget> guard(widget);
    waitUntil(
        [&] {
        if (!guard)
            return true;
        // Looks for children not hidden themselves that are still not on screen, meaning the
        // widget is only partly shown. Child windows are left out since they are shown separately,
        // and a widget destroyed meanwhile ends the wait.
        for (QWidget *w : guard->findChildren<QWidget *>())
            if (!w->isWindow() && w->isVisibleTo(guard) && !w->isVisible())
                return false;
        return true;
        },
        2000);
}

} // namespace tavrio::test::doors
