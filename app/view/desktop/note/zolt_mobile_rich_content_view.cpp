#include "app/view/desktop/note/zolt_mobile_rich_content_view.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/image_viewer.h"
#include "app/view/desktop/note/mobile_note_info_panel.h"
#include "app/view/desktop/note/note_controller_support.h"
#include "app/view/desktop/note/note_tag_picker.h"
#include "app/view/desktop/note/note_title_field.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/widgets/app/progress_ring.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/theme/edit_theme.h"
#include "editor/toolbar/zolt_edit_mobile_toolbar.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/utils/platform.h"

#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace tavrio {

namespace {

class MobileHeader final : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override
    {
        return QSize(QWidget::sizeHint().width(), ZoltMobileRichContentView::kHeaderHeight);
    }
};

editor::EditTheme mobileTheme(const QWidget &widget)
{
    const auto &tokens = DesktopLayoutTokens::current();
    const bool dark = tokens.surfaceColor().lightnessF() < 0.5;
    editor::EditTheme theme = dark ? editor::EditTheme::dark() : editor::EditTheme::light();
    QColor code = tokens.surfaceSoftColor();
    code.setAlphaF(0.8);
    theme.codeBackground = code;
    theme.caretColor = tokens.primaryColor();
    const QColor selection = widget.palette().color(QPalette::Highlight);
    theme.selectionColor = selection.isValid() ? selection : tokens.primaryColor();
    // The body text's size, which follows the theme's font size setting.
    theme.fontSize = tokens.fontPx(14);
    return theme;
}

} // namespace

ZoltMobileRichContentView::ZoltMobileRichContentView(ZoltRichContentController &controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setAccessibleName(QStringLiteral("笔记"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _stack = new QStackedWidget(this);
    outer->addWidget(_stack);
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressRing(loading), 0, Qt::AlignCenter);
    _stack->addWidget(loading);
    _editorPage = new QWidget;
    auto *column = new QVBoxLayout(_editorPage);
    column->setContentsMargins(0, 0, 0, 0);
    _stack->addWidget(_editorPage);
    controller.setContext(this);
    connect(&controller, &ZoltRichContentController::updateView, this, &ZoltMobileRichContentView::rebuild);
    connect(&controller, &ZoltRichContentController::editorAboutToChange, this,
            &ZoltMobileRichContentView::releaseEditor);
    rebuild();
}

ZoltMobileRichContentView::~ZoltMobileRichContentView()
{
    releaseEditor();
}

QLineEdit *ZoltMobileRichContentView::titleField() const
{
    return _title;
}

MobileNoteInfoPanel *ZoltMobileRichContentView::infoPanel() const
{
    return _info;
}

editor::EditSurface *ZoltMobileRichContentView::surface() const
{
    return _surface;
}

void ZoltMobileRichContentView::releaseEditor()
{
    // A reload while the person types: the rebuilt editor carries on where the keyboard was.
    if (_bound)
        _keyboard = KeyboardPlace::of(_title, _surface);
    if (_surface)
        _surface->setController(nullptr);
    if (_bound)
        _bound->setHeader(nullptr);
    delete _toolbar;
    _bound = nullptr;
}

QWidget *ZoltMobileRichContentView::buildHeader()
{
    auto *header = new MobileHeader(_surface);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *title = new NoteTitleField(_controller, header);
    title->setFixedHeight(48);
    title->setPlaceholderText(kTitleHint);
    title->setAccessibleName(kTitleHint);
    // Submitting hands the keyboard to the editor, which keeps it open.
    QPointer<ZoltMobileRichContentView> self(this);
    title->toEditor = [self] {
        if (self && self->_surface && self->_bound) {
            self->_surface->setFocus(Qt::OtherFocusReason);
            self->_bound->requestFocus();
        }
    };
    title->body = _surface;
    _title = title;
    column->addWidget(title);
    _info = new MobileNoteInfoPanel(header);
    connect(_info, &MobileNoteInfoPanel::dateRequested, this, [this](const std::optional<QDateTime> &day) {
        openSearchAfterStoring(
            this, [this] { return _controller.storePendingEdit(); },
            [day, type = phoneSearchType(_controller.noteProvider().isNote())](QWidget *w) {
            openPhoneSearch(w, type, day, std::nullopt);
            });
    });
    connect(_info, &MobileNoteInfoPanel::tagPickerRequested, this, [this](QWidget *anchor) {
        QPointer<ZoltMobileRichContentView> self(this);
        showNoteTagPicker(_controller.tagPopupController(), anchor, [self] {
            if (self)
                self->_controller.updateTags();
        });
    });
    connect(_info, &MobileNoteInfoPanel::tagSearchRequested, this, [this](const QString &tag) {
        openSearchAfterStoring(
            this, [this] { return _controller.storePendingEdit(); },
            [tag, type = phoneSearchType(_controller.noteProvider().isNote())](QWidget *w) {
            openPhoneSearch(w, type, std::nullopt, tag);
            });
    });
    column->addWidget(_info);
    column->addStretch(1);
    return header;
}

void ZoltMobileRichContentView::bindEditor()
{
    editor::YsEditController *editor = _controller.editController();
    if (editor == _bound)
        return;
    releaseEditor();
    const KeyboardPlace keyboard = std::exchange(_keyboard, {});
    if (!editor)
        return;
    _surface = new editor::EditSurface;
    _surface->setAccessibleName(QStringLiteral("笔记内容"));
    if (_keyboardOnPaint)
        _surface->installEventFilter(this);
    ImageViewer::openFrom(*_surface);
    editor->setHeader(buildHeader());
    editor->setTheme(mobileTheme(*this));
    _surface->setController(editor);
    _toolbar = new editor::ZoltEditMobileToolbar(new editor::ZoltEditMobileToolbarController(*editor), _surface,
                                                 ui_kit::platformIsMobile(), _editorPage);
    _editorPage->layout()->addWidget(_toolbar);
    _bound = editor;
    if (keyboard.inTitle && _title) {
        _title->continueTyping(keyboard);
    } else if (keyboard.inBody) {
        _surface->setFocus(Qt::OtherFocusReason);
        editor->requestFocus();
    }
}

void ZoltMobileRichContentView::takeKeyboardOnceBound()
{
    _keyboardOnPaint = true;
    if (_surface)
        _surface->installEventFilter(this);
}

bool ZoltMobileRichContentView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _surface && event->type() == QEvent::Paint && _keyboardOnPaint && _bound) {
        _keyboardOnPaint = false;
        _surface->removeEventFilter(this);
        QPointer<ZoltMobileRichContentView> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
            if (self && self->_surface && self->_bound) {
                self->_surface->setFocus(Qt::OtherFocusReason);
                self->_bound->requestFocus();
            }
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void ZoltMobileRichContentView::rebuild()
{
    const bool loaded = _controller.editController() != nullptr;
    _stack->setCurrentIndex(loaded ? 1 : 0);
    bindEditor();
    if (_title)
        _title->showTitle(_controller.titleText());
    if (_info)
        _info->setValues(_controller.createTime(), _controller.updateTime(),
                         _controller.tagPopupController().selectTags);
}

} // namespace tavrio
