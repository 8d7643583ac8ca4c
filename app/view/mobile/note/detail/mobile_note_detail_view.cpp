/*
 * Builds the mobile note page and keeps it in step with its controller. The bar, banner and stack
 * are made once; after that rebuild() copies the controller's state into them and creates the rich
 * or mind-map body the first time a note of that kind is loaded. Taps go to the controller
 * directly or through an action sheet, whose entries come back as keys. Sheets are coroutines that
 * may outlast the page, so they hold it by QPointer. The bodies show editors that belong to the
 * controller and must let go of them before it replaces or destroys them.
 */
#include "app/view/mobile/note/detail/mobile_note_detail_view.h"

#include "app/route/app_router.h"
#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/desktop/note/mobile_note_info_panel.h"
#include "app/view/desktop/note/note_controller_support.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/mobile/note/detail/mobile_note_detail_menus.h"
#include "app/view/mobile/note/detail/mobile_note_detail_texts.h"
#include "app/view/mobile/note/detail/mobile_note_mind_body.h"
#include "app/view/mobile/note/detail/mobile_note_rich_body.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/view/mobile/widgets/tag_picker_sheet.h"
#include "app/widgets/container/background_container.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

using T = MobileNoteDetailTexts;

namespace {

// An app bar button: disabled, its icon fades.
void setButtonEnabled(MobileIconButton *button, bool enabled)
{
    // Rebuilds call this often, so an unchanged state returns early. The first call must still get
    // through: a new button is already enabled, and without the test for "faded" a first call with
    // true would return before the property and colour were set.
    if (button->isEnabled() == enabled && button->property("faded").isValid())
        return;
    button->setProperty("faded", !enabled);
    button->setEnabled(enabled);
    if (enabled)
        button->setIconColour(std::nullopt);
    else
        button->setIconColour(MobileKitStyle::withOpacity(MobileKitStyle::current().onSurface, 0.38));
}

} // namespace

MobileNoteDetailView::MobileNoteDetailView(MobileNoteDetailController *controller, QWidget *parent)
    : ui_kit::MvcView<MobileNoteDetailController>(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileNoteDetailView"));
    setAccessibleName(T::kNote);
    // Connected before initialize(), so a change of editor during the first build already reaches
    // releaseEditors(). Within one thread the slot runs inside the emit, before the controller
    // goes on to change the editor.
    connect(controller, &MobileNoteDetailController::editorAboutToChange, this, &MobileNoteDetailView::releaseEditors);
    // Belongs in this constructor: while the base constructor runs, virtual calls do not yet reach
    // this class's build() and rebuild().
    initialize();
}

MobileNoteDetailView::~MobileNoteDetailView()
{
    // The controller goes before the child widgets: the surfaces let go of its editors first.
    releaseEditors();
}

QString MobileNoteDetailView::appBarTitle(const std::optional<QString> &title)
{
    // A missing title is turned into an empty string first, so no title, "" and "  " share one
    // fallback, while " Plan " shows as "Plan".
    const QString text = title.value_or(QString()).trimmed();
    return text.isEmpty() ? T::kNote : text;
}

// Runs on the controller's signal and again on destruction, possibly before either body exists,
// hence the null checks. The bodies themselves stay; the next rebuild() refreshes the one in use,
// which then binds the new editor or map.
void MobileNoteDetailView::releaseEditors()
{
    if (_rich)
        _rich->releaseEditor();
    if (_mind)
        _mind->releaseMap();
}

void MobileNoteDetailView::build()
{
    auto *frame = new QWidget;
    // The frame paints no background of its own, so that of the BackgroundContainer wrapped around
    // it stays visible.
    frame->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _undo = new MobileIconButton(QStringLiteral("undo"), T::kUndo);
    _redo = new MobileIconButton(QStringLiteral("redo"), T::kRedo);
    _share = new MobileIconButton(QStringLiteral("share"), T::kShare);
    _more = new MobileIconButton(QStringLiteral("more_vert"), T::kMore);
    connect(_undo, &QAbstractButton::clicked, this, [this] { controller()->undo(); });
    connect(_redo, &QAbstractButton::clicked, this, [this] { controller()->redo(); });
    connect(_share, &QAbstractButton::clicked, this,
            [this] { content::startDetached(controller()->shareNote(), QStringLiteral("分享笔记失败")); });
    connect(_more, &QAbstractButton::clicked, this,
            [this] { content::startDetached(showContentActionSheet(), QStringLiteral("笔记操作失败")); });
    MobileTopBar::Options options;
    options.title = T::kNote;
    options.onBack = [] { Routes::webRouter().pop(); };
    options.actions = {_undo, _redo, _share, _more};
    _bar = new MobileTopBar(options);
    column->addWidget(_bar);

    _deleted = new QLabel(T::kDeleted);
    _deleted->setAccessibleName(T::kDeleted);
    _deleted->setWordWrap(true);
    _deleted->setContentsMargins(16, 8, 16, 8);
    _deleted->setFont(MobileKitStyle::font(13));
    QPalette palette = _deleted->palette();
    palette.setColor(QPalette::WindowText, MobileKitStyle::current().error);
    _deleted->setPalette(palette);
    // Starts hidden, since whether the note is deleted counts only after loading.
    _deleted->hide();
    column->addWidget(_deleted);

    // The spinner has to be the first page: rebuild() returns to it by index 0, while the bodies
    // are added later and selected by pointer.
    _body = new QStackedWidget;
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new MobileSpinner(28, loading), 0, Qt::AlignCenter);
    _body->addWidget(loading);
    column->addWidget(_body, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new BackgroundContainer(frame));
    // Has to come last in build(): it uses the bar, the buttons, the banner and the stack without
    // null checks.
    rebuild();
}

void MobileNoteDetailView::rebuild()
{
    MobileNoteDetailController *c = controller();
    _bar->titleText()->setText(appBarTitle(c->note ? c->note->title : std::nullopt));
    // isVisibleTo(this) tells whether the button would show if the page were shown, so the
    // comparison also holds while the page is hidden, when isVisible() would be false. Redo is
    // always switched together with undo, so testing one is enough.
    if (_undo->isVisibleTo(this) != c->editorFocused) {
        _undo->setVisible(c->editorFocused);
        _redo->setVisible(c->editorFocused);
    }
    setButtonEnabled(_undo, c->canUndo());
    setButtonEnabled(_redo, c->canRedo());
    const bool deleted = !c->isLoading() && c->isDeleted();
    if (_deleted->isVisibleTo(this) != deleted)
        _deleted->setVisible(deleted);

    // Also covers a load that ended without a note: the spinner stays and no body is created or
    // refreshed.
    if (c->isLoading() || !c->note) {
        _body->setCurrentIndex(0);
        return;
    }
    if (c->isMindMap()) {
        // Each body is created on first need and then kept. Its signals are connected in the same
        // branch, because connecting on every rebuild would make one tap open several sheets or
        // searches.
        if (!_mind) {
            _mind = new MobileNoteMindBody(*c);
            connect(_mind, &MobileNoteMindBody::tagSheetRequested, this,
                    [this] { content::startDetached(showTagSheet(), QStringLiteral("选择标签失败")); });
            connect(_mind, &MobileNoteMindBody::dateSearchRequested, this, &MobileNoteDetailView::searchByDate);
            connect(_mind, &MobileNoteMindBody::tagSearchRequested, this, &MobileNoteDetailView::searchByTag);
            _body->addWidget(_mind);
        }
        _mind->refresh();
        _body->setCurrentWidget(_mind);
    } else {
        if (!_rich) {
            _rich = new MobileNoteRichBody(*c);
            connect(_rich, &MobileNoteRichBody::tagSheetRequested, this,
                    [this] { content::startDetached(showTagSheet(), QStringLiteral("选择标签失败")); });
            connect(_rich, &MobileNoteRichBody::dateSearchRequested, this, &MobileNoteDetailView::searchByDate);
            connect(_rich, &MobileNoteRichBody::tagSearchRequested, this, &MobileNoteDetailView::searchByTag);
            _body->addWidget(_rich);
        }
        // Refreshed before it becomes the current page, so switching to it does not first show the
        // previous values.
        _rich->refresh();
        _body->setCurrentWidget(_rich);
    }
}

QCoro::Task<void> MobileNoteDetailView::showTagSheet()
{
    // Page and controller are watched separately, since either may be destroyed while the sheet is
    // open.
    QPointer<MobileNoteDetailView> self(this);
    QPointer<MobileNoteDetailController> c = controller();
    c->clearEditorFocus();
    co_await showMobileTagPickerSheet(this, &c->tagPopupController(), TagPickerStyle::Note);
    if (!self || !c)
        co_return;
    // Saving suspends the coroutine a second time, so the controller is checked again before
    // updateView(). The page is not used after this point and needs no further check.
    co_await c->saveTags();
    if (c)
        c->updateView();
}

QCoro::Task<void> MobileNoteDetailView::showContentActionSheet()
{
    // The callbacks capture this guarded pointer rather than the raw one, so an entry chosen after
    // the page has gone does nothing.
    QPointer<MobileNoteDetailView> self(this);
    controller()->clearEditorFocus();
    // hasUnsavedChanges is read once, while the list is built; a sheet that is already open does
    // not follow later edits.
    const auto items = MobileNoteDetailMenus::contentItems(
        controller()->hasUnsavedChanges,
        [self](const QString &key) {
        if (self)
            self->runKey(key);
        },
        [self](const QString &sheet) {
        if (self)
            self->showNestedActionSheet(sheet);
    });
    co_await showMobileActionSheet(this, items, T::kActions);
}

void MobileNoteDetailView::showNestedActionSheet(const QString &sheet)
{
    // Opened once the first sheet has gone.
    QPointer<MobileNoteDetailView> self(this);
    // A zero timeout waits until control is back in the event loop. With the page as context
    // object the call is dropped if the page dies first, and the sheet name is copied because the
    // caller's string may be gone by then.
    QTimer::singleShot(0, this, [self, sheet] {
        if (!self)
            return;
        const auto items = MobileNoteDetailMenus::nestedItems(sheet, [self](const QString &key) {
            if (self)
                self->runKey(key);
        });
        content::startDetached(showMobileActionSheet(self, items, MobileNoteDetailMenus::nestedTitle(sheet)),
                               QStringLiteral("笔记操作失败"));
    });
}

// Entries of both sheet levels end here. onContentMenuSelect() takes the key by value, so its
// coroutine keeps a copy after the callback that supplied the string has returned.
void MobileNoteDetailView::runKey(const QString &key)
{
    content::startDetached(MobileNoteDetailMenus::onContentMenuSelect(*controller(), key),
                           QStringLiteral("笔记操作失败"));
}

void MobileNoteDetailView::searchByDate()
{
    const auto &note = controller()->note;
    if (!note)
        return;
    // The parameters are fixed before the pending edit is stored, so they keep the day as it was
    // at the tap even if storing moves the update time. Without a day the search still opens,
    // limited by type alone.
    QVariantMap params{{QStringLiteral("type"), T::kSearchType}};
    if (const auto day = MobileNoteInfoPanel::searchDay(note->createTime, note->updateTime))
        params.insert(QStringLiteral("date"), *day);
    // As the tag chip: the search reads stored notes, this one as it was just edited.
    openSearchAfterStoring(
        this, [c = controller()] { return c->storePendingEdit(); },
        [params](QWidget *page) {
        GlobalRouteHistoryService::instance().push(
            page, NavigationHelper::createPageItem(QStringLiteral("/mobile/search"), params));
        });
}

// The tag is copied into the callback, because the signal's reference need not live until the edit
// is stored and the search opens.
void MobileNoteDetailView::searchByTag(const QString &tag)
{
    openSearchAfterStoring(
        this, [c = controller()] { return c->storePendingEdit(); },
        [tag](QWidget *page) {
        GlobalRouteHistoryService::instance().push(
            page, NavigationHelper::createPageItem(
                      QStringLiteral("/mobile/search"),
                      QVariantMap{{QStringLiteral("tag"), tag}, {QStringLiteral("type"), T::kSearchType}}));
        });
}

} // namespace tavrio
