/*
 * Shows one rich-text note: a splitter with the outline on the left and a page stack on the right,
 * and a toolbar and deleted banner laid over both by hand. The frame is built once, while the
 * title, metadata row and edit surface are made again for each editor the controller supplies.
 * Every controller update runs rebuild, which reads the controller's state afresh, binds a changed
 * editor and then refreshes the fields. Before an editor is replaced, releaseEditor detaches it
 * and notes where the keyboard was, and the next binding puts it back. User actions go the other
 * way, as controller calls started detached from the buttons, the menu and the shortcut.
 */
#include "app/view/desktop/note/zolt_rich_content_view.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/note/editor_caret_place.h"
#include "app/view/desktop/note/image_viewer.h"
#include "app/view/desktop/note/note_controller_support.h"
#include "app/view/desktop/note/note_info_dialog.h"
#include "app/view/desktop/note/note_menu_entries.h"
#include "app/view/desktop/note/note_metadata_row.h"
#include "app/view/desktop/note/note_share_entries.h"
#include "app/view/desktop/note/note_tag_picker.h"
#include "app/view/desktop/note/note_title_field.h"
#include "app/view/desktop/note/note_title_style.h"
#include "app/view/desktop/note/outline_controller.h"
#include "app/view/desktop/note/outline_tree.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/search/open_global_search.h"
#include "app/view/desktop/search/tag_link_dialog.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"
#include "editor/widget/modal_container.h"
#include "ui_kit/popup/key_hold.h"
#include "ui_kit/popup/page_return.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tavrio {

namespace {

// The header above the blocks: it asks for its own height, which the editor
// keeps free above the first block. A narrow pane stacks the metadata row,
// and the header grows with it rather than pressing it into the body.
class NoteHeader final : public QWidget
{
public:
    static constexpr int kHeight = 88;
    // Kept between a stacked metadata row and the body, as the one-row form has.
    static constexpr int kBodyGap = 8;
    using QWidget::QWidget;
    QSize sizeHint() const override
    {
        // Without a layout this yields 88. A layout asking for 70 still gives 88, as 70 + 8 is
        // less, while a stacked one asking for 100 gives 108.
        const int needed = layout() ? layout()->sizeHint().height() : 0;
        return QSize(QWidget::sizeHint().width(), std::max(kHeight, needed + kBodyGap));
    }

protected:
    bool event(QEvent *event) override
    {
        // The base class handles the event first and its result is returned unchanged; the repaint
        // below is only an addition. A LayoutRequest comes when a child's wanted size changes, for
        // instance as the metadata row stacks.
        const bool handled = QWidget::event(event);
        // The editor places the blocks below the header's height as it paints.
        if (event->type() == QEvent::LayoutRequest && parentWidget())
            parentWidget()->update();
        return handled;
    }
};

} // namespace

// The title, metadata row and surface do not exist until bindEditor makes them, so the handlers
// connected here test for them before use.
ZoltRichContentView::ZoltRichContentView(ZoltRichContentController &controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    const auto &tokens = DesktopLayoutTokens::current();
    setAccessibleName(QStringLiteral("笔记"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _split = new QSplitter(Qt::Horizontal, this);
    _split->setChildrenCollapsible(false);
    _split->setHandleWidth(1);
    outer->addWidget(_split);

    _outlinePane = new QWidget;
    _outlinePane->setMinimumWidth(300);
    auto *outlineColumn = new QVBoxLayout(_outlinePane);
    // The top margin keeps the first headings clear of the toolbar strip, which overlaps the panes
    // instead of taking room in a layout.
    outlineColumn->setContentsMargins(0, kToolbarHeight, 0, 0);
    auto *outlineScroll = new QScrollArea;
    outlineScroll->setFrameShape(QFrame::NoFrame);
    outlineScroll->setWidgetResizable(true);
    _outlineTree = new OutlineTree(controller.outlineController());
    // The outline sits between the title and the body for Tab; a heading chosen
    // with Enter hands the keyboard to the body, at that heading.
    connect(_outlineTree, &OutlineTree::leaveRequested, this, [this](bool forward) {
        // Forward goes on to the body and backward returns to the title, which may be absent while
        // no editor is bound.
        if (forward)
            giveBodyTheKeyboard();
        else if (_title)
            _title->setFocus(Qt::BacktabFocusReason);
    });
    connect(_outlineTree, &OutlineTree::headingChosen, this, &ZoltRichContentView::giveBodyTheKeyboard);
    outlineScroll->setWidget(_outlineTree);
    // QScrollArea::setWidget turns auto-fill on for the widget it receives, so this must come
    // after that call to have an effect.
    _outlineTree->setAutoFillBackground(false);
    outlineColumn->addWidget(outlineScroll);
    _split->addWidget(_outlinePane);

    _editorStack = new QStackedWidget;
    auto *loadingPage = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    _loading = new ProgressRing(loadingPage);
    _stateLabel = new QLabel(loadingPage);
    _stateLabel->setAlignment(Qt::AlignCenter);
    _stateLabel->setWordWrap(true);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(_loading, 0, Qt::AlignCenter);
    loadingLayout->addWidget(_stateLabel);
    loadingLayout->addStretch(1);
    // This page has index 0 and the editor page, added below, index 1. rebuild picks between them
    // by number, so the order of the two calls matters.
    _editorStack->addWidget(loadingPage);
    _editorPage = new QWidget;
    auto *editorColumn = new QVBoxLayout(_editorPage);
    editorColumn->setContentsMargins(0, 0, 0, 0);
    editorColumn->setSpacing(0);
    // Beside the toolbar strip, where it is seen before anything is typed.
    _deletedBanner = new QLabel(kDeletedText, this);
    _deletedBanner->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    QPalette warn = _deletedBanner->palette();
    warn.setColor(QPalette::WindowText, tokens.errorColor());
    _deletedBanner->setPalette(warn);
    _editorStack->addWidget(_editorPage);
    _split->addWidget(_editorStack);
    // Index 1 is the editor stack. Extra width from a larger window goes to it, and the outline
    // pane keeps the width it has.
    _split->setStretchFactor(1, 1);

    // A child of the view that no layout manages: placeToolbar must position it after every change
    // of size or content.
    _toolbar = new QWidget(this);
    auto *row = new QHBoxLayout(_toolbar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    row->addStretch(1);
    _save = new DesktopIconButton(QStringLiteral("save"), 18, tokens.iconButtonStyle(), QStringLiteral("保存数据"),
                                  _toolbar);
    _preview = new DesktopIconButton(QStringLiteral("visibility"), 18, tokens.iconButtonStyle(),
                                     QStringLiteral("预览模式"), _toolbar);
    _outlineButton = new DesktopIconButton(QStringLiteral("account_tree"), 18, tokens.iconButtonStyle(),
                                           QStringLiteral("显示大纲"), _toolbar);
    _more = new DesktopIconButton(QStringLiteral("more_vert"), 18, tokens.iconButtonStyle(), QStringLiteral("更多"),
                                  _toolbar);
    for (auto *button : {_save, _preview, _outlineButton, _more})
        row->addWidget(button);
    connect(_save, &QAbstractButton::clicked, this,
            [this] { content::startDetached(_controller.saveNote(), QStringLiteral("保存笔记失败")); });
    // Ctrl+S saves as the button does, whatever part of the page holds the
    // keyboard: a selected picture, a table cell or the title.
    auto *saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    // The default context covers the whole window: the key would then also fire for focus outside
    // this view, and two such views in one window would make it ambiguous.
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, this,
            [this] { content::startDetached(_controller.saveNote(), QStringLiteral("保存笔记失败")); });
    connect(_preview, &QAbstractButton::clicked, this, [this] { _controller.togglePreviewMode(); });
    connect(_outlineButton, &QAbstractButton::clicked, this, [this] { _controller.toggleOutline(); });
    connect(_more, &QAbstractButton::clicked, this, &ZoltRichContentView::showMenu);

    // An open editor follows a theme change at once: its surface, title and tabs repaint.
    followTheme(this, [this] {
        if (_bound) {
            _bound->setTheme(editorTheme());
            // Text runs keep the colours they were laid out with.
            for (const auto &block : _bound->blockManager().blocks)
                block->needLayout = true;
            _bound->updateWidgetState();
        }
        if (_title)
            styleNoteTitle(*_title);
        if (_surface)
            _surface->update();
    });
    // The last of the title and the body to have the keyboard, as it leaves or takes it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Focus changes anywhere in the application arrive here, also while no editor is bound;
        // then there is no spot to record.
        if (!_title || !_surface)
            return;
        // The widget gaining the keyboard is checked first: moving from title to body records the
        // body. When focus goes elsewhere, the field being left is recorded, with its cursor as it
        // stands at that moment.
        if (now == _title || now == _surface)
            keepKeyboardSpot(now == _surface);
        else if (old == _title || old == _surface)
            keepKeyboardSpot(old == _surface);
    });
    controller.setContext(this);
    connect(&controller, &ZoltRichContentController::updateView, this, &ZoltRichContentView::rebuild);
    connect(&controller, &ZoltRichContentController::editorAboutToChange, this, &ZoltRichContentView::releaseEditor);
    // Covers a controller that loaded its editor before this view was connected, for which no
    // updateView need follow.
    rebuild();
}

editor::EditSurface *ZoltRichContentView::surface() const
{
    return _surface;
}

QLineEdit *ZoltRichContentView::titleField() const
{
    return _title;
}

void ZoltRichContentView::setAccessibleNames(const QString &title, const QString &body)
{
    _titleName = title;
    _bodyName = body;
    if (_title)
        _title->setAccessibleName(title);
    if (_surface)
        _surface->setAccessibleName(body);
}

NoteMetadataRow *ZoltRichContentView::metadataRow() const
{
    return _metadata;
}

ZoltRichContentView::~ZoltRichContentView()
{
    // Runs while the members are still alive. Left to the QWidget destructor, the child widgets
    // would be deleted with the controller's editor still attached to them.
    releaseEditor();
}

void ZoltRichContentView::releaseEditor()
{
    // A reload while the person types: the rebuilt editor carries on where the keyboard was.
    if (_bound)
        _keyboard = KeyboardPlace::of(_title, _surface);
    // The editor belongs to the controller and running exports may share it, so it can outlive
    // these widgets. Surface and header are detached before the container is deleted, leaving it
    // no pointer to either.
    if (_surface)
        _surface->setController(nullptr);
    if (_bound)
        _bound->setHeader(nullptr);
    delete _container;
    // A null _bound makes the next call skip the keyboard reading. On a reload this method runs
    // for editorAboutToChange and again from bindEditor, and the second run must not overwrite the
    // place noted while the fields still existed.
    _bound = nullptr;
}

// Needs _surface, which becomes the header's parent, and sets _title and _metadata on the way.
// bindEditor therefore creates the surface first.
QWidget *ZoltRichContentView::buildHeader()
{
    auto *header = new NoteHeader(_surface);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *title = new NoteTitleField(_controller, header);
    title->setTextMargins(0, 3, 0, 3);
    title->setAccessibleName(_titleName);
    // The callback is stored in the title field, so it checks both that the view still exists and
    // that an editor is bound when it is called.
    QPointer<ZoltRichContentView> self(this);
    title->toEditor = [self] {
        if (self && self->_bound) {
            self->_surface->setFocus(Qt::TabFocusReason);
            self->_bound->requestFocus();
        }
    };
    title->body = _surface;
    _title = title;
    // The editor places the header as it paints and moves it as it scrolls sideways.
    header->installEventFilter(this);
    // The title is watched for its own resizes and moves, and for the Tab key, which eventFilter
    // may send to the outline.
    title->installEventFilter(this);
    column->addWidget(title);
    _metadata = new NoteMetadataRow(header);
    connect(_metadata, &NoteMetadataRow::dateRequested, this, [this] {
        // The creation time wins and the update time stands in when there is none. With neither,
        // day stays empty and the search opens without a date.
        const auto time = _controller.createTime() ? _controller.createTime() : _controller.updateTime();
        std::optional<QDateTime> day;
        if (time)
            day = QDateTime::fromMSecsSinceEpoch(time->ms());
        // As the tag chip: the search finds the note as it was just edited.
        openSearchAfterStoring(
            this, [this] { return _controller.storePendingEdit(); },
            [day](QWidget *w) { openGlobalSearch(w, QStringLiteral("笔记"), day); });
    });
    connect(_metadata, &NoteMetadataRow::tagPickerRequested, this, &ZoltRichContentView::showTagPicker);
    connect(_metadata, &NoteMetadataRow::tagSearchRequested, this, [this](const QString &tag) {
        openSearchAfterStoring(
            this, [this] { return _controller.storePendingEdit(); },
            [tag](QWidget *w) { TagLinkDialog::show(w, tag); });
    });
    column->addWidget(_metadata);
    return header;
}

// Called on each rebuild, but does nothing while the editor is the same, so toggling preview or
// changing the title keeps the surface and its caret.
void ZoltRichContentView::bindEditor()
{
    editor::YsEditController *editor = _controller.editController();
    // This also holds when both are null, as in the middle of a reload. Returning here leaves
    // _keyboard untouched until the new editor arrives.
    if (editor == _bound)
        return;
    // _everBound is never reset, so only the first editor in the view's life may claim the
    // keyboard unasked. Later ones get it only if the title or body held it before the reload.
    const bool firstBind = !_bound && !_everBound;
    _everBound = true;
    releaseEditor();
    // Taking the place and emptying the member in one step means it serves one binding and cannot
    // move the keyboard again at a later one.
    const KeyboardPlace keyboard = std::exchange(_keyboard, {});
    if (!editor)
        return;
    _surface = new editor::EditSurface;
    _surface->setAccessibleName(_bodyName);
    ImageViewer::openFrom(*_surface);
    _container = new editor::ModalContainer(editor->modalController(), _surface, _editorPage);
    // The cast holds because the constructor gave _editorPage a QVBoxLayout; another layout type
    // there would need a change here too.
    static_cast<QVBoxLayout *>(_editorPage->layout())->addWidget(_container, 1);
    editor->setHeader(buildHeader());
    editor->setTheme(editorTheme());
    _surface->setController(editor);
    // Set before the keyboard is placed: focusing the surface can run keepKeyboardSpot, which
    // records the block and offset only when _bound is set, and placeFirstKeyboard restores the
    // caret through it.
    _bound = editor;
    if (keyboard.inTitle && _title) {
        _title->continueTyping(keyboard);
    } else if (keyboard.inBody) {
        _surface->setFocus(Qt::OtherFocusReason);
        editor->requestFocus();
    } else if (firstBind && !_controller.isReadOnly() && _title) {
        placeFirstKeyboard();
    }
}

// Called only from bindEditor, once _title, _surface and _bound are set, so none of them is tested
// here.
void ZoltRichContentView::placeFirstKeyboard()
{
    // On the way back to a page its return puts the keys where they were, the held
    // ones included; the title takes nothing then.
    if (ui_kit::KeyHold::isHold(QApplication::focusWidget()))
        for (const QWidget *w = this; w; w = w->parentWidget())
            if (w->findChild<ui_kit::PageReturn *>(QString(), Qt::FindDirectChildrenOnly))
                return;
    // With no remembered spot the title gets the keyboard. A title found in _givenTitles is
    // selected whole, so that typing replaces it.
    if (!_carried) {
        if (_givenTitles.contains(_title->text()))
            _title->selectAll();
        _title->takeKeyboard();
        return;
    }
    if (!_carried->inBody) {
        // The title may have become shorter since the spot was kept: cursor 12 in a title of 5
        // characters becomes 5.
        _title->setCursorPosition(std::min(_carried->titleCursor, int(_title->text().size())));
        _title->takeKeyboard();
        return;
    }
    EditorCaretPlace place;
    // A negative block means that none was recorded, and place.block then stays empty.
    if (_carried->block >= 0)
        place.block = _carried->block;
    place.offset = _carried->offset;
    place.scroll = _carried->scroll;
    place.focused = true;
    // The caret is restored before the focus moves. The focus change can run keepKeyboardSpot,
    // which reads the caret and overwrites _carried; in the other order it would store a place
    // that is not yet the restored one.
    place.restore(_bound);
    _surface->setFocus(Qt::OtherFocusReason);
    _bound->requestFocus();
}

// The spot is read only at the first binding, so it must be given before that to have an effect.
// The keep callback is used at each later change of focus.
void ZoltRichContentView::carryKeyboardSpot(std::optional<NoteKeyboardSpot> spot,
                                            std::function<void(const NoteKeyboardSpot &)> keep)
{
    _carried = std::move(spot);
    _keepSpot = std::move(keep);
}

void ZoltRichContentView::keepKeyboardSpot(bool inBody)
{
    // Without a callback nobody wants the spot, and without a title there is no cursor to read.
    if (!_keepSpot || !_title)
        return;
    NoteKeyboardSpot spot;
    spot.inBody = inBody;
    spot.titleCursor = _title->cursorPosition();
    if (inBody && _bound) {
        const EditorCaretPlace place = EditorCaretPlace::of(_bound);
        // The value -1 stands for no block and is turned back into an empty one by
        // placeFirstKeyboard.
        spot.block = place.block.value_or(-1);
        spot.offset = place.offset;
        spot.scroll = place.scroll;
    }
    _carried = spot;
    _keepSpot(spot);
}

editor::EditTheme ZoltRichContentView::editorTheme() const
{
    const auto &tokens = DesktopLayoutTokens::current();
    // Dark or light follows from the surface colour itself: #202020 has a lightness of about 0.13
    // and gives the dark theme, white has 1.0 and gives the light one.
    const bool dark = tokens.surfaceColor().lightnessF() < 0.5;
    editor::EditTheme theme = dark ? editor::EditTheme::dark() : editor::EditTheme::light();
    theme.caretColor = tokens.primaryColor();
    // The app's text-selection colour: the primary, translucent, so the
    // selected letters show through it. The palette's highlight is opaque,
    // for controls that draw their selected text in another colour.
    QColor selection = tokens.primaryColor();
    selection.setAlphaF(0.4f);
    theme.selectionColor = selection;
    theme.fontSize = 14;
    // setAlphaF changes a colour in place, so each translucent use starts from its own copy and
    // the solid caret colour is unaffected.
    QColor hover = tokens.primaryColor();
    hover.setAlphaF(0.2);
    theme.treeItemHoverColor = hover;
    QColor quote = tokens.surfaceSoftColor();
    quote.setAlphaF(dark ? 0.8 : 0.6);
    theme.quoteBgColor = quote;
    return theme;
}

// Safe to repeat at any time: each step sets its widget from the controller's current state and
// none depends on what the last run showed, apart from the preview button's glyph.
void ZoltRichContentView::rebuild()
{
    const auto &tokens = DesktopLayoutTokens::current();
    const bool loaded = _controller.editController() != nullptr;
    // The ring turns only while loading. A load error hides it and shows its text on the same
    // page, and a loaded editor switches to the other page.
    _loading->setVisible(!loaded && _controller.loadError().isEmpty());
    _stateLabel->setText(_controller.loadError());
    _editorStack->setCurrentIndex(loaded ? 1 : 0);
    // Must come before the title and metadata updates below, since it may replace both widgets.
    bindEditor();
    _deletedBanner->setVisible(_controller.isDeleted());
    const bool readOnly = _controller.isReadOnly();
    if (_title) {
        _title->showTitle(_controller.titleText());
        _title->setReadOnly(readOnly);
        // Screen readers read the hint as the field's description: a document's says so.
        _title->setPlaceholderText(readOnly ? QString() : _titleName);
    }
    if (_metadata)
        _metadata->setValues(_controller.createTime(), _controller.updateTime(),
                             _controller.tagPopupController().selectTags, !readOnly);
    // The menu's save entry uses the same condition. Ctrl+S does not go through the button and
    // calls saveNote whatever this state is.
    _save->setEnabled(_controller.isCache() && !_controller.isDeleted());
    const bool preview = _controller.isPreviewMode();
    // The glyph tells which mode the button shows now, so it is replaced only on a change. With
    // "visibility" shown and preview just turned on, false differs from true and a new button is
    // made.
    if ((_preview->glyph() == QStringLiteral("edit")) != preview) {
        auto *row = static_cast<QHBoxLayout *>(_toolbar->layout());
        const int at = row->indexOf(_preview);
        auto *replacement = new DesktopIconButton(
            preview ? QStringLiteral("edit") : QStringLiteral("visibility"), 18, tokens.iconButtonStyle(false, preview),
            preview ? QStringLiteral("编辑模式") : QStringLiteral("预览模式"), _toolbar);
        connect(replacement, &QAbstractButton::clicked, this, [this] { _controller.togglePreviewMode(); });
        row->insertWidget(at, replacement);
        // The old button is hidden at once so the row gives it no space, but deleted later,
        // because this code can be running inside its own click handler.
        _preview->hide();
        _preview->deleteLater();
        _preview = replacement;
    }
    const bool outlineOpen = _controller.isOutlineOpen();
    _outlinePane->setVisible(outlineOpen);
    // The minimum stops the divider before it squeezes the editor; without the
    // outline the editor takes its pane's width, however narrow, so lines wrap
    // and the toolbar sits inside the pane.
    _editorStack->setMinimumWidth(outlineOpen ? kEditorMinWidth : 0);
    // Comes last, since the banner's left edge depends on whether the outline pane was just shown
    // or hidden.
    placeToolbar();
}

void ZoltRichContentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeToolbar();
}

void ZoltRichContentView::placeToolbar()
{
    // The strip keeps to the right; a narrow view pushes out the left-most controls.
    const int wanted = _toolbar->sizeHint().width();
    const int w = std::min(width(), wanted);
    // In a view 800 wide, a strip wanting 160 starts at 640. In one 100 wide it starts at -60, so
    // its first 60 pixels fall outside and the right end stays visible.
    _toolbar->setGeometry(width() - wanted, 0, wanted, kToolbarHeight);
    if (w < wanted)
        _toolbar->move(width() - wanted, 0);
    _toolbar->raise();
    // The banner begins 16 pixels in, or 16 past a visible outline: a pane of 300 gives 316. It
    // ends where the toolbar starts, and its width stops at 0 when no room is left.
    const int bannerLeft = _outlinePane->isVisible() ? _outlinePane->width() + 16 : 16;
    _deletedBanner->setGeometry(bannerLeft, 0, std::max(0, width() - wanted - bannerLeft), kToolbarHeight);
    _deletedBanner->raise();
    // The title's free room is measured from the toolbar's position, so the toolbar has to be in
    // place first.
    fitTitle();
}

void ZoltRichContentView::fitTitle()
{
    if (!_title)
        return;
    // Only the sideways overlap counts: the title sits on the toolbar's line at
    // the top of the note and passes under it when scrolled, and its room should
    // not change as the note scrolls.
    const int toolbarLeft = _title->mapFromGlobal(_toolbar->mapToGlobal(QPoint(0, 0))).x();
    // toolbarLeft is in the title's own coordinates. A title 700 wide with the toolbar at 600
    // keeps 100 plus the gap free. A toolbar well past its right end gives a negative number, held
    // at 0, and one left of its start is held at the full width.
    _title->setTextEndMargin(std::clamp(_title->width() - toolbarLeft + kTitleToolbarGap, 0, _title->width()));
}

// The list is built anew for each use, so the enabled flags match the controller at that moment.
// The actions run later and so check that the view still exists.
std::vector<NoteMenuEntry> ZoltRichContentView::menuEntries()
{
    QPointer<ZoltRichContentView> self(this);
    // For controller methods that take a widget: the view is passed as their context. runPlain
    // below serves the methods without a parameter.
    const auto run = [self](auto method) {
        return [self, method] {
            if (self)
                content::startDetached((self->_controller.*method)(self), QStringLiteral("笔记操作失败"));
        };
    };
    const auto runPlain = [self](auto method) {
        return [self, method] {
            if (self)
                content::startDetached((self->_controller.*method)(), QStringLiteral("粘贴失败"));
        };
    };
    using C = ZoltRichContentController;
    std::vector<NoteMenuEntry> entries;
    entries.push_back({QStringLiteral("保存"),
                       QStringLiteral("upload"),
                       runPlain(&C::saveNote),
                       _controller.isCache() && !_controller.isDeleted(),
                       {}});
    // An entry with children has an empty action of its own; only the entries inside it do
    // something.
    entries.push_back({QStringLiteral("复制"),
                       QStringLiteral("content_copy"),
                       {},
                       true,
                       {{QStringLiteral("复制纯文本"), {}, run(&C::copyAsText), true, {}},
                        {QStringLiteral("复制富文本"), {}, run(&C::copyAsRichText), true, {}},
                        {QStringLiteral("复制 Markdown"), {}, run(&C::copyAsMarkdown), true, {}},
                        {QStringLiteral("复制链接"),
                         {},
                         [self] {
        if (self)
            self->_controller.copyAsInternalLink();
                         },
                         true,
                         {}}}});
    // In preview mode or on a deleted note the paste submenu can still be opened, but its four
    // entries are disabled.
    const bool editable = !_controller.isReadOnly();
    entries.push_back({QStringLiteral("粘贴"),
                       QStringLiteral("content_paste"),
                       {},
                       true,
                       {{QStringLiteral("粘贴纯文本"), {}, runPlain(&C::pasteAsText), editable, {}},
                        {QStringLiteral("粘贴富文本"), {}, runPlain(&C::pasteAsRichText), editable, {}},
                        {QStringLiteral("粘贴 Markdown"), {}, runPlain(&C::pasteAsMarkdown), editable, {}},
                        {QStringLiteral("粘贴 HTML"), {}, runPlain(&C::pasteAsHtml), editable, {}}}});
    // Converting is disabled for a deleted note, while creating a task from its content stays
    // available.
    entries.push_back({QStringLiteral("转换"),
                       QStringLiteral("swap_horiz"),
                       {},
                       true,
                       {{QStringLiteral("转换为思维导图"), {}, run(&C::convertToMindMap), !_controller.isDeleted(), {}},
                        {QStringLiteral("创建任务"), {}, run(&C::createTaskFromContent), true, {}}}});
    for (auto &entry : noteShareEntries(this, _controller.noteProvider()))
        entries.push_back(std::move(entry));
    entries.push_back({QStringLiteral("导出"),
                       QStringLiteral("download"),
                       {},
                       true,
                       {{QStringLiteral("导出为图片"), {}, run(&C::exportAsPng), true, {}},
                        {QStringLiteral("导出为 Markdown"), {}, run(&C::exportAsMarkdown), true, {}},
                        {QStringLiteral("导出为 PDF"), {}, run(&C::exportAsPdf), true, {}}}});
    entries.push_back({QStringLiteral("详情"),
                       QStringLiteral("info"),
                       [self] {
        if (self)
            self->showNoteInfo();
                       },
                       true,
                       {}});
    return entries;
}

QStringList ZoltRichContentView::menuTexts() const
{
    // menuEntries is not const because its actions call back into the view. Here the list is only
    // built for its texts and no action is run.
    return noteMenuTexts(const_cast<ZoltRichContentView *>(this)->menuEntries());
}

void ZoltRichContentView::showMenu()
{
    showNoteMenu(_more, menuEntries());
}

void ZoltRichContentView::showNoteInfo()
{
    NoteInfoDialog::show(this, NoteInfoDialog::Values::of(_controller.noteProvider()));
}

void ZoltRichContentView::showTagPicker(QWidget *anchor)
{
    // The picker reports back through a callback, which does nothing once the view is gone.
    QPointer<ZoltRichContentView> self(this);
    showNoteTagPicker(_controller.tagPopupController(), anchor, [self] {
        if (self)
            self->_controller.updateTags();
    });
}

void ZoltRichContentView::giveBodyTheKeyboard()
{
    // Tab or Enter in the outline can arrive while no editor is bound; the keyboard then stays
    // where it is.
    if (!_surface || !_bound)
        return;
    _surface->setFocus(Qt::TabFocusReason);
    _bound->requestFocus();
}

bool ZoltRichContentView::eventFilter(QObject *watched, QEvent *event)
{
    // The title's parent is the header, so both watched widgets are covered. A move or resize of
    // either shifts the title against the toolbar and changes the room left for its text.
    if (_title && (watched == _title || watched == _title->parentWidget())
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        fitTitle();
    // With the outline open, Tab from the title reaches it before the body.
    if (_title && watched == _title && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is ignored, but Tab with Ctrl, Alt or Shift passes through. So does a
        // plain Tab when the outline is hidden or has no visible heading, which leaves the key to
        // the title field.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & ~Qt::KeypadModifier) && _outlinePane->isVisible()
            && !_controller.outlineController().visibleNodes.empty()) {
            _outlineTree->setFocus(Qt::TabFocusReason);
            // Returning true stops the event here; otherwise the title field would handle the same
            // Tab as well and could move the focus on again.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrio
