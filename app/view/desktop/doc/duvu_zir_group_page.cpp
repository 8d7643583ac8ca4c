/*
 * Turns a document route into a page: the route yields a group controller, and the page shows its
 * body view inside a frame that carries the title bar and breadcrumbs. build() makes the layout
 * once, and rebuild() then decides whether the frame is out of date. The body is created once and
 * handed from frame to frame, while the frame is replaced whenever the trail or the tree's
 * visibility changes. If the workspace is unavailable, both are deleted and the page navigates
 * away from a timer.
 */
#include "app/view/desktop/doc/duvu_zir_group_page.h"

#include "app/route/app_router.h"
#include "app/route/page_registry.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/doc/doc_group_tab_controller.h"
#include "app/view/desktop/doc/doc_title_bar_actions.h"
#include "app/view/desktop/doc/duvu_zir_page_view.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"

#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// A missing key and an empty value both come back as nullopt.
std::optional<QString> inputText(const RouteInputs &inputs, const char *key)
{
    const QString text = inputs.inputs.value(QString::fromLatin1(key)).toString();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

DuvuZirGroupController *controllerFor(const RouteEntry &entry, const RouteState &state, const RouteInputs &inputs)
{
    const QString space = SpaceUtil::getCurrentSpaceId();
    // The pattern decides where the ids come from. With ":docRepoId" the repository is in the path
    // and the group is an optional input; otherwise the group id is read from the path and no
    // repository is passed.
    if (entry.pattern.text().contains(QLatin1String(":docRepoId")))
        return new DuvuZirGroupController(space, state.pathParam(QStringLiteral("docRepoId")),
                                          inputText(inputs, "docGroupId"), inputText(inputs, "docNodeId"));
    return new DuvuZirGroupController(space, std::nullopt, state.pathParam(QStringLiteral("docGroupId")),
                                      inputText(inputs, "docNodeId"));
}

} // namespace

DuvuZirGroupPage::DuvuZirGroupPage(DuvuZirGroupController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setAccessibleName(kRootCrumb);
    initialize();
}

DuvuZirGroupPage::~DuvuZirGroupPage() = default;

DesktopPageWrapper *DuvuZirGroupPage::frame() const
{
    return _frame;
}

DuvuZirPageView *DuvuZirGroupPage::body() const
{
    return _body;
}

QStringList DuvuZirGroupPage::breadcrumbTrail() const
{
    QStringList trail{kRootCrumb};
    // Untitled levels are skipped, so a repository "A" with an untitled group gives two crumbs,
    // not three.
    if (auto *tabs = controller()->tabController()) {
        if (tabs->repository() && !tabs->repository()->title.value_or(QString()).isEmpty())
            trail << *tabs->repository()->title;
        if (tabs->selectedGroup() && !tabs->selectedGroup()->title.value_or(QString()).isEmpty())
            trail << *tabs->selectedGroup()->title;
    }
    return trail;
}

void DuvuZirGroupPage::build()
{
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void DuvuZirGroupPage::rebuild()
{
    if (controller()->isWorkspaceUnavailable()) {
        leaveIfUnavailable();
        return;
    }
    const bool treeOpen = controller()->pageController()->isTreeShown();
    // Both compared values are what buildFrame() last drew. The first call finds no frame and so
    // always builds.
    if (_frame && breadcrumbTrail() == _shownTrail && treeOpen == _shownTreeOpen)
        return;
    buildFrame();
}

void DuvuZirGroupPage::buildFrame()
{
    if (!_body)
        _body = new DuvuZirPageView(controller()->pageController());
    if (_frame) {
        // The body stays: its tabs and editors outlive a new title bar.
        _body->setParent(this);
        // A widget destroys its children with it, so the body must have been reparented by this
        // point.
        delete _frame.data();
    }
    _shownTrail = breadcrumbTrail();
    _shownTreeOpen = controller()->pageController()->isTreeShown();
    QPointer<DuvuZirGroupPage> self(this);
    ZoltAppBar::Options bar;
    bar.onSidebarToggle = [self] {
        if (self)
            self->controller()->toggleDocTree();
    };
    bar.isSidebarExpanded = _shownTreeOpen;
    bar.sidebarTooltip = kTreeTip;
    bar.actions = DocTitleBarActions::make(this, 8).widgets();
    DesktopPageWrapper::Options frame;
    frame.appBar = new ZoltAppBar(bar);
    frame.body = _body;
    frame.statusBarController = new GlobalStatusBarController;
    frame.breadcrumbTrail = _shownTrail;
    _frame = new DesktopPageWrapper(frame, this);
    _layout->addWidget(_frame);
    // setParent() hides a widget, so a body moved to a new frame has to be shown again.
    _body->show();
}

void DuvuZirGroupPage::leaveIfUnavailable()
{
    // Later rebuilds find the flag set, so only one navigation is queued.
    if (_leaving)
        return;
    _leaving = true;
    // An empty page for one frame, then the entry page.
    delete _frame.data();
    delete _body.data();
    QPointer<DuvuZirGroupPage> self(this);
    // The zero timer lets the current rebuild return before the route changes.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        DuvuZirTreeController::clearCache();
        Routes::webRouter().goTo(kLeaveTo);
    });
}

void DuvuZirGroupPage::registerPages()
{
    PageRegistry::registerPage(
        QStringLiteral("DuvuZirGroupPage"),
        [](const RouteState &state, const RouteInputs &inputs, const RouteEntry &entry) -> QWidget * {
            return new DuvuZirGroupPage(controllerFor(entry, state, inputs));
        },
        [](QWidget *page, const RouteState &state, const RouteInputs &inputs, const RouteEntry &entry) {
            // An existing page keeps its widgets and gets a new controller. For a widget of
            // another class the cast is null and no controller is created.
            if (auto *docPage = qobject_cast<DuvuZirGroupPage *>(page))
                docPage->replaceController(controllerFor(entry, state, inputs));
        });
}

} // namespace tavrio
