#pragma once

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/nav/breadcrumb_menu_model.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>

class QLabel;

namespace ui_kit {
class DelayScheduler;
}

namespace tavrio {

// The "任务" crumb of the task pages: a button that Tab reaches and Enter or
// Space presses, as a click does, to run the page's action. Resting the
// pointer on it opens the work areas with their counts, and resting on an
// area opens its recent entries beside it; both live in the window's popup
// overlay and close 300 ms after the pointer leaves them.
class BreadcrumbNavigationButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kShowDelayMs = 200;
    static constexpr int kSideDelayMs = 80;
    static constexpr int kHideDelayMs = 300;
    static constexpr int kPrimaryWidth = 140;
    // Room on either side of the text for the focus ring.
    static constexpr int kTextMargin = 3;

    // Without `onTap` a press does nothing but the menu still opens on hover.
    BreadcrumbNavigationButton(QString label, std::function<void()> onTap, QWidget *parent = nullptr);
    ~BreadcrumbNavigationButton() override;

    // The crumb's text style; a style without a colour paints in the muted colour of the moment.
    void setTextStyle(const TextStyle &style);

    using Loader = std::function<QCoro::Task<BreadcrumbMenuLists>()>;
    static void setLoaderForTesting(Loader loader);
    static void setSchedulerForTesting(ui_kit::DelayScheduler *scheduler);

    const BreadcrumbMenuLists &lists() const { return _lists; }
    bool isMenuOpen() const { return _layer; }
    // The full-window layer holding the crumb cover, the panels and the bridge.
    QWidget *menuLayer() const { return _layer; }
    QWidget *crumbCover() const { return _cover; }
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QCoro::Task<void> load();
    void openMenu();
    void showSide(const QString &area, QWidget *item);
    void updateHitRegion();
    void hoverChanged();
    void startHide();
    void cancelTimer();
    ui_kit::DelayScheduler &scheduler() const;

    std::function<void()> _onTap;
    TextStyle _style;
    BreadcrumbMenuLists _lists;
    QPointer<QWidget> _layer;
    QPointer<QWidget> _cover;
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
