/*
 * Shows the controller's state as a tab bar above one content widget. User input on the bar goes
 * to the controller, whose changed() signal runs _sync(), and that brings the bar into line and
 * swaps the content if the active tab's id differs from the one shown. The _syncing flag keeps the
 * bar's own signals from going back to the controller during that update. A theme change takes the
 * same path with the shown id made invalid, so the content is rebuilt. Hovering affects only which
 * close buttons are visible.
 */
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/file_content_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/file_content_view.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_detail_view.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_list_view.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_detail_view.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_list_view.h"
#include "app/view/desktop/ai/employee/team_style/desktop_ai_team_style.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"

#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// A tab's Material glyph as an icon in the tab's text colour.
QIcon glyphIcon(const QString &glyph, const QColor &colour, int px, qreal dpr)
{
    // The pixmap has device pixels but is drawn in logical ones: 14 px at a ratio of 2 gives a 28
    // by 28 pixmap, while the glyph is still laid out in a 14 by 14 square.
    QPixmap pixmap(QSize(px, px) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(materialIconFont(px));
    p.setPen(colour);
    p.drawText(QRect(0, 0, px, px), Qt::AlignCenter, materialGlyph(glyph));
    return QIcon(pixmap);
}

// Stands in when no tab is active. The soft square behind the icon is painted by this widget at
// the label's geometry, so it follows the label when the layout moves it.
class PanelEmptyState final : public QWidget
{
public:
    explicit PanelEmptyState(QWidget *parent) : QWidget(parent)
    {
        const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
        setAccessibleName(DetailPanelView::kEmpty);
        auto *column = new QVBoxLayout(this);
        // This stretch and the equal one at the end keep the group centred vertically.
        column->addStretch(1);
        auto *icon = new QLabel(materialGlyph(QStringLiteral("article_outlined")), this);
        icon->setObjectName(QStringLiteral("detailEmptyIcon"));
        icon->setFont(materialIconFont(40));
        icon->setAlignment(Qt::AlignCenter);
        icon->setFixedSize(72, 72);
        QPalette iconPalette = icon->palette();
        iconPalette.setColor(QPalette::WindowText, t.primaryStrongColor());
        icon->setPalette(iconPalette);
        _icon = icon;
        column->addWidget(icon, 0, Qt::AlignHCenter);
        column->addSpacing(16);
        TextStyle titleStyle = DesktopAiTeamStyle::detailTitleStyle(t);
        titleStyle.font.setWeight(QFont::DemiBold);
        auto *title = new QLabel(DetailPanelView::kEmpty, this);
        title->setFont(titleStyle.font);
        title->setAlignment(Qt::AlignCenter);
        QPalette titlePalette = title->palette();
        titlePalette.setColor(QPalette::WindowText, titleStyle.color);
        title->setPalette(titlePalette);
        column->addWidget(title);
        column->addSpacing(8);
        auto *hint = new QLabel(this);
        hint->setObjectName(QStringLiteral("detailEmptyHint"));
        hint->setTextFormat(Qt::RichText);
        hint->setText(QStringLiteral("<div style=\"line-height:150%;\">")
                      + DetailPanelView::kEmptyHint.join(QStringLiteral("<br>")) + QStringLiteral("</div>"));
        // The label's text holds markup, so the accessible name is given the bare lines.
        hint->setAccessibleName(DetailPanelView::kEmptyHint.join(QLatin1Char('\n')));
        hint->setFont(t.font(12));
        hint->setAlignment(Qt::AlignCenter);
        QPalette hintPalette = hint->palette();
        hintPalette.setColor(QPalette::WindowText, t.mutedColor());
        hint->setPalette(hintPalette);
        column->addWidget(hint);
        column->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(t.line(), 1));
        p.setBrush(t.primarySoft());
        // Half a pixel is taken off each side so that the 1 px outline falls on whole pixels and
        // stays inside the label: a 72 px square is stroked along a 71 px path.
        p.drawRoundedRect(QRectF(_icon->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    QWidget *_icon = nullptr;
};

} // namespace

DetailPanelView::DetailPanelView(DetailPanelController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller), _tabs(new QTabBar(this)), _body(new QVBoxLayout(this))
{
    setAccessibleName(kName);
    // The left pixel column stays free for the line that paintEvent() draws; without the margin
    // the children would cover it.
    _body->setContentsMargins(1, 0, 0, 0);
    _body->setSpacing(0);
    _tabs->setAccessibleName(QStringLiteral("详情标签"));
    _tabs->setTabsClosable(true);
    _tabs->setExpanding(false);
    _tabs->setDocumentMode(true);
    // Each title is cut at kTitleMaxWidth on its own; the bar scrolls instead of squeezing them.
    _tabs->setElideMode(Qt::ElideNone);
    _tabs->setUsesScrollButtons(true);
    // Reached by Tab; a click leaves the keys in the message beside the panel.
    _tabs->setFocusPolicy(Qt::TabFocus);
    // Without tracking, moves would arrive only while a button is held, and eventFilter() could
    // not follow the hover.
    _tabs->setMouseTracking(true);
    _tabs->installEventFilter(this);
    _body->addWidget(_tabs);
    // The signal also fires when _sync() adds, removes or selects tabs. Passing those on would
    // call switchTab() in the middle of an update, which would emit changed() and enter _sync()
    // again.
    connect(_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!_syncing)
            _controller->switchTab(index);
    });
    // The bar does not remove the tab itself. The controller drops it from its list, and _sync()
    // then shortens the bar.
    connect(_tabs, &QTabBar::tabCloseRequested, this, [this](int index) { _controller->closeTab(index); });
    connect(_controller, &DetailPanelController::changed, this, &DetailPanelView::_sync);
    followTheme(this, [this] {
        // The marker equals neither the empty id nor an id made by the DetailTab factories, so
        // _sync() cannot take its early return.
        _shownTabId = QStringLiteral("\x01"); // rebuild in the new colours
        _sync();
    });
    _sync();
}

void DetailPanelView::_sync()
{
    _syncing = true;
    const QList<DetailTab> &tabs = _controller->tabs;
    // The bar is matched by position, not by identity. If the first of three tabs closes, the last
    // bar tab is removed and the loop below rewrites the other two with the titles, ids and icons
    // that moved up.
    while (_tabs->count() > tabs.size())
        _tabs->removeTab(_tabs->count() - 1);
    for (int i = 0; i < tabs.size(); ++i) {
        if (i >= _tabs->count())
            _tabs->addTab(QString());
        const QString title = tabs[i].title();
        _tabs->setTabText(i, _tabs->fontMetrics().elidedText(title, Qt::ElideRight, kTitleMaxWidth));
        // The tooltip and the accessible name carry the full title, since the visible text may be
        // cut.
        _tabs->setTabToolTip(i, title);
        _tabs->setAccessibleTabName(i, title);
        _tabs->setTabData(i, tabs[i].id());
        const bool active = i == _controller->activeIndex;
        const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
        _tabs->setTabIcon(
            i, glyphIcon(tabs[i].icon(), active ? t.primaryStrongColor() : t.mutedColor(), 14, devicePixelRatioF()));
        if (auto *close = qobject_cast<QAbstractButton *>(_tabs->tabButton(i, QTabBar::RightSide)))
            close->setAccessibleName(QStringLiteral("关闭 ") + tabs[i].title());
    }
    _tabs->setCurrentIndex(_controller->activeIndex);
    _tabs->setIconSize(QSize(14, 14));
    _tabs->setVisible(!tabs.isEmpty());
    _syncing = false;
    // This comes after the current index is set, because the active tab's button is chosen by it.
    // New bar tabs start with their button showing.
    _syncCloseButtons();

    const DetailTab *active = _controller->activeTab();
    const QString activeId = active ? active->id() : QString();
    // An update of the tab already shown keeps its widget, and with it state such as the scroll
    // position. The test of _content lets the first build go ahead when no tab is open and both
    // ids are empty.
    if (_content && activeId == _shownTabId)
        return;
    _shownTabId = activeId;
    if (_content) {
        _body->removeWidget(_content);
        // The view is deleted at once, while a closed tab's controller goes through deleteLater(),
        // so the view goes before the controller it was built on.
        delete _content;
    }
    _content = _buildContent();
    _body->addWidget(_content, 1);
}

void DetailPanelView::setHoveredTab(int index)
{
    // Mouse moves arrive in quick succession, and most stay on one tab, so the buttons are touched
    // only when the tab changes.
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
        // tabAt() gives -1 beside the tabs, which clears the hover just as leaving the bar does.
        if (event->type() == QEvent::MouseMove)
            setHoveredTab(_tabs->tabAt(static_cast<QMouseEvent *>(event)->position().toPoint()));
        else if (event->type() == QEvent::Leave)
            setHoveredTab(-1);
    }
    return QWidget::eventFilter(watched, event);
}

// Each getter returns null unless the active tab has its type, so at most one branch applies.
// Asking also creates the controller on first use, which is then reused when the view is rebuilt.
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
        auto *view = new FileContentView(c, this);
        // Runs after the view has been constructed on the controller, and again at each rebuild,
        // so it can be called more than once on the same controller.
        c->onInit();
        return view;
    }
    return new PanelEmptyState(this);
}

void DetailPanelView::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.fillRect(rect(), t.neutralSurfaceColor());
    // Drawn after the background, which would otherwise cover it.
    p.fillRect(QRect(0, 0, 1, height()), DesktopAiTeamStyle::line(t));
}

} // namespace tavrio
