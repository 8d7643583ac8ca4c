/*
 * Keeps no tab list of its own: reads and changes go to the tab service, and the view is refreshed
 * afterwards. The coroutines may resume after the controller is gone, so they test a QPointer
 * before using it again. Closing has two sides: closeTab and closeEach take tabs out of the
 * service, while closeTabWithContext just calls onCloseTab. runMenuChoice joins the two for the
 * values that menuEntries offers.
 */
#include "app/view/desktop/note/note_tab_controller.h"

#include "app/service/note/note_tab_service_impl.h"

#include <QFontMetricsF>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tavrio {

NoteTabController::NoteTabController(QObject *parent) : ui_kit::MvcController(parent) {}

NoteTabController::~NoteTabController() = default;

NoteTabServiceImpl &NoteTabController::tabService() const
{
    return NoteTabService();
}

QList<NoteTab> NoteTabController::tabs() const
{
    return tabService().tabs();
}

std::optional<QString> NoteTabController::activeNoteId() const
{
    return tabService().activeTab();
}

bool NoteTabController::containsNote(const QString &noteId) const
{
    return tabService().contains(noteId);
}

void NoteTabController::onInit()
{
    if (_initialised)
        return;
    _initialised = true;
    // The service reads the configuration store at once, so the list is
    // there when this returns; the page relies on that.
    auto init = tabService().init();
    Q_UNUSED(init);
}

// Takes over the flag, so a later onInit on the new controller does not run the service's init
// again.
void NoteTabController::onReplace(NoteTabController &old)
{
    _initialised = old._initialised;
}

// noteId is taken by value, since a reference could dangle across the co_await.
QCoro::Task<void> NoteTabController::switchTab(QString noteId)
{
    QPointer<NoteTabController> self(this);
    co_await tabService().switchTab(noteId);
    if (!self)
        co_return;
    // Runs after the service has switched, so the callback finds the new tab active. It may also
    // destroy this controller, hence the second test below.
    if (onSwitchTab)
        onSwitchTab(noteId);
    if (!self)
        co_return;
    updateView();
    scrollToActiveTab();
}

// Leaves out onSwitchTab, so a caller that has already gone to the note does not set off a second
// move.
QCoro::Task<void> NoteTabController::switchTabWithoutCallback(QString noteId)
{
    QPointer<NoteTabController> self(this);
    co_await tabService().switchTab(noteId);
    if (!self)
        co_return;
    updateView();
    scrollToActiveTab();
}

QCoro::Task<void> NoteTabController::closeTab(QString noteId)
{
    QPointer<NoteTabController> self(this);
    co_await tabService().closeTab(noteId);
    if (self)
        updateView();
}

// Does not touch the service; with no handler set, nothing happens.
void NoteTabController::closeTabWithContext(QWidget *context, const QString &noteId)
{
    if (onCloseTab)
        onCloseTab(context, noteId);
}

void NoteTabController::closeTabsWithContext(QWidget *context, const QStringList &noteIds)
{
    for (const QString &id : noteIds)
        closeTabWithContext(context, id);
}

// Closes in the order given and refreshes once at the end. The loop uses the service and not this,
// so the remaining tabs are closed even if the controller goes meanwhile.
QCoro::Task<QStringList> NoteTabController::closeEach(QStringList ids)
{
    QPointer<NoteTabController> self(this);
    auto &service = tabService();
    for (const QString &id : ids)
        co_await service.closeTab(id);
    if (self)
        updateView();
    co_return ids;
}

// Of A B C D, index 2 closes A and B. The ids are collected before the first close, since closing
// shifts the indexes.
QCoro::Task<QStringList> NoteTabController::closeLeftTabs(int index)
{
    const QList<NoteTab> list = tabs();
    QStringList ids;
    for (int i = 0; i < std::min(index, int(list.size())); ++i)
        ids << list[i].noteId;
    if (ids.isEmpty())
        co_return ids;
    co_return co_await closeEach(ids);
}

// Of A B C D, index 1 closes C and D; the last index closes nothing.
QCoro::Task<QStringList> NoteTabController::closeRightTabs(int index)
{
    const QList<NoteTab> list = tabs();
    QStringList ids;
    for (int i = std::max(index + 1, 0); i < list.size(); ++i)
        ids << list[i].noteId;
    if (ids.isEmpty())
        co_return ids;
    co_return co_await closeEach(ids);
}

// Of A B C D, index 2 closes B, A, then D, and C stays.
QCoro::Task<QStringList> NoteTabController::closeOtherTabs(int index)
{
    const QList<NoteTab> list = tabs();
    QStringList ids;
    if (list.size() < 2)
        co_return ids;
    // Nearest left first, so the kept tab is the last one standing when the
    // active tab goes and the service activates the last remaining one.
    for (int i = std::min(index, int(list.size())) - 1; i >= 0; --i)
        ids << list[i].noteId;
    for (int i = std::max(index + 1, 0); i < list.size(); ++i)
        ids << list[i].noteId;
    co_return co_await closeEach(ids);
}

QCoro::Task<void> NoteTabController::reorderTabs(int oldIndex, int newIndex)
{
    QPointer<NoteTabController> self(this);
    co_await tabService().reorderTabs(oldIndex, newIndex);
    if (self)
        updateView();
}

void NoteTabController::markNoteAsDeleted(const QString &noteId)
{
    if (tabService().markDeleted(noteId))
        updateView();
}

void NoteTabController::scrollToActiveTab()
{
    Q_EMIT scrollToActiveRequested();
}

// Kept in the service, so a later controller on the same service can read it back.
void NoteTabController::rememberScrollOffset(double offset)
{
    tabService().savedScrollOffset = offset;
}

std::optional<double> NoteTabController::rememberedScrollOffset() const
{
    return tabService().savedScrollOffset;
}

// The first of three tabs gets close, right and others; a lone tab gets just close. The second
// string of each pair is what runMenuChoice compares.
QList<std::pair<QString, QString>> NoteTabController::menuEntries(int index, int count)
{
    QList<std::pair<QString, QString>> entries{{kCloseCurrent, QStringLiteral("close")}};
    if (index > 0)
        entries.append({kCloseLeft, QStringLiteral("close_left")});
    if (index < count - 1)
        entries.append({kCloseRight, QStringLiteral("close_right")});
    if (count > 1)
        entries.append({kCloseOthers, QStringLiteral("close_others")});
    return entries;
}

// A plain close is left to the onCloseTab handler. The group choices close the tabs in the service
// first and then call the handler for each closed id.
QCoro::Task<void> NoteTabController::runMenuChoice(QWidget *context, QString value, int index)
{
    QPointer<QWidget> guard(context);
    QPointer<NoteTabController> self(this);
    const QList<NoteTab> list = tabs();
    if (value == QLatin1String("close")) {
        if (index >= 0 && index < list.size())
            closeTabWithContext(context, list[index].noteId);
        co_return;
    }
    QStringList closed;
    if (value == QLatin1String("close_left"))
        closed = co_await closeLeftTabs(index);
    else if (value == QLatin1String("close_right"))
        closed = co_await closeRightTabs(index);
    else if (value == QLatin1String("close_others"))
        closed = co_await closeOtherTabs(index);
    // The widget may go while the tabs close. An unknown value leaves closed empty and ends here
    // too.
    if (self && guard && !closed.isEmpty())
        closeTabsWithContext(guard, closed);
}

int NoteTabController::tabWidth(const QString &title, const QFont &font)
{
    const double text = QFontMetricsF(font).horizontalAdvance(title);
    // Rounded up so that no fraction of the title is lost: 50.2 becomes 51 before kTabChrome is
    // added.
    return std::clamp(int(std::ceil(text)) + kTabChrome, kMinTabWidth, kMaxTabWidth);
}

} // namespace tavrio
