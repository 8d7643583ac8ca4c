/*
 * Builds the full-screen form for a new repository and carries its answer back to whoever pushed
 * it. Typing is copied into the controller at once, while the tag sheet works on the controller's
 * tags and rebuild redraws the pills from them. submit checks the title, waits for createDoc and
 * on success ends in finish, as cancel and back do. _finished makes closed go out at most once,
 * whether from finish or from the destructor. Both coroutines hold the page in a QPointer, because
 * it may be gone when they resume.
 */
#include "app/view/mobile/doc/create/mobile_create_doc_page.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/task/detail/info/wrap_layout.h"
#include "app/view/mobile/doc/create/mobile_outlined_button.h"
#include "app/view/mobile/doc/create/mobile_primary_icon_button.h"
#include "app/view/mobile/doc/create/mobile_selected_tag_pill.h"
#include "app/view/mobile/doc/mobile_doc_texts.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/view/mobile/widgets/tag_picker_sheet.h"
#include "app/widgets/container/background_container.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

using T = MobileDocTexts;

namespace {

// Style sheets need colours as text; alpha is written as a fraction, so opaque red becomes
// rgba(255,0,0,1).
QString rgba(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QLabel *fieldLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(MobileKitStyle::font(12, QFont::DemiBold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, MobileKitStyle::current().onSurfaceVariant);
    label->setPalette(palette);
    return label;
}

} // namespace

MobileCreateDocPage::MobileCreateDocPage(MobileCreateDocController *controller, QWidget *parent)
    : ui_kit::MvcView<MobileCreateDocController>(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileCreateDocPage"));
    setAccessibleName(T::kCreate);
    initialize();
}

// A page destroyed without going through finish still answers, with false, so the caller's done is
// not left waiting.
MobileCreateDocPage::~MobileCreateDocPage()
{
    if (!_finished) {
        _finished = true;
        Q_EMIT closed(false);
    }
}

// The page gets a new controller of its own, and null is returned when the host does not take it.
// closed is connected before the push, so an early close is heard too; an empty done is allowed.
MobileCreateDocPage *MobileCreateDocPage::push(QWidget *context, std::function<void(bool)> done)
{
    auto *page = new MobileCreateDocPage(new MobileCreateDocController);
    connect(page, &MobileCreateDocPage::closed, page, [done](bool created) {
        if (done)
            done(created);
    });
    if (!MobileFullScreenHost::push(context, page))
        return nullptr;
    return page;
}

void MobileCreateDocPage::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    outer->addWidget(new BackgroundContainer(inner));
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _bar = new MobileTopBar({T::kCreate, T::kCreateSubtitle, 17, [this] { finish(false); }, {}});
    column->addWidget(_bar);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *form = new QWidget;
    form->setAutoFillBackground(false);
    auto *fields = new QVBoxLayout(form);
    fields->setContentsMargins(24, 24, 24, 24);
    fields->setSpacing(0);
    const auto field = [fields](const QString &label, QWidget *input) {
        fields->addWidget(fieldLabel(label));
        fields->addSpacing(8);
        fields->addWidget(input);
        fields->addSpacing(18);
    };

    _title = new QLineEdit;
    _title->setObjectName(QStringLiteral("createDocTitle"));
    _title->setPlaceholderText(T::kTitleHint);
    _title->setAccessibleName(T::kTitleLabel);
    _title->setMinimumHeight(44);
    // _titleError is created further down; that works because the handler first runs when the text
    // changes, not while connecting.
    connect(_title, &QLineEdit::textChanged, this, [this](const QString &text) {
        controller()->titleText = text;
        // A typed title takes the error away; the form is checked only on "创建".
        if (!_titleError->isHidden() && !text.trimmed().isEmpty()) {
            // Blanks alone do not count as a title: three spaces keep the message and the error
            // border up.
            _titleError->hide();
            styleFields(false);
        }
    });
    connect(_title, &QLineEdit::returnPressed, this, [this] { _description->setFocus(); });
    // Field and error share one box so the message sits 4 below the input, inside the row; hidden,
    // it takes no height.
    auto *titleBox = new QWidget;
    auto *titleColumn = new QVBoxLayout(titleBox);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(4);
    titleColumn->addWidget(_title);
    _titleError = new QLabel(T::kTitleHint);
    _titleError->setObjectName(QStringLiteral("createDocTitleError"));
    _titleError->setFont(MobileKitStyle::font(12));
    _titleError->hide();
    titleColumn->addWidget(_titleError);
    field(T::kTitleLabel, titleBox);

    _description = new QPlainTextEdit;
    _description->setObjectName(QStringLiteral("createDocDescription"));
    _description->setPlaceholderText(T::kDescriptionHint);
    _description->setAccessibleName(T::kDescriptionLabel);
    _description->setTabChangesFocus(true);
    // Between two and five text lines high: with a line spacing of 20 that is 66 to 126. Longer
    // text scrolls inside the field.
    const int line = QFontMetrics(MobileKitStyle::font(15)).lineSpacing();
    _description->setMinimumHeight(2 * line + 26);
    _description->setMaximumHeight(5 * line + 26);
    connect(_description, &QPlainTextEdit::textChanged, this,
            [this] { controller()->descriptionText = _description->toPlainText(); });
    field(T::kDescriptionLabel, _description);

    _tagArea = new QWidget;
    _tagArea->setObjectName(QStringLiteral("createDocTags"));
    _tagArea->setMinimumHeight(38);
    _tagArea->setCursor(Qt::PointingHandCursor);
    _tagArea->installEventFilter(this);
    auto *tagRow = new QHBoxLayout(_tagArea);
    tagRow->setContentsMargins(0, 0, 0, 0);
    tagRow->setSpacing(10);
    _tagButton = new MobilePrimaryIconButton(QStringLiteral("sell"), T::kPickTags);
    connect(_tagButton, &QAbstractButton::clicked, this, &MobileCreateDocPage::showTagSheet);
    // Top alignment keeps the button beside the first line of pills when they wrap.
    tagRow->addWidget(_tagButton, 0, Qt::AlignTop);
    _pillBox = new QWidget;
    _pills = new WrapLayout(_pillBox, 8);
    // The pills and the hint have the same stretch; rebuild shows one of the two, which gets the
    // rest of the row.
    tagRow->addWidget(_pillBox, 1);
    _tagHint = new QLabel(T::kTagsHint);
    _tagHint->setObjectName(QStringLiteral("createDocTagHint"));
    _tagHint->setFont(MobileKitStyle::font(13));
    // Clicks pass through the hint to _tagArea, whose event filter opens the sheet.
    _tagHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    tagRow->addWidget(_tagHint, 1, Qt::AlignVCenter);
    field(T::kTagsLabel, _tagArea);

    fields->addSpacing(12);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    _cancel = new MobileOutlinedButton(T::kCancel);
    _cancel->setObjectName(QStringLiteral("createDocCancel"));
    connect(_cancel, &QAbstractButton::clicked, this, [this] { finish(false); });
    _create = new MobileFilledButton(T::kCreateButton);
    _create->setFixedHeight(42);
    _create->setObjectName(QStringLiteral("createDocSubmit"));
    connect(_create, &QAbstractButton::clicked, this, &MobileCreateDocPage::submit);
    buttons->addWidget(_cancel, 1);
    buttons->addWidget(_create, 2);
    fields->addLayout(buttons);
    fields->addStretch(1);
    scroll->setWidget(form);
    column->addWidget(scroll, 1);

    setTabOrder(_title, _description);
    setTabOrder(_description, _tagButton);
    setTabOrder(_tagButton, _cancel);
    setTabOrder(_cancel, _create);
    // Both need the widgets made above, such as _titleError, _tagHint and _pills, so they close
    // the method.
    styleFields(false);
    rebuild();
}

// Colours are read anew from the current MobileKitStyle at each call. invalid affects the title
// alone: its border and focus border turn to the error colour, while the description keeps the
// normal ones.
void MobileCreateDocPage::styleFields(bool invalid)
{
    const MobileKitStyle k = MobileKitStyle::current();
    const QString border = rgba(invalid ? k.error : k.outlineVariant);
    const QString focus = rgba(invalid ? k.error : k.primary);
    const QString sheet = QStringLiteral("background:%1;color:%2;border:1px solid %3;border-radius:10px;"
                                         "padding:12px;font-size:15px;")
                              .arg(rgba(k.surface), rgba(k.onSurface), border);
    _title->setStyleSheet(QStringLiteral("QLineEdit{%1} QLineEdit:focus{border:1.4px solid %2;}").arg(sheet, focus));
    QPalette palette = _title->palette();
    palette.setColor(QPalette::PlaceholderText, MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.68));
    _title->setPalette(palette);
    const QString other = QStringLiteral("background:%1;color:%2;border:1px solid %3;border-radius:10px;"
                                         "padding:6px;font-size:15px;")
                              .arg(rgba(k.surface), rgba(k.onSurface), rgba(k.outlineVariant));
    _description->setStyleSheet(
        QStringLiteral("QPlainTextEdit{%1} QPlainTextEdit:focus{border:1.4px solid %2;}").arg(other, rgba(k.primary)));
    _description->setPalette(palette);
    QPalette error = _titleError->palette();
    error.setColor(QPalette::WindowText, k.error);
    _titleError->setPalette(error);
    QPalette muted = _tagHint->palette();
    muted.setColor(QPalette::WindowText, MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.68));
    _tagHint->setPalette(muted);
}

// Throws the old pills away and makes new ones in the order of selectedTags, so the controller
// stays the one source of the selection.
void MobileCreateDocPage::rebuild()
{
    while (QLayoutItem *item = _pills->takeAt(0)) {
        // A layout item does not own its widget; deleting the item alone would leave the old pill
        // on screen.
        delete item->widget();
        delete item;
    }
    const QStringList tags = controller()->selectedTags();
    QPointer<MobileCreateDocPage> self(this);
    for (const QString &tag : tags) {
        auto *pill = new MobileSelectedTagPill(tag);
        connect(pill, &QAbstractButton::clicked, this, [self, tag] {
            if (self)
                self->controller()->removeTag(tag);
        });
        _pills->addWidget(pill);
    }
    _pillBox->setVisible(!tags.isEmpty());
    _tagHint->setVisible(tags.isEmpty());
    // A new set of pills may wrap to another height, so the row around them is told to measure
    // again.
    _pillBox->updateGeometry();
}

QList<QAbstractButton *> MobileCreateDocPage::tagPills() const
{
    QList<QAbstractButton *> pills;
    for (int i = 0; i < _pills->count(); ++i)
        if (auto *pill = qobject_cast<QAbstractButton *>(_pills->itemAt(i)->widget()))
            pills << pill;
    return pills;
}

// Defined here and not in the header, which only forward-declares the button class: the conversion
// to QAbstractButton needs its full type.
QAbstractButton *MobileCreateDocPage::cancelButton() const
{
    return _cancel;
}

QAbstractButton *MobileCreateDocPage::createButton() const
{
    return _create;
}

bool MobileCreateDocPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left release on the tag row counts, and true ends its handling there; the rest goes
    // to the base class.
    if (watched == _tagArea && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        showTagSheet();
        return true;
    }
    return ui_kit::MvcView<MobileCreateDocController>::eventFilter(watched, event);
}

void MobileCreateDocPage::showTagSheet()
{
    QPointer<MobileCreateDocPage> self(this);
    // The page is a parameter and not a capture: a coroutine keeps its parameters in its frame,
    // while captures die with the lambda object right after the call.
    content::startDetached(
        [](QPointer<MobileCreateDocPage> page) -> QCoro::Task<void> {
            co_await showMobileTagPickerSheet(page, &page->controller()->tagPopupController(),
                                              TagPickerStyle::Repository);
            if (page)
                page->rebuild();
        }(self),
        QStringLiteral("打开标签选择失败"));
}

void MobileCreateDocPage::submit()
{
    // A second tap while createDoc runs must not store a second repository.
    if (_submitting)
        return;
    if (controller()->titleText.trimmed().isEmpty()) {
        _titleError->show();
        styleFields(true);
        _title->setFocus();
        return;
    }
    // Set before the coroutine starts and cleared when createDoc returns, so after a result of
    // false the button works again.
    _submitting = true;
    QPointer<MobileCreateDocPage> self(this);
    content::startDetached(
        [](QPointer<MobileCreateDocPage> page) -> QCoro::Task<void> {
            QPointer<MobileCreateDocController> c = page->controller();
            const bool created = co_await c->createDoc();
            // The page went away while waiting; its destructor has answered already.
            if (!page)
                co_return;
            page->_submitting = false;
            // A failure leaves the page open and says nothing.
            if (created)
                page->finish(true);
        }(self),
        QStringLiteral("创建文档仓库失败"));
}

// The flag goes up before the signal and the close, so a second call, or the destructor that
// follows, stays silent. closed goes out while the page still exists; a page outside a host only
// emits.
void MobileCreateDocPage::finish(bool created)
{
    if (_finished)
        return;
    _finished = true;
    Q_EMIT closed(created);
    if (auto *host = MobileFullScreenHost::of(this))
        host->close();
}

} // namespace tavrio
