/*
 * Builds and drives the page for one full message: a bar with back, title, time and menu above a
 * stack that shows either a spinner or the scrolled Markdown. build creates the fixed widgets and
 * ends with rebuild, which picks the stack's page from the controller's state and creates the
 * viewer on the first pass with loaded content. A menu choice comes back as a string to
 * _onMenuSelect, which starts one of the controller's coroutines or copies the source itself.
 */
#include "app/view/mobile/ai/chat/full_content/full_content_page.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/ai/function_result_renderers/clipboard_copy.h"
#include "app/widgets/ai/markdown/markdown_content_viewer_view.h"
#include "app/widgets/container/background_container.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio::mobile {

namespace {
constexpr int kBarHeight = 56;
constexpr int kMargin = 16;
} // namespace

FullContentPage::FullContentPage(FullContentController *controller, QWidget *parent) : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("fullContentPage"));
    setAccessibleName(controller->isUser() ? kMine : kReply);
    // Has to run from this class's constructor: a virtual call made in a base constructor would
    // not reach the build() and rebuild() overrides here.
    initialize();
}

// Deleting a child widget also removes it from its parent, so the later cleanup of children does
// not free it again. If the content never loaded, the pointer is null and the delete does nothing.
FullContentPage::~FullContentPage()
{
    // The viewer shows the editor that the controller's dispose frees, so it
    // goes first.
    delete _viewer;
}

// The first string of each entry is the value that _onMenuSelect compares with, so a change to one
// must be made in both places. A user's message gets three entries, a reply gets a fourth below a
// divider.
QList<MobileTaskItemMenuEntry> FullContentPage::menuEntries(bool isUser)
{
    QList<MobileTaskItemMenuEntry> entries{
        {QStringLiteral("copy_rich"), kCopyRich, QStringLiteral("content_copy")},
        {QStringLiteral("copy_text"), kCopyText, QStringLiteral("text_fields")},
        {QStringLiteral("copy_markdown"), kCopyMarkdown, QStringLiteral("data_object")},
    };
    if (!isUser) {
        MobileTaskItemMenuEntry save{QStringLiteral("save_to_note"), kSaveToNote, QStringLiteral("note_add")};
        save.dividerAbove = true;
        entries.append(save);
    }
    return entries;
}

// The bar is returned without a parent; build() adds it to a layout, which gives it one. Title and
// time are set once here and rebuild() does not refresh them, so a relative time would stay as it
// was when the page was built.
QWidget *FullContentPage::buildAppBar()
{
    QPointer<FullContentPage> self(this);
    const bool user = controller()->isUser();
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("fullContentAppBar"));
    bar->setFixedHeight(kBarHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(4);
    _back = new MobileIconButton(QStringLiteral("arrow_back"), QStringLiteral("返回"));
    connect(_back, &QAbstractButton::clicked, this, [self] {
        if (self)
            GlobalRouteHistoryService::instance().goBack(self);
    });
    row->addWidget(_back);
    MobileIconBox::Options icon;
    icon.icon = user ? QStringLiteral("person") : QStringLiteral("smart_toy");
    icon.color = MobileRole(&MobileKitStyle::primary);
    icon.backgroundColor = MobileRole(Qt::transparent);
    icon.size = 28;
    icon.iconSize = 22;
    row->addWidget(new MobileIconBox(icon), 0, Qt::AlignVCenter);
    row->addSpacing(4);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    // This stretch and the one after the time share the spare height, which keeps the two lines
    // centred in the bar.
    titles->addStretch(1);
    _title = new MobileText(user ? kMine : kReply, MobileKitStyle::font(16, QFont::DemiBold), &MobileKitStyle::primary);
    _title->setObjectName(QStringLiteral("fullContentTitle"));
    titles->addWidget(_title);
    _time = new MobileText(controller()->formatTime(), MobileKitStyle::font(12),
                           MobileRole(&MobileKitStyle::onSurface, 0.6));
    _time->setObjectName(QStringLiteral("fullContentTime"));
    titles->addWidget(_time);
    titles->addStretch(1);
    // The stretch factor gives the titles all spare width and so pushes the menu button to the
    // right edge.
    row->addLayout(titles, 1);
    _menu = new MobileIconButton(QStringLiteral("more_vert"), kMenu);
    connect(_menu, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->showMenu();
    });
    row->addWidget(_menu);
    return bar;
}

void FullContentPage::build()
{
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAppBar());

    _stack = new QStackedWidget;
    _loading = new QWidget;
    auto *spin = new QVBoxLayout(_loading);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _stack->addWidget(_loading);
    _scroll = new QScrollArea;
    _scroll->setObjectName(QStringLiteral("fullContentScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the viewport's width, so the content is laid out to fit it; the
    // horizontal bar is off, and wider content would be cut.
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A filled viewport would cover the background that the container paints behind the page.
    _scroll->viewport()->setAutoFillBackground(false);
    _stack->addWidget(_scroll);
    column->addWidget(_stack, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new BackgroundContainer(frame));
    // Brings the stack in line with the controller's present state. It must come after the stack,
    // the loading widget and the scroll area exist.
    rebuild();
}

void FullContentPage::rebuild()
{
    // Before build() there is no stack to switch, so an early update does nothing.
    if (!_stack)
        return;
    FullContentController *c = controller();
    // A controller without a viewer counts as loading even when the flag is down, as it is once
    // onDispose has dropped the viewer.
    if (c->isLoading() || !c->markdownController()) {
        _stack->setCurrentWidget(_loading);
        return;
    }
    // Created once and kept. Later passes only switch the stack, so the viewer stays bound to the
    // controller object it got on the first loaded pass.
    if (!_viewer) {
        auto *inner = new QWidget;
        auto *content = new QVBoxLayout(inner);
        content->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
        _viewer = new MarkdownContentViewerView(c->markdownController());
        _viewer->setObjectName(QStringLiteral("fullContentViewer"));
        content->addWidget(_viewer);
        // Takes the spare height, so a short message stays at the top.
        content->addStretch(1);
        // The scroll area takes ownership of inner and, through it, of the viewer. The layout is
        // already in place, as QScrollArea requires when a widget is set.
        _scroll->setWidget(inner);
        // setWidget turns the fill on; the page background shows through.
        inner->setAutoFillBackground(false);
    }
    _stack->setCurrentWidget(_scroll);
}

// The popup is anchored to _menu, so build() must have run. The style is read on each call, so a
// theme change shows the next time the menu opens.
ui_kit::PopupWindowWidget *FullContentPage::showMenu()
{
    const MobileKitStyle k = MobileKitStyle::current();
    // Filled by position: the order of these colours has to follow the order of the struct's
    // fields.
    const MobileTaskItemMenuTints tints{MobileKitStyle::withOpacity(k.primary, 0.12),
                                        k.primary,
                                        k.onSurface,
                                        MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.08),
                                        MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.38),
                                        MobileKitStyle::withOpacity(k.error, 0.12),
                                        k.error};
    // Held weakly, so a choice that arrives after the page has gone is dropped.
    QPointer<FullContentPage> self(this);
    return showMobileTaskItemMenu(_menu, menuEntries(controller()->isUser()), tints, [self](const QString &value) {
        if (self)
            self->_onMenuSelect(value);
    });
}

// A value that matches no entry is ignored. The rich copy and the save are coroutines, so they are
// started detached and this method returns without waiting for them; the two plain copies are
// ordinary calls.
void FullContentPage::_onMenuSelect(const QString &value)
{
    if (value == QStringLiteral("copy_rich"))
        content::startDetached(controller()->copyContent(this), QStringLiteral("[FullContent] copy"));
    else if (value == QStringLiteral("copy_text"))
        _copyAsText();
    else if (value == QStringLiteral("copy_markdown"))
        _copyAsMarkdown();
    else if (value == QStringLiteral("save_to_note"))
        content::startDetached(controller()->saveToNote(), QStringLiteral("[FullContent] save"));
}

// Both plain copies put the Markdown source on the clipboard unchanged.
void FullContentPage::_copyAsText()
{
    // An empty message leaves the clipboard as it is and shows no toast, unlike saveToNote, which
    // tells the user that the content is empty.
    if (!controller()->content().isEmpty())
        copyWithToast(this, controller()->content(), kTextCopied);
}

void FullContentPage::_copyAsMarkdown()
{
    if (!controller()->content().isEmpty())
        copyWithToast(this, controller()->content(), kMarkdownCopied);
}

} // namespace tavrio::mobile
