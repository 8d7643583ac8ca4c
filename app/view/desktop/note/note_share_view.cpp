/*
 * Builds the pages of a share link (spinner, password prompt, note) once and then switches between
 * them. Routing creates the view or hands an open one a new password; the controller does the
 * fetching, and rebuild() turns its state into the page shown. bindContent() puts an edit surface
 * or a mind map canvas over the controller's editor. Both point into objects the controller owns,
 * so releaseContent() must drop them before it is destroyed.
 */
#include "app/view/desktop/note/note_share_view.h"

#include "app/route/app_router.h"
#include "app/route/page_registry.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/image_viewer.h"
#include "app/view/desktop/note/note_info_dialog.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/container/background_container.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/note/note_editor.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/theme/edit_theme.h"
#include "editor/widget/edit_surface.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace {

const DesktopLayoutTokens &tokens()
{
    return DesktopLayoutTokens::current();
}

// The page has no parent yet; the stack it is added to takes ownership, so each stack needs a
// spinner of its own.
QWidget *centredSpinner()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new ProgressRing, 0, Qt::AlignCenter);
    return page;
}

// Starts from the stock dark or light theme and overrides caret, selection and font size. The
// selection follows the widget's palette, with the primary colour as fallback when that has no
// valid highlight.
editor::EditTheme editorTheme(const QWidget *widget)
{
    const bool dark = tokens().isDark();
    editor::EditTheme theme = dark ? editor::EditTheme::dark() : editor::EditTheme::light();
    theme.caretColor = tokens().primaryColor();
    const QColor selection = widget->palette().color(QPalette::Highlight);
    theme.selectionColor = selection.isValid() ? selection : tokens().primaryColor();
    theme.fontSize = 14;
    return theme;
}

// Keeps a missing "p" (nullopt) apart from one that is present but empty (an empty string).
std::optional<QString> passwordOf(const RouteInputs &inputs)
{
    const QVariant p = inputs.inputs.value(QStringLiteral("p"));
    return p.isValid() ? std::optional<QString>(p.toString()) : std::nullopt;
}

} // namespace

void NoteShareView::registerPage()
{
    PageRegistry::registerPage(
        kPageName,
        [](const RouteState &, const RouteInputs &inputs, const RouteEntry &) -> QWidget * {
            return new NoteShareView(
                new NoteShareController(inputs.inputs.value(QStringLiteral("shareId")).toString(), passwordOf(inputs)));
        },
        [](QWidget *page, const RouteState &, const RouteInputs &inputs, const RouteEntry &) {
            // The same share again: a new "p" is tried, the page stays.
            auto *view = qobject_cast<NoteShareView *>(page);
            const auto p = passwordOf(inputs);
            if (!view || !p || *p == view->controller()->password)
                return;
            // Must be set before the fetch, which asks the server with the controller's password.
            // The setText() below only writes the same value back through textChanged.
            view->controller()->password = *p;
            view->_password->setText(*p);
            view->controller()->fetchShareInfo();
        });
}

NoteShareView::NoteShareView(NoteShareController *controller, QWidget *parent)
    : ui_kit::MvcView<NoteShareController>(controller, {}, parent)
{
    setAccessibleName(QStringLiteral("分享笔记"));
    initialize();
}

NoteShareView::~NoteShareView()
{
    // The controller owns the editor and the map and goes first among the
    // children: the views over them must go before it.
    releaseContent();
}

// Can run repeatedly and with nothing bound, since deleting null does nothing. Clearing _bound
// makes the next bindContent() build afresh, even if a new editor happens to get the old one's
// address.
void NoteShareView::releaseContent()
{
    if (_surface) {
        // Detached first, so the surface is not destroyed while it still holds the controller.
        _surface->setController(nullptr);
        delete _surface;
        _surface = nullptr;
    }
    delete _canvas;
    _canvas = nullptr;
    _bound = nullptr;
}

// Leaves 1400 pixels for the content and splits the rest: 1920 gives 260 a side. Up to 1441 the
// floor of 20 applies, which also covers the negative result for windows narrower than 1400.
int NoteShareView::sideMargin(int windowWidth)
{
    return std::max(20, (windowWidth - 1400) / 2);
}

void NoteShareView::build()
{
    _states = new QStackedWidget;
    _loading = centredSpinner();
    _states->addWidget(_loading);
    _passwordPage = buildPwdContent();
    _states->addWidget(_passwordPage);
    _notePage = buildShareContent();
    _states->addWidget(_notePage);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BackgroundContainer(_states));
    // Last, because rebuild() uses the password field, title and menu button without null checks.
    rebuild();
}

QWidget *NoteShareView::buildPwdContent()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    _password = new QLineEdit;
    _password->setFixedWidth(400);
    _password->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    _password->setPlaceholderText(kPasswordHint);
    _password->setAccessibleName(kPasswordHint);
    // Filled before textChanged is connected, so the initial text does not trigger the write-back.
    _password->setText(controller()->password);
    connect(_password, &QLineEdit::textChanged, this, [this](const QString &text) { controller()->password = text; });
    connect(_password, &QLineEdit::returnPressed, this, [this] { controller()->fetchShareInfo(); });
    row->addWidget(_password);
    _confirm = new StyledPushButton(kConfirm, tokens().primaryButtonStyle());
    _confirm->setAccessibleName(kConfirm);
    connect(_confirm, &QPushButton::clicked, this, [this] { controller()->fetchShareInfo(); });
    row->addWidget(_confirm);
    row->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    return page;
}

QWidget *NoteShareView::buildShareContent()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QWidget;
    bar->setFixedHeight(DesktopLayoutTokens::Control::field);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 0, 8, 0);
    auto *back = new DesktopIconButton(QStringLiteral("arrow_back"), 20, tokens().iconButtonStyle(), kBack);
    connect(back, &QAbstractButton::clicked, this, [this] { goBack(); });
    barLayout->addWidget(back);
    _title = new QLabel;
    // The title is the note's own text; PlainText stops QLabel from reading markup in it as rich
    // text.
    _title->setTextFormat(Qt::PlainText);
    _title->setFont(tokens().dialogTitleStyle().font);
    // An explicit minimum replaces the label's size hint as the lower bound; otherwise a long
    // title would keep the window from shrinking.
    _title->setMinimumWidth(1);
    barLayout->addWidget(_title, 1);
    _more = new DesktopIconButton(QStringLiteral("more_horiz"), 20, tokens().iconButtonStyle(), kMore);
    connect(_more, &QAbstractButton::clicked, this, [this] { showNoteMenu(_more, menuEntries()); });
    barLayout->addWidget(_more);
    column->addWidget(bar);

    _contentHost = new QWidget;
    _contentLayout = new QVBoxLayout(_contentHost);
    _contentStates = new QStackedWidget;
    _contentSpinner = centredSpinner();
    _contentStates->addWidget(_contentSpinner);
    _stateLabel = new QLabel;
    _stateLabel->setAlignment(Qt::AlignCenter);
    QPalette muted = _stateLabel->palette();
    muted.setColor(QPalette::WindowText, tokens().neutralMutedColor());
    _stateLabel->setPalette(muted);
    _contentStates->addWidget(_stateLabel);
    _contentLayout->addWidget(_contentStates, 1);
    column->addWidget(_contentHost, 1);
    return page;
}

// A share link opened directly has no earlier route to pop, so "/note" is opened instead.
void NoteShareView::goBack()
{
    auto &history = GlobalRouteHistoryService::instance();
    if (history.canBack())
        Routes::webRouter().pop();
    else
        Routes::webRouter().goTo(QStringLiteral("/note"));
}

// Compares the address of the controller's editor or map with the one the current view was built
// for, and builds a new view only on a change. Repeated rebuild() calls therefore keep the
// existing widget. When the controller has neither, the old view is released and none is made.
void NoteShareView::bindContent()
{
    NoteShareController *c = controller();
    const void *target = c->richTextEditor() ? static_cast<const void *>(c->richTextEditor())
                                             : static_cast<const void *>(c->mindMapController());
    if (target == _bound)
        return;
    releaseContent();
    _bound = target;
    if (NoteEditor *e = c->richTextEditor()) {
        _surface = new editor::EditSurface;
        _surface->setAccessibleName(QStringLiteral("笔记内容"));
        ImageViewer::openFrom(*_surface);
        _surface->setCursor(Qt::IBeamCursor);
        e->controller().setTheme(editorTheme(this));
        _surface->setController(&e->controller());
        _contentStates->addWidget(_surface);
    } else if (DMindMapController *map = c->mindMapController()) {
        _canvas = new mindmap::MindMap(*map);
        _canvas->setAccessibleName(QStringLiteral("思维导图"));
        _contentStates->addWidget(_canvas);
    }
    applyMargin();
}

void NoteShareView::applyMargin()
{
    const int margin = sideMargin(window() ? window()->width() : width());
    if (NoteEditor *e = controller()->richTextEditor()) {
        // The editor keeps the margin as its own padding, so wide windows centre the text.
        _contentLayout->setContentsMargins(0, 0, 0, 0);
        const QMarginsF padding(margin, 8, margin, 8);
        e->controller().updateOriginPadding(padding);
    } else {
        _contentLayout->setContentsMargins(margin, 0, margin, 0);
    }
}

void NoteShareView::resizeEvent(QResizeEvent *event)
{
    MvcView<NoteShareController>::resizeEvent(event);
    // Null until buildShareContent() has run; a resize before that has no margin to set.
    if (_contentLayout)
        applyMargin();
}

// Maps the controller's state to widgets. Loading is tested first, so the password prompt stays
// hidden while the controller is loading, even though the share does not count as open yet.
void NoteShareView::rebuild()
{
    if (!_states)
        return;
    NoteShareController *c = controller();
    if (c->isLoading())
        _states->setCurrentWidget(_loading);
    else if (!c->isOpen())
        _states->setCurrentWidget(_passwordPage);
    else
        _states->setCurrentWidget(_notePage);
    // setText() moves the cursor to the end and clears the undo history, so the field is left
    // alone when it already agrees, as it does while the user types.
    if (_password->text() != c->password)
        _password->setText(c->password);
    _title->setText(c->note ? c->note->title.value_or(QString()) : QString());
    _more->setEnabled(c->note.has_value());
    // Has to come before the choice below, which depends on the _surface and _canvas set here.
    bindContent();
    // A bound view wins over the messages, so an empty text note shows kNoContent only while there
    // is no editor for it. The spinner covers the rest, such as a mind map note whose controller
    // is not there yet.
    if (_surface)
        _contentStates->setCurrentWidget(_surface);
    else if (_canvas)
        _contentStates->setCurrentWidget(_canvas);
    else if (!c->isLoading() && c->isOpen() && !c->note) {
        _stateLabel->setText(kMissing);
        _contentStates->setCurrentWidget(_stateLabel);
    } else if (c->note && c->isTextNote() && !c->note->noteContent.value_or(QString()).size()) {
        _stateLabel->setText(kNoContent);
        _contentStates->setCurrentWidget(_stateLabel);
    } else {
        _contentStates->setCurrentWidget(_contentSpinner);
    }
}

// Text notes get four top entries and three exports; other notes lose the copy menu, Markdown and
// PDF but keep the image export. Actions hold QPointers, because a menu can still be open when the
// page or its controller is gone.
std::vector<NoteMenuEntry> NoteShareView::menuEntries()
{
    QPointer<NoteShareView> self(this);
    QPointer<NoteShareController> c(controller());
    std::vector<NoteMenuEntry> entries;
    // Saving a shared note into the reader's space and copying the link are not offered yet.
    entries.push_back({QStringLiteral("保存笔记"), QStringLiteral("upload"), [] {}, true, {}});
    const bool text = c->isTextNote();
    if (text) {
        entries.push_back({QStringLiteral("复制"), QStringLiteral("content_copy"), {}, true,
                           {{QStringLiteral("复制纯文本"), {}, [c] { if (c) c->copyAsText(); }, true, {}},
                            {QStringLiteral("复制富文本"), {}, [c] { if (c) c->copyAsRichText(); }, true, {}},
                            {QStringLiteral("复制 Markdown"), {}, [c] { if (c) c->copyAsMarkdown(); }, true, {}},
                            {QStringLiteral("复制链接"), {}, [] {}, true, {}}}});
    }
    std::vector<NoteMenuEntry> exports{{QStringLiteral("导出为图片"), {}, [c] { if (c) c->exportAsPng(); }, true, {}}};
    if (text) {
        exports.push_back({QStringLiteral("导出为 Markdown"), {}, [c] { if (c) c->exportAsMarkdown(); }, true, {}});
        exports.push_back({QStringLiteral("导出为 PDF"), {}, [c] { if (c) c->exportAsPdf(); }, true, {}});
    }
    entries.push_back({QStringLiteral("导出"), QStringLiteral("download"), {}, true, exports});
    entries.push_back({QStringLiteral("详情"), QStringLiteral("info"), [self] { if (self) self->showNoteInfo(); }, true, {}});
    return entries;
}

void NoteShareView::showNoteInfo()
{
    const auto &note = controller()->note;
    if (!note)
        return;
    NoteInfoDialog::Values values;
    values.title = note->title.value_or(QString());
    values.uuid = note->uuid.toString();
    values.contentLength = note->noteContent.value_or(QString()).size();
    values.createTime = note->createTime;
    values.updateTime = note->updateTime;
    NoteInfoDialog::show(this, values);
}

} // namespace tavrio
