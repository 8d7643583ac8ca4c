#pragma once

class QWidget;

namespace tavrio {

// A test-only drive of the real app, for the exit tests and the exit bench;
// off unless TAVRIO_EXIT_DRILL names a way to end:
//   "close"  the window's close button,
//   "quit"   the menu's quit entry,
//   "signal" nothing: the test sends SIGTERM or SIGINT itself.
// Once the window and the current space are up it creates
// TAVRIO_EXIT_DRILL_NOTES notes (default 1) through 文件 › 新建笔记, clicked in
// the menu, types TAVRIO_EXIT_DRILL_TEXT into each as key events, prints
// "[ExitDrill] ready" on stdout and then ends the app the way named. With
// TAVRIO_EXIT_DRILL_STUCK set it also leaves a pending work that never ends.
// With TAVRIO_EXIT_DRILL_ALL_KINDS set it first creates, each named by the
// text, a task (文件 › 新建任务), a document repository (文件 › 新建文档仓库)
// with a page of text written into it through the document service, and an AI
// employee (the "AI 团队" tab's "+"), clicking and typing as a user does.
class ExitDrill final
{
public:
    static void startIfAsked(QWidget *window);
};

} // namespace tavrio
