#pragma once

#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QStringList>

class QHBoxLayout;

namespace tavrio {

class AppBarTimerView;
class BreadcrumbTrailView;
class ChromeIconButton;
class DesktopMenuBar;

struct SyncStatusLook
{
    QString glyph;
    QColor colour;
    bool selected = false;
    bool spinning = false;
    QString tooltip;
};
SyncStatusLook syncStatusLook(SyncStatus status);

// The 30-pixel bar under every desktop page: menu and breadcrumbs on the
// left; task timer, terminal list and the sync state on the right.
class GlobalStatusBar final : public ui_kit::MvcView<GlobalStatusBarController>
{
    Q_OBJECT

public:
    static constexpr int kHeight = 30;

    GlobalStatusBar(GlobalStatusBarController *controller, QStringList breadcrumbTrail, QWidget *parent = nullptr);

    BreadcrumbTrailView *breadcrumbs() const { return _trail; }
    ChromeIconButton *syncButton() const { return _sync; }
    ChromeIconButton *terminalButton() const { return _terminal; }
    DesktopMenuBar *menuBar() const { return _menu; }
    AppBarTimerView *timerView() const { return _timer; }

    static inline const QString kTerminalTip = QStringLiteral("终端列表");
    static inline const QString kFailureReasonPrefix = QStringLiteral("失败原因：");
    static inline const QString kReadingPrefix = QStringLiteral("正在读取：");
    static inline const QString kSendingPrefix = QStringLiteral("正在发送：");
    // "正在读取：设备 aaaaaaaa 的 msg.lock", "… 等 3 项" when more are on their way.
    static QString waitLine(const StorageWaits::Wait &wait);

protected:
    void build() override;
    void rebuild() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateSyncButton();

    QStringList _breadcrumbTrail;
    BreadcrumbTrailView *_trail = nullptr;
    DesktopMenuBar *_menu = nullptr;
    AppBarTimerView *_timer = nullptr;
    ChromeIconButton *_terminal = nullptr;
    ChromeIconButton *_sync = nullptr;
    QWidget *_spinner = nullptr;
};

} // namespace tavrio
