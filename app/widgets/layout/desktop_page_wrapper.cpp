#include "app/widgets/layout/desktop_page_wrapper.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/container/background_container.h"
#include "app/widgets/layout/lazy_chat_panel.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/nav/zolt_drawer_view.h"
#include "app/widgets/pinned_view/pinned_view.h"
#include "app/widgets/pinned_view/pinned_view_controller.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "ui_kit/utils/split_layout/split_divider.h"
#include "ui_kit/utils/split_layout/split_layout.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include "base/app_context.h"
#include "base/reset_registry.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <optional>

namespace tavrio {

namespace {

std::optional<double> &panelSize()
{
    static std::optional<double> value;
    [[maybe_unused]] static const bool registered = base::registerViewReset(&DesktopPageWrapper::resetForTesting);
    return value;
}

std::optional<double> &panelRememberedSize()
{
    static std::optional<double> value;
    return value;
}

std::function<QWidget *()> &chatPanelFactory()
{
    static std::function<QWidget *()> factory;
    return factory;
}

// Stands where the AI chat panel goes when no chat page is installed.
QWidget *chatPanelPlaceholder()
{
    auto *label = new QLabel(QStringLiteral("AI 助手"));
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(QStringLiteral("aiChatPanel"));
    return label;
}

// A drag that starts at the frame's left edge and moves right pulls the drawer
// out, as a page scaffold's drawer opens: the one way to it on a page whose
// sidebar toggle serves its own sidebar. A press without such a drag passes
// through to what lies under the edge.
class DrawerEdgeDrag final : public QObject
{
public:
    static constexpr int kEdge = 12;
    static constexpr int kPull = 24;

    DrawerEdgeDrag(QWidget *frame, std::function<void()> open) : QObject(frame), _frame(frame), _open(std::move(open))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint at = _frame->mapFromGlobal(mouse->globalPosition().toPoint());
            _start.reset();
            if (mouse->button() == Qt::LeftButton && _frame->isVisible() && _frame->rect().contains(at)
                && at.x() < kEdge)
                _start = at;
            return false;
        }
        case QEvent::MouseMove: {
            if (!_start)
                return false;
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint moved = _frame->mapFromGlobal(mouse->globalPosition().toPoint()) - *_start;
            if (!(mouse->buttons() & Qt::LeftButton)) {
                _start.reset();
                return false;
            }
            if (moved.x() >= kPull && std::abs(moved.y()) < moved.x()) {
                _start.reset();
                _open();
                return true;
            }
            return false;
        }
        case QEvent::MouseButtonRelease: _start.reset(); return false;
        default: return false;
        }
    }

private:
    QWidget *_frame;
    std::function<void()> _open;
    std::optional<QPoint> _start;
};

// The divider's open handle is the chat pane's button; this makes it one for
// the keyboard too: Tab reaches it, Enter or Space opens the closed pane and
// closes the open one. Focus shows as the handle's hover mark.
class ChatPaneHandleKeys final : public QObject
{
public:
    ChatPaneHandleKeys(ui_kit::SplitLayout *layout, std::function<void()> toggle)
        : QObject(layout->divider()), _toggle(std::move(toggle))
    {
        QWidget *handle = layout->divider();
        handle->setObjectName(QStringLiteral("aiChatPaneHandle"));
        handle->setAccessibleName(QStringLiteral("AI 助手"));
        handle->setFocusPolicy(Qt::TabFocus);
        handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *handle = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
                return false;
            _toggle();
            return true;
        }
        case QEvent::FocusIn: {
            QEnterEvent enter{QPointF(), QPointF(), QPointF()};
            QCoreApplication::sendEvent(handle, &enter);
            return false;
        }
        case QEvent::FocusOut: {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(handle, &leave);
            return false;
        }
        default: return false;
        }
    }

private:
    std::function<void()> _toggle;
};

// The dimmed layer behind the drawer, fading with its slide; a press on it
// closes the drawer.
class DrawerScrim final : public QWidget
{
public:
    DrawerScrim(std::function<void()> onPress, QWidget *parent) : QWidget(parent), _onPress(std::move(onPress)) {}
    void setStrength(double t)
    {
        _strength = t;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), DesktopLayoutTokens::shadowColor(64 / 255.0 * _strength));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        _onPress();
    }

private:
    std::function<void()> _onPress;
    double _strength = 0;
};

} // namespace

void DesktopPageWrapper::setChatPanelFactory(std::function<QWidget *()> factory)
{
    chatPanelFactory() = std::move(factory);
}

double DesktopPageWrapper::sharedPanelSize()
{
    return panelSize().value_or(0);
}

double DesktopPageWrapper::sharedPanelRememberedSize()
{
    return panelRememberedSize().value_or(0);
}

void DesktopPageWrapper::resetForTesting()
{
    panelSize().reset();
    panelRememberedSize().reset();
}

DesktopPageWrapper::DesktopPageWrapper(Options options, QWidget *parent)
    : QWidget(parent), _appBar(options.appBar), _body(options.body ? options.body : new QWidget),
      _pinned(new PinnedViewController(this)), _split(new ui_kit::SplitLayoutController(this))
{
    _auth = _appBar && _appBar->isAuthPage();
    _split->size = sharedPanelSize();
    _split->rememberedSize = sharedPanelRememberedSize();
    // Known before the first layout, so a pane opened early gets its width.
    _split->defaultSize = 400;
    _controller = options.statusBarController ? options.statusBarController : new GlobalStatusBarController(this);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (_appBar)
        column->addWidget(_appBar);

    _bodyArea = new QWidget;
    auto *bodyLayout = new QVBoxLayout(_bodyArea);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    ui_kit::SplitLayoutConfig config;
    if (chatPanelFactory()) {
        _chatPanel = new LazyChatPanel(chatPanelFactory());
        config.primary = _chatPanel;
    } else {
        config.primary = chatPanelPlaceholder();
    }
    config.secondary = _body;
    config.initialSize = sharedPanelSize();
    config.defaultSize = _split->defaultSize;
    config.secondaryMinSize = 400;
    config.position = ui_kit::PrimaryPosition::right;
    config.dividerColor = DesktopLayoutTokens::current().splitLayoutDividerColor();
    config.drawerGesture = false;
    config.keepRatio = false;
    config.onChanged = [this] {
        panelSize() = _split->size;
        panelRememberedSize() = _split->rememberedSize;
        if (_chatPanel)
            _chatPanel->setOpen(isChatPanelOpen());
    };
    _splitLayout = new ui_kit::SplitLayout(_split, config);
    _splitLayout->initialize();
    new ChatPaneHandleKeys(_splitLayout, [this] { toggleChatPanel(); });
    // A frame made while the shared width is open opens its pane at once; the
    // split reports only later changes.
    if (_chatPanel)
        _chatPanel->setOpen(isChatPanelOpen());
    bodyLayout->addWidget(_splitLayout);
    column->addWidget(_bodyArea, 1);

    _pinnedView = new PinnedView(_pinned, _bodyArea);
    connect(_pinned, &ui_kit::MvcController::changed, this, [this] {
        placeOverlays();
        if (_appBar)
            _appBar->refreshBackButton();
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (_auth) {
        outer->addWidget(content);
    } else {
        _statusBar = new GlobalStatusBar(_controller, options.breadcrumbTrail);
        column->addWidget(_statusBar);
        outer->addWidget(new BackgroundContainer(content));
    }

    new DrawerEdgeDrag(this, [this] { openDrawer(); });
    auto *layer = new DrawerScrim([this] { closeDrawer(); }, this);
    layer->setObjectName(QStringLiteral("drawerLayer"));
    _drawer = new ZoltDrawerView(new ZoltDrawerController(this), layer);
    layer->hide();
    _drawerSlide = new QVariantAnimation(this);
    // The animation runs linearly so a reversed slide resumes from the time
    // that matches where the drawer stands; the easing applies to the position.
    _drawerSlide->setStartValue(0.0);
    _drawerSlide->setEndValue(1.0);
    _drawerSlide->setDuration(kDrawerSlideMs);
    connect(_drawerSlide, &QVariantAnimation::valueChanged, this, [this, layer](const QVariant &value) {
        _drawerProgress = value.toDouble();
        _drawerPosition = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(_drawerProgress);
        layer->setStrength(_drawerPosition);
        placeDrawer();
    });
    connect(_drawerSlide, &QAbstractAnimation::finished, this, [this, layer] {
        if (!_drawerOpen)
            layer->hide();
    });
}

DesktopPageWrapper::~DesktopPageWrapper() = default;

bool DesktopPageWrapper::isChatPanelOpen() const
{
    // A closed pane keeps its width, placed past the right edge.
    return _split->size > 0;
}

void DesktopPageWrapper::toggleChatPanel()
{
    if (isChatPanelOpen())
        _split->closePrimary();
    else
        _split->openPrimary();
}

DesktopPageWrapper *DesktopPageWrapper::of(const QWidget *context)
{
    for (auto *w = const_cast<QWidget *>(context); w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<DesktopPageWrapper *>(w))
            return frame;
    }
    return nullptr;
}

bool DesktopPageWrapper::isPinnedViewShown() const
{
    return _pinned->isShown();
}

void DesktopPageWrapper::showPinnedView(std::function<QWidget *(QWidget *)> builder)
{
    _pinned->show(std::move(builder));
}

void DesktopPageWrapper::hidePinnedView()
{
    _pinned->hide();
}

void DesktopPageWrapper::openDrawer()
{
    if (_drawerOpen)
        return;
    _drawerOpen = true;
    QWidget *layer = _drawer->parentWidget();
    placeDrawer();
    layer->show();
    layer->raise();
    // A drawer caught while closing turns back from where it is.
    slideTowards(QAbstractAnimation::Forward);
}

void DesktopPageWrapper::closeDrawer()
{
    if (!_drawerOpen)
        return;
    _drawerOpen = false;
    slideTowards(QAbstractAnimation::Backward);
}

void DesktopPageWrapper::slideTowards(QAbstractAnimation::Direction direction)
{
    _drawerSlide->setDirection(direction);
    if (_drawerSlide->state() == QAbstractAnimation::Running)
        return;
    _drawerSlide->start();
    _drawerSlide->setCurrentTime(qRound(_drawerProgress * kDrawerSlideMs));
}

void DesktopPageWrapper::placeDrawer()
{
    QWidget *layer = _drawer->parentWidget();
    layer->setGeometry(rect());
    const int hidden = ZoltDrawerView::kWidth;
    _drawer->setGeometry(-qRound(hidden * (1 - _drawerPosition)), 0, ZoltDrawerView::kWidth, height());
}

void DesktopPageWrapper::placeOverlays()
{
    if (_pinnedView->isVisible()) {
        const QSize wanted = _pinnedView->sizeHint().boundedTo(_bodyArea->size());
        _pinnedView->setGeometry(QRect(QPoint(0, 0), wanted));
        _pinnedView->raise();
    }
    if (_drawer->parentWidget()->isVisible())
        placeDrawer();
}

void DesktopPageWrapper::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void DesktopPageWrapper::paintEvent(QPaintEvent *)
{
    if (_auth)
        QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
}

} // namespace tavrio
