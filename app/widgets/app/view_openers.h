#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace tavrio {

// Pages, popups and dialogs of the view layer that the kit's chrome opens: the
// user popup from the app bar's avatar, the tag manager from the drawer, the
// global search from its shortcut, the settings and the dialogs of the menu
// bar, the todo popup of the status bar's timer. The kit names them; the view
// layer fills them in where the router registers its pages, so no kit file
// includes a page.
class ViewOpeners final
{
public:
    enum class View {
        userPopup,
        tagManager,
        globalSearch,
        settings,
        createTask,
        createDocRepository,
        zipImport,
        zipExport,
        noteMarkdownImport,
        docMarkdownImport,
        duvuzirImport,
        userInfo,
        // The item tree of the timed task (the argument is its id) with a
        // stop button, anchored at the status bar's running timer chip.
        timedTaskTree,
        // The status bar's todo popup, anchored at the button inside its
        // timer view (the view's controller lists the tasks).
        todoList,
    };
    static constexpr int kViewCount = int(View::todoList) + 1;
    // Ends when the view does (a dialog closed); callers that do not wait
    // drop the task, which runs on by itself. The argument is the view's own
    // (the settings' section).
    using Opener = std::function<QCoro::Task<void>(QWidget *context, QString argument)>;

    static void set(View view, Opener opener);
    // Without an opener (the chrome shown without the router's pages) this
    // logs and opens nothing.
    static QCoro::Task<void> open(View view, QWidget *context, QString argument = {});
};

} // namespace tavrio
