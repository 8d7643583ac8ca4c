/*
 * Builds the folder page and keeps it in step with its controller. build creates the app bar and
 * the two panes once and ends in rebuild, which copies the controller's state into buttons, title
 * and tree and lets syncContent swap the document's view. The split around the panes is left to
 * ensureSplit, which needs a real width from resizeEvent. Taps go to the controller, and keyboard
 * focus reaches it through followFocus, whose result decides between the search button and undo
 * with redo. A document's view is deleted before the content controller it was built on changes.
 */
#include "app/view/mobile/doc/folder/mobile_doc_group_view.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/desktop/doc/doc_group_tab_controller.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mobile_mind_content_view.h"
#include "app/view/desktop/note/zolt_mobile_rich_content_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/mobile/doc/folder/doc_tree_toggle_button.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_empty_state.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_menus.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_texts.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_title.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_view.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "editor/widget/edit_surface.h"
#include "mindmap/widgets/mind_map_widget.h"
#include "ui_kit/utils/split_layout/split_layout.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavrio {

using T = MobileDocGroupTexts;

namespace {

constexpr double kMinReopen = 200;

class AppBar final : public QWidget
{
public:
    explicit AppBar(QWidget *parent = nullptr) : QWidget(parent) { setFixedHeight(52); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), MobileKitStyle::withOpacity(MobileKitStyle::current().surface, 0.96));
    }
};

class Hairline final : public QWidget
{
public:
    explicit Hairline(QWidget *parent = nullptr) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), MobileKitStyle::current().outlineVariant);
    }
};

// The tree's pane: 8 px under its top edge, a border on its right.
// The tree's pane. Closed, it slides off the page and then hides, so that
// assistive tools no longer read it, nor its rows, as showing.
class TreePane final : public QWidget
{
public:
    explicit TreePane(QWidget *parent = nullptr) : QWidget(parent) {}

    // Opening shows the pane at once so that it is seen sliding in. Closing just sets the flag
    // while the pane is still on the page; the move and resize events of the slide then call
    // hideOnceAway until it is out of sight.
    void setClosed(bool closed)
    {
        _closed = closed;
        if (!closed)
            show();
        else
            hideOnceAway();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.fillRect(rect(), k.surface);
        p.fillRect(QRect(width() - 1, 0, 1, height()), k.outlineVariant);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        hideOnceAway();
    }
    void moveEvent(QMoveEvent *event) override
    {
        QWidget::moveEvent(event);
        hideOnceAway();
    }

private:
    // Away means squeezed to 1 px or less, or wholly left of the parent. A pane 250 px wide at x =
    // -250 has its right edge at -250 + 250 - 1 = -1 and hides; at x = -249 the edge is 0 and it
    // stays. The _closed test keeps an opening pane, which passes through the same positions, from
    // hiding itself.
    void hideOnceAway()
    {
        if (_closed && isVisible() && (width() <= 1 || geometry().right() < 0))
            hide();
    }

    bool _closed = false;
};

class Surface final : public QWidget
{
public:
    explicit Surface(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), MobileKitStyle::current().surface);
    }
};

} // namespace

// initialize is called here and not left to the base constructor, because build and rebuild are
// virtual and a call from the base constructor would not reach the overrides of this class.
MobileDocGroupView::MobileDocGroupView(MobileDocGroupController *controller, QWidget *parent)
    : ui_kit::MvcView<MobileDocGroupController>(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileDocGroupView"));
    setAccessibleName(T::kFolderFallback);
    initialize();
}

MobileDocGroupView::~MobileDocGroupView()
{
    // Deleting a focused editor can move the application's focus, and followFocus must not run on
    // a page being torn down. Qt would drop this connection by itself, but not until the QObject
    // base is destroyed, which is after this body.
    disconnect(qApp, nullptr, this, nullptr);
    // The editor's view goes before its controller is handed to its final save.
    delete _contentView;
}

void MobileDocGroupView::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new AppBar;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    _back = new MobileIconButton(QStringLiteral("arrow_back"), T::kBack);
    connect(_back, &QAbstractButton::clicked, this, [this] {
        auto &history = GlobalRouteHistoryService::instance();
        if (history.canBack())
            history.goBack(this);
    });
    row->addWidget(_back);
    row->addSpacing(4);
    _toggle = new DocTreeToggleButton;
    connect(_toggle, &QAbstractButton::clicked, this, [this] { controller()->toggleDocTree(); });
    row->addWidget(_toggle);
    row->addSpacing(8);
    _title = new MobileDocGroupTitle;
    connect(_title, &QAbstractButton::clicked, this, [this] { controller()->toggleDocTree(); });
    row->addWidget(_title, 1);
    _search = new MobileIconButton(QStringLiteral("search"), T::kSearch);
    connect(_search, &QAbstractButton::clicked, this, [this] {
        const QString repo = controller()->repositoryId();
        if (repo.isEmpty())
            return;
        GlobalRouteHistoryService::instance().push(
            this,
            NavigationHelper::createPageItem(QStringLiteral("/mobile/doc/repo/") + repo + QStringLiteral("/search"),
                                             QVariantMap{{QStringLiteral("replaceRoute"), true}}));
    });
    row->addWidget(_search);
    _undo = new MobileIconButton(QStringLiteral("undo"), T::kUndo);
    connect(_undo, &QAbstractButton::clicked, this, [this] { controller()->undo(); });
    row->addWidget(_undo);
    _redo = new MobileIconButton(QStringLiteral("redo"), T::kRedo);
    connect(_redo, &QAbstractButton::clicked, this, [this] { controller()->redo(); });
    row->addWidget(_redo);
    _more = new MobileIconButton(QStringLiteral("more_vert"), T::kMore);
    connect(_more, &QAbstractButton::clicked, this, &MobileDocGroupView::showDocumentSheet);
    row->addWidget(_more);
    column->addWidget(bar);
    _divider = new Hairline;
    column->addWidget(_divider);

    _body = new Surface;
    column->addWidget(_body, 1);

    _treePane = new TreePane(_body);
    auto *treeColumn = new QVBoxLayout(_treePane);
    // The right margin of 1 keeps the tree off the border line that TreePane paints in its last
    // pixel column.
    treeColumn->setContentsMargins(0, 8, 1, 0);
    MobileDocGroupController *c = controller();
    // The tree view stores the callbacks below, so they hold a guarded pointer and do nothing once
    // the page is gone.
    QPointer<MobileDocGroupView> self(this);
    _treeView = new MobileDocTreeView(
        c->treeController(), c->groups(), c->activeGroup(), c->activeGroupId(),
        [self](const cloud_client::DuvuZirGroup &group) {
        // A tap on the folder that is already active is ignored, so it does not start a switch to
        // itself.
        if (self && group.uuid.toString() != self->controller()->activeGroupId())
            content::startDetached(self->controller()->switchDocGroup(group), QStringLiteral("切换文件夹失败"));
        },
        [self](const cloud_client::DuvuZirGroup &group) {
        if (self)
            self->showFolderSheet(group);
    });
    treeColumn->addWidget(_treeView);
    _contentPane = new Surface(_body);
    auto *contentColumn = new QVBoxLayout(_contentPane);
    contentColumn->setContentsMargins(0, 0, 0, 0);

    // The document views are built on a reference to their content controller, so the view has to
    // go while that controller is still there. Clearing owner and kind as well makes the next
    // syncContent build a new view, even if a new controller happens to get the old one's address.
    connect(c, &MobileDocGroupController::contentAboutToChange, this, [this] {
        delete _contentView;
        _contentOwner = nullptr;
        _contentKind.clear();
    });
    // The signal covers the whole application, so focus moving to a widget outside this page is
    // noticed too and ends editing.
    connect(qApp, &QApplication::focusChanged, this, [this] { followFocus(); });
    rebuild();
}

// The first resize is also what creates the split, since build has no useful width yet.
void MobileDocGroupView::resizeEvent(QResizeEvent *event)
{
    ui_kit::MvcView<MobileDocGroupController>::resizeEvent(event);
    ensureSplit(width());
}

// Builds the split for this width, or builds it again when the width has changed, because the
// content's minimum size is fixed to the width in the config. A change from 390x800 to 390x500
// returns early and leaves the split alone. Without a split controller it returns before
// _splitWidth is stored, so a later call tries again.
void MobileDocGroupView::ensureSplit(int width)
{
    if (width <= 0 || (_splitLayout && width == _splitWidth))
        return;
    ui_kit::SplitLayoutController *split = controller()->splitController();
    if (!split)
        return;
    if (_splitLayout) {
        // The split's state outlives its view.
        split->setParent(controller());
        // Deleting a widget deletes its children, so the panes move back to _body before the old
        // split layout goes. Otherwise the tree and the open editor could be destroyed with it.
        _treePane->setParent(_body);
        _contentPane->setParent(_body);
        delete _splitLayout;
    }
    _splitWidth = width;
    ui_kit::SplitLayoutConfig config;
    config.primary = _treePane;
    config.secondary = _contentPane;
    // The pane keeps its width within the screen; one closed before the first
    // layout (a node opened at once) reopens at the remembered width.
    const double fallback = std::min(MobileDocGroupController::rememberedTreeWidth().value_or(width), double(width));
    // Replaces an unusable remembered size, that is infinite, NaN, zero or negative. On a 390 px
    // page a stored tree width of 250 gives 250, a stored 500 is cut to 390, and no stored width
    // gives the full 390.
    if (!std::isfinite(split->rememberedSize) || split->rememberedSize <= 0)
        split->rememberedSize = fallback;
    // A closed tree stays closed, and an open one is cut to the page: 500 px open on a page that
    // shrinks from 800 to 390 starts at 390.
    config.initialSize = split->size == 0 ? 0 : std::min(split->size, double(width));
    config.defaultSize = kMinReopen;
    // The content keeps the whole screen's width: the tree pushes it aside.
    config.secondaryMinSize = width;
    config.position = ui_kit::PrimaryPosition::left;
    // The callback is kept in the split's config, so it guards the controller and does not touch
    // the view, which may be rebuilding the split.
    QPointer<MobileDocGroupController> c(controller());
    config.onChanged = [c] {
        if (!c || !c->splitController())
            return;
        // Size 0 means closed and is not stored; otherwise closing the tree would wipe the width
        // it should reopen at. The stored value belongs to the controller class, not to one
        // controller, so the next folder page starts from it as well.
        if (c->splitController()->size != 0 && std::isfinite(c->splitController()->size))
            MobileDocGroupController::rememberedTreeWidth() = c->splitController()->size;
        c->onSplitLayoutChanged();
    };
    _splitLayout = new ui_kit::SplitLayout(split, config, {}, _body);
    // A widget takes one layout, so on later passes the body's existing one is reused.
    auto *fill = _body->layout() ? _body->layout() : new QVBoxLayout(_body);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(_splitLayout);
    _treePane->show();
    _contentPane->show();
    _splitLayout->show();
    // The show calls above also reveal a closed tree pane, so its state is applied again after
    // them.
    static_cast<TreePane *>(_treePane)->setClosed(!controller()->treeVisible());
}

MobileDocGroupEmptyState *MobileDocGroupView::emptyState() const
{
    return qobject_cast<MobileDocGroupEmptyState *>(_contentView.data());
}

// Brings every part of the page in line with the controller. It creates no widgets itself apart
// from what syncContent swaps, so it can run again at any time. The node's title is passed on just
// when the tree is hidden and a document is open; otherwise the title shows the folder alone.
void MobileDocGroupView::rebuild()
{
    MobileDocGroupController *c = controller();
    const bool treeShown = c->treeVisible();
    const bool editing = c->isEditing();
    _toggle->setTreeVisible(treeShown);
    const QString node = !treeShown && c->hasContent() ? c->currentDocNodeTitle() : QString();
    _title->setTitles(c->folderTitle(), node);
    _divider->setVisible(treeShown);
    // A closed pane sits off screen: keyboard focus must not wander into it.
    _treePane->setEnabled(treeShown);
    static_cast<TreePane *>(_treePane)->setClosed(!treeShown);
    _search->setVisible(!editing);
    _undo->setVisible(editing);
    _redo->setVisible(editing);
    _undo->setEnabled(c->canUndo());
    _redo->setEnabled(c->canRedo());
    _treeView->setGroups(c->groups(), c->activeGroup(), c->activeGroupId());
    syncContent();
}

// Chooses what the content pane shows: an editor when its controller exists, a spinner while a
// known kind of document still waits for its controller, and the empty state for no content or
// content of another kind.
void MobileDocGroupView::syncContent()
{
    MobileDocGroupController *c = controller();
    QString kind = QStringLiteral("empty");
    const QObject *owner = nullptr;
    if (c->hasContent()) {
        if (c->isMindMapContent()) {
            kind = c->mindController() ? QStringLiteral("mind") : QStringLiteral("spinner");
            owner = c->mindController();
        } else if (c->isRichContent()) {
            kind = c->richController() ? QStringLiteral("rich") : QStringLiteral("spinner");
            owner = c->richController();
        }
    }
    // The kind alone is not enough: going from one rich document to another keeps "rich" but
    // changes the owner, and the old view would stay on the wrong controller. When both match, the
    // view is kept, along with its focus and other widget state. The last test catches a view that
    // has been deleted meanwhile.
    if (kind == _contentKind && owner == _contentOwner && _contentView)
        return;
    delete _contentView;
    _contentKind = kind;
    _contentOwner = owner;
    QWidget *shown = nullptr;
    if (kind == QLatin1String("mind")) {
        shown = new ZoltMobileMindContentView(*c->mindController());
    } else if (kind == QLatin1String("rich")) {
        shown = new ZoltMobileRichContentView(*c->richController());
    } else if (kind == QLatin1String("spinner")) {
        shown = new MobileSpinner(28);
    } else {
        auto *empty = new MobileDocGroupEmptyState;
        connect(empty, &MobileDocGroupEmptyState::showTreeRequested, this, [this] { controller()->toggleDocTree(); });
        shown = empty;
    }
    _contentView = shown;
    _contentPane->layout()->addWidget(shown);
    shown->show();
    // Back on a page built again, the keyboard goes to the document instead
    // of the first button Qt hands it to; asked once the document is in place.
    if ((kind == QLatin1String("rich") || kind == QLatin1String("mind")) && c->takeContentKeyboard()) {
        if (auto *rich = qobject_cast<ZoltMobileRichContentView *>(shown))
            rich->takeKeyboardOnceBound();
        else if (auto *mind = qobject_cast<ZoltMobileMindContentView *>(shown); mind && mind->canvas())
            mind->canvas()->setFocus(Qt::OtherFocusReason);
    }
}

// Editing means that keyboard focus is on the editor's surface or canvas, or on a widget inside
// it. With the spinner, the empty state or no view there is no editor, so the result is false, as
// it is when nothing has focus.
void MobileDocGroupView::followFocus()
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *editor = nullptr;
    if (auto *rich = qobject_cast<ZoltMobileRichContentView *>(_contentView.data()))
        editor = rich->surface();
    else if (auto *mind = qobject_cast<ZoltMobileMindContentView *>(_contentView.data()))
        editor = mind->canvas();
    controller()->setEditing(focus && editor && (focus == editor || editor->isAncestorOf(focus)));
}

void MobileDocGroupView::showDocumentSheet()
{
    content::startDetached(MobileDocGroupMenus::showDocumentSheet(this, controller()), QStringLiteral("更多操作失败"));
}

void MobileDocGroupView::showFolderSheet(const cloud_client::DuvuZirGroup &group)
{
    content::startDetached(MobileDocGroupMenus::showFolderSheet(this, controller(), group),
                           QStringLiteral("文件夹操作失败"));
}

} // namespace tavrio
