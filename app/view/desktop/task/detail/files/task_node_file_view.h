#pragma once

#include "app/view/desktop/task/detail/files/task_node_file_controller.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QScrollArea;

namespace tavrio {

class DesktopSegmentedNav;
class FileGrid;
class FileItemWidget;
class TaskNodeFileController;
class TaskNodeFileDialogs;
class UploadFileButton;

// The "文件" tab: the upload button and the "当前"/"全部" switch above the
// grid of file tiles.
class TaskNodeFileView final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskNodeFileView(TaskNodeFileController *controller, QWidget *parent = nullptr);
    ~TaskNodeFileView() override;

    TaskNodeFileController *controller() const { return _controller; }
    UploadFileButton *uploadButton() const { return _upload; }
    DesktopSegmentedNav *tabBar() const { return _tabs; }
    QList<FileItemWidget *> tiles() const;
    void rebuild();

protected:
    // The tab's neutral surface, whoever places the pane.
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleRebuild();

    QPointer<TaskNodeFileController> _controller;
    std::unique_ptr<TaskNodeFileDialogs> _dialogs;
    UploadFileButton *_upload;
    DesktopSegmentedNav *_tabs;
    QScrollArea *_scroll;
    FileGrid *_grid;
    bool _rebuildPending = false;
};

} // namespace tavrio
