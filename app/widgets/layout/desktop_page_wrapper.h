#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include <QAbstractAnimation>

class QVariantAnimation;

namespace ui_kit {
class SplitLayout;
class SplitLayoutController;
} // namespace ui_kit

namespace tavrio {

class GlobalStatusBar;
class LazyChatPanel;
class GlobalStatusBarController;
class PinnedView;
class PinnedViewController;
class ZoltAppBar;
class ZoltDrawerView;

// The frame around every desktop page: title bar, the body beside the
// collapsible AI chat panel with the pinned view over it, and the status bar.
// On the account routes only the title bar and the body remain.
class DesktopPageWrapper final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        ZoltAppBar *appBar = nullptr;
        QWidget *body = nullptr;
        GlobalStatusBarController *statusBarController = nullptr;
        QStringList breadcrumbTrail;
    };

    explicit DesktopPageWrapper(Options options, QWidget *parent = nullptr);
    ~DesktopPageWrapper() override;

    // The nearest frame around `context` (the context itself included).
    static DesktopPageWrapper *of(const QWidget *context);

    bool isAuthPage() const { return _auth; }
    bool isPinnedViewShown() const;
    void showPinnedView(std::function<QWidget *(QWidget *)> builder);
    void hidePinnedView();

    // The drawer slides in and out over kDrawerSlideMs; entries wait as long
    // before they act, so the closing slide is seen.
    static constexpr int kDrawerSlideMs = 200;
    void openDrawer();
    void closeDrawer();
    // Open or opening; a closing drawer counts as closed.
    bool isDrawerOpen() const { return _drawerOpen; }
    // 0 hidden, 1 fully in; the layer is shown while above 0.
    double drawerPosition() const { return _drawerPosition; }
    QVariantAnimation *drawerAnimation() const { return _drawerSlide; }

    ZoltAppBar *appBar() const { return _appBar; }
    QWidget *body() const { return _body; }
    GlobalStatusBarController *statusBarController() const { return _controller; }
    GlobalStatusBar *statusBar() const { return _statusBar; }
    PinnedViewController *pinnedViewController() const { return _pinned; }
    PinnedView *pinnedView() const { return _pinnedView; }
    ZoltDrawerView *drawer() const { return _drawer; }
    ui_kit::SplitLayoutController *splitLayoutController() const { return _split; }
    ui_kit::SplitLayout *splitLayout() const { return _splitLayout; }

    // The AI chat pane on the right: open while the split gives it a width.
    bool isChatPanelOpen() const;
    // Opens the closed pane at its remembered width, or closes the open one.
    void toggleChatPanel();
    // The installed chat page's pane (null when none is installed).
    LazyChatPanel *chatPanel() const { return _chatPanel; }

    // The AI chat panel's width, shared by every frame for the run.
    static double sharedPanelSize();
    static double sharedPanelRememberedSize();
    static void resetForTesting();
    // What the chat pane on the right holds; the AI chat page installs itself.
    static void setChatPanelFactory(std::function<QWidget *()> factory);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeOverlays();
    void placeDrawer();
    void slideTowards(QAbstractAnimation::Direction direction);

    ZoltAppBar *_appBar;
    QWidget *_body;
    bool _auth = false;
    GlobalStatusBarController *_controller = nullptr;
    GlobalStatusBar *_statusBar = nullptr;
    PinnedViewController *_pinned;
    PinnedView *_pinnedView = nullptr;
    ui_kit::SplitLayoutController *_split;
    ui_kit::SplitLayout *_splitLayout = nullptr;
    LazyChatPanel *_chatPanel = nullptr;
    QWidget *_bodyArea = nullptr;
    ZoltDrawerView *_drawer = nullptr;
    QVariantAnimation *_drawerSlide = nullptr;
    bool _drawerOpen = false;
    double _drawerProgress = 0;
    double _drawerPosition = 0;
};

} // namespace tavrio
