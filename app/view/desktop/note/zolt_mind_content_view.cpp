/*
 * Builds the page of a mind-map note: a stack holding a loading or error page and a canvas page, a
 * toolbar laid over the stack, and a side pane for a link set. The controller holds the note's
 * state and must outlive the page, which keeps it by reference. Its updateView signal runs
 * rebuild, which brings canvas, pane, dates, tags and buttons in line with that state and can be
 * repeated at will. Its mapAboutToChange signal runs releaseMap, so that no canvas still refers to
 * a map being replaced. Insert actions ask the user first and look the map up again when the
 * answer arrives, since it may have changed meanwhile.
 */
#include "app/view/desktop/note/zolt_mind_content_view.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/image_select_dialog.h"
#include "app/view/desktop/note/note_controller_support.h"
#include "app/view/desktop/note/note_info_dialog.h"
#include "app/view/desktop/note/note_menu_entries.h"
#include "app/view/desktop/note/note_metadata_row.h"
#include "app/view/desktop/note/note_mind_doc_host.h"
#include "app/view/desktop/note/note_share_entries.h"
#include "app/view/desktop/note/note_tag_picker.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/search/link_set_detail/link_set_picker.h"
#include "app/view/desktop/search/link_set_detail/zolt_link_set_detail_controller.h"
#include "app/view/desktop/search/link_set_detail/zolt_link_set_detail_view.h"
#include "app/view/desktop/search/open_global_search.h"
#include "app/view/desktop/search/tag_link_dialog.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "base/date_time.h"
#include "editor/commons/util/image.h"
#include "editor/widget/formula_dialog.h"
#include "mindmap/widgets/mind_map_widget.h"
#include "ui_kit/popup/key_hold.h"
#include "ui_kit/utils/split_layout/split_layout.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

// Adds nothing to its base; menuTexts and showMenu copy just the NoteMenuEntry part of each
// element, so a field added here would be lost on that way.
struct ZoltMindContentView::MenuEntry : NoteMenuEntry
{
};

// Width left for the dates and tags when the toolbar is one row. The 24 is the row's side margins
// (16 + 8) and the 8 its spacing, so a page 600 wide leaves 568 less kButtonsWidth. A page too
// narrow for the buttons gives 0 rather than a negative width, and a wide one stops at 520. Change
// these numbers together with the margins and spacing set in the constructor.
int ZoltMindContentView::infoPanelMaxWidth(int width)
{
    const int available = std::max(0, width - 24);
    return std::clamp(available - kButtonsWidth - 8, 0, 520);
}

QString ZoltMindContentView::formatDate(const std::optional<base::DateTime> &time)
{
    return time ? NoteMetadataRow::dateText(time) : QStringLiteral("--");
}

QString ZoltMindContentView::dateTooltip(const ZoltMindContentController &controller)
{
    return QStringLiteral("创建时间：") + formatDate(controller.createTime()) + QLatin1Char('\n')
           + QStringLiteral("更新时间：") + formatDate(controller.updateTime()) + QLatin1Char('\n')
           + QStringLiteral("点击查看当天内容");
}

ZoltMindContentView::ZoltMindContentView(ZoltMindContentController &controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setAccessibleName(QStringLiteral("思维导图笔记"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _stack = new QStackedWidget(this);
    outer->addWidget(_stack);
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
    // Added first, so this is page 0 and the canvas page is page 1; rebuild and placeToolbar rely
    // on these indexes.
    _stack->addWidget(loadingPage);
    _canvasPage = new QWidget;
    auto *canvasLayout = new QVBoxLayout(_canvasPage);
    canvasLayout->setContentsMargins(0, 0, 0, 0);
    _mapBox = new QWidget;
    auto *mapLayout = new QVBoxLayout(_mapBox);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    _sidePane = new QWidget;
    auto *paneLayout = new QVBoxLayout(_sidePane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    ui_kit::SplitLayoutConfig split;
    // The pane is the primary side, so showPrimary and togglePrimary on the split controller act
    // on the link set, while the map is the secondary side and keeps at least 360.
    split.primary = _sidePane;
    split.secondary = _mapBox;
    split.position = ui_kit::PrimaryPosition::right;
    split.defaultSize = 400;
    split.secondaryMinSize = 360;
    split.dividerColor = DesktopLayoutTokens::current().splitLayoutDividerColor();
    // The split takes over as parent of the controller it is given, although the note's controller
    // still uses it; the destructor hands it back.
    _split = new ui_kit::SplitLayout(controller.splitController(), split, {}, _canvasPage);
    // Dragging the divider or opening the pane resizes the map box without resizing the page, so
    // resizeEvent would miss it; eventFilter places the toolbar again instead.
    _mapBox->installEventFilter(this);
    canvasLayout->addWidget(_split);
    _stack->addWidget(_canvasPage);

    // Child of the page but in no layout: placeToolbar sets its geometry by hand, so it can lie
    // over the stack.
    _toolbar = new QWidget(this);
    // A plain QBoxLayout rather than a QHBoxLayout, because placeToolbar casts to it and turns its
    // direction to stack the two parts on a narrow page.
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight, _toolbar);
    row->setContentsMargins(16, 4, 8, 0);
    row->setSpacing(8);
    _info = new NoteMetadataRow(_toolbar);
    row->addWidget(_info, 1);
    _buttonBox = new QWidget(_toolbar);
    auto *buttons = new QHBoxLayout(_buttonBox);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    buttons->addStretch(1);
    row->addWidget(_buttonBox, 0, Qt::AlignRight | Qt::AlignTop);

    connect(addButton(QStringLiteral("link"), QStringLiteral("插入链接")), &QAbstractButton::clicked, this,
            &ZoltMindContentView::showAddLinkDialog);
    connect(addButton(QStringLiteral("all_inclusive"), QStringLiteral("插入澜序链")), &QAbstractButton::clicked, this,
            &ZoltMindContentView::showZoltLinkDialog);
    connect(addButton(QStringLiteral("image"), QStringLiteral("插入图片")), &QAbstractButton::clicked, this,
            &ZoltMindContentView::showAddImageDialog);
    connect(addButton(QStringLiteral("functions"), QStringLiteral("插入公式")), &QAbstractButton::clicked, this,
            &ZoltMindContentView::showAddFormulaDialog);
    connect(addButton(QStringLiteral("check_box"), QStringLiteral("插入待办")), &QAbstractButton::clicked, this,
            [this] {
        if (auto *map = _controller.mindMapController())
            map->toggleTodo();
    });
    _save = addButton(QStringLiteral("save"), QStringLiteral("保存数据"));
    connect(_save, &QAbstractButton::clicked, this,
            [this] { content::startDetached(_controller.saveNote(), QStringLiteral("保存笔记失败")); });
    // Ctrl+S saves as the button does, wherever in the page the keyboard is.
    auto *saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, this,
            [this] { content::startDetached(_controller.saveNote(), QStringLiteral("保存笔记失败")); });
    _more = addButton(QStringLiteral("more_vert"), QStringLiteral("更多"));
    _more->setFixedSize(28, 28);
    connect(_more, &QAbstractButton::clicked, this, &ZoltMindContentView::showMenu);

    connect(_info, &NoteMetadataRow::dateRequested, this, [this] {
        // The creation day is preferred and the update day stands in for it; with neither, the
        // search opens without a day.
        const auto time = _controller.createTime() ? _controller.createTime() : _controller.updateTime();
        std::optional<QDateTime> day;
        if (time)
            day = QDateTime::fromMSecsSinceEpoch(time->ms());
        // As the tag chip: the search finds the note as it was just edited.
        openSearchAfterStoring(
            this, [this] { return _controller.storePendingEdit(); },
            [day](QWidget *w) { openGlobalSearch(w, QStringLiteral("笔记"), day); });
    });
    connect(_info, &NoteMetadataRow::tagPickerRequested, this, &ZoltMindContentView::showTagPicker);
    connect(_info, &NoteMetadataRow::tagSearchRequested, this, [this](const QString &tag) {
        openSearchAfterStoring(
            this, [this] { return _controller.storePendingEdit(); },
            [tag](QWidget *w) { TagLinkDialog::show(w, tag); });
    });

    controller.setContext(this);
    connect(&controller, &ZoltMindContentController::updateView, this, &ZoltMindContentView::rebuild);
    connect(&controller, &ZoltMindContentController::mapAboutToChange, this, &ZoltMindContentView::releaseMap);
    // Comes last, since rebuild touches the stack, toolbar, buttons and split created above. It
    // also shows a map that was loaded before this page existed, for which no further signal need
    // come.
    rebuild();
}

mindmap::MindMap *ZoltMindContentView::canvas() const
{
    return _canvas;
}

// Both steps must happen here, before the QWidget base destroys the child widgets: the canvas has
// to go before the document host it points to, and the split controller has to leave the split
// view, which would otherwise delete it as its child.
ZoltMindContentView::~ZoltMindContentView()
{
    releaseMap();
    // The split view adopted its controller, which belongs to the note's controller.
    _controller.splitController()->setParent(&_controller);
}

// Appends to the button box, so the order of the calls in the constructor is the order on screen.
// An eighth button would need a larger kButtonsWidth: seven take 7 * 28 + 6 * 4 = 220.
DesktopIconButton *ZoltMindContentView::addButton(const QString &glyph, const QString &tooltip)
{
    auto *button = new DesktopIconButton(glyph, 18, DesktopLayoutTokens::current().iconButtonStyle(), tooltip,
                                         _buttonBox);
    // Seven buttons of 28 with 4 between them fill the box.
    button->setFixedSize(28, 28);
    _buttonBox->layout()->addWidget(button);
    _buttons.push_back(button);
    return button;
}

void ZoltMindContentView::releaseMap()
{
    // The canvas holds the controller by reference: it goes first.
    delete _canvas;
    // Freed after the canvas, which keeps a bare pointer to it in docHost.
    _host.reset();
}

// Called on every rebuild. A canvas already showing the controller's present map is kept, with its
// focus and event filter; otherwise the old one is released first, and a new one is made only if
// there is a map.
void ZoltMindContentView::bindMap()
{
    DMindMapController *map = _controller.mindMapController();
    if (_canvas && map && &_canvas->controller() == map)
        return;
    releaseMap();
    if (!map)
        return;
    _canvas = new mindmap::MindMap(*map, _mapBox);
    _canvas->setAccessibleName(QStringLiteral("思维导图"));
    _host = std::make_unique<NoteMindDocHost>(map->options.docRootDir, this);
    _canvas->docHost = _host.get();
    // The tap handler is stored in the canvas and can lead to navigation, so it holds the page
    // weakly and checks it before use.
    QPointer<ZoltMindContentView> self(this);
    _canvas->onNodeTap = [self](const mindmap::MindNodePtr &node) {
        if (!self || !node)
            return;
        // An image node shows its own tool bar; any other tap puts it away.
        if (node->info->image)
            self->_canvas->showImageToolBar(node);
        else
            self->_canvas->hideImageToolBar();
        // A link set wins over linked notes: a node with both opens its set in the pane. Without a
        // set, the first child note is opened, and a list that is empty or starts with an empty id
        // does nothing.
        if (node->isZoltLink())
            self->_controller.selectZoltLink(*node->info->zoltLink);
        else if (const QStringList notes = node->childNoteList(); !notes.isEmpty() && !notes.first().isEmpty())
            NavigationHelper::navigateToNoteDetail(self, notes.first());
    };
    // Lets eventFilter see the canvas's first Show, for the keyboard, and its Tab keys before Qt
    // moves the focus.
    _canvas->installEventFilter(this);
    _mapBox->layout()->addWidget(_canvas);
    // Added to a page that already shows, the canvas shows a turn later, and a
    // focus asked for before then is lost to whatever takes it meanwhile.
    _keyboardOnShow = true;
    // Enough when the canvas can take the focus now; if not, the flag set above makes the Show
    // branch of eventFilter ask again through offerKeyboard.
    _canvas->setFocus(Qt::OtherFocusReason);
}

// Runs once from the constructor and then on every updateView. The stack page is chosen before
// placeToolbar, which reads the current index to decide whether the side pane counts.
void ZoltMindContentView::rebuild()
{
    const bool loaded = _controller.mindMapController() != nullptr;
    // The first page has two states: the ring turns while there is neither map nor error, and once
    // an error is set the ring hides and the label carries the text.
    _loading->setVisible(!loaded && _controller.loadError().isEmpty());
    _stateLabel->setText(_controller.loadError());
    _stack->setCurrentIndex(loaded ? 1 : 0);
    bindMap();
    bindSidePane();
    _info->setValues(_controller.createTime(), _controller.updateTime(), _controller.tagPopupController().selectTags,
                     !_controller.isDeleted());
    _info->dateButton()->setToolTip(dateTooltip(_controller));
    // Enabled only while a change waits to be saved and the note is not deleted. Ctrl+S does not
    // look at this state and calls saveNote regardless.
    _save->setEnabled(_controller.isCache() && !_controller.isDeleted());
    placeToolbar();
}

ZoltLinkSetDetailView *ZoltMindContentView::linkSetDetailView() const
{
    return _detail;
}

// Matches the panel to the link set the controller last chose. With no set chosen, or the same
// controller still in place, the panel stays as it is.
void ZoltMindContentView::bindSidePane()
{
    ZoltLinkSetDetailController *detail = _controller.linkSetDetailController();
    if (!detail || (_detail && _detail->controller() == detail))
        return;
    // The same set keeps its panel and hands it the new controller; another set starts afresh.
    if (_detail && _detail->controller()->linkSetUuid == detail->linkSetUuid) {
        _detail->takeController(detail);
        return;
    }
    delete _detail;
    QPointer<ZoltMindContentView> self(this);
    _detail = new ZoltLinkSetDetailView(
        detail,
        [self] {
        if (self)
            self->_controller.splitController()->togglePrimary();
        },
        _sidePane);
    _sidePane->layout()->addWidget(_detail);
}

// The picked set is written to the map and then selected, so the pane opens on the same set the
// node received. A set without a title, or one picked while no map is loaded, is not added; the
// pane just opens with what it held.
void ZoltMindContentView::showZoltLinkDialog()
{
    QPointer<ZoltMindContentView> self(this);
    pickLinkSet(this, [self](const cloud_client::ZoltLinkSet &set) {
        if (!self)
            return;
        // The pane shows the set just given to the node, not an empty pane
        // or whatever set a tap opened before.
        if (set.title && !set.title->isEmpty())
            if (auto *map = self->_controller.mindMapController()) {
                map->addZoltLink(set.uuid.toString());
                self->_controller.selectZoltLink(set.uuid.toString());
                return;
            }
        self->_controller.splitController()->showPrimary();
    });
}

bool ZoltMindContentView::eventFilter(QObject *watched, QEvent *event)
{
    // Qt spends Tab on moving the focus before the canvas sees it; on the map it adds a child.
    if (watched == _mapBox && event->type() == QEvent::Resize)
        placeToolbar();
    // The flag is cleared on the first Show after binding, so later hiding and showing of the
    // canvas does not ask for the keyboard through this branch.
    if (watched == _canvas && event->type() == QEvent::Show && _keyboardOnShow) {
        _keyboardOnShow = false;
        offerKeyboard();
    }
    if (watched == _canvas && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Shift+Tab arrives from Qt as Key_Backtab, hence both keys. The event is swallowed only
        // if the canvas used it; otherwise Tab moves the focus as usual, and other keys reach the
        // canvas by the normal way.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && _canvas->onKeyEvent(key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ZoltMindContentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A map bound while its page still showed the loading stage could not take
    // the focus then.
    offerKeyboard();
}

// Gives the canvas the keyboard without taking it from someone typing. It moves only when no
// widget has the focus, when the holder is an ancestor of this page, or when it is a KeyHold; a
// text field elsewhere in the window is none of these and keeps it.
void ZoltMindContentView::offerKeyboard()
{
    QWidget *focus = QApplication::focusWidget();
    if (_canvas && _canvas->isVisible() && focus != _canvas
        && (!focus || focus->isAncestorOf(this) || ui_kit::KeyHold::isHold(focus)))
        _canvas->setFocus(Qt::OtherFocusReason);
}

void ZoltMindContentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeToolbar();
}

// Must run whenever the page or map box changes size or the stack page changes, as no layout does
// this work. It picks one row or two, limits the widths of both parts, then sizes the bar and
// pushes the map down by the same height.
void ZoltMindContentView::placeToolbar()
{
    // With the side pane open the bar floats over the map only, clear of the pane's header.
    const bool paneOpen = _stack->currentIndex() == 1 && !_controller.splitController()->isClosed;
    // The pane is on the right, so a bar starting at x = 0 with the map box's width ends at the
    // divider. The smaller value keeps it inside the page if the map box has not yet been laid out
    // anew.
    const int w = paneOpen ? std::min(width(), _mapBox->width()) : width();
    auto *row = static_cast<QBoxLayout *>(_toolbar->layout());
    const bool oneRow = toolbarOneRow(w);
    row->setDirection(oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    row->setSpacing(oneRow ? 8 : 4);
    _info->setMaximumWidth(oneRow ? infoPanelMaxWidth(w) : std::max(0, w - 24));
    // In two rows the buttons may shrink below their full width: the row has the bar's width less
    // the margins of 24, so a bar 200 wide allows them at most 176.
    _buttonBox->setFixedWidth(oneRow ? kButtonsWidth : std::min(kButtonsWidth, std::max(0, w - 24)));
    // The size hint depends on the direction, spacing and widths set above, so it is read after
    // them. One row always has kToolbarHeight; two rows take what they need, but never less than
    // that.
    const int height = std::max(kToolbarHeight, oneRow ? kToolbarHeight : row->sizeHint().height());
    _toolbar->setGeometry(0, 0, w, height);
    _toolbar->raise();
    // The map starts below the bar: nodes scrolled to the top never stand behind its icons,
    // and the canvas's middle is the middle of what can be seen of it.
    if (_mapBox->layout()->contentsMargins().top() != height)
        _mapBox->layout()->setContentsMargins(0, height, 0, 0);
}

// Built anew for each call, so the enabled flags reflect the note at the moment the menu opens.
// The actions hold the page weakly, as the menu's choice may come after the page is gone.
std::vector<ZoltMindContentView::MenuEntry> ZoltMindContentView::menuEntries() const
{
    QPointer<ZoltMindContentView> self(const_cast<ZoltMindContentView *>(this));
    // Turns a controller method that takes a widget and returns a task into a menu action. The
    // page is passed as that widget, and failures share one message; saving is written out
    // separately because saveNote takes no argument and has its own message.
    const auto run = [self](auto method) {
        return [self, method] {
            if (self)
                content::startDetached((self->_controller.*method)(self), QStringLiteral("笔记操作失败"));
        };
    };
    using C = ZoltMindContentController;
    std::vector<MenuEntry> entries;
    const auto entry = [&entries](NoteMenuEntry e) { entries.push_back(MenuEntry{std::move(e)}); };
    entry({QStringLiteral("保存"),
           QStringLiteral("upload"),
           [self] {
        if (self)
            content::startDetached(self->_controller.saveNote(), QStringLiteral("保存笔记失败"));
           },
           _controller.isCache() && !_controller.isDeleted(),
           {}});
    // A parent entry has an empty action and carries its choices as children. Converting is
    // disabled for a deleted note, while creating a task stays available.
    entry({QStringLiteral("转换"),
           QStringLiteral("swap_horiz"),
           {},
           true,
           {{QStringLiteral("转换为富文本笔记"), {}, run(&C::convertToRichText), !_controller.isDeleted(), {}},
            {QStringLiteral("创建任务"), {}, run(&C::createTaskFromContent), true, {}}}});
    for (auto &e : noteShareEntries(this, _controller.noteProvider()))
        entry(std::move(e));
    entry({QStringLiteral("导出"),
           QStringLiteral("download"),
           {},
           true,
           {{QStringLiteral("导出为图片"), {}, run(&C::exportAsPng), true, {}}}});
    entry({QStringLiteral("详情"),
           QStringLiteral("info"),
           [self] {
        if (self)
            self->showNoteInfo();
           },
           true,
           {}});
    return entries;
}

QStringList ZoltMindContentView::menuTexts() const
{
    const auto entries = menuEntries();
    return noteMenuTexts({entries.begin(), entries.end()});
}

void ZoltMindContentView::showMenu()
{
    const auto entries = menuEntries();
    showNoteMenu(_more, {entries.begin(), entries.end()});
}

void ZoltMindContentView::showNoteInfo()
{
    NoteInfoDialog::show(this, NoteInfoDialog::Values::of(_controller.noteProvider()));
}

void ZoltMindContentView::showTagPicker(QWidget *anchor)
{
    QPointer<ZoltMindContentView> self(this);
    showNoteTagPicker(_controller.tagPopupController(), anchor, [self] {
        if (self)
            self->_controller.updateTags();
    });
}

// Guards the inserts that open a dialog before writing to a node. One selected node or a group
// will do; without a map it returns false silently, and with a map but no selection it also shows
// a toast.
bool ZoltMindContentView::nodeForInsert()
{
    DMindMapController *map = _controller.mindMapController();
    if (!map)
        return false;
    if (map->selectState().selectNode() || !map->selectState().selectNodes.empty())
        return true;
    // Else the dialog's answer would go to no node, without a word.
    Toast::show(this, kSelectNodeFirst);
    return false;
}

void ZoltMindContentView::showAddImageDialog()
{
    if (!nodeForInsert())
        return;
    QPointer<ZoltMindContentView> self(this);
    // The page is passed as a parameter, not captured: a coroutine's frame keeps its parameters,
    // while captures live in the lambda object, which is gone once this statement ends and before
    // the dialog answers.
    content::startDetached(
        [](QPointer<ZoltMindContentView> self) -> QCoro::Task<void> {
            std::optional<ImageResult> picked;
            try {
                ImageSelectController select;
                picked = co_await ImageSelectDialog::show(self, select);
            } catch (const std::exception &e) {
                qWarning().noquote() << "Error in showAddImageDialog:" << e.what();
                if (self)
                    Toast::show(self, QStringLiteral("添加图片失败"));
                co_return;
            }
            // A dialog closed without a choice ends here without a message, unlike a failure,
            // which shows one.
            if (!self || !picked)
                co_return;
            try {
                auto &assets = self->_controller.assets();
                // A pasted picture becomes an asset with its file row, as the editor's paste makes one.
                std::optional<editor::ZoltAssetsFile> asset;
                // Picture bytes take precedence and are stored under a fixed file name; only
                // without them is the text handed to parseFile.
                if (picked->picture.isEmpty())
                    asset = co_await assets.parseFile(picked->text);
                else
                    asset = co_await assets.createFile(QStringLiteral("image.png"), picked->picture);
                // Checked after each co_await, since the page can be destroyed while the task is
                // suspended; nothing reached through self may be touched before this check.
                if (!self)
                    co_return;
                std::optional<QSize> size;
                if (asset && !asset->uuid.isEmpty()) {
                    // The stored bytes are read back to learn the picture's size, which addImage
                    // needs. If there are none, size stays empty and the check below reports the
                    // failure instead of adding an image without dimensions.
                    const auto bytes = co_await assets.readFile(asset->uuid);
                    if (!self)
                        co_return;
                    if (bytes) {
                        try {
                            size = editor::readImageBytesSize(*bytes);
                        } catch (const std::exception &e) {
                            qWarning().noquote() << "Error reading network image size:" << e.what();
                            Toast::show(self, QStringLiteral("读取网络图片失败"));
                            co_return;
                        }
                    }
                }
                if (!size || !asset || asset->uuid.isEmpty()) {
                    qWarning().noquote() << "Image size or ID is null";
                    Toast::show(self, QStringLiteral("处理图片失败"));
                    co_return;
                }
                // Looked up only now, as a reload during the waits may have replaced the map; the
                // image then goes to the present one, or nowhere if none is loaded.
                if (auto *map = self->_controller.mindMapController())
                    map->addImage(asset->uuid, size->width(), size->height(), self->devicePixelRatioF());
            } catch (const std::exception &e) {
                qWarning().noquote() << "Error processing image:" << e.what();
                if (self)
                    Toast::show(self, QStringLiteral("处理图片时出错"));
            }
        }(self),
        QStringLiteral("添加图片失败"));
}

void ZoltMindContentView::showAddLinkDialog()
{
    if (!nodeForInsert())
        return;
    const auto &tokens = DesktopLayoutTokens::current();
    auto *form = new QWidget;
    form->setFixedWidth(320);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *text = new QLineEdit(form);
    text->setPlaceholderText(QStringLiteral("请输入链接文字"));
    text->setAccessibleName(QStringLiteral("链接文字"));
    auto *address = new QLineEdit(form);
    address->setPlaceholderText(QStringLiteral("http://"));
    address->setAccessibleName(QStringLiteral("链接地址"));
    for (auto *field : {text, address}) {
        field->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
        column->addWidget(field);
    }
    auto *cancel = new StyledPushButton(QStringLiteral("取消"), DialogStyles::secondaryButtonStyle(tokens));
    auto *ok = new StyledPushButton(QStringLiteral("确定"), DialogStyles::primaryButtonStyle(tokens));
    auto *dialog = new MobileAlertDialog(QStringLiteral("添加链接"), form, {cancel, ok},
                                         MobileAlertDialog::Style::fromTokens(tokens));
    auto *host = new DesktopDialogHost(this, dialog, false);
    host->setObjectName(QStringLiteral("addLinkDialog"));
    QPointer<ZoltMindContentView> self(this);
    // Shared by the OK button and Return in either field. Both texts are trimmed; an empty address
    // closes the dialog without adding anything, and an empty text makes the address its own
    // label. The raw field pointers hold because the connections use the host as context and end
    // with it.
    const auto confirm = [host, text, address, self] {
        const QString url = address->text().trimmed();
        const QString title = text->text().trimmed();
        if (self && !url.isEmpty())
            if (auto *map = self->_controller.mindMapController())
                map->addLink(title.isEmpty() ? url : title, url);
        host->dismiss();
    };
    connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    connect(ok, &QPushButton::clicked, host, confirm);
    connect(text, &QLineEdit::returnPressed, host, confirm);
    connect(address, &QLineEdit::returnPressed, host, confirm);
    host->setAttribute(Qt::WA_DeleteOnClose);
    host->open();
    text->setFocus();
}

void ZoltMindContentView::showAddFormulaDialog()
{
    if (!nodeForInsert())
        return;
    QPointer<ZoltMindContentView> self(this);
    editor::FormulaWidget::ask(this, std::nullopt, std::nullopt, DesktopLayoutTokens::current().textColor(),
                               [self](std::optional<editor::FormulaResult> result) {
        // An empty result or one without a formula leaves the map unchanged.
        if (!self || !result || !result->formula)
            return;
        if (auto *map = self->_controller.mindMapController())
            map->addFormula(*result->formula, result->width, result->height);
    });
}

} // namespace tavrio
