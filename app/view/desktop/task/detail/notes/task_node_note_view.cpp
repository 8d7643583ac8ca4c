/*
 * Lays out the note tab: a placeholder while no item is picked, otherwise the editor with a
 * collapsible outline on its right, and a small button strip floating over the top right corner.
 * Every updateView from the controller leads to rebuild(), which picks the page, sets the buttons
 * and refreshes the editor. The "more" menu is described as plain entries first and then turned
 * into drop menus, with actions that check that their target still exists when tapped.
 */
#include "app/view/desktop/task/detail/notes/task_node_note_view.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/view/desktop/note/outline_tree.h"
#include "app/view/desktop/task/detail/notes/task_node_note_controller.h"
#include "app/view/desktop/task/detail/notes/task_note_document.h"
#include "app/view/desktop/task/detail/notes/task_note_editor_surface.h"
#include "app/view/desktop/task/detail/notes/task_note_placeholder.h"
#include "app/view/desktop/task/detail/notes/task_note_texts.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/utils/split_layout/split_layout.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace noteText = task_note_text;

namespace {

// Converts an entry and, by calling itself, its children. Entries with an icon get the shared menu
// style; the others are put together by hand.
ui_kit::DropMenu toDropMenu(const NoteMenuEntry &entry)
{
    ui_kit::DropMenu menu;
    if (!entry.icon.isEmpty())
        menu = doc_tree_style::menuEntry(entry.text, entry.icon, entry.action);
    else {
        menu.text = entry.text;
        // Copied because the handler runs on a later tap, when the entry it came from may be gone.
        const auto action = entry.action;
        menu.onTap = [action](QWidget *context) {
            ui_kit::hideDropMenu(context);
            if (action)
                action();
        };
    }
    // Overrides the handler set by either branch above, so a parent such as "copy", which has
    // children but no action, does nothing itself when tapped.
    if (!entry.action)
        menu.onTap = {};
    menu.enabled = entry.enabled;
    for (const auto &child : entry.children)
        menu.children.push_back(toDropMenu(child));
    if (!entry.children.empty())
        menu.childrenWidth = 180;
    return menu;
}

} // namespace

void showTaskNoteMenu(QWidget *anchor, const std::vector<NoteMenuEntry> &entries)
{
    std::vector<ui_kit::DropMenu> menus;
    for (const auto &entry : entries)
        menus.push_back(toDropMenu(entry));
    ui_kit::DropMenuOptions options;
    options.width = 180;
    options.itemHeight = 40;
    options.alignment = ui_kit::Alignment::bottomLeft();
    // Lines up the right edges of menu and button: for an anchor 32 wide the shift is -148, and
    // -148 + 180 = 32. The 180 has to stay equal to options.width.
    options.offset = QPointF(anchor->width() - 180, 4);
    ui_kit::showDropMenu(anchor, std::move(menus), options);
}

TaskNodeNoteView::TaskNodeNoteView(TaskNodeNoteController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller), _alive(controller)
{
    const auto &tokens = DesktopLayoutTokens::current();
    setAccessibleName(QStringLiteral("笔记"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _stack = new QStackedWidget(this);
    outer->addWidget(_stack);
    // The placeholder must be added first: rebuild() picks pages by index, 0 for this one and 1
    // for the split view.
    _stack->addWidget(new TaskNotePlaceholder(QStringLiteral("note"), noteText::kPickItem));

    auto *outlinePane = new QWidget;
    auto *outlineColumn = new QVBoxLayout(outlinePane);
    // The top margin keeps the outline clear of the button strip, which lies over this corner.
    outlineColumn->setContentsMargins(0, kButtonRow, 0, 0);
    auto *scroll = new QScrollArea(outlinePane);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    _outline = new OutlineTree(controller->outlineController());
    _outline->setAccessibleName(QStringLiteral("大纲"));
    scroll->setWidget(_outline);
    outlineColumn->addWidget(scroll);
    _editor = new TaskNoteEditorSurface(&controller->document());
    _editor->setAccessibleName(noteText::kNoteContent);
    ui_kit::SplitLayoutConfig config;
    config.primary = outlinePane;
    config.secondary = _editor;
    // Position and default size repeat what TaskNodeNoteController sets on its split controller,
    // and the initial size of 0 goes with its closed start. Change them together.
    config.position = ui_kit::PrimaryPosition::right;
    config.initialSize = 0;
    config.defaultSize = TaskNodeNoteController::kOutlineWidth;
    config.dividerColor = tokens.splitLayoutDividerColor();
    _split = new ui_kit::SplitLayout(controller->splitController(), config);
    _stack->addWidget(_split);

    // Deliberately in no layout, so that it can overlap the stack; placeButtons() sets its
    // geometry.
    _buttons = new QWidget(this);
    auto *row = new QHBoxLayout(_buttons);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    _save = new DesktopIconButton(QStringLiteral("save"), 18, tokens.iconButtonStyle(), noteText::kSaveTip, _buttons);
    _outlineButton = new DesktopIconButton(QStringLiteral("format_list_bulleted"), 18, tokens.iconButtonStyle(),
                                           noteText::kOutlineTip, _buttons);
    _more = new DesktopIconButton(QStringLiteral("more_vert"), 18, tokens.iconButtonStyle(), noteText::kMore, _buttons);
    _more->setToolTip(QString());
    for (auto *button : {_save, _outlineButton, _more}) {
        // A click leaves the keyboard in the note; Tab still reaches the button.
        button->setFocusPolicy(Qt::TabFocus);
        row->addWidget(button);
    }
    connect(_save, &QAbstractButton::clicked, this,
            [this] { content::startDetached(_controller->saveNote(), QStringLiteral("[TaskNodeNote] save")); });
    connect(_outlineButton, &QAbstractButton::clicked, this, [this] { _controller->toggleOutline(); });
    connect(_more, &QAbstractButton::clicked, this, &TaskNodeNoteView::showMenu);
    connect(controller, &TaskNodeNoteController::updateView, this, &TaskNodeNoteView::rebuild);
    connect(controller, &TaskNodeNoteController::toastRequested, this,
            [this](const QString &message) { Toast::show(this, message); });
    // Brings the widgets in line with a controller that may already have an item.
    rebuild();
}

// The body runs before QWidget deletes its child widgets, so the split controller is handed back
// before the split view is destroyed.
TaskNodeNoteView::~TaskNodeNoteView()
{
    // The split view adopts its controller; it belongs to the pane's controller.
    if (_alive)
        _controller->splitController()->setParent(_controller);
}

void TaskNodeNoteView::rebuild()
{
    const bool hasItem = _controller->taskNodeId().has_value();
    _stack->setCurrentIndex(hasItem ? 1 : 0);
    // An item alone is not enough: the controller announces a new item before its note has loaded,
    // when there may be no editor yet.
    _buttons->setVisible(hasItem && _controller->editController());
    _save->setEnabled(_controller->unsaved());
    _editor->refresh();
    placeButtons();
}

void TaskNodeNoteView::resizeEvent(QResizeEvent *event)
{
    // No layout moves the button strip, so each resize has to.
    QWidget::resizeEvent(event);
    placeButtons();
}

void TaskNodeNoteView::placeButtons()
{
    const QSize size = _buttons->sizeHint();
    // In a view 800 wide, a strip whose hint is 110 starts at x = 690. raise() keeps it above the
    // stack, which would otherwise be able to cover it.
    _buttons->setGeometry(width() - size.width(), 0, size.width(), kButtonRow);
    _buttons->raise();
}

// Built anew for each opening, so the save entry reflects the unsaved state of that moment.
std::vector<NoteMenuEntry> TaskNodeNoteView::menuEntries()
{
    QPointer<TaskNodeNoteController> c(_controller);
    // Wraps a step that returns a task. The guarded pointer is tested on the tap, not when the
    // menu is built. The label is kept as a bare pointer, so pass string literals, which outlive
    // the menu.
    const auto run = [c](auto step, const char *label) {
        return [c, step, label] {
            if (c)
                content::startDetached(step(*c), QString::fromLatin1(label));
        };
    };
    TaskNoteDocument *d = &_controller->document();
    QPointer<TaskNoteDocument> doc(d);
    // For document methods that finish at once; "later" below is for those that return a task and
    // need startDetached(). The data() call is needed because QPointer has no ->* operator.
    const auto now = [doc](void (TaskNoteDocument::*method)()) {
        return [doc, method] {
            if (doc)
                (doc.data()->*method)();
        };
    };
    const auto later = [doc](QCoro::Task<void> (TaskNoteDocument::*method)()) {
        return [doc, method] {
            if (doc)
                content::startDetached((doc.data()->*method)(), QStringLiteral("[TaskNodeNote] menu"));
        };
    };
    std::vector<NoteMenuEntry> entries;
    entries.push_back({noteText::kSave,
                       QStringLiteral("upload"),
                       run([](TaskNodeNoteController &x) { return x.saveNote(); }, "[TaskNodeNote] save"),
                       _controller->unsaved(),
                       {}});
    // The empty action makes this entry a mere parent of its three children; the paste entry works
    // the same way.
    entries.push_back({noteText::kCopy,
                       QStringLiteral("content_copy"),
                       {},
                       true,
                       {{noteText::kCopyText, {}, now(&TaskNoteDocument::copyAsText), true, {}},
                        {noteText::kCopyRich, {}, now(&TaskNoteDocument::copyAsRichText), true, {}},
                        {noteText::kCopyMarkdown, {}, later(&TaskNoteDocument::copyAsMarkdown), true, {}}}});
    entries.push_back({noteText::kPaste,
                       QStringLiteral("content_paste"),
                       {},
                       true,
                       {{noteText::kPasteText, {}, later(&TaskNoteDocument::pasteAsText), true, {}},
                        {noteText::kPasteRich, {}, later(&TaskNoteDocument::pasteAsRichText), true, {}},
                        {noteText::kPasteMarkdown, {}, later(&TaskNoteDocument::pasteAsMarkdown), true, {}},
                        {noteText::kPasteHtml, {}, later(&TaskNoteDocument::pasteAsHtml), true, {}}}});
    return entries;
}

void TaskNodeNoteView::showMenu()
{
    // The temporary entries last until the call returns, which is enough because toDropMenu()
    // copies the actions.
    showTaskNoteMenu(_more, menuEntries());
}

} // namespace tavrio
