#pragma once

#include <QWidget>

class QStackedWidget;

namespace tavrio {

class EmployeeEmptyState;
class ProgressRing;
class ProjectDetailContent;
class ProjectTabController;

// The right side of the project tab: a spinner while the first list loads,
// the selected project's details, or the hint to pick one. Starts the
// controller, which its page keeps.
class ProjectTabView final : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectTabView(ProjectTabController *controller, QWidget *parent = nullptr);

    ProjectTabController *controller() const { return _controller; }
    ProjectDetailContent *content() const { return _content; }
    EmployeeEmptyState *emptyState() const { return _empty; }
    bool showsSpinner() const;

private:
    void _rebuild();

    ProjectTabController *_controller;
    QStackedWidget *_stack = nullptr;
    ProgressRing *_spinner = nullptr;
    EmployeeEmptyState *_empty = nullptr;
    ProjectDetailContent *_content = nullptr;
};

} // namespace tavrio
