#pragma once

#include "app/view/desktop/doc/doc_menu_toggle.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <QWidget>

namespace tavrio {

class DesktopIconButton;
class DesktopPressable;
class TaskIssueEditorView;
class TaskNodeIssueController;

// One issue: a line with the chevron, the question and its "more" menu; an
// expanded issue shows its answer editor in a framed box below the line.
class TaskIssueRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLineHeight = 40;
    static constexpr int kEditorHeight = 200;

    TaskIssueRow(TaskNodeIssueController *controller, const cloud_client::ZoltTaskNodeIssue &issue,
                 QWidget *parent = nullptr);

    const cloud_client::ZoltTaskNodeIssue &issue() const { return _issue; }
    DesktopPressable *line() const { return _line; }
    DesktopIconButton *moreButton() const { return _more; }
    TaskIssueEditorView *editorView() const { return _editorView; }
    void runAction(const QString &value);

private:
    void showMenu();

    TaskNodeIssueController *_controller;
    cloud_client::ZoltTaskNodeIssue _issue;
    DesktopPressable *_line;
    DesktopIconButton *_more;
    TaskIssueEditorView *_editorView = nullptr;
    DocMenuToggle _menu;
};

} // namespace tavrio
