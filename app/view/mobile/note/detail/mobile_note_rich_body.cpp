/*
 * Hosts the block editor of a rich-text note, with the title field and info line placed in the
 * editor's own header. refresh() is the way in: it binds the controller's current editor if that
 * changed, then brings title, dates and tags up to date. Binding creates a new surface, header and
 * toolbar each time, and releaseEditor() undoes it. The editor is held by a raw pointer, so the
 * release has to happen while the editor is still alive.
 */
#include "app/view/mobile/note/detail/mobile_note_rich_body.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/image_viewer.h"
#include "app/view/desktop/note/mobile_note_info_panel.h"
#include "app/view/desktop/note/note_metadata_row.h"
#include "app/view/desktop/note/note_title_style.h"
#include "app/view/mobile/note/detail/mobile_note_detail_controller.h"
#include "app/view/mobile/note/detail/mobile_note_detail_texts.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/theme/edit_theme.h"
#include "editor/toolbar/zolt_edit_mobile_toolbar.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/utils/platform.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

using T = MobileNoteDetailTexts;

namespace {

class FixedHeader final : public QWidget
{
public:
    using QWidget::QWidget;
    // Only the height is fixed; the width still follows the content. Of the 104 pixels, the title
    // takes 40 and the spacing 8, which leaves 56 for the info line and the stretch below it.
    QSize sizeHint() const override { return QSize(QWidget::sizeHint().width(), MobileNoteRichBody::kHeaderHeight); }
};

// The app's light or dark editor theme over the page's colours.
editor::EditTheme phoneTheme(const QWidget &widget)
{
    const auto &tokens = DesktopLayoutTokens::current();
    // The surface colour itself decides: a lightness of 0.2 takes the dark editor theme, while
    // exactly 0.5 already takes the light one.
    const bool dark = tokens.surfaceColor().lightnessF() < 0.5;
    editor::EditTheme theme = dark ? editor::EditTheme::dark() : editor::EditTheme::light();
    QColor code = tokens.surfaceSoftColor();
    code.setAlphaF(0.8);
    theme.codeBackground = code;
    theme.caretColor = tokens.primaryColor();
    const QColor selection = widget.palette().color(QPalette::Highlight);
    theme.selectionColor = selection.isValid() ? selection : tokens.primaryColor();
    theme.fontSize = 14;
    return theme;
}

} // namespace

MobileNoteRichBody::MobileNoteRichBody(MobileNoteDetailController &controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setAccessibleName(T::kNote);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _stack = new QStackedWidget(this);
    outer->addWidget(_stack);
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new MobileSpinner(28, loading), 0, Qt::AlignCenter);
    _stack->addWidget(loading);
    _editorPage = new QWidget;
    auto *column = new QVBoxLayout(_editorPage);
    column->setContentsMargins(0, 0, 0, 0);
    _stack->addWidget(_editorPage);
    refresh();
}

MobileNoteRichBody::~MobileNoteRichBody()
{
    releaseEditor();
}

QLineEdit *MobileNoteRichBody::titleField() const
{
    return _title;
}

MobileNoteInfoPanel *MobileNoteRichBody::infoPanel() const
{
    return _info;
}

editor::EditSurface *MobileNoteRichBody::surface() const
{
    return _surface;
}

void MobileNoteRichBody::releaseEditor()
{
    // Surface and editor are separated before the toolbar is deleted, so neither is left pointing
    // at the other or at a header that is going away.
    if (_surface)
        _surface->setController(nullptr);
    if (_bound)
        _bound->setHeader(nullptr);
    delete _toolbar;
    _bound = nullptr;
    // The next header gets a blank info panel. If the old text were kept, a refresh with equal
    // values would count as already shown and leave that panel empty.
    _infoShown.clear();
}

QWidget *MobileNoteRichBody::buildHeader()
{
    auto *header = new FixedHeader(_surface);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *title = new QLineEdit(header);
    styleNoteTitle(*title);
    title->setFixedHeight(kTitleHeight);
    title->setPlaceholderText(T::kTitleHint);
    title->setAccessibleName(T::kTitleHint);
    title->setText(_controller.titleText);
    title->setReadOnly(_controller.isDeleted());
    // textEdited fires for typing but not for setText(), so the title that refresh() writes into
    // the field is not saved back as if it were an edit.
    connect(title, &QLineEdit::textEdited, this, [this](const QString &text) {
        content::startDetached(_controller.saveNoteTitle(text), QStringLiteral("保存标题失败"));
    });
    // Submitting hands the keyboard to the editor; the key itself stops here,
    // or the surface holding the header would take it as a new line.
    title->installEventFilter(this);
    _title = title;
    column->addWidget(title);
    _info = new MobileNoteInfoPanel(header);
    connect(_info, &MobileNoteInfoPanel::dateRequested, this, [this] { Q_EMIT dateSearchRequested(); });
    connect(_info, &MobileNoteInfoPanel::tagPickerRequested, this, [this] { Q_EMIT tagSheetRequested(); });
    connect(_info, &MobileNoteInfoPanel::tagSearchRequested, this, &MobileNoteRichBody::tagSearchRequested);
    column->addWidget(_info);
    column->addStretch(1);
    return header;
}

bool MobileNoteRichBody::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _title && event->type() == QEvent::Show && _titleWantsFocus) {
        // Cleared before the timer is set, so a later show of the header does not take the focus
        // again.
        _titleWantsFocus = false;
        // After the show: the window gives its focus to its own choice first.
        QTimer::singleShot(0, _title.data(), [title = _title] {
            if (title && title->isVisible())
                title->setFocus(Qt::OtherFocusReason);
        });
    }
    if (watched == _title && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Down leaves the single-line title just as Enter does. The key is consumed even when no
        // editor is bound; other keys go on to the field.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            if (_surface && _bound) {
                _surface->setFocus(Qt::OtherFocusReason);
                _bound->requestFocus();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MobileNoteRichBody::bindEditor()
{
    editor::YsEditController *editor = _controller.editController();
    // Refreshes come with every keystroke, so an editor that is already bound must return here;
    // binding again would throw away the surface and the title field in use.
    if (editor == _bound)
        return;
    releaseEditor();
    if (!editor)
        return;
    _surface = new editor::EditSurface;
    _surface->setAccessibleName(QStringLiteral("笔记内容"));
    ImageViewer::openFrom(*_surface);
    // The surface must exist by now, because the header is created as its child. Header and theme
    // are set before setController(), so the surface receives an editor that already has both.
    editor->setHeader(buildHeader());
    editor->setTheme(phoneTheme(*this));
    _surface->setController(editor);
    _toolbar = new editor::ZoltEditMobileToolbar(new editor::ZoltEditMobileToolbarController(*editor), _surface,
                                                 ui_kit::platformIsMobile(), _editorPage);
    _editorPage->layout()->addWidget(_toolbar);
    // From here on releaseEditor() knows it has a header to take off, and the title's key handling
    // can pass the focus to the editor.
    _bound = editor;
    // A note with nothing in it yet is one being started: its title takes the
    // keyboard first, as the note's first words are usually its name.
    _titleWantsFocus = !_controller.isDeleted() && _controller.isNoteEmpty();
    // A title that is already visible gets no further show event, so it takes the focus at once.
    // Otherwise the flag stays set and eventFilter() acts on the first show.
    if (_titleWantsFocus && _title && _title->isVisible()) {
        _titleWantsFocus = false;
        _title->setFocus(Qt::OtherFocusReason);
    }
}

void MobileNoteRichBody::refresh()
{
    // Without an editor the spinner comes back, and bindEditor() then releases the one bound
    // before.
    _stack->setCurrentIndex(_controller.editController() ? 1 : 0);
    bindEditor();
    // A field with the keyboard keeps what the person typed, whatever refresh arrives.
    if (_title && !_title->hasFocus() && _title->text() != _controller.titleText)
        _title->setText(_controller.titleText);
    if (_info) {
        const auto &note = _controller.note;
        const auto create = note ? note->createTime : std::nullopt;
        const auto update = note ? note->updateTime : std::nullopt;
        const QStringList tags = _controller.tags();
        // Every keystroke re-renders: the row, part of the editor's header,
        // is laid out again only when what it shows changed.
        const QString shown = NoteMetadataRow::dateText(update) + QChar(0) + tags.join(QChar(0)) + QChar(0)
                              + QString::number(create ? create->ms() : -1);
        // The parts are joined with null characters, so the tags "a" and "b" differ from a single
        // tag "ab", and a missing creation time counts as -1. The update time enters as its
        // displayed text, so a change too small to alter that text causes no new layout.
        if (shown != _infoShown) {
            _infoShown = shown;
            _info->setValues(create, update, tags);
        }
    }
}

} // namespace tavrio
