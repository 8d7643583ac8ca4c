#include "app/view/desktop/terminal/full_screen/terminal_full_screen_view.h"

#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/search/open_global_search.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/view/desktop/terminal/emulator/terminal_emulator.h"
#include "app/view/desktop/terminal/emulator/terminal_screen_view.h"
#include "app/view/desktop/terminal/emulator/terminal_view_controller.h"
#include "app/view/desktop/terminal/terminal_controller.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/breadcrumb_navigation_button.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/status_bar/breadcrumb_trail.h"
#include "app/widgets/status_bar/global_status_bar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// The black ground behind the terminal, the colour of the palette's black.
class BlackArea final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgba(TerminalEmulator::kAnsi[0]));
    }
};

} // namespace

TerminalFullScreenView::TerminalFullScreenView(TerminalFullScreenController *controller, QWidget *parent)
    : ui_kit::MvcView<TerminalFullScreenController>(controller, {}, parent)
{
    initialize();
}

QStringList TerminalFullScreenView::trail() const
{
    return {kTaskCrumb, kTerminalsCrumb, controller()->currentCrumb()};
}

void TerminalFullScreenView::build()
{
    const auto &tokens = DesktopLayoutTokens::current();
    const std::pair<QString, QString> actions[] = {{QStringLiteral("search"), kSearchTip},
                                                   {QStringLiteral("settings"), kSettingsTip},
                                                   {QStringLiteral("fullscreen_exit"), kExitTip}};
    // The desktop title bar draws a page's crumbs only on the account routes: the
    // status bar carries them, with the same actions.
    ZoltAppBar::Options bar;
    for (const auto &[glyph, tip] : actions) {
        auto *button = new ChromeIconButton(glyph, 18, tokens.titlebarIconButtonStyle());
        button->setToolTip(tip);
        button->setAccessibleLabel(tip);
        _actions << button;
        bar.actions.push_back(button);
    }
    connect(_actions[0], &QAbstractButton::clicked, this, [this] { openGlobalSearch(this); });
    connect(_actions[1], &QAbstractButton::clicked, this, [this] { SettingsView::show(this); });
    connect(_actions[2], &QAbstractButton::clicked, this, [this] { controller()->exitFullScreen(); });

    _body = new BlackArea;
    _body->setFocusPolicy(Qt::StrongFocus);
    _body->installEventFilter(this);
    auto *bodyLayout = new QVBoxLayout(_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    DesktopPageWrapper::Options frame;
    frame.appBar = new ZoltAppBar(bar);
    frame.body = _body;
    frame.breadcrumbTrail = trail();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *wrapper = new DesktopPageWrapper(frame, this);
    layout->addWidget(wrapper);
    if (GlobalStatusBar *status = wrapper->statusBar()) {
        _trail = status->breadcrumbs();
        // Only its hover menu: a press on it does nothing.
        _taskCrumb = new BreadcrumbNavigationButton(kTaskCrumb, {});
        _trail->setLeadingCrumb(_taskCrumb);
        _trail->setItemAction(1, [](QObject *context) { NavigationHelper::navigateToTerminalList(context); });
        _trail->setLastItemMovesWindow(true);
    }
    buildBody();
}

void TerminalFullScreenView::buildBody()
{
    if (_bodyContent) {
        _bodyContent->hide();
        _bodyContent->deleteLater();
    }
    _bodyContent = nullptr;
    _screen = nullptr;
    _placeholder = nullptr;
    const auto &tokens = DesktopLayoutTokens::current();
    TerminalController *terminal = controller()->terminalController();
    auto *layout = static_cast<QVBoxLayout *>(_body->layout());
    if (!terminal->isConnected) {
        auto *box = new QWidget(_body);
        auto *column = new QVBoxLayout(box);
        column->addStretch();
        auto *icon = new QLabel(QStringLiteral("terminal"), box);
        QFont icons(ChromeIconButton::kIconFamily);
        icons.setPixelSize(64);
        icon->setFont(icons);
        icon->setAlignment(Qt::AlignCenter);
        _placeholder = new QLabel(kNotStarted, box);
        _placeholder->setAlignment(Qt::AlignCenter);
        _placeholder->setFont(tokens.font(14));
        for (QLabel *label : {icon, _placeholder}) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, QColor::fromRgba(TerminalEmulator::kAnsi[8]));
            label->setPalette(palette);
            column->addWidget(label);
        }
        column->addStretch();
        _bodyContent = box;
        _body->setFocus();
    } else if (!terminal->terminal || !terminal->viewController) {
        auto *bar = new QProgressBar(_body);
        bar->setRange(0, 0);
        bar->setMaximumWidth(160);
        _bodyContent = bar;
        layout->addWidget(bar, 0, Qt::AlignCenter);
        _body->setFocus();
        return;
    } else {
        _screen = new TerminalScreenView(terminal->terminal.get(), terminal->viewController.get(), _body);
        _screen->setPaintsBackground(false);
        _screen->installEventFilter(this);
        QPointer<TerminalFullScreenController> c(controller());
        connect(_screen, &TerminalScreenView::rightPressed, this, [c, terminal] {
            if (!c)
                return;
            if (terminal->viewController && terminal->viewController->hasSelection())
                c->copySelection();
            else
                c->paste();
        });
        _bodyContent = _screen;
        _screen->setFocus();
    }
    layout->addWidget(_bodyContent);
}

void TerminalFullScreenView::rebuild()
{
    if (_trail)
        _trail->setTrail(trail());
    buildBody();
}

QString TerminalFullScreenView::currentCrumb() const
{
    return _trail && !_trail->trail().isEmpty() ? _trail->trail().constLast() : QString();
}

bool TerminalFullScreenView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == _body || watched == _screen)
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        controller()->exitFullScreen();
        return true;
    }
    return ui_kit::MvcView<TerminalFullScreenController>::eventFilter(watched, event);
}

} // namespace tavrio
