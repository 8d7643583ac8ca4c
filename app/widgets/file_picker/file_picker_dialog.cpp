/*
 * Builds the folder picker's window and runs it as an awaitable call. User actions go to the
 * controller, whose `changed` signal leads back to rebuild(), which sets the widgets from the
 * controller's state; the widgets keep little state of their own beyond a path being typed. The
 * constructor has to create all widgets before the first rebuild() and connect the signal before
 * loading starts. A confirmed choice is stored in the dialog first and then the dialog is
 * accepted, so showModal() can read it after the await. pickDirectory() wraps that and reduces the
 * answer to one path.
 */
#include "app/widgets/file_picker/file_picker_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/follow_tokens.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file_picker/adaptive_file_list_view.h"
#include "app/widgets/file_picker/file_entries_view.h"
#include "app/widgets/file_picker/local_file_system_adapter.h"
#include "app/widgets/file_picker/picker_paths.h"
#include "app/widgets/file_picker/storage_source_selector.h"
#include "app/widgets/layout/wrap_layout.h"
#include "base/platform/local_roots.h"
#include "ui_kit/popup/dialog_focus.h"
#include "ui_kit/utils/platform.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

namespace {

// Sets three roles because labels draw with WindowText, buttons with ButtonText and text fields
// with Text. Working on a copy of the widget's palette leaves its other colours as they were.
void setTextColour(QWidget *w, const QColor &c)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, c);
    palette.setColor(QPalette::ButtonText, c);
    palette.setColor(QPalette::Text, c);
    w->setPalette(palette);
}

// The object name is how restyle() finds these lines again, so a line made elsewhere needs the
// same name to follow a theme change. A plain QWidget paints nothing by itself; auto fill makes it
// show its Window colour.
QWidget *line(const QColor &colour, bool vertical, QWidget *parent)
{
    auto *w = new QWidget(parent);
    if (vertical)
        w->setFixedWidth(DesktopLayoutTokens::Space::hairline);
    else
        w->setFixedHeight(DesktopLayoutTokens::Space::hairline);
    w->setObjectName(QStringLiteral("pickerLine"));
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, colour);
    w->setPalette(palette);
    return w;
}

} // namespace

FilePickerDialog::FilePickerDialog(std::vector<FileSystemAdapterPtr> adapters, PickerConfig config, QWidget *parent,
                                   std::optional<FilePickerStyle> style)
    : QDialog(parent), _style(style.value_or(FilePickerStyle::fromTokens(DesktopLayoutTokens::current()))),
      _controller(new FilePickerController(std::move(adapters), std::move(config), this))
{
    setWindowTitle(_controller->config().title);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, _style.surface);
    setPalette(palette);
    followTokens(this, _style, [this] { restyle(); });
    // At most 800 by 560, and kept inside the window it is shown over; a
    // phone-narrow window leaves only a small margin on each side.
    QSize size(800, 560);
    // A 700 by 500 window that does not count as narrow leaves 620 by 452, which is under 800 by
    // 560 and is used. A narrow window of 290 by 350 leaves 274 by 302, which the lower bound
    // raises to 280 by 320. Without a parent the full size stands.
    if (parent) {
        const QSize window = parent->window()->size();
        const QSize margins = window.width() < kNarrowWindow ? QSize(16, 48) : QSize(80, 48);
        size = size.boundedTo(window - margins).expandedTo(QSize(280, 320));
    }
    resize(size);
    setMaximumSize(800, 560);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(line(_style.outlineVariant, false, this));
    column->addWidget(buildPathBar());
    // The chips wrap over as many lines as they need, so the row never
    // makes the dialog wider than a phone.
    _quick = new QWidget(this);
    auto *quick = new QVBoxLayout(_quick);
    quick->setContentsMargins(Space::lg, Space::xs, Space::lg, Space::md);
    quick->setSpacing(Space::xs);
    _quickTitle = new QLabel(QStringLiteral("快速访问"), _quick);
    tint(_quickTitle, &FilePickerStyle::onSurfaceVariant);
    quick->addWidget(_quickTitle);
    // The chips get a widget of their own, apart from the title, because rebuildQuickAccess()
    // empties the whole chip row each time.
    _quickChips = new QWidget(_quick);
    _quickRow = new WrapLayout(_quickChips, Space::md);
    _quickRow->setContentsMargins(0, 0, 0, 0);
    quick->addWidget(_quickChips);
    column->addWidget(_quick);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    // With a single source there is nothing to choose, so neither the column nor its dividing line
    // is made and _sources is not assigned here.
    if (_controller->adapters().size() > 1) {
        _sources = new StorageSourceSelector(_controller, _style);
        auto *sources = new QScrollArea(this);
        sources->setFrameShape(QFrame::NoFrame);
        sources->setWidgetResizable(true);
        sources->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        sources->setFixedWidth(180);
        // Named as the heading the list paints.
        sources->setAccessibleName(QStringLiteral("存储位置"));
        sources->setWidget(_sources);
        body->addWidget(sources, 0, Qt::AlignTop);
        body->addWidget(line(_style.outlineVariant, true, this));
    }
    auto *content = new QVBoxLayout;
    _status = new QLabel(this);
    _status->setAlignment(Qt::AlignCenter);
    _status->setWordWrap(true);
    _retry = new QPushButton(QStringLiteral("重试"), this);
    _retry->setProperty("tavrioVariant", QStringLiteral("text"));
    connect(_retry, &QPushButton::clicked, this, [this] { _controller->refresh(); });
    _files = new AdaptiveFileListView(_style, this);
    // The message and the list share the same stretch, and rebuild() shows exactly one of them, so
    // whichever is visible fills the area.
    content->addWidget(_status, 1);
    content->addWidget(_retry, 0, Qt::AlignHCenter);
    content->addWidget(_files, 1);
    body->addLayout(content, 1);
    column->addLayout(body, 1);

    // A deep path scrolls sideways rather than widening the dialog.
    auto *crumbScroll = new QScrollArea(this);
    crumbScroll->setFrameShape(QFrame::NoFrame);
    crumbScroll->setWidgetResizable(true);
    crumbScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    crumbScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Ignored drops the row's width hint from the dialog's layout, which is what lets a long path
    // scroll. The fixed height is worked out in rebuildCrumbs() from the crumbs themselves.
    crumbScroll->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    crumbScroll->viewport()->setAutoFillBackground(false);
    // The crumbs are the keyboard stops; the bar around them is none.
    crumbScroll->setFocusPolicy(Qt::NoFocus);
    _crumbs = new QWidget(crumbScroll);
    _crumbs->setAutoFillBackground(false);
    _crumbRow = new QHBoxLayout(_crumbs);
    _crumbRow->setContentsMargins(Space::md, Space::xxs, Space::md, Space::xxs);
    _crumbRow->setSpacing(0);
    crumbScroll->setWidget(_crumbs);
    // The current folder, the last crumb, is the one kept in view.
    connect(crumbScroll->horizontalScrollBar(), &QScrollBar::rangeChanged, crumbScroll,
            [crumbScroll](int, int max) { crumbScroll->horizontalScrollBar()->setValue(max); });
    _crumbScroll = crumbScroll;
    column->addWidget(crumbScroll);
    column->addWidget(line(_style.outlineVariant, false, this));
    column->addWidget(buildFooter());

    connect(_files, &AdaptiveFileListView::tapped, this, &FilePickerDialog::onEntryTap);
    connect(_files, &AdaptiveFileListView::doubleTapped, this, &FilePickerDialog::onEntryDoubleTap);
    // A long press is how a folder gets selected without being opened, since a tap on it
    // navigates.
    connect(_files, &AdaptiveFileListView::longPressed, this,
            [this](const FileItem &item) { _controller->toggleSelection(item); });
    // Connected before initialize() because a QCoro task starts running at the call, up to its
    // first suspension, and could emit `changed` at once. The rebuild() in between gives the
    // widgets a proper state while the first reading is under way. The task is not awaited here,
    // as a constructor cannot suspend.
    connect(_controller, &FilePickerController::changed, this, &FilePickerDialog::rebuild);
    rebuild();
    _controller->initialize();
}

FilePickerDialog::~FilePickerDialog() = default;

FileEntriesView *FilePickerDialog::entries() const
{
    return _files->entries();
}

// Remembers which member of the style a widget uses, not the colour itself, so restyle() can look
// up the new value later. Old entries for the same widget and entries whose widget is gone are
// dropped first: _status, tinted on each rebuild, keeps one entry, and the crumbs replaced on each
// rebuild do not pile up.
void FilePickerDialog::tint(QWidget *widget, QColor FilePickerStyle::*role)
{
    setTextColour(widget, _style.*role);
    std::erase_if(_tinted, [widget](const auto &entry) { return !entry.first || entry.first == widget; });
    _tinted.emplace_back(widget, role);
}

// Applies the colours now in _style to what was coloured through a palette: the dialog's surface,
// the lines found by name and the widgets registered with tint(). A widget coloured directly
// through setTextColour() would keep its old colour, so new ones should go through tint().
void FilePickerDialog::restyle()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, _style.surface);
    setPalette(palette);
    for (QWidget *line : findChildren<QWidget *>(QStringLiteral("pickerLine"))) {
        QPalette colours = line->palette();
        colours.setColor(QPalette::Window, _style.outlineVariant);
        line->setPalette(colours);
    }
    for (const auto &[widget, role] : _tinted)
        if (widget)
            setTextColour(widget, _style.*role);
    // Reaches all descendants, also those neither loop above recoloured, so that painting code
    // reading the style runs again.
    for (QWidget *child : findChildren<QWidget *>())
        child->update();
}

// Without a parent the picker is its own window, so its own width counts.
void FilePickerDialog::updateWindowWidth()
{
    // The list turns into cards by the width of the window the picker is over.
    _files->setWindowWidth(parentWidget() ? parentWidget()->window()->width() : width());
}

// The resize() in the constructor sends no event until the dialog is about to be shown, so _files
// exists by the time this runs.
void FilePickerDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    updateWindowWidth();
}

// Asks for the width again because the window underneath may have changed size while the dialog
// was hidden, with no resize of the dialog itself.
void FilePickerDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    updateWindowWidth();
    // The caret in 路径, not on the first control made (网格视图).
    ui_kit::focusAsItOpens(this);
}

// When focusAsRead() reports that it did not move the focus, Qt's own tab order takes over.
bool FilePickerDialog::focusNextPrevChild(bool next)
{
    // As a person reads it: 路径 before 刷新, the 快速访问 chips before 取消.
    return ui_kit::focusAsRead(this, next) || QDialog::focusNextPrevChild(next);
}

// The icon is a name set as text in the icon font, so it can be swapped later with setText(), as
// rebuild() does for the view toggle. The tooltip and the accessible name have to be changed along
// with it.
QToolButton *FilePickerDialog::iconButton(const QString &icon, const QString &tooltip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    QFont font(_style.iconFamily);
    font.setPixelSize(20);
    b->setFont(font);
    b->setText(icon);
    b->setToolTip(tooltip);
    // The text is the glyph's ligature; assistive tools read the tooltip.
    b->setAccessibleName(tooltip);
    b->setAutoRaise(true);
    b->setMinimumSize(DesktopLayoutTokens::Control::row, DesktopLayoutTokens::Control::row);
    tint(b, &FilePickerStyle::onSurfaceVariant);
    return b;
}

QWidget *FilePickerDialog::buildHeader()
{
    auto *header = new QWidget(this);
    header->setFixedHeight(DesktopLayoutTokens::Control::field);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(Space::xl, 0, Space::xl, 0);
    auto *title = new QLabel(_controller->config().title, header);
    QFont font = _style.font;
    font.setPixelSize(16);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    tint(title, &FilePickerStyle::onSurface);
    row->addWidget(title, 1);
    _viewToggle = iconButton(QStringLiteral("grid_view"), QStringLiteral("网格视图"), header);
    connect(_viewToggle, &QToolButton::clicked, this, [this] { _controller->toggleViewMode(); });
    row->addWidget(_viewToggle);
    auto *newFolder = iconButton(QStringLiteral("create_new_folder"), QStringLiteral("新建文件夹"), header);
    connect(newFolder, &QToolButton::clicked, this, &FilePickerDialog::openNewFolderDialog);
    row->addWidget(newFolder);
    return header;
}

// The path field has two writers, the user and rebuild(). _editing is set while the user's text is
// not yet submitted and keeps rebuild() from overwriting it; submitting or clearing gives the
// field back to the controller.
QWidget *FilePickerDialog::buildPathBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(Space::md, Space::xs, Space::md, Space::xs);
    row->setSpacing(0);
    _up = iconButton(QStringLiteral("arrow_upward"), QStringLiteral("上级目录"), bar);
    _back = iconButton(QStringLiteral("arrow_back"), QStringLiteral("后退"), bar);
    _forward = iconButton(QStringLiteral("arrow_forward"), QStringLiteral("前进"), bar);
    auto *refresh = iconButton(QStringLiteral("refresh"), QStringLiteral("刷新"), bar);
    connect(_up, &QToolButton::clicked, this, [this] { _controller->goUp(); });
    connect(_back, &QToolButton::clicked, this, [this] { _controller->goBack(); });
    connect(_forward, &QToolButton::clicked, this, [this] { _controller->goForward(); });
    connect(refresh, &QToolButton::clicked, this, [this] { _controller->refresh(); });
    _path = new QLineEdit(bar);
    _path->setPlaceholderText(QStringLiteral("输入路径..."));
    _path->setAccessibleName(QStringLiteral("路径"));
    _path->setClearButtonEnabled(false);
    _path->setFont(_style.font);
    _path->setTextMargins(8, 6, 8, 6);
    {
        // A line edit's action takes an icon, not a font, so the glyph is drawn into a pixmap. The
        // transparent fill comes first because a new pixmap holds undefined pixels.
        QPixmap glyph(16, 16);
        glyph.fill(Qt::transparent);
        QPainter p(&glyph);
        QFont font(_style.iconFamily);
        font.setPixelSize(16);
        p.setFont(font);
        p.setPen(_style.onSurfaceVariant);
        p.drawText(glyph.rect(), Qt::AlignCenter, QStringLiteral("close"));
        p.end();
        _clearPath = _path->addAction(QIcon(glyph), QLineEdit::TrailingPosition);
        // The action's text names the field's clear button for assistive tools.
        _clearPath->setText(QStringLiteral("清除"));
        _clearPath->setToolTip(QStringLiteral("清除"));
        // _editing is reset before the roots are loaded; otherwise rebuild() would leave the typed
        // text in the field although the picker has moved to the roots.
        connect(_clearPath, &QAction::triggered, this, [this] {
            _editing = false;
            _controller->loadRootPaths();
        });
    }
    // textEdited fires for typing but not for setText(), so rebuild() filling in the path does not
    // count as an edit. With textChanged it would.
    connect(_path, &QLineEdit::textEdited, this, [this] { _editing = true; });
    // Return also raises editingFinished. submitPath() has cleared _editing by then, so the
    // handler below does not navigate a second time.
    connect(_path, &QLineEdit::returnPressed, this, &FilePickerDialog::submitPath);
    connect(_path, &QLineEdit::editingFinished, this, [this] {
        // The keys going to the picker's own 新建文件夹 leave a path being
        // typed as it is, to finish once it closes.
        if (_editing && !(_newFolder && _newFolder->isVisible()))
            submitPath();
    });
    row->addWidget(_up);
    row->addSpacing(Space::xs);
    row->addWidget(_back);
    row->addWidget(_forward);
    row->addSpacing(Space::xs);
    row->addWidget(_path, 1);
    row->addSpacing(Space::xs);
    row->addWidget(refresh);
    return bar;
}

QWidget *FilePickerDialog::buildFooter()
{
    auto *footer = new QWidget(this);
    footer->setFixedHeight(DesktopLayoutTokens::Control::footer);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(Space::xl, 0, Space::xl, 0);
    _selection = new QLabel(footer);
    tint(_selection, &FilePickerStyle::primary);
    row->addWidget(_selection);
    _toast = new QLabel(footer);
    tint(_toast, &FilePickerStyle::error);
    _toast->hide();
    row->addWidget(_toast);
    row->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("取消"), footer);
    cancel->setProperty("tavrioVariant", QStringLiteral("text"));
    // Rejecting leaves _result untouched, so a cancelled picker hands back no choice.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    _confirm = new QPushButton(QStringLiteral("选择文件夹"), footer);
    _confirm->setProperty("tavrioVariant", QStringLiteral("filled"));
    connect(_confirm, &QPushButton::clicked, this, &FilePickerDialog::confirm);
    row->addWidget(cancel);
    row->addSpacing(Space::md);
    row->addWidget(_confirm);
    return footer;
}

// The flag is cleared before navigating so that the rebuilds this causes may write the field
// again. " /a " navigates to "/a". A blank text navigates nowhere, and the next rebuild() puts the
// current path back.
void FilePickerDialog::submitPath()
{
    _editing = false;
    const QString text = _path->text().trimmed();
    if (!text.isEmpty())
        _controller->navigateTo(text);
}

// Runs in full on each `changed` and takes all it shows from the controller, so it does not matter
// which change came first or how many were made. Anything added here has to bear being repeated
// often.
void FilePickerDialog::rebuild()
{
    const auto &c = *_controller;
    // Comparing first spares the field a needless setText(), which would move the caret to the end
    // and drop the undo history.
    if (!_editing && _path->text() != c.currentPath())
        _path->setText(c.currentPath());
    _clearPath->setVisible(!c.currentPath().isEmpty());
    _up->setEnabled(c.canGoUp());
    _back->setEnabled(c.canGoBack());
    _forward->setEnabled(c.canGoForward());
    _viewToggle->setText(c.isGridView() ? QStringLiteral("view_list") : QStringLiteral("grid_view"));
    _viewToggle->setToolTip(c.isGridView() ? QStringLiteral("列表视图") : QStringLiteral("网格视图"));
    _viewToggle->setAccessibleName(_viewToggle->toolTip());
    // Both states need an empty list. A reload or a failure while entries are present keeps them
    // on screen instead of replacing them with a message.
    const bool loadingEmpty = c.isLoading() && c.items().empty();
    const bool failed = c.error() && c.items().empty();
    _status->setVisible(loadingEmpty || failed);
    // Loading wins over an earlier error: while a new attempt runs on an empty list the text is
    // "…" and the retry button is hidden, so it cannot be pressed again.
    _retry->setVisible(failed && !loadingEmpty);
    _files->setVisible(!loadingEmpty && !failed);
    tint(_status, failed ? &FilePickerStyle::error : &FilePickerStyle::onSurfaceVariant);
    _status->setText(loadingEmpty ? QStringLiteral("…") : failed ? *c.error() : QString());
    _files->setEntries(c.items(), c.isGridView(), c.selectedPaths());
    _selection->setText(c.selectedCount() > 0 ? QStringLiteral("已选择 %1 项").arg(c.selectedCount()) : QString());
    // At the roots there is no current folder for confirm() to fall back on.
    _confirm->setEnabled(!c.currentPath().isEmpty());
    rebuildCrumbs();
    rebuildQuickAccess();
}

// Shows shortcuts to the user's folders. For a source that is not local, or once a folder is open,
// the list stays empty and the whole block is hidden, title included.
void FilePickerDialog::rebuildQuickAccess()
{
    while (QLayoutItem *item = _quickRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto *source = _controller->currentAdapter();
    std::vector<picker_paths::QuickAccessFolder> folders;
    // Only at the roots of this computer's disks; read anew each time.
    if (source && source->isLocal() && _controller->currentPath().isEmpty())
        folders = picker_paths::quickAccessFolders(base::platform::profileFolder(), base::platform::localSeparator());
    _quick->setVisible(!folders.empty());
    if (folders.empty())
        return;
    // Each click handler captures its own copy of the path, because the folder list is local and
    // gone when the chip is pressed.
    for (const auto &folder : folders) {
        auto *chip = new QPushButton(folder.label, _quickChips);
        chip->setProperty("tavrioVariant", QStringLiteral("outlined"));
        chip->setToolTip(folder.path);
        connect(chip, &QPushButton::clicked, this, [this, path = folder.path] { _controller->navigateTo(path); });
        _quickRow->addWidget(chip);
    }
}

// isHidden() asks whether the block itself was hidden, so the labels can be read even before the
// dialog is on screen. isVisible() would be false until then.
QStringList FilePickerDialog::quickAccessLabels() const
{
    QStringList out;
    if (_quick->isHidden())
        return out;
    for (int i = 0; i < _quickRow->count(); ++i)
        if (auto *b = qobject_cast<QPushButton *>(_quickRow->itemAt(i)->widget()))
            out << b->text();
    return out;
}

// Lays out the root, then a chevron and a button for each crumb. Two crumbs give three buttons and
// two chevrons, followed by a stretch that keeps them to the left. With no crumbs the bar is
// hidden and nothing is built.
void FilePickerDialog::rebuildCrumbs()
{
    while (QLayoutItem *item = _crumbRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList crumbs = _controller->breadcrumbs();
    _crumbScroll->setVisible(!crumbs.isEmpty());
    if (crumbs.isEmpty())
        return;
    const auto add = [this](const QString &label, const QString &path, bool last) {
        auto *b = new QToolButton(_crumbs);
        b->setAutoRaise(true);
        b->setText(label);
        QFont font = _style.font;
        font.setWeight(last ? QFont::DemiBold : QFont::Normal);
        b->setFont(font);
        tint(b, last ? &FilePickerStyle::onSurface : &FilePickerStyle::onSurfaceVariant);
        // The last crumb is the folder already shown, so it gets the bold font and no click
        // handler.
        if (!last)
            connect(b, &QToolButton::clicked, this, [this, path] { _controller->navigateTo(path); });
        _crumbRow->addWidget(b);
    };
    // The empty path stands for the roots. It is passed as not last, so it stays clickable however
    // many crumbs follow.
    add(QStringLiteral("根目录"), QString(), false);
    for (int i = 0; i < crumbs.size(); ++i) {
        auto *chevron = new QLabel(QStringLiteral("chevron_right"), _crumbs);
        QFont font(_style.iconFamily);
        font.setPixelSize(16);
        chevron->setFont(font);
        tint(chevron, &FilePickerStyle::onSurfaceVariant);
        _crumbRow->addWidget(chevron);
        add(picker_paths::displayName(crumbs[i]), crumbs[i], i == crumbs.size() - 1);
    }
    _crumbRow->addStretch(1);
    // Measured from the crumbs themselves: they are not shown yet, so the
    // row's own size hint would leave them out.
    int tallest = 0;
    for (QToolButton *b : _crumbs->findChildren<QToolButton *>())
        tallest = std::max(tallest, b->sizeHint().height());
    // The margins are added because the fixed height covers the whole row: a tallest crumb of 30
    // with margins of 2 above and 2 below gives 34.
    const QMargins m = _crumbRow->contentsMargins();
    _crumbScroll->setFixedHeight(tallest + m.top() + m.bottom());
}

// Chevrons are labels and the stretch has no widget, so the cast gives null for both and only the
// button texts are returned, the root first.
QStringList FilePickerDialog::crumbTexts() const
{
    QStringList out;
    for (int i = 0; i < _crumbRow->count(); ++i)
        if (auto *b = qobject_cast<QToolButton *>(_crumbRow->itemAt(i)->widget()))
            out << b->text();
    return out;
}

// A tap opens a folder but selects or deselects a file.
void FilePickerDialog::onEntryTap(const FileItem &item)
{
    if (item.isDirectory)
        _controller->navigateTo(item.path);
    else
        _controller->toggleSelection(item);
}

// The file may already be selected from an earlier tap, and toggling it then would take it out.
// Clearing first makes the toggle add it and leaves it as the sole choice when confirm() runs.
void FilePickerDialog::onEntryDoubleTap(const FileItem &item)
{
    if (item.isDirectory) {
        _controller->navigateTo(item.path);
        return;
    }
    _controller->clearSelection();
    _controller->toggleSelection(item);
    confirm();
}

// A selection comes first, and without one the folder being shown is the answer. With "/a" open
// and nothing selected the result is "/a". At the roots with nothing selected neither applies and
// the dialog stays open. _result is set before accept() because whoever waits for the dialog to
// finish reads it then.
void FilePickerDialog::confirm()
{
    auto result = _controller->getResult();
    if ((!result || result->isEmpty()) && !_controller->currentPath().isEmpty())
        result = PickerResult{{_controller->currentPath()}};
    if (result && result->isNotEmpty()) {
        _result = result;
        accept();
    }
}

void FilePickerDialog::openNewFolderDialog()
{
    // The dialog is built once and reused while it exists, so connections made inside this block
    // are not doubled on the next opening.
    if (!_newFolder) {
        _newFolder = new QDialog(this);
        _newFolder->setWindowTitle(QStringLiteral("新建文件夹"));
        // A layer of the window on the phone, not a window: it paints its own card.
        _newFolder->setAutoFillBackground(true);
        auto *column = new QVBoxLayout(_newFolder);
        auto *title = new QLabel(QStringLiteral("新建文件夹"), _newFolder);
        tint(title, &FilePickerStyle::onSurface);
        _newFolderName = new QLineEdit(_newFolder);
        _newFolderName->setPlaceholderText(QStringLiteral("文件夹名称"));
        _newFolderName->setAccessibleName(QStringLiteral("文件夹名称"));
        auto *actions = new QHBoxLayout;
        actions->addStretch(1);
        auto *cancel = new QPushButton(QStringLiteral("取消"), _newFolder);
        cancel->setProperty("tavrioVariant", QStringLiteral("text"));
        auto *create = new QPushButton(QStringLiteral("创建"), _newFolder);
        create->setProperty("tavrioVariant", QStringLiteral("filled"));
        // Enter in the name field is "创建" alone; without this it would also
        // press the dialog's first button and close it on a blank name.
        cancel->setAutoDefault(false);
        create->setAutoDefault(false);
        actions->addWidget(cancel);
        actions->addWidget(create);
        column->addWidget(title);
        column->addWidget(_newFolderName);
        column->addLayout(actions);
        connect(cancel, &QPushButton::clicked, _newFolder, &QDialog::reject);
        // The inner lambda captures nothing and takes the dialog as a parameter on purpose.
        // Parameters are copied into the coroutine's frame, while captures live in the lambda
        // object, which is destroyed at the end of the statement, before a suspended coroutine
        // resumes. After the await `self` is tested, since the picker may have been closed
        // meanwhile. The catch is needed because nobody awaits this task and would see the
        // exception.
        const auto submit = [this] {
            [](QPointer<FilePickerDialog> self) -> QCoro::Task<void> {
                try {
                    const bool closes = co_await self->createFolder(self->_newFolderName->text());
                    if (self && closes && self->_newFolder && self->_newFolder->isVisible())
                        self->_newFolder->accept();
                } catch (const std::exception &e) {
                    // A remote call that failed: the dialog stays open.
                    qDebug().noquote() << "[FilePickerDialog] create folder failed:" << e.what();
                }
            }(this);
        };
        connect(create, &QPushButton::clicked, this, submit);
        connect(_newFolderName, &QLineEdit::returnPressed, this, submit);
        // However it closes, the next opening starts empty.
        connect(_newFolder, &QDialog::finished, this, [this] { _newFolderName->clear(); });
    }
    if (!ui_kit::platformIsMobile()) {
        // open() returns at once, unlike exec(), so the focus can be set on the next line with the
        // dialog already shown.
        _newFolder->open();
        _newFolderName->setFocus();
        return;
    }
    // On the phone a layer over the window like the picker; its host takes
    // it along as it goes, and the next opening makes it anew.
    showOwnDialog(_newFolder, this);
}

// The answer says whether the name dialog should close, not whether a folder was made. A blank
// name gives false and keeps it open. A creation the controller reports as failed gives true, and
// the toast tells the user. An exception passes through to the caller, which leaves the dialog
// open.
QCoro::Task<bool> FilePickerDialog::createFolder(QString name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    // Taken before the await, as `this` cannot be tested afterwards. Members may be touched again
    // only once `self` is known to be set.
    QPointer<FilePickerDialog> self(this);
    const bool created = co_await _controller->createNewDirectory(trimmed);
    if (self && !created) {
        _toast->setText(QStringLiteral("创建文件夹失败"));
        _toast->show();
        // The label is the timer's context, so the call is dropped if the label is destroyed
        // within the three seconds.
        QTimer::singleShot(3000, _toast, &QWidget::hide);
    }
    co_return true;
}

// isVisible() also needs the dialog itself to be on screen, so the text is empty while the picker
// is hidden.
QString FilePickerDialog::toastText() const
{
    return _toast->isVisible() ? _toast->text() : QString();
}

QCoro::Task<std::optional<PickerResult>> FilePickerDialog::showModal(std::vector<FileSystemAdapterPtr> adapters,
                                                                     PickerConfig config, QWidget *context)
{
    QPointer<FilePickerDialog> dialog = new FilePickerDialog(std::move(adapters), std::move(config), context);
    // Deleted here, not on close: a close deletes the dialog before the
    // queued "finished" reaches this coroutine, which then never resumed.
    co_await showOwnDialog(dialog.data(), context);
    // The dialog is a child of `context` and can be destroyed along with it during the wait. That
    // counts as no choice, just like cancelling.
    if (!dialog)
        co_return std::nullopt;
    // Copied out before the dialog is let go. deleteLater() waits for the event loop, because this
    // coroutine may be resuming from inside one of the dialog's own signals.
    const std::optional<PickerResult> result = dialog->pickerResult();
    dialog->deleteLater();
    co_return result;
}

// The title and the adapters are taken by value so that they live in the coroutine's frame;
// references could be dangling once it resumes.
QCoro::Task<std::optional<QString>> FilePickerService::pickDirectory(QWidget *context, QString title,
                                                                     std::vector<FileSystemAdapterPtr> adapters)
{
    // Made on the first call and shared by later ones, so pickers opened without sources use the
    // same local adapter object.
    static const std::vector<FileSystemAdapterPtr> defaults{std::make_shared<LocalFileSystemAdapter>()};
    const auto result = co_await FilePickerDialog::showModal(adapters.empty() ? defaults : adapters,
                                                             PickerConfig{title}, context);
    if (!result)
        co_return std::nullopt;
    // confirm() stores only results that are not empty, so there is a first path here. Further
    // selected paths are dropped.
    co_return result->firstPath();
}

} // namespace tavrio
