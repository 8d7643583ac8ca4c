/*
 * Shows a spinner while a coroutine looks for a document workspace, then routes to the one found
 * or switches to a card that offers to create one. The constructor puts both views in one stack
 * and defers openWorkspace() by a zero timer; the card's button starts createAndOpen(). Both hand
 * their outcome to showTarget(), which either navigates away or ends the loading state.
 * setLoading() also rebuilds the surrounding frame when the state changes, moving the same body
 * from the old frame to the new one. The coroutines reach the page through a guarded pointer,
 * since it may be gone when they resume.
 */
#include "app/view/desktop/doc/desktop_workspace_entry_page.h"

#include "app/route/app_router.h"
#include "app/route/page_registry.h"
#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/doc/doc_title_bar_actions.h"
#include "app/view/desktop/doc/doc_workspace_finder.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tavrio {

namespace {

// A turning arc of the primary colour over its soft tint.
class Spinner final : public QWidget
{
public:
    explicit Spinner(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(36, 36);
        auto *turn = new QVariantAnimation(this);
        turn->setStartValue(0.0);
        turn->setEndValue(360.0);
        turn->setDuration(1000);
        // Repeats for the widget's whole life; 0 and 360 degrees draw the same arc, so the restart
        // shows no jump.
        turn->setLoopCount(-1);
        connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            _angle = v.toDouble();
            update();
        });
        turn->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &tokens = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 3-wide pen is centred on its path, so an inset of half that, 1.5, keeps the stroke
        // inside the 36 by 36 widget and leaves a 33 by 33 box.
        const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(QPen(tokens.primarySoft(), 3));
        p.drawEllipse(box);
        p.setPen(QPen(tokens.primaryColor(), 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // the negated angle turns the arc clockwise. At _angle 90 it starts at -1440, six o'clock,
        // and its span of 1440 covers the quarter back to three o'clock.
        p.drawArc(box, int(-_angle * 16), 90 * 16);
    }

private:
    double _angle = 0;
};

// A raised card with a soft shadow.
class Card final : public QWidget
{
public:
    explicit Card(QWidget *parent) : QWidget(parent)
    {
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(24);
        shadow->setOffset(0, 6);
        shadow->setColor(DesktopLayoutTokens::shadowColor(0.10));
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &tokens = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Half a pixel of inset centres the 1-wide outline inside the widget, where its outer half
        // would otherwise be cut off at the edges.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        p.fillPath(path, tokens.surfaceRaisedColor());
        p.setPen(QPen(tokens.line(), 1));
        p.drawPath(path);
    }
};

// The document tile above the empty state's title.
class Tile final : public QWidget
{
public:
    explicit Tile(QWidget *parent) : QWidget(parent) { setFixedSize(42, 42); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &tokens = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(path, tokens.primarySoft());
        desktop_kit::drawGlyph(p, QRectF(rect()), QStringLiteral("description"), 22, tokens.primaryStrongColor());
    }
};

// Makes a centred, wrapping label whose accessible name is its text; the colour goes into the
// label's own palette, so the parent's stays as it is.
QLabel *entryLabel(const QString &value, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setAccessibleName(value);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

DesktopWorkspaceEntryPage::DesktopWorkspaceEntryPage(DesktopWorkspaceEntryMode mode, QWidget *parent)
    : QWidget(parent), _mode(mode)
{
    setAccessibleName(kTitle);
    const auto &tokens = DesktopLayoutTokens::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *body = new QWidget;
    // A plain child widget does not fill itself by default; without this the Window colour set
    // below would not be painted.
    body->setAutoFillBackground(true);
    QPalette palette = body->palette();
    palette.setColor(QPalette::Window, tokens.neutralBackgroundColor());
    body->setPalette(palette);
    _stack = new QStackedLayout(body);

    _loadingView = new QWidget(body);
    auto *loading = new QVBoxLayout(_loadingView);
    loading->addStretch();
    loading->addWidget(new Spinner(_loadingView), 0, Qt::AlignHCenter);
    loading->addSpacing(14);
    loading->addWidget(entryLabel(kOpening, tokens.font(13), tokens.mutedColor(), _loadingView));
    loading->addStretch();
    _stack->addWidget(_loadingView);

    _emptyView = new QWidget(body);
    auto *centre = new QVBoxLayout(_emptyView);
    centre->addStretch();
    auto *card = new Card(_emptyView);
    card->setMaximumWidth(420);
    card->setMinimumWidth(360);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 28);
    column->setSpacing(0);
    column->addWidget(new Tile(card), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(entryLabel(kEmptyTitle, tokens.font(16, QFont::Bold), tokens.textColor(), card));
    column->addSpacing(8);
    column->addWidget(entryLabel(kEmptyDescription, tokens.font(12), tokens.mutedColor(), card));
    column->addSpacing(22);
    _create = new StyledPushButton(QStringLiteral("＋  ") + kCreate, tokens.primaryButtonStyle(), card);
    _create->setAccessibleName(kCreate);
    _create->setCursor(Qt::PointingHandCursor);
    // The button sits inside the body, which outlives a frame change, so createAndOpen() can
    // replace the frame during this click without deleting the sender.
    connect(_create, &QPushButton::clicked, this, &DesktopWorkspaceEntryPage::createAndOpen);
    column->addWidget(_create, 0, Qt::AlignHCenter);
    centre->addWidget(card, 0, Qt::AlignHCenter);
    centre->addStretch();
    _stack->addWidget(_emptyView);

    // Both members must be set before setLoading(), whose first call builds the frame from them.
    _body = body;
    _layout = layout;
    // _loading is already true here; the first frame is still built because _frame is empty.
    setLoading(true);

    QPointer<DesktopWorkspaceEntryPage> self(this);
    // Starting the search on the next turn of the event loop lets registerPages() call
    // setReturnTarget() on the finished page first. Run directly from here, openWorkspace() would
    // find _returnTo empty.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->openWorkspace();
    });
}

DesktopWorkspaceEntryPage::~DesktopWorkspaceEntryPage() = default;

QStringList DesktopWorkspaceEntryPage::breadcrumbTrail() const
{
    return {kTitle, _loading ? kOpeningCrumb : kNewCrumb};
}

void DesktopWorkspaceEntryPage::setLoading(bool loading)
{
    // Repeating the current state keeps the existing frame; a missing frame counts as a change.
    const bool changed = !_frame || loading != _loading;
    _loading = loading;
    _stack->setCurrentWidget(loading ? _loadingView : _emptyView);
    if (changed)
        buildFrame();
}

void DesktopWorkspaceEntryPage::buildFrame()
{
    // The status bar's trail is fixed once made: a new state gets a new frame around the same body.
    if (_frame) {
        // The body is taken back before the delete, since a widget deletes its children and both
        // views live in the body.
        _body->setParent(this);
        delete _frame.data();
    }
    DesktopPageWrapper::Options frame;
    ZoltAppBar::Options bar;
    bar.title = kTitle;
    bar.showSidebarButton = false;
    bar.actions = DocTitleBarActions::make(this, 6).widgets();
    frame.appBar = new ZoltAppBar(bar);
    frame.body = _body;
    frame.statusBarController = new GlobalStatusBarController;
    frame.breadcrumbTrail = breadcrumbTrail();
    _frame = new DesktopPageWrapper(frame, this);
    _layout->addWidget(_frame);
    // Changing a widget's parent hides it, so the body has to be shown again after the move.
    _body->show();
}

void DesktopWorkspaceEntryPage::showTarget(const std::optional<DocWorkspaceTarget> &target)
{
    if (target)
        replaceWith(*target);
    else
        setLoading(false);
}

void DesktopWorkspaceEntryPage::openWorkspace()
{
    QPointer<DesktopWorkspaceEntryPage> self(this);
    // The pointer and the target are parameters, not captures: a coroutine copies its parameters
    // into its own frame, while captures would vanish with this temporary lambda at the first
    // suspension.
    content::startDetached(
        [](QPointer<DesktopWorkspaceEntryPage> self, std::optional<DocWorkspaceTarget> returnTo) -> QCoro::Task<void> {
            DocWorkspaceFinder finder(SpaceUtil::getCurrentSpaceId());
            std::optional<DocWorkspaceTarget> target;
            if (returnTo) {
                // The finder answers first, so a remembered repository is reopened only if it
                // still yields a target. The remembered group and node then replace the finder's,
                // but as a pair led by the group: a node remembered without a group is ignored.
                target = co_await finder.targetFor(returnTo->repoId);
                if (target && returnTo->groupId) {
                    target->groupId = returnTo->groupId;
                    target->nodeId = returnTo->nodeId;
                }
            }
            // Reached with nothing remembered, or when the remembered repository gave no target.
            if (!target)
                target = co_await finder.findWorkspace();
            if (self)
                self->showTarget(target);
        }(self, _returnTo),
        QStringLiteral("打开文档工作区失败"));
}

void DesktopWorkspaceEntryPage::createAndOpen()
{
    // Switching to the spinner also hides the create button, so it cannot be clicked again while
    // the creation runs.
    setLoading(true);
    QPointer<DesktopWorkspaceEntryPage> self(this);
    content::startDetached(
        [](QPointer<DesktopWorkspaceEntryPage> self) -> QCoro::Task<void> {
            DocWorkspaceFinder finder(SpaceUtil::getCurrentSpaceId());
            std::optional<DocWorkspaceTarget> target;
            // Catching here lets showTarget() still run, with an empty target, so a failed
            // creation brings the card and its button back.
            try {
                target = co_await finder.createWorkspace();
            } catch (const std::exception &e) {
                qWarning().noquote() << "[DocWorkspace] creating a workspace failed:" << e.what();
            }
            if (self)
                self->showTarget(target);
        }(self),
        QStringLiteral("创建文档工作区失败"));
}

void DesktopWorkspaceEntryPage::replaceWith(const DocWorkspaceTarget &target)
{
    const QVariantMap extra = target.extra();
    // Only while this page is still the one shown; the router drops it later.
    QTimer::singleShot(0, this, [path = target.path(), extra] {
        // An empty map is passed as an invalid QVariant, so the route gets no extra at all instead
        // of an empty one.
        Routes::webRouter().goTo(path, extra.isEmpty() ? QVariant() : QVariant(extra));
    });
}

void DesktopWorkspaceEntryPage::registerPages()
{
    PageRegistry::registerPage(
        QStringLiteral("DesktopWorkspaceEntryPage"),
        [](const RouteState &state, const RouteInputs &, const RouteEntry &) -> QWidget * {
            auto *page = new DesktopWorkspaceEntryPage(DesktopWorkspaceEntryMode::doc);
            // The document page left these in the history entry it replaced this page in.
            const QString repo = state.extraText(QStringLiteral("docRepoId"));
            // Without a repository id the group and node ids are not read, and the page searches
            // for a workspace as on a first visit.
            if (!repo.isEmpty()) {
                // Turns empty text into nullopt, because openWorkspace() tests whether the group
                // id is present, not whether it is empty.
                const auto text = [&state](const char *key) -> std::optional<QString> {
                    const QString value = state.extraText(QString::fromLatin1(key));
                    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
                };
                page->setReturnTarget(DocWorkspaceTarget{repo, text("docGroupId"), text("docNodeId")});
            }
            return page;
        });
}

} // namespace tavrio
