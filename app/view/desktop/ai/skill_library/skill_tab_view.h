#pragma once

#include <QWidget>

class QStackedWidget;

namespace tavrio {

class EmployeeEmptyState;
class ProgressRing;
class SkillDetailContent;
class SkillTabController;

// The right side of the skill tab: a spinner while the library is read, the
// selected skill's details, or the hint to pick one. Starts the controller,
// which its page keeps.
class SkillTabView final : public QWidget
{
    Q_OBJECT

public:
    explicit SkillTabView(SkillTabController *controller, QWidget *parent = nullptr);

    SkillTabController *controller() const { return _controller; }
    SkillDetailContent *content() const { return _content; }
    EmployeeEmptyState *emptyState() const { return _empty; }
    bool showsSpinner() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _rebuild();

    SkillTabController *_controller;
    QStackedWidget *_stack = nullptr;
    EmployeeEmptyState *_empty = nullptr;
    SkillDetailContent *_content = nullptr;
    bool _started = false;
};

} // namespace tavrio
