#pragma once

#include "app/view/desktop/task/detail/links/task_node_link_controller.h"
#include "ui_kit/utils/link_opener.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class DesktopIconButton;
class TaskNodeLinkController;
class TaskNodeLinkRow;

// The "资料" tab: the add row (title, address, "+") above the item's links.
// Links come from other devices too, so they open through the link opener:
// web and mail addresses at once, any other scheme only after a question.
class TaskNodeLinkView final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskNodeLinkView(TaskNodeLinkController *controller, QWidget *parent = nullptr);
    ~TaskNodeLinkView() override;

    TaskNodeLinkController *controller() const { return _controller; }
    QLineEdit *titleField() const { return _title; }
    QLineEdit *addressField() const { return _address; }
    DesktopIconButton *addButton() const { return _add; }
    QList<TaskNodeLinkRow *> rows() const;
    ui_kit::LinkOpener &linkOpener() { return _opener; }
    void rebuild();

protected:
    // The tab's neutral surface, whoever places the pane.
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleRebuild();
    void syncInputs();

    QPointer<TaskNodeLinkController> _controller;
    ui_kit::LinkOpener _opener;
    QLineEdit *_title;
    QLineEdit *_address;
    DesktopIconButton *_add;
    QScrollArea *_scroll;
    QVBoxLayout *_list;
    QList<TaskNodeLinkRow *> _rows;
    bool _rebuildPending = false;
};

} // namespace tavrio
