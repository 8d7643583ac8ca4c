/*
 * Lays the chat page out as a column with either an empty state and its create button, or a top
 * bar over the current session's view. rebuild() chooses between them from what the controller
 * reports and can run repeatedly: it keeps the parts that still match and replaces the rest. The
 * page controller serves as keeper of the session controllers, so deleting a session view on a
 * switch does not lose its controller. Buttons only call the controller; the resulting session
 * shows at a later rebuild().
 */
#include "app/view/desktop/ai/chat/desktop_ai_chat_view.h"

#include "app/route/page_registry.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/chat/chat_session_selector.h"
#include "app/view/desktop/ai/chat/chat_session_view.h"
#include "app/widgets/app/placeholder_page.h"
#include "app/widgets/desktop/desktop_empty_state.h"
#include "app/widgets/desktop/desktop_icon_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrio {

// This body runs before the base destructor deletes the child widgets, so all session views are
// shut down before the first of them goes.
DesktopAIChatView::~DesktopAIChatView()
{
    // A session view's controller, disposed as its view goes, notifies the chat
    // context; the other session views of this page must not rebuild meanwhile.
    for (ChatSessionView *view : findChildren<ChatSessionView *>())
        view->shutDown();
}

DesktopAIChatView::DesktopAIChatView(DesktopAIChatController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("aiChatPanel"));
    initialize();
}

void DesktopAIChatView::registerPage()
{
    PageRegistry::registerPage(QStringLiteral("DesktopAIChatView"),
                               [](const RouteState &state, const RouteInputs &, const RouteEntry &entry) -> QWidget * {
                                   auto *holder = new QWidget;
                                   auto *layout = new QVBoxLayout(holder);
                                   layout->setContentsMargins(0, 0, 0, 0);
                                   // Each opening of the route gets its own page and controller.
                                   // Made without arguments, the controller uses the shared chat
                                   // service.
                                   auto *page = new DesktopAIChatView(new DesktopAIChatController);
                                   layout->addWidget(
                                       PlaceholderPage::framed(page, state.path, entry.frameTitle, holder));
                                   return holder;
                               });
}

void DesktopAIChatView::build()
{
    // Set before the first rebuild(), which returns at once while there is no column.
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    rebuild();
}

QWidget *DesktopAIChatView::buildTopBar()
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("aiChatTopBar"));
    bar->setStyleSheet(
        QStringLiteral("#aiChatTopBar { background: %1; border-bottom: 1px solid %2; }")
            .arg(tokens.neutralSurfaceColor().name(QColor::HexArgb), tokens.line().name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    // Set here as a side effect: rebuildContent() refreshes the selector through this member, so
    // it is valid exactly as long as the bar is.
    _selector = new ChatSessionSelector(controller(), bar);
    row->addWidget(_selector);
    auto *create = new DesktopIconButton(QStringLiteral("add"), 18, tokens.iconButtonStyle(true),
                                         QStringLiteral("新建对话"), bar);
    create->setObjectName(QStringLiteral("newChat"));
    create->setAccessibleName(QStringLiteral("新建对话"));
    // A guarded copy for the click handlers, which do nothing once the controller is gone.
    QPointer<DesktopAIChatController> c(controller());
    connect(create, &QAbstractButton::clicked, this, [c] {
        // The coroutine is started and not awaited; the controller updates its view itself when
        // the session exists.
        if (c)
            c->createNewSession();
    });
    row->addWidget(create);
    row->addStretch(1);
    auto *settings = new DesktopIconButton(QStringLiteral("settings"), 18, tokens.iconButtonStyle(),
                                           QStringLiteral("AI设置"), bar);
    settings->setObjectName(QStringLiteral("aiSettings"));
    settings->setAccessibleName(QStringLiteral("AI设置"));
    connect(settings, &QAbstractButton::clicked, this, [c] {
        if (c)
            c->openSettings();
    });
    row->addWidget(settings);
    return bar;
}

// Shown without a top bar, so its button is the page's only way to start a session here. It makes
// the same call as the bar's add button.
QWidget *DesktopAIChatView::buildEmptyState()
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    auto *button = new QPushButton(QStringLiteral("＋ 新建对话"));
    button->setObjectName(QStringLiteral("emptyNewChat"));
    button->setAccessibleName(QStringLiteral("新建对话"));
    button->setFont(tokens.font(14, QFont::Bold));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                                         " padding: 8px 18px; }")
                              .arg(tokens.primaryColor().name(), tokens.onPrimaryColor().name()));
    QPointer<DesktopAIChatController> c(controller());
    connect(button, &QPushButton::clicked, this, [c] {
        if (c)
            c->createNewSession();
    });
    DesktopEmptyState::Options options;
    options.icon = QStringLiteral("chat");
    options.title = QStringLiteral("点击新建对话开始");
    options.subtitle = QStringLiteral("创建一个会话后即可选择模型并发送消息");
    options.action = button;
    return new DesktopEmptyState(options, DesktopEmptyStateStyle::fromTokens(tokens), this);
}

void DesktopAIChatView::rebuild()
{
    if (!_column)
        return;
    // Mounting a session view notifies the chat context, which lands here again.
    if (_rebuilding) {
        // Queued rather than dropped, since the nested call may announce a state the running pass
        // has already read past. With this page as context, the call is discarded if the page is
        // deleted first.
        QMetaObject::invokeMethod(
            this, [this] { rebuild(); }, Qt::QueuedConnection);
        return;
    }
    _rebuilding = true;
    rebuildContent();
    _rebuilding = false;
}

void DesktopAIChatView::rebuildContent()
{
    DesktopAIChatController *c = controller();
    const auto current = c->currentSession();
    // Null when there is no current session or the chat service is gone; both lead to the empty
    // state.
    ChatSessionController *sessionController = current ? c->getCurrentSessionController() : nullptr;
    if (!sessionController) {
        if (_sessionView)
            delete _sessionView;
        // The selector is a child of the bar and is deleted with it, so both pointers are cleared
        // together.
        if (_topBar) {
            delete _topBar;
            _topBar = nullptr;
            _selector = nullptr;
        }
        // An empty state already on the page is kept, so repeated rebuilds do not add a second
        // one.
        if (!_empty) {
            _empty = buildEmptyState();
            _column->addWidget(_empty, 1);
        }
        return;
    }
    if (_empty)
        delete _empty;
    if (!_topBar) {
        _topBar = buildTopBar();
        // Inserted at the top by index, so the bar stands above the session view whatever the
        // column holds.
        _column->insertWidget(0, _topBar);
    }
    // Done even when the session view stays, because the title may have changed within the same
    // session.
    _selector->refresh();
    // The same controller means the same session, so its view stays with its editor and scroll
    // position. A new title in session A ends here; a switch from A to B goes on and replaces the
    // view.
    if (_sessionView && _sessionView->controller() == sessionController)
        return;
    // A new session mounts a new view; the old one hands its controller back.
    if (_sessionView)
        delete _sessionView;
    // The session view hands this callback to the model selector of the session controller, which
    // outlives the view, so the page controller is held through a guarded pointer.
    QPointer<DesktopAIChatController> page(c);
    _sessionView = new ChatSessionView(
        sessionController, c,
        [page](const AIProviderConfig &config) {
        if (page)
            page->onModelConfigChanged(config);
        },
        this);
    // The stretch gives the session view all the height the top bar leaves.
    _column->addWidget(_sessionView, 1);
    // The selector follows the session object, so a generated title shows at once.
    connect(sessionController, &ui_kit::MvcController::changed, _selector, &ChatSessionSelector::refresh);
}

} // namespace tavrio
