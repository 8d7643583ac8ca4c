/*
 * Shows one note version as a stack of three states: a spinner, an error text, and a page with an
 * info card above the content. build() creates the widgets once; rebuild() copies the controller's
 * state into them and picks the state, calling bindContent() when there is content to show.
 * bindContent() remembers what it last bound and replaces the content widget when that changes.
 * The restore button asks for confirmation, then runs the controller's onRestore. Widgets that
 * show the controller's editor or map are deleted before the page itself goes.
 */
#include "app/view/mobile/note/history/note_history_preview_page.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/image_viewer.h"
#include "app/view/desktop/task/detail/info/wrap_layout.h"
#include "app/view/mobile/note/history/note_history_restore_dialog.h"
#include "app/view/mobile/note/history/note_history_texts.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/container/background_container.h"
#include "app/widgets/note/note_editor.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/theme/edit_theme.h"
#include "editor/widget/edit_surface.h"
#include "mindmap/widgets/mind_map_widget.h"
#include "ui_kit/popup/dialog_focus.h"

#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = note_history_texts;

namespace {

// Starts from the stock dark or light theme and takes the caret and selection colours from the
// app's tokens as they are at the time of the call.
editor::EditTheme editorTheme()
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    editor::EditTheme theme = tokens.isDark() ? editor::EditTheme::dark() : editor::EditTheme::light();
    theme.caretColor = tokens.primaryColor();
    theme.selectionColor = tokens.primaryColor();
    theme.fontSize = 14;
    return theme;
}

// The editor's own surface: the card's tint (surface variant at 80 %) laid
// over the surface, so it is opaque. The editor paints opaquely, so a
// transparent fill would leave whatever was drawn there before.
QColor previewBackground()
{
    const MobileKitStyle k = MobileKitStyle::current();
    // With no valid tint the surface stands in for it, and the blend below then yields the plain
    // surface colour.
    const QColor tint = k.surfaceContainerHighest.isValid() ? k.surfaceContainerHighest : k.surface;
    const double a = 0.8;
    // Each channel is mixed on its own: a tint of 0.5 over a surface of 1.0 gives 0.5 * 0.8 + 1.0
    // * 0.2 = 0.6. No alpha is passed, so the result is opaque.
    return QColor::fromRgbF(float(tint.redF() * a + k.surface.redF() * (1 - a)),
                            float(tint.greenF() * a + k.surface.greenF() * (1 - a)),
                            float(tint.blueF() * a + k.surface.blueF() * (1 - a)));
}

// Equal stretches above and below keep the child in the middle. The box has no parent yet, so the
// caller must put it into a layout or stack that takes it over.
QWidget *centred(QWidget *child)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

// A version only reads: Tab goes on to the page's next control, as the page
// reads, instead of into the text, where the editor and the map keep it.
class TabPasses final : public QObject
{
public:
    // The watched widget is the parent, so the filter lives exactly as long as it does and callers
    // need not keep the pointer.
    explicit TabPasses(QWidget *content) : QObject(content), _content(content) { content->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != _content || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab, back = key->key() == Qt::Key_Backtab;
        // Shift is let through because Shift+Tab arrives as Key_Backtab with Shift set. With
        // another modifier, such as Ctrl+Tab, the key stays with the widget.
        if ((!tab && !back) || (key->modifiers() & ~Qt::ShiftModifier))
            return false;
        // Focus moves within the full-screen host when there is one, so it does not wander into
        // whatever lies behind it in the same window.
        QWidget *scope = MobileFullScreenHost::of(_content);
        // The second argument is the direction, true for Tab and false for Backtab. If it returns
        // false the key goes on to the widget as usual.
        return ui_kit::focusAsRead(scope ? scope : _content->window(), tab);
    }

private:
    QWidget *_content;
};

} // namespace

NoteHistoryPreviewPage::NoteHistoryPreviewPage(NoteHistoryPreviewController *controller, QWidget *parent)
    : ui_kit::MvcView<NoteHistoryPreviewController>(controller, {}, parent)
{
    setAccessibleName(texts::kPreviewTitle);
    initialize();
}

NoteHistoryPreviewPage::~NoteHistoryPreviewPage()
{
    // Left to Qt, the child widgets would be deleted in QWidget's destructor, after this class and
    // its MvcView base are already gone.
    releaseContent();
}

void NoteHistoryPreviewPage::releaseContent()
{
    // The surface lets go of the edit controller before it is deleted, as that object belongs to
    // the NoteEditor and not to the surface.
    if (_surface)
        _surface->setController(nullptr);
    // removeWidget does not delete, so each page is deleted by hand, and at once rather than with
    // deleteLater, so that none is left pointing at the controller's objects.
    while (_content && _content->count() > 0) {
        QWidget *old = _content->widget(0);
        _content->removeWidget(old);
        delete old;
    }
    _surface = nullptr;
    _canvas = nullptr;
    _plain = nullptr;
}

QString NoteHistoryPreviewPage::shownState() const
{
    static const QStringList names{QStringLiteral("loading"), QStringLiteral("error"), QStringLiteral("content")};
    // The names follow the order in which build() fills the stack. An index outside the list gives
    // an empty string, as does a call before the stack exists.
    return _states ? names.value(_states->currentIndex()) : QString();
}

QStringList NoteHistoryPreviewPage::shownTags() const
{
    return _tags;
}

void NoteHistoryPreviewPage::close()
{
    if (MobileFullScreenHost *host = MobileFullScreenHost::of(this))
        host->close();
}

void NoteHistoryPreviewPage::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    outer->addWidget(new BackgroundContainer(inner));
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _restore = new MobileIconButton(QStringLiteral("restore"), texts::kRestoreThis);
    _restore->setToolTip(texts::kRestoreThis);
    connect(_restore, &QAbstractButton::clicked, this,
            [this] { content::startDetached(_showRestoreDialog(), QStringLiteral("恢复历史版本失败")); });
    _bar = new MobileTopBar({texts::kPreviewTitle, {}, 17, [this] { close(); }, {_restore}});
    column->addWidget(_bar);
    _states = new QStackedWidget;
    column->addWidget(_states, 1);
    // The order of the three addWidget calls on this stack matters: 0 is loading, 1 the error and
    // 2 the content, and both rebuild() and shownState() rely on it.
    _states->addWidget(centred(new MobileSpinner(28)));
    _errorText = new MobileText({}, MobileKitStyle::font(14), &MobileKitStyle::error, 4);
    _errorText->setAlignment(Qt::AlignCenter);
    _states->addWidget(centred(_errorText));

    auto *page = new QWidget;
    auto *items = new QVBoxLayout(page);
    items->setContentsMargins(16, 12, 16, 16);
    items->setSpacing(12);
    _buildInfoCard(items);
    _content = new QStackedWidget;
    _content->setAccessibleName(texts::kContent);
    _contentCard = new MobileSurfaceCard(
        _content, {{}, {4, 4, 4, 4}, {}, MobileRole(&MobileKitStyle::surfaceContainerHighest, 0.8), {}, {}});
    // The card takes the free height. Once bindContent() caps it for a mind map, the spacer below
    // takes the rest, so the card stays at the top.
    items->addWidget(_contentCard, 1);
    items->addStretch(0);
    _states->addWidget(page);
    // The controller may have changed while it started, before the children existed.
    rebuild();
}

void NoteHistoryPreviewPage::_buildInfoCard(QVBoxLayout *column)
{
    auto *info = new QWidget;
    auto *rows = new QVBoxLayout(info);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    _title = new MobileText({}, MobileKitStyle::font(19, QFont::Bold), &MobileKitStyle::onSurface, 2);
    rows->addWidget(_title);
    auto *timeRow = new QHBoxLayout;
    timeRow->setSpacing(6);
    auto *clock = new MobileText(QStringLiteral("schedule"), MobileKitStyle::iconFont(14),
                                 &MobileKitStyle::onSurfaceVariant);
    clock->setFixedWidth(16);
    timeRow->addWidget(clock);
    _time = new MobileText({}, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant);
    timeRow->addWidget(_time, 1);
    rows->addLayout(timeRow);
    _tagsBox = new QWidget;
    // Passing the box as parent installs the layout on it; rebuild() reaches it again through
    // _tagsBox->layout().
    new WrapLayout(_tagsBox, 6);
    rows->addWidget(_tagsBox);
    column->addWidget(new MobileSurfaceCard(info, {}));
}

void NoteHistoryPreviewPage::rebuild()
{
    const NoteHistoryPreviewController *c = controller();
    _title->setText(c->displayTitle());
    _time->setText(c->updateTimeStr());
    const QStringList tags = c->tags();
    // rebuild() may run often, so the chips are remade just when the list differs from the one
    // shown.
    if (tags != _tags) {
        _tags = tags;
        // Direct children are the chips themselves; a recursive search would also schedule the
        // widgets inside them.
        for (QWidget *chip : _tagsBox->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            chip->deleteLater();
        for (const QString &tag : tags)
            _tagsBox->layout()->addWidget(new MobileStatusPill(tag, std::nullopt, QStringLiteral("local_offer")));
    }
    _tagsBox->setVisible(!tags.isEmpty());
    // Loading wins over an error and an error over content. Both return early, so content is not
    // bound while the controller is still preparing it.
    if (c->isLoading()) {
        _states->setCurrentIndex(0);
        return;
    }
    if (c->errorText) {
        _errorText->setText(*c->errorText);
        _states->setCurrentIndex(1);
        return;
    }
    bindContent();
    _states->setCurrentIndex(2);
}

void NoteHistoryPreviewPage::bindContent()
{
    NoteHistoryPreviewController *c = controller();
    // The address of the shown object serves as the key for what is bound. Plain text has no such
    // object, so the controller itself stands in and the text is built once.
    const void *target = c->isRichText()  ? static_cast<const void *>(c->editController())
                         : c->isMindMap() ? static_cast<const void *>(c->mindMapController())
                                          : static_cast<const void *>(c);
    // A null target equals the initial _bound, so the count check is what lets the first pass put
    // a spinner there. When the editor appears later, its address differs from null and the
    // content is rebuilt.
    if (target == _bound && _content->count() > 0)
        return;
    _bound = target;
    releaseContent();
    // Lifts the cap that a mind map sets further down, so other content can fill the page.
    _contentCard->setMaximumHeight(QWIDGETSIZE_MAX);
    if (c->isRichText()) {
        if (NoteEditor *e = c->editController()) {
            _surface = new editor::EditSurface;
            _surface->setAccessibleName(texts::kContent);
            new TabPasses(_surface);
            ImageViewer::openFrom(*_surface);
            _surface->setMinimumHeight(200);
            _surface->background = previewBackground();
            // The background is a stored colour and does not change with the theme by itself, so
            // it is worked out again and the surface repainted.
            followTheme(_surface, [surface = _surface] {
                surface->background = previewBackground();
                surface->update();
            });
            e->controller().setTheme(editorTheme());
            _surface->setController(&e->controller());
            _content->addWidget(_surface);
        } else {
            _content->addWidget(centred(new MobileSpinner(24)));
        }
    } else if (c->isMindMap()) {
        if (DMindMapController *map = c->mindMapController()) {
            _canvas = new mindmap::MindMap(*map);
            _canvas->setAccessibleName(texts::kContent);
            new TabPasses(_canvas);
            _canvas->setMinimumHeight(300);
            // The card's cap below follows from this height: 500 for the canvas, 8 for the card's
            // padding of 4 above and 4 below, and 2 more. Change them together.
            _canvas->setMaximumHeight(500);
            // The card ends with the canvas rather than filling the page.
            _contentCard->setMaximumHeight(500 + 8 + 2);
            _content->addWidget(_canvas);
        } else {
            _content->addWidget(centred(new MobileSpinner(24)));
        }
    } else {
        // Plain versions are read from textContent, not the noteContent used by the other two
        // kinds. Missing and empty text both show the placeholder.
        const QString text = c->record.textContent.value_or(QString());
        _plain = new MobileText(text.isEmpty() ? texts::kNoContent : text, MobileKitStyle::font(14),
                                &MobileKitStyle::onSurface, 0);
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        // The box follows the viewport's width, so the text wraps to it instead of running off
        // sideways.
        scroll->setWidgetResizable(true);
        // A phone shows no scroll bar; the wheel and drags still scroll.
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        auto *box = new QWidget;
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addWidget(_plain);
        layout->addStretch(1);
        scroll->setWidget(box);
        _content->addWidget(scroll);
    }
}

QCoro::Task<void> NoteHistoryPreviewPage::_showRestoreDialog()
{
    QPointer<NoteHistoryPreviewPage> self(this);
    // The quotes are added here and not in the dialog's texts: a title of Plan is passed on as
    // "Plan", quotes included.
    const QString name = QLatin1Char('"') + controller()->displayTitle() + QLatin1Char('"');
    const bool confirmed = co_await NoteHistoryRestoreDialog::ask(this, name);
    // The page may be destroyed while the dialog is open, so self is tested before controller() is
    // used again.
    if (!self || !confirmed)
        co_return;
    // Calling an empty std::function throws, so a controller made without a callback simply does
    // nothing on confirmation.
    if (controller()->onRestore)
        controller()->onRestore();
}

} // namespace tavrio
