#include "app/widgets/layout/desktop_page_wrapper.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/container/background_container.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/nav/zolt_drawer_view.h"
#include "app/widgets/pinned_view/pinned_view.h"
#include "app/widgets/pinned_view/pinned_view_controller.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "ui_kit/utils/split_layout/split_layout.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

namespace {

std::optional<double> &panelSize()
{
    static std::optional<double> value;
    return value;
}

std::optional<double> &panelRememberedSize()
{
    static std::optional<double> value;
    return value;
}

// Stands where the AI chat panel goes until that view joins the app.
QWidget *chatPanelPlaceholder()
{
    auto *label = new QLabel(QStringLiteral("AI 助手"));
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(QStringLiteral("aiChatPanel"));
    return label;
}

// The dimmed layer behind the open drawer; a press on it closes the drawer.
class DrawerScrim final : public QWidget
{
public:
    DrawerScrim(std::function<void()> onPress, QWidget *parent) : QWidget(parent), _onPress(std::move(onPress)) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 64)); }
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        _onPress();
    }

private:
    std::function<void()> _onPress;
};

} // namespace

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
    config.primary = chatPanelPlaceholder();
    config.secondary = _body;
    config.initialSize = sharedPanelSize();
    config.defaultSize = 400;
    config.secondaryMinSize = 400;
    config.position = ui_kit::PrimaryPosition::right;
    config.dividerColor = DesktopLayoutTokens::current().splitLayoutDividerColor();
    config.drawerGesture = false;
    config.keepRatio = false;
    config.onChanged = [split = _split] {
        panelSize() = split->size;
        panelRememberedSize() = split->rememberedSize;
    };
    _splitLayout = new ui_kit::SplitLayout(_split, config);
    _splitLayout->initialize();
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

    auto *layer = new DrawerScrim([this] { closeDrawer(); }, this);
    layer->setObjectName(QStringLiteral("drawerLayer"));
    _drawer = new ZoltDrawerView(new ZoltDrawerController(this), layer);
    layer->hide();
}

DesktopPageWrapper::~DesktopPageWrapper() = default;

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
    QWidget *layer = _drawer->parentWidget();
    layer->setGeometry(rect());
    _drawer->setGeometry(0, 0, ZoltDrawerView::kWidth, height());
    layer->show();
    layer->raise();
}

void DesktopPageWrapper::closeDrawer()
{
    _drawer->parentWidget()->hide();
}

bool DesktopPageWrapper::isDrawerOpen() const
{
    return _drawer->parentWidget()->isVisible();
}

void DesktopPageWrapper::placeOverlays()
{
    if (_pinnedView->isVisible()) {
        const QSize wanted = _pinnedView->sizeHint().boundedTo(_bodyArea->size());
        _pinnedView->setGeometry(QRect(QPoint(0, 0), wanted));
        _pinnedView->raise();
    }
    if (isDrawerOpen()) {
        _drawer->parentWidget()->setGeometry(rect());
        _drawer->setGeometry(0, 0, ZoltDrawerView::kWidth, height());
    }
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
