/*
 * Presents the terminal screen widget to Qt's accessibility layer as read-only text with a caret.
 * Qt gets the interface from the installed factory, and text, length and caret queries then read
 * the widget afresh, with no copy kept. Offsets thus fit only the text shown at that moment.
 */
#include "app/view/desktop/terminal/emulator/terminal_screen_accessible.h"

#include "app/view/desktop/terminal/emulator/terminal_screen_view.h"

namespace tavrio {

namespace {

QAccessibleInterface *screenFactory(const QString &, QObject *object)
{
    if (auto *screen = qobject_cast<TerminalScreenView *>(object))
        return new TerminalScreenAccessible(screen);
    // Null lets Qt try its other factories for this object.
    return nullptr;
}

} // namespace

TerminalScreenAccessible::TerminalScreenAccessible(TerminalScreenView *screen)
    : QAccessibleWidget(screen, QAccessible::Terminal)
{
}

void TerminalScreenAccessible::installFactory()
{
    // Factories stay installed for the process; one entry serves every screen.
    static const bool installed = [] {
        QAccessible::installFactory(screenFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

TerminalScreenView *TerminalScreenAccessible::screen() const
{
    // The constructor takes only this widget type, so the cast needs no check; the result is null
    // once the widget is gone, which callers test.
    return static_cast<TerminalScreenView *>(widget());
}

QString TerminalScreenAccessible::shown() const
{
    return screen() ? screen()->shownText() : QString();
}

void *TerminalScreenAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast selects the second base's subobject, whose address would be lost through a plain
    // `void *`.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TerminalScreenAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return shown();
    return QAccessibleWidget::text(t);
}

void TerminalScreenAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

int TerminalScreenAccessible::cursorPosition() const
{
    return screen() ? screen()->shownCursorOffset() : 0;
}

QString TerminalScreenAccessible::text(int startOffset, int endOffset) const
{
    const QString all = shown();
    // Clamped before the start, so `qBound` gets a valid range: with 10 characters, (4, -1) yields
    // the last six and (12, 20) yields none.
    if (endOffset < 0 || endOffset > all.size())
        endOffset = int(all.size());
    startOffset = qBound(0, startOffset, endOffset);
    return all.mid(startOffset, endOffset - startOffset);
}

int TerminalScreenAccessible::characterCount() const
{
    return int(shown().size());
}

QRect TerminalScreenAccessible::characterRect(int) const
{
    return {};
}

int TerminalScreenAccessible::offsetAtPoint(const QPoint &) const
{
    // No character is matched to a point.
    return -1;
}

QString TerminalScreenAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

} // namespace tavrio
