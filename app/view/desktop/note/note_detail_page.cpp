#include "app/view/desktop/note/note_detail_page.h"

#include "app/route/page_registry.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/note/note_tab_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_controller.h"
#include "app/view/desktop/note/note_left_panel_state.h"
#include "app/view/desktop/note/note_sidebar_controller.h"
#include "app/view/desktop/note/note_sidebar_view.h"
#include "app/view/desktop/note/note_tab_controller.h"
#include "app/view/desktop/note/note_tab_view.h"
#include "app/view/desktop/search/global_search_view.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/status_bar/breadcrumb_trail.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "ui_kit/utils/split_layout/split_layout.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// A surface painted in one token colour, for the stage and the main column.
class Surface final : public QWidget
{
public:
    Surface(std::function<QColor()> colour, QWidget *parent = nullptr) : QWidget(parent), _colour(std::move(colour))
    {
        followTheme(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), _colour()); }

private:
    std::function<QColor()> _colour;
};

void colour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

} // namespace

NoteDetailPage::NoteDetailPage(QString noteId, QWidget *parent)
    : QWidget(parent), _controller(new NoteDetailController(std::move(noteId), this))
{
    setAccessibleName(QStringLiteral("笔记"));
    // Tab reaches the page, a click does not: a press on a button that takes
    // no focus (the note's 保存数据, say) would otherwise hand the page the
    // keyboard and the next keys typed would miss the note.
    setFocusPolicy(Qt::TabFocus);
    const auto &t = DesktopLayoutTokens::current();
    NoteLeftPanelState &panel = _controller->leftPanelState();

    _split = new ui_kit::SplitLayoutController(this);
    _split->size = panel.size;
    _split->rememberedSize = panel.rememberedSize;
    _split->defaultSize = NoteLeftPanelState::kDefaultSize;
    _split->isClosed = panel.size <= 0;

    _sidebar = new NoteSidebarView(&_controller->noteListSidebarController());
    ui_kit::SplitLayoutConfig config;
    config.primary = _sidebar;
    config.secondary = buildMainContent();
    config.initialSize = panel.size;
    config.defaultSize = NoteLeftPanelState::kDefaultSize;
    config.secondaryMinSize = 400;
    config.dividerColor = t.splitLayoutDividerColor();
    config.drawerGesture = false;
    config.keepRatio = false;
    config.onChanged = [this] { updateSplitPosition(); };
    _splitLayout = new ui_kit::SplitLayout(_split, config);

    ZoltAppBar::Options bar;
    bar.path = _controller->noteId.isEmpty() ? QStringLiteral("/note")
                                             : QStringLiteral("/note/detail/") + _controller->noteId;
    bar.onSidebarToggle = [this] { toggleNoteListSidebar(); };
    bar.isSidebarExpanded = _split->size > 0;
    bar.sidebarTooltip = _split->size > 0 ? kCollapseTip : kExpandTip;
    auto *search = new DesktopIconButton(QStringLiteral("search"), 18, t.titlebarIconButtonStyle(),
                                         QStringLiteral("全局搜索"));
    // The desktop's global search, as Ctrl+H opens it.
    connect(search, &QAbstractButton::clicked, this, [this] { GlobalSearchView::show(this); });
    auto *settings = new DesktopIconButton(QStringLiteral("settings"), 18, t.titlebarIconButtonStyle(),
                                           QStringLiteral("设置"));
    connect(settings, &QAbstractButton::clicked, this, [this] { NavigationHelper::navigateToSettings(this); });
    bar.actions = {search, ZoltAppBar::spacer(8), settings};
    _appBar = new ZoltAppBar(bar);

    DesktopPageWrapper::Options frame;
    frame.appBar = _appBar;
    frame.body = _splitLayout;
    _controller->tabController().onInit();
    frame.breadcrumbTrail = breadcrumbTrail();
    _frame = new DesktopPageWrapper(frame, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);

    _controller->setStage(_stage);
    connect(_controller, &NoteDetailController::stageChanged, this, &NoteDetailPage::refreshStage);
    connect(_controller, &ui_kit::MvcController::changed, this, &NoteDetailPage::refreshStage);
    connect(&_controller->tabController(), &ui_kit::MvcController::changed, this, &NoteDetailPage::refreshStage);
    _controller->onInit(this);
    _sidebar->setVisible(_split->size > 0);
    refreshStage();
}

NoteDetailPage::~NoteDetailPage()
{
    // The views go before the controllers they draw.
    delete _frame;
}

QWidget *NoteDetailPage::buildMainContent()
{
    auto *main = new Surface([] { return DesktopLayoutTokens::current().neutralBackgroundColor(); });
    auto *column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _tabs = new NoteTabView(&_controller->tabController(), main);
    column->addWidget(_tabs);
    auto *stageBack = new Surface([] { return DesktopLayoutTokens::current().neutralSurfaceColor(); }, main);
    auto *stageLayout = new QVBoxLayout(stageBack);
    stageLayout->setContentsMargins(0, 0, 0, 0);
    _stage = new QStackedWidget(stageBack);
    stageLayout->addWidget(_stage);
    column->addWidget(stageBack, 1);
    _deleted = buildPlaceholder(QStringLiteral("error_outline"), 64, kDeletedTitle, kDeletedHint, true);
    _noOpen = buildPlaceholder(QStringLiteral("edit_note"), 48, kChooseTitle, kChooseHint, false);
    _loading = new QLabel(QStringLiteral("加载中..."));
    static_cast<QLabel *>(_loading)->setAlignment(Qt::AlignCenter);
    _stage->addWidget(_deleted);
    _stage->addWidget(_noOpen);
    _stage->addWidget(_loading);
    return main;
}

QWidget *NoteDetailPage::buildPlaceholder(const QString &icon, int iconSize, const QString &title, const QString &hint,
                                          bool error)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->addStretch(1);
    auto *glyph = new QLabel(icon, box);
    QFont font(desktop_kit::kIconFamily);
    font.setPixelSize(iconSize);
    glyph->setFont(font);
    glyph->setAlignment(Qt::AlignCenter);
    column->addWidget(glyph);
    column->addSpacing(error ? 16 : 12);
    auto *heading = new QLabel(title, box);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setFont(t.font(error ? 22 : 16, error ? QFont::Normal : QFont::DemiBold));
    column->addWidget(heading);
    column->addSpacing(error ? 8 : 6);
    auto *sub = new QLabel(hint, box);
    sub->setObjectName(QStringLiteral("placeholderHint"));
    sub->setAlignment(Qt::AlignCenter);
    sub->setFont(t.font(error ? 14 : 12));
    column->addWidget(sub);
    column->addStretch(1);
    // The stage's neutral text tokens, so both lines read on the stage in either
    // theme, again after a theme change.
    const auto restyle = [glyph, heading, sub, error] {
        const auto &k = DesktopLayoutTokens::current();
        colour(glyph, error ? k.errorColor() : k.neutralFaintColor());
        colour(heading, error ? k.errorColor() : k.neutralTextColor());
        colour(sub, k.neutralMutedColor());
    };
    restyle();
    followTheme(box, restyle);
    return box;
}

NoteContentHost *NoteDetailPage::currentHost() const
{
    return _controller->currentNoteController();
}

void NoteDetailPage::refreshStage()
{
    // The entry without a note to open shows the list even when it was collapsed.
    const NoteLeftPanelState &panel = _controller->leftPanelState();
    if (panel.size > 0 && _split->isClosed) {
        _split->openPrimary();
        _sidebar->setVisible(true);
    }
    NoteTabController &tabs = _controller->tabController();
    const auto active = tabs.activeNoteId();
    bool activeDeleted = false;
    if (active) {
        for (const auto &tab : tabs.tabs()) {
            if (tab.noteId == *active)
                activeDeleted = tab.isDeleted;
        }
    }
    if (activeDeleted) {
        _stage->setCurrentWidget(_deleted);
    } else if (NoteContentHost *host = currentHost()) {
        _stage->setCurrentWidget(host);
        // The title is known once the host has read its note, and changes with edits.
        connect(host, &NoteContentHost::loaded, this, &NoteDetailPage::refreshTrail, Qt::UniqueConnection);
        connect(host, &NoteContentHost::titleUpdated, this, &NoteDetailPage::refreshTrail, Qt::UniqueConnection);
    } else if (active && tabs.containsNote(*active)) {
        _stage->setCurrentWidget(_loading);
    } else {
        _stage->setCurrentWidget(_noOpen);
    }
    refreshTrail();
}

QStringList NoteDetailPage::breadcrumbTrail() const
{
    NoteContentHost *host = currentHost();
    QString id;
    QString title;
    if (host && _stage->currentWidget() == host) {
        id = host->noteId();
        title = host->noteTitle();
    } else if (_stage->currentWidget() == _loading) {
        id = _controller->tabController().activeNoteId().value_or(QString());
    } else {
        return {kNotesCrumb, kNoNoteCrumb};
    }
    // Until the host has read its note, the tab carries the stored title.
    if (title.isEmpty())
        for (const auto &tab : _controller->tabController().tabs())
            if (tab.noteId == id)
                title = tab.title;
    return {kNotesCrumb, title.isEmpty() ? kUntitled : title};
}

void NoteDetailPage::refreshTrail()
{
    if (!_frame || !_frame->statusBar())
        return;
    if (BreadcrumbTrailView *trail = _frame->statusBar()->breadcrumbs())
        trail->setTrail(breadcrumbTrail());
}

double NoteDetailPage::splitPosition() const
{
    return _split->size;
}

void NoteDetailPage::toggleNoteListSidebar()
{
    _split->togglePrimary();
    updateSplitPosition();
    if (auto *button = _appBar->sidebarButton())
        button->setToolTip(_split->size > 0 ? kCollapseTip : kExpandTip);
}

void NoteDetailPage::updateSplitPosition()
{
    _controller->leftPanelState().saveSplitPosition(_split->size, _split->rememberedSize);
    // A folded list is hidden, not only squeezed: assistive tools and Tab skip its controls.
    _sidebar->setVisible(_split->size > 0);
}

void NoteDetailPage::keyPressEvent(QKeyEvent *event)
{
    if ((event->modifiers() & Qt::ControlModifier) && (event->key() == Qt::Key_F || event->key() == Qt::Key_Left)) {
        toggleNoteListSidebar();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NoteDetailPage::registerPage()
{
    PageRegistry::registerPage(
        QStringLiteral("NoteDetailPage"),
        [](const RouteState &, const RouteInputs &inputs, const RouteEntry &) -> QWidget * {
            return new NoteDetailPage(inputs.inputs.value(QStringLiteral("noteId")).toString());
        },
        [](QWidget *page, const RouteState &, const RouteInputs &, const RouteEntry &) {
        // The same key: the same note, kept with its tabs and editor state.
        if (auto *notePage = qobject_cast<NoteDetailPage *>(page))
            notePage->controller().onReplace();
        });
}

} // namespace tavrio
