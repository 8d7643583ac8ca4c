#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrio {

class ProjectSelectorController;

// The composer's project picker: the bound project's title or "选择项目";
// activating it opens the project picker.
class ProjectSelectorView final : public QWidget
{
public:
    explicit ProjectSelectorView(ProjectSelectorController *controller, QWidget *parent = nullptr);

    // Replaces the project picker dialog when set.
    std::function<void()> onOpenPicker;
    void openPicker();
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();

    QPointer<ProjectSelectorController> _controller;
    QWidget *_spinner = nullptr;
};

} // namespace tavrio
