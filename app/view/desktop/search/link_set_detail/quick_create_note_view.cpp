/*
 * Presents the quick note dialog: a waiting page until the small editor is ready, then an editor
 * with tools, tag chips and a save button. The controller's updateView drives rebuild, which
 * brings all parts in line with the current state, and the editing surface is made once, when the
 * editor is ready and the view visible. The save button awaits addNote and emits saved on success.
 * The static show wraps all this in a dialog host and returns the stored note.
 */
#include "app/view/desktop/search/link_set_detail/quick_create_note_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/note/image_viewer.h"
#include "app/view/desktop/note/note_tag_picker.h"
#include "app/view/desktop/note/small_note_edit_controller.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/search/link_set_detail/quick_create_note_controller.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "base/error.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/theme/edit_theme.h"
#include "editor/widget/edit_surface.h"
#include "editor/widget/mobile_toolbar_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// A chosen tag with its remove button.
QWidget *tagChip(const QString &tag, std::function<void()> onRemove, QWidget *parent)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *chip = new QWidget(parent);
    // chipTags reads the tag back from this name, so it must stay the bare tag text.
    chip->setAccessibleName(tag);
    // A plain QWidget does not paint its palette's window colour unless this is set.
    chip->setAutoFillBackground(true);
    QPalette pal = chip->palette();
    pal.setColor(QPalette::Window, t.primarySoft(0.12));
    pal.setColor(QPalette::WindowText, t.textColor());
    chip->setPalette(pal);
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 2, 2, 2);
    row->setSpacing(2);
    auto *label = new QLabel(tag, chip);
    label->setFont(t.font(12));
    row->addWidget(label);
    auto *remove = new DesktopIconButton(QStringLiteral("close"), 12, t.iconButtonStyle(), QStringLiteral("移除") + tag,
                                         chip);
    remove->setFixedSize(18, 18);
    // With the chip as context, the connection ends when the chip is deleted.
    QObject::connect(remove, &QAbstractButton::clicked, chip, [onRemove] { onRemove(); });
    row->addWidget(remove);
    return chip;
}

} // namespace

QuickCreateNoteView::QuickCreateNoteView(QuickCreateNoteController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    // The view owns the controller from here on; the destructor relies on it being a child that is
    // deleted after the destructor's body.
    _controller->setParent(this);
    setAccessibleName(kTitle);
    setFixedSize(kSize, kSize);
    const auto &t = DesktopLayoutTokens::current();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _stack = new QStackedWidget(this);
    outer->addWidget(_stack);

    auto *waiting = new QWidget;
    auto *waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addWidget(new ProgressRing(waiting), 0, Qt::AlignCenter);
    // The waiting page must be added first: rebuild and paintEvent know it as index 0 and the
    // editor page as index 1.
    _stack->addWidget(waiting);

    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(kTitle, page);
    title->setFont(t.font(18, QFont::Bold));
    QPalette titlePal = title->palette();
    titlePal.setColor(QPalette::WindowText, t.textColor());
    title->setPalette(titlePal);
    header->addWidget(title, 1);
    auto *close = new DesktopIconButton(QStringLiteral("close"), 18, t.iconButtonStyle(), kClose, page);
    connect(close, &QAbstractButton::clicked, this, &QuickCreateNoteView::closeRequested);
    header->addWidget(close);
    column->addLayout(header);

    _editorBox = new QWidget(page);
    auto *boxLayout = new QVBoxLayout(_editorBox);
    boxLayout->setContentsMargins(4, 6, 8, 4);
    boxLayout->setSpacing(0);
    column->addWidget(_editorBox, 1);

    auto *tools = new QHBoxLayout;
    tools->setSpacing(2);
    // The toolbar controller is looked up on each click instead of being stored, because it can
    // still be null while this page is built.
    const auto toolbar = [this] { return _controller->small().toolbarController(); };
    connect(addTool(tools, QStringLiteral("format_bold"), kBold), &QAbstractButton::clicked, this, [toolbar] {
        if (auto *c = toolbar())
            c->formatBold();
    });
    connect(addTool(tools, QStringLiteral("format_italic"), kItalic), &QAbstractButton::clicked, this, [toolbar] {
        if (auto *c = toolbar())
            c->formatItalic();
    });
    connect(addTool(tools, QStringLiteral("format_list_bulleted"), kBullets), &QAbstractButton::clicked, this,
            [toolbar] {
        if (auto *c = toolbar())
            c->setBulletedList();
    });
    connect(addTool(tools, QStringLiteral("format_list_numbered"), kNumbers), &QAbstractButton::clicked, this,
            [toolbar] {
        if (auto *c = toolbar())
            c->setNumberList();
    });
    connect(addTool(tools, QStringLiteral("image"), kImage), &QAbstractButton::clicked, this, [this] {
        // The lambda captures nothing and takes the view as a guarded argument, which lives in the
        // coroutine itself. A capture would be lost with the temporary lambda at the first
        // suspension.
        [](QPointer<QuickCreateNoteView> self) -> QCoro::Task<void> {
            if (self)
                co_await self->_controller->small().insertImage(self);
        }(this);
    });
    DesktopIconButton *tagButton = addTool(tools, QStringLiteral("sell"), kTags);
    connect(tagButton, &QAbstractButton::clicked, this, [this, tagButton] {
        // The view is not connected to the tag popup's own signal, so the picker gets a callback
        // that redraws the chips.
        showNoteTagPicker(_controller->small().tagPopupController(), tagButton, [this] { rebuildChips(); });
    });
    _chips = new QWidget(page);
    _chipRow = new QHBoxLayout(_chips);
    _chipRow->setContentsMargins(4, 0, 4, 0);
    _chipRow->setSpacing(4);
    tools->addWidget(_chips, 1);
    // The ring takes the place of the save button during a save; rebuild shows one or the other.
    _saving = new ProgressRing(page);
    _saving->setFixedSize(18, 18);
    tools->addWidget(_saving);
    _save = new StyledPushButton(kSave, t.primaryButtonStyle(), page);
    _save->setAccessibleName(kSave);
    connect(_save, &QPushButton::clicked, this, [this] {
        [](QPointer<QuickCreateNoteView> self) -> QCoro::Task<void> {
            if (!self)
                co_return;
            try {
                const bool stored = co_await self->_controller->addNote();
                // addNote can return true after the view has been destroyed, so success alone is
                // not enough to emit the signal.
                if (self && stored)
                    Q_EMIT self->saved();
            } catch (const std::exception &e) {
                // The message needs a living widget to appear on; with the view gone the error is
                // dropped.
                if (self)
                    Toast::show(self, QStringLiteral("创建笔记失败: ") + base::errorMessage(e));
            }
        }(this);
    });
    tools->addWidget(_save);
    // Adding the row to the page's layout also makes the page the parent of the tool buttons,
    // which addTool created as children of the view.
    column->addLayout(tools);
    _stack->addWidget(page);

    // Connected before onInit, so that an update sent during the start is not missed. The rebuild
    // at the end sets the first state even if no signal came.
    connect(_controller, &QuickCreateNoteController::updateView, this, &QuickCreateNoteView::rebuild);
    // paintEvent reads the colours anew each time, so a repaint is enough for the dialog's
    // background and outlines.
    followTheme(this, [this] { update(); });
    _controller->onInit();
    rebuild();
}

// This body runs before the base class deletes the children, the controller among them. If the
// surface was never made, the pointer is null and the delete does nothing.
QuickCreateNoteView::~QuickCreateNoteView()
{
    // The surface holds the editor by pointer: it goes before the controller.
    delete _surface;
}

DesktopIconButton *QuickCreateNoteView::addTool(QHBoxLayout *row, const QString &glyph, const QString &tooltip)
{
    auto *button = new DesktopIconButton(glyph, 18, DesktopLayoutTokens::current().iconButtonStyle(), tooltip, this);
    button->setFixedSize(30, 30);
    row->addWidget(button);
    // Kept in a list besides the layout so that toolButton can search it.
    _tools.push_back(button);
    return button;
}

// The tooltip serves as the key, so two tools with the same text would make only the first one
// reachable; an unknown text gives null.
DesktopIconButton *QuickCreateNoteView::toolButton(const QString &tooltip) const
{
    for (auto *b : _tools)
        if (b->toolTip() == tooltip)
            return b;
    return nullptr;
}

QStringList QuickCreateNoteView::chipTags() const
{
    QStringList out;
    // Only direct children count, since the label and remove button lie inside the chips; widgets
    // without a name are skipped.
    for (auto *chip : _chips->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!chip->accessibleName().isEmpty())
            out << chip->accessibleName();
    return out;
}

// Safe to call in any state and as often as needed: the surface is built at most once, and the
// rest is set from the controller on each run.
void QuickCreateNoteView::rebuild()
{
    auto &small = _controller->small();
    // Both parts must exist before the editor page is shown, as the surface needs the one and the
    // tools the other.
    const bool ready = small.editController() && small.toolbarController();
    _stack->setCurrentIndex(ready ? 1 : 0);
    // Made once the dialog has its size: a surface laid out at no height scrolls its first line away.
    if (ready && !_surface && isVisible()) {
        const auto &t = DesktopLayoutTokens::current();
        // The editor theme follows the lightness of the app's surface colour: white at 1.0 gives
        // the light theme, a dark grey at about 0.13 the dark one.
        const bool dark = t.surfaceColor().lightnessF() < 0.5;
        editor::EditTheme theme = dark ? editor::EditTheme::dark() : editor::EditTheme::light();
        theme.caretColor = t.primaryColor();
        theme.fontSize = 14;
        small.editController()->setTheme(theme);
        _surface = new editor::EditSurface;
        _surface->setAccessibleName(QStringLiteral("笔记内容"));
        ImageViewer::openFrom(*_surface);
        _surface->background = t.neutralSurfaceRaisedColor();
        _surface->setController(small.editController());
        // layout() returns the base type, which has no stretch argument; the cast holds because
        // the constructor gave the box a QVBoxLayout. The stretch leaves the length label only its
        // own height.
        static_cast<QVBoxLayout *>(_editorBox->layout())->addWidget(_surface, 1);
        _length = new QLabel(_editorBox);
        _length->setFont(t.font(11));
        QPalette pal = _length->palette();
        pal.setColor(QPalette::WindowText, t.faintColor());
        _length->setPalette(pal);
        _length->setAlignment(Qt::AlignRight);
        _editorBox->layout()->addWidget(_length);
        // Sized and shown at once rather than on the layout's next turn: a hidden
        // surface cannot take the focus, and what is typed meanwhile would go to
        // the dialog's first button.
        _editorBox->layout()->activate();
        _surface->show();
        _length->show();
        _surface->setFocus(Qt::OtherFocusReason);
    }
    // The label exists only once the surface has been made; from then on each update refreshes the
    // count.
    if (_length && small.editController())
        _length->setText(QString::number(small.editController()->textLength()));
    // An empty text or a running save turns the button off, which matches the check addNote makes
    // itself.
    _save->setEnabled(_controller->canSave());
    _save->setVisible(!_controller->isLoading());
    _saving->setVisible(_controller->isLoading());
    rebuildChips();
    update();
}

void QuickCreateNoteView::rebuildChips()
{
    // The trailing stretch is an item without a widget; its null pointer makes the first delete
    // harmless. Deleting a taken item does not delete its widget, so both are needed.
    while (QLayoutItem *item = _chipRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto &tags = _controller->small().tagPopupController();
    // The chips follow the order of the picks, and each remove callback keeps its own copy of the
    // tag, because the list it came from changes.
    for (const QString &tag : tags.selectTags) {
        QPointer<QuickCreateNoteView> self(this);
        _chipRow->addWidget(tagChip(
            tag,
            [self, tag] {
            if (!self)
                return;
            // Removed after the click has been handled: the chip goes with it.
            QMetaObject::invokeMethod(
                self,
                [self, tag] {
                if (!self)
                    return;
                // The list is changed directly, without a signal from the popup controller, so the
                // chips are rebuilt by hand right after.
                self->_controller->small().tagPopupController().selectTags.removeAll(tag);
                self->rebuildChips();
                },
                Qt::QueuedConnection);
            },
            _chips));
    }
    // The stretch takes up the spare width and keeps the chips to the left.
    _chipRow->addStretch(1);
}

// If the editor is not ready yet when the window opens, this rebuild leaves the waiting page, and
// a later updateView makes the surface.
void QuickCreateNoteView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The editor box has its size here, and the surface made now is the focus the
    // window opens with, so the first keystroke already lands in the editor.
    if (!_surface)
        rebuild();
}

void QuickCreateNoteView::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.neutralLineColor(0.12), 1));
    p.setBrush(t.neutralSurfaceRaisedColor());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // The outline belongs to the editor page, so it is left out while the waiting page is up.
    if (_editorBox && _stack->currentIndex() == 1) {
        const QRect box(_editorBox->mapTo(this, QPoint(0, 0)), _editorBox->size());
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(t.neutralLineColor(0.2), 1));
        // Half a pixel outwards: for a box from x 20 to 320 the line runs at 19.5 and 320.5, just
        // outside the box, where the surface cannot cover it.
        p.drawRoundedRect(QRectF(box).adjusted(-0.5, -0.5, 0.5, 0.5), 8, 8);
    }
}

QCoro::Task<std::optional<cloud_client::ZoltNote>> QuickCreateNoteView::show(QWidget *context)
{
    // Shared by the callback and this coroutine, so the value stays valid whichever of them ends
    // first.
    auto stored = std::make_shared<std::optional<cloud_client::ZoltNote>>();
    // The order matters: addNote calls this callback before it returns, and only then does the
    // view emit saved and close the host. The note is therefore in place when the wait below ends.
    auto *view = new QuickCreateNoteView(
        new QuickCreateNoteController([stored](const cloud_client::ZoltNote &note) { *stored = note; }));
    auto *host = new DesktopDialogHost(context, view, true);
    connect(view, &QuickCreateNoteView::saved, host, [host] { host->closeWith(true); });
    connect(view, &QuickCreateNoteView::closeRequested, host, &DesktopDialogHost::dismiss);
    co_await showDesktopDialog(host);
    // Stays empty when the dialog was closed without a note having been stored.
    co_return *stored;
}

} // namespace tavrio
