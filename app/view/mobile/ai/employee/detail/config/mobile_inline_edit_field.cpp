#include "app/view/mobile/ai/employee/detail/config/mobile_inline_edit_field.h"

#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_edit_input.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>

namespace tavrio::mobile {

namespace {

constexpr int kPadX = 10;
constexpr int kPadY = 8;
constexpr int kPencil = 16;
constexpr int kPencilGap = 6;
constexpr double kRadius = 8;

} // namespace

InlineEditField::InlineEditField(InlineEditFieldOptions options, QWidget *parent)
    : QWidget(parent), _options(std::move(options))
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(_options.label);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    _editRow = new QWidget(this);
    auto *row = new QHBoxLayout(_editRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QWidget *field = nullptr;
    if (isMultiLine()) {
        _area = new QPlainTextEdit(_editRow);
        _area->setTabChangesFocus(true);
        _area->setPlaceholderText(hintText());
        _area->setProperty("tavrioVariant", QStringLiteral("field"));
        // The phone's multi-line keyboard.
        _area->setInputMethodHints(Qt::ImhMultiLine);
        field = _area;
    } else {
        _line = new QLineEdit(_editRow);
        _line->setPlaceholderText(hintText());
        _line->setProperty("tavrioVariant", QStringLiteral("field"));
        connect(_line, &QLineEdit::returnPressed, this, &InlineEditField::save);
        field = _line;
    }
    field->setAccessibleName(_options.label);
    field->setFont(textStyle().font);
    field->installEventFilter(this);
    row->addWidget(field, 1, isMultiLine() ? Qt::AlignTop : Qt::Alignment());
    // Pressing the check mark must not first end the edit by taking the focus.
    _check = new MobileIconButton(QStringLiteral("check"), kSaveTooltip, _editRow);
    _check->setToolTip(kSaveTooltip);
    _check->setFocusPolicy(Qt::NoFocus);
    connect(_check, &QAbstractButton::clicked, this, &InlineEditField::save);
    row->addWidget(_check, 0, isMultiLine() ? Qt::AlignTop : Qt::AlignVCenter);
    _editRow->hide();
    if (_area)
        _area->setFixedHeight(editorHeight());
}

InlineEditField::~InlineEditField()
{
    // Going away drops an edit in progress instead of saving it.
    if (QWidget *field = editor())
        field->removeEventFilter(this);
}

void InlineEditField::setValue(const QString &value)
{
    if (value == _options.value)
        return;
    _options.value = value;
    updateGeometry();
    update();
}

QString InlineEditField::displayText() const
{
    if (!_options.value.isEmpty())
        return _options.value;
    return _options.placeholder.value_or(kEmptyText);
}

QString InlineEditField::hintText() const
{
    return _options.placeholder.value_or(kHintPrefix + _options.label);
}

QString InlineEditField::editorText() const
{
    return _line ? _line->text() : _area->toPlainText();
}

QWidget *InlineEditField::editor() const
{
    if (_line)
        return _line;
    return _area;
}

TextStyle InlineEditField::textStyle() const
{
    if (_options.textStyle)
        return *_options.textStyle;
    return TextStyle{MobileKitStyle::font(14), MobileKitStyle::current().onSurface, 0};
}

int InlineEditField::lineHeight() const
{
    const TextStyle style = textStyle();
    return inline_text_layout::lineHeight(style.font, style.lineHeight);
}

QList<inline_text_layout::Line> InlineEditField::shownLines(int width) const
{
    const TextStyle style = textStyle();
    if (isMultiLine())
        return inline_text_layout::wrap(displayText(), style.font, textWidth(width), 0);
    const QFontMetricsF metrics(style.font);
    const QString shown = metrics.elidedText(QString(displayText()).replace(u'\n', u' '), Qt::ElideRight,
                                             textWidth(width));
    return {{shown, metrics.horizontalAdvance(shown)}};
}

double InlineEditField::textTop() const
{
    // One line is centred in the control, several start at its top.
    return isMultiLine() ? kPadY : (height() - lineHeight()) / 2.0;
}

double InlineEditField::textWidth(int width) const
{
    return std::max(20, width - 2 * kPadX - kPencil - kPencilGap);
}

int InlineEditField::editorHeight() const
{
    if (_line)
        return std::max(_line->sizeHint().height(), _check->sizeHint().height());
    return inline_text_layout::editorHeight(*_area, textStyle().font, std::max(_options.maxLines, 3));
}

int InlineEditField::displayHeight(int width) const
{
    return int(std::max<qsizetype>(1, shownLines(width).size())) * lineHeight() + 2 * kPadY;
}

int InlineEditField::heightForWidth(int width) const
{
    return _editing ? editorHeight() : displayHeight(width);
}

QSize InlineEditField::sizeHint() const
{
    return {240, heightForWidth(std::max(width(), 240))};
}

QSize InlineEditField::minimumSizeHint() const
{
    return {60, heightForWidth(std::max(width(), 60))};
}

QRectF InlineEditField::pencilRect() const
{
    const auto lines = shownLines(width());
    const int h = lineHeight();
    const double last = lines.isEmpty() ? 0 : lines.last().naturalWidth;
    const double y = textTop() + std::max<qsizetype>(0, lines.size() - 1) * h;
    return {kPadX + last + kPencilGap, y + (h - kPencil) / 2.0, double(kPencil), double(kPencil)};
}

void InlineEditField::startEditing()
{
    if (_editing)
        return;
    _editing = true;
    if (_line)
        _line->setText(_options.value);
    else
        _area->setPlainText(_options.value);
    if (_area)
        _area->moveCursor(QTextCursor::End);
    showMode();
    inline_edit_input::focusWhenShown(editor());
}

void InlineEditField::save()
{
    if (!_editing)
        return;
    const QString text = editorText().trimmed();
    const bool changed = text != _options.value;
    _editing = false;
    showMode();
    QPointer<InlineEditField> self(this);
    const auto onEditEnd = _options.onEditEnd;
    if (changed && _options.onSave)
        _options.onSave(text);
    if (self && onEditEnd)
        onEditEnd();
}

void InlineEditField::showMode()
{
    const bool hadFocus = _editRow->isVisible() && editor()->hasFocus();
    _editRow->setVisible(_editing);
    if (_editing)
        _editRow->setGeometry(rect());
    setFocusPolicy(_editing ? Qt::NoFocus : Qt::StrongFocus);
    if (hadFocus && !_editing)
        setFocus(Qt::OtherFocusReason);
    updateGeometry();
    update();
}

bool InlineEditField::event(QEvent *event)
{
    bool tapped = false;
    if (inline_edit_input::takeTouch(this, event, tapped)) {
        if (tapped && !_editing)
            startEditing();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (!_editing && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            startEditing();
            return true;
        }
    }
    return QWidget::event(event);
}

bool InlineEditField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor() && _editing && event->type() == QEvent::FocusOut
        && inline_edit_input::leavesField(static_cast<QFocusEvent *>(event)))
        save();
    return QWidget::eventFilter(watched, event);
}

void InlineEditField::paintEvent(QPaintEvent *)
{
    if (_editing)
        return;
    const MobileKitStyle k = MobileKitStyle::current();
    const TextStyle style = textStyle();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool empty = _options.value.isEmpty();
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    if (empty) {
        p.strokePath(box, QPen(MobileKitStyle::withOpacity(k.outlineVariant, 0.7), 1));
    } else {
        QPainterPath tint;
        tint.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        p.fillPath(tint, MobileKitStyle::withOpacity(k.primary, k.dark ? 0.10 : 0.06));
    }
    if (hasFocus())
        p.strokePath(box, QPen(k.primary, 1));
    p.setFont(style.font);
    p.setPen(empty ? k.onSurfaceVariant : style.color);
    const int h = lineHeight();
    const auto lines = shownLines(width());
    inline_text_layout::draw(p, lines, QRectF(kPadX, textTop(), textWidth(width()), lines.size() * h), h);
    MobileKitStyle::drawIcon(p, pencilRect(), QStringLiteral("edit"), kPencil, k.onSurfaceVariant);
}

void InlineEditField::resizeEvent(QResizeEvent *event)
{
    // A fixed-height box measures its wrapped text at its width: a new width, a new height.
    if (event->oldSize().width() != width())
        updateGeometry();
    _editRow->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void InlineEditField::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_editing && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        startEditing();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace tavrio::mobile
