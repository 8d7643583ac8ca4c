#pragma once

#include "app/widgets/nav/breadcrumb_menu_model.h"

#include <QLabel>
#include <QPointer>

#include <functional>

namespace ui_kit {
class DelayScheduler;
}

namespace tavrio {

// The "任务" crumb of the task pages. A click runs the page's action; resting
// on it opens the work areas with their counts, and resting on an area opens
// its recent entries beside it. Both close 300 ms after the pointer leaves.
class BreadcrumbNavigationButton final : public QLabel
{
    Q_OBJECT

public:
    static constexpr int kShowDelayMs = 200;
    static constexpr int kSideDelayMs = 80;
    static constexpr int kHideDelayMs = 300;

    BreadcrumbNavigationButton(QString label, std::function<void()> onTap, QWidget *parent = nullptr);
    ~BreadcrumbNavigationButton() override;

    using Loader = std::function<QCoro::Task<BreadcrumbMenuLists>()>;
    static void setLoaderForTesting(Loader loader);
    static void setSchedulerForTesting(ui_kit::DelayScheduler *scheduler);

    const BreadcrumbMenuLists &lists() const { return _lists; }
    bool isMenuOpen() const { return _primary; }
    QWidget *primaryPanel() const { return _primary; }
    QWidget *sidePanel() const { return _side; }
    QString activeArea() const { return _activeArea; }

    // The pointer's comings and goings, also called by the panels.
    void pointerEnteredCrumb();
    void pointerLeftCrumb();
    void setPrimaryHovered(bool hovered);
    void setSubHovered(bool hovered);
    void hoverArea(const QString &area, QWidget *item);
    void openArea(const QString &area);
    void selectEntry(const QString &area, const QString &id);
    void closeMenu();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCoro::Task<void> load();
    void openMenu();
    void showSide(const QString &area, QWidget *item);
    void hoverChanged();
    void startHide();
    void cancelTimer();
    ui_kit::DelayScheduler &scheduler() const;

    std::function<void()> _onTap;
    BreadcrumbMenuLists _lists;
    QPointer<QWidget> _primary;
    QPointer<QWidget> _side;
    QPointer<QWidget> _bridge;
    QString _activeArea;
    bool _primaryHovered = false;
    bool _subHovered = false;
    int _timer = 0;
    int _sideTimer = 0;
};

} // namespace tavrio
