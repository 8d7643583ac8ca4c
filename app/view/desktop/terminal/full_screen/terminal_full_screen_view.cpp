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

#include <QHBoxLayout>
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

QLabel *crumbText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(DesktopLayoutTokens::current().font(13, QFont::Medium));
    return label;
}

} // namespace

TerminalFullScreenView::TerminalFullScreenView(TerminalFullScreenController *controller, QWidget *parent)
    : ui_kit::MvcView<TerminalFullScreenController>(controller, {}, parent)
{
    initialize();
}

void TerminalFullScreenView::build()
{
    const auto &tokens = DesktopLayoutTokens::current();
    // Held by the page until the title bar takes it, which it does only on the
    // account routes; elsewhere it stays hidden instead of being left unowned.
    auto *breadcrumb = new QWidget(this);
    auto *row = new QHBoxLayout(breadcrumb);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The crumb here only offers its hover menu: a press on it does nothing.
    _taskCrumb = new BreadcrumbNavigationButton(QStringLiteral("任务"), {}, breadcrumb);
    row->addWidget(_taskCrumb);
    row->addWidget(crumbText(QStringLiteral(" / "), breadcrumb));
    auto *terminals = crumbText(QStringLiteral("终端"), breadcrumb);
    terminals->setCursor(Qt::PointingHandCursor);
    terminals->setObjectName(QStringLiteral("terminalListCrumb"));
    terminals->installEventFilter(this);
    row->addWidget(terminals);
    row->addWidget(crumbText(QStringLiteral(" / "), breadcrumb));
    _crumb = crumbText(controller()->currentCrumb(), breadcrumb);
    row->addWidget(_crumb);

    const std::pair<QString, QString> actions[] = {{QStringLiteral("search"), kSearchTip},
                                                   {QStringLiteral("settings"), kSettingsTip},
                                                   {QStringLiteral("fullscreen_exit"), kExitTip}};
    ZoltAppBar::Options bar;
    bar.breadcrumb = breadcrumb;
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
    frame.breadcrumbTrail = QStringList{QStringLiteral("终端")};
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesktopPageWrapper(frame, this));
    if (breadcrumb->parentWidget() == this)
        breadcrumb->hide();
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
    _crumb->setText(controller()->currentCrumb());
    buildBody();
}

bool TerminalFullScreenView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == _body || watched == _screen)
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        controller()->exitFullScreen();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("terminalListCrumb"))
        NavigationHelper::navigateToTerminalList(this);
    return ui_kit::MvcView<TerminalFullScreenController>::eventFilter(watched, event);
}

} // namespace tavrio
