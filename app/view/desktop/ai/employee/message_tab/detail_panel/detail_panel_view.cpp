#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/file_content_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_detail_view.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_list_view.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_detail_view.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_list_view.h"
#include "app/view/desktop/ai/employee/team_style/desktop_ai_team_style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrio {

DetailPanelView::DetailPanelView(DetailPanelController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller), _tabs(new QTabBar(this)), _body(new QVBoxLayout(this))
{
    setAccessibleName(kName);
    _body->setContentsMargins(1, 0, 0, 0);
    _body->setSpacing(0);
    _tabs->setAccessibleName(QStringLiteral("详情标签"));
    _tabs->setTabsClosable(true);
    _tabs->setExpanding(false);
    _tabs->setDocumentMode(true);
    // Each title is cut at kTitleMaxWidth on its own; the bar scrolls instead of squeezing them.
    _tabs->setElideMode(Qt::ElideNone);
    _tabs->setUsesScrollButtons(true);
    _tabs->setFocusPolicy(Qt::StrongFocus);
    _tabs->setMouseTracking(true);
    _tabs->installEventFilter(this);
    _body->addWidget(_tabs);
    connect(_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!_syncing)
            _controller->switchTab(index);
    });
    connect(_tabs, &QTabBar::tabCloseRequested, this, [this](int index) { _controller->closeTab(index); });
    connect(_controller, &DetailPanelController::changed, this, &DetailPanelView::_sync);
    followTheme(this, [this] {
        _shownTabId = QStringLiteral("\x01"); // rebuild in the new colours
        _sync();
    });
    _sync();
}

void DetailPanelView::_sync()
{
    _syncing = true;
    const QList<DetailTab> &tabs = _controller->tabs;
    while (_tabs->count() > tabs.size())
        _tabs->removeTab(_tabs->count() - 1);
    for (int i = 0; i < tabs.size(); ++i) {
        if (i >= _tabs->count())
            _tabs->addTab(QString());
        const QString title = tabs[i].title();
        _tabs->setTabText(i, _tabs->fontMetrics().elidedText(title, Qt::ElideRight, kTitleMaxWidth));
        _tabs->setTabToolTip(i, title);
        _tabs->setAccessibleTabName(i, title);
        _tabs->setTabData(i, tabs[i].id());
        if (auto *close = qobject_cast<QAbstractButton *>(_tabs->tabButton(i, QTabBar::RightSide)))
            close->setAccessibleName(QStringLiteral("关闭 ") + tabs[i].title());
    }
    _tabs->setCurrentIndex(_controller->activeIndex);
    _tabs->setVisible(!tabs.isEmpty());
    _syncing = false;
    _syncCloseButtons();

    const DetailTab *active = _controller->activeTab();
    const QString activeId = active ? active->id() : QString();
    if (_content && activeId == _shownTabId)
        return;
    _shownTabId = activeId;
    if (_content) {
        _body->removeWidget(_content);
        delete _content;
    }
    _content = _buildContent();
    _body->addWidget(_content, 1);
}

void DetailPanelView::setHoveredTab(int index)
{
    if (index == _hoveredTab)
        return;
    _hoveredTab = index;
    _syncCloseButtons();
}

void DetailPanelView::_syncCloseButtons()
{
    for (int i = 0; i < _tabs->count(); ++i) {
        if (QWidget *close = _tabs->tabButton(i, QTabBar::RightSide))
            close->setVisible(i == _tabs->currentIndex() || i == _hoveredTab);
    }
}

bool DetailPanelView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _tabs) {
        if (event->type() == QEvent::MouseMove)
            setHoveredTab(_tabs->tabAt(static_cast<QMouseEvent *>(event)->position().toPoint()));
        else if (event->type() == QEvent::Leave)
            setHoveredTab(-1);
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *DetailPanelView::_buildContent()
{
    if (TodoListController *c = _controller->activeTodoListController())
        return new TodoListView(c, this);
    if (TodoDetailController *c = _controller->activeTodoDetailController())
        return new TodoDetailView(c, this);
    if (SpecListController *c = _controller->activeSpecListController())
        return new SpecListView(c, this);
    if (SpecDetailController *c = _controller->activeSpecDetailController())
        return new SpecDetailView(c, this);
    if (FileContentController *c = _controller->activeFileContentController()) {
        c->onInit();
        return detail_view::emptyState(QStringLiteral("article"), c->errorMessage.value_or(QString()), this);
    }
    return detail_view::emptyState(QStringLiteral("dashboard"), kEmpty, this);
}

void DetailPanelView::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.fillRect(rect(), t.neutralSurfaceColor());
    p.fillRect(QRect(0, 0, 1, height()), DesktopAiTeamStyle::line(t));
}

} // namespace tavrio
