/*
 * Shows a text value and swaps it for an editor row laid over the same rectangle. A click, Enter
 * or Space leads to startEditing, which fills the editor from the stored value; Enter on one line,
 * the check mark or a focus loss leads to save, which passes changed text to the caller. The flag
 * _editing decides which side is live: painting, height, cursor and focus policy follow it. The
 * stored value changes through setValue, so saved text shows once the caller hands it back.
 */
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_edit_field.h"

#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_edit_input.h"
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_text_layout.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QVariantAnimation>

namespace tavrio {

namespace {

constexpr int kPadX = 6;
constexpr int kPadY = 4;
constexpr int kPencil = 14;
constexpr int kPencilGap = 4;
constexpr int kFadeMs = 150;

} // namespace

InlineEditField::InlineEditField(InlineEditFieldOptions options, QWidget *parent)
    : QWidget(parent), _options(std::move(options))
{
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(_options.label);
    // Several lines fill the box they sit in, so the text starts at its top.
    QSizePolicy policy(QSizePolicy::Preferred, isMultiLine() ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    // Wrapped text needs a different height at each width, so layouts have to ask heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    const auto &tokens = DesktopLayoutTokens::current();
    _editRow = new QWidget(this);
    auto *row = new QHBoxLayout(_editRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesktopLayoutTokens::Space::xs);
    QWidget *field = nullptr;
    // One of _line and _area is made and the other stays null; the methods below tell the two
    // editors apart by that.
    if (isMultiLine()) {
        _area = new QPlainTextEdit(_editRow);
        _area->setTabChangesFocus(true);
        _area->setPlaceholderText(hintText());
        _area->setProperty("tavrioVariant", QStringLiteral("field"));
        field = _area;
    } else {
        _line = new QLineEdit(_editRow);
        _line->setPlaceholderText(hintText());
        _line->setProperty("tavrioVariant", QStringLiteral("field"));
        field = _line;
    }
    field->setAccessibleName(_options.label);
    field->setFont(textStyle().font);
    // Focus loss and Enter happen in the child editor, so this control sees them through the
    // filter.
    field->installEventFilter(this);
    row->addWidget(field, 1, isMultiLine() ? Qt::AlignTop : Qt::Alignment());
    // The check mark takes no focus, so pressing it does not first end the edit by focus loss.
    _check = new DesktopIconButton(QStringLiteral("check"), 18, tokens.iconButtonStyle(true), kSaveTooltip, _editRow);
    _check->setFocusPolicy(Qt::NoFocus);
    connect(_check, &QAbstractButton::clicked, this, &InlineEditField::save);
    row->addWidget(_check, 0, isMultiLine() ? Qt::AlignTop : Qt::AlignVCenter);
    _editRow->hide();
    if (_area)
        _area->setFixedHeight(editorHeight());

    _fade = new QVariantAnimation(this);
    _fade->setDuration(kFadeMs);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _hoverLevel = v.toDouble();
        update();
    });
    followTheme(this, [this] {
        editor()->setFont(textStyle().font);
        if (_area)
            _area->setFixedHeight(editorHeight());
        updateGeometry();
        update();
    });
}

InlineEditField::~InlineEditField()
{
    // An edit in progress is dropped; the field's own destruction must not save it.
    if (QWidget *field = editor())
        field->removeEventFilter(this);
}

void InlineEditField::setValue(const QString &value)
{
    if (value == _options.value)
        return;
    _options.value = value;
    if (!_editing) {
        if (_line)
            _line->setText(value);
        else
            _area->setPlainText(value);
    }
    updateGeometry();
    update();
}

void InlineEditField::setTextStyle(const TextStyle &style)
{
    _options.textStyle = style;
    editor()->setFont(style.font);
    if (_area)
        _area->setFixedHeight(editorHeight());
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

// Built anew on each call, so the default style follows the current theme; a caller's style stays
// as given until setTextStyle.
TextStyle InlineEditField::textStyle() const
{
    if (_options.textStyle)
        return *_options.textStyle;
    const auto &tokens = DesktopLayoutTokens::current();
    return TextStyle{tokens.font(14), tokens.textColor(), 0};
}

int InlineEditField::lineHeight() const
{
    const TextStyle style = textStyle();
    return inline_text_layout::lineHeight(style.font, style.lineHeight);
}

// The event handlers call this when no edit is running; called during one, it would put the stored
// value over the typed text.
void InlineEditField::startEditing()
{
    _editing = true;
    // An edit always starts from the latest value.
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
    // Trimmed before comparing: "Ada " over a stored "Ada" is no change, so onSave is skipped and
    // onEditEnd still runs.
    const QString text = editorText().trimmed();
    const bool changed = text != _options.value;
    // Cleared before showMode, because hiding a focused editor raises a focus loss that would come
    // back through eventFilter into save.
    _editing = false;
    showMode();
    // The callbacks may redraw or drop this control.
    QPointer<InlineEditField> self(this);
    // A local copy stays alive while it runs, even when the callback destroys this control and its
    // options.
    const auto onEditEnd = _options.onEditEnd;
    if (changed && _options.onSave)
        _options.onSave(text);
    if (self && onEditEnd)
        onEditEnd();
}

void InlineEditField::showMode()
{
    // Read before the row is hidden, since hiding takes the focus from the editor; keyboard users
    // then land on this control again.
    const bool hadFocus = _editRow->isVisible() && editor()->hasFocus();
    _editRow->setVisible(_editing);
    // No layout manages _editRow, so it is sized by hand here and in resizeEvent.
    if (_editing)
        _editRow->setGeometry(rect());
    setCursor(_editing ? Qt::ArrowCursor : Qt::IBeamCursor);
    setFocusPolicy(_editing ? Qt::NoFocus : Qt::StrongFocus);
    if (hadFocus && !_editing)
        setFocus(Qt::OtherFocusReason);
    updateGeometry();
    update();
}

// Several lines get an editor for at least 3: maxLines 2 asks for 3, maxLines 6 for 6.
int InlineEditField::editorHeight() const
{
    if (_line)
        return std::max(_line->sizeHint().height(), _check->sizeHint().height());
    return inline_text_layout::editorHeight(*_area, textStyle().font, std::max(_options.maxLines, 3));
}

// Has to wrap with the same width and font as paintEvent, or the drawn lines would not fit the
// height. At width 240 the text gets 240 - 12 - 14 - 4 = 210; 3 lines of height 20 then need 3 *
// 20 + 8 = 68.
int InlineEditField::displayHeight(int width) const
{
    if (!isMultiLine())
        return lineHeight() + 2 * kPadY;
    const double textWidth = width - 2 * kPadX - kPencil - kPencilGap;
    const auto lines = inline_text_layout::wrap(displayText(), textStyle().font, textWidth, 0);
    return int(lines.size()) * lineHeight() + 2 * kPadY;
}

int InlineEditField::heightForWidth(int width) const
{
    return _editing ? editorHeight() : displayHeight(width);
}

QSize InlineEditField::sizeHint() const
{
    const int width = 240;
    return {width, heightForWidth(width)};
}

QSize InlineEditField::minimumSizeHint() const
{
    // The floor of 60 leaves the text 60 - 12 - 14 - 4 = 30, so the wrap width stays positive.
    return {60, heightForWidth(std::max(width(), 60))};
}

// Acts during an edit and on the editor alone. Focus loss saves and is still passed on, so the
// editor can finish its own handling; Enter in the multi-line editor is passed on too and breaks
// the line.
bool InlineEditField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != editor() || !_editing)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut && inline_edit_input::leavesField(static_cast<QFocusEvent *>(event)))
        save();
    // Enter ends a one-line edit here: passed on, it would reach this control and start the next one.
    if (event->type() == QEvent::KeyPress && _line) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            save();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InlineEditField::paintEvent(QPaintEvent *)
{
    if (_editing)
        return;
    const auto &tokens = DesktopLayoutTokens::current();
    const TextStyle style = textStyle();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool empty = _options.value.isEmpty();
    // One-line values alone get the hover fill, scaled by the fade: at level 0.5 a colour of alpha
    // 0.8 is drawn at 0.4.
    if (!isMultiLine() && !empty && _hoverLevel > 0) {
        QColor soft = tokens.neutralSurfaceHoverColor();
        soft.setAlphaF(soft.alphaF() * _hoverLevel);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), DesktopLayoutTokens::Radius::sm, DesktopLayoutTokens::Radius::sm);
        p.fillPath(box, soft);
    }
    if (hasFocus()) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), DesktopLayoutTokens::Radius::sm,
                            DesktopLayoutTokens::Radius::sm);
        p.strokePath(ring, QPen(tokens.primaryColor(), 1));
    }
    p.setFont(style.font);
    p.setPen(empty ? tokens.mutedColor() : style.color);
    const int height = lineHeight();
    const double textWidth = width() - 2 * kPadX - kPencil - kPencilGap;
    QList<inline_text_layout::Line> lines;
    if (isMultiLine()) {
        lines = inline_text_layout::wrap(displayText(), style.font, textWidth, 0);
    } else {
        // One line cannot show a break, so a newline is drawn as a space; the shortened text is
        // measured afresh, which puts the pencil right after what is shown.
        const QFontMetricsF metrics(style.font);
        const QString shown = metrics.elidedText(QString(displayText()).replace(u'\n', u' '), Qt::ElideRight,
                                                 textWidth);
        lines = {{shown, metrics.horizontalAdvance(shown)}};
    }
    // One line is centred in the control, several start at its top.
    const double top = isMultiLine() ? kPadY : (this->height() - height) / 2.0;
    inline_text_layout::draw(p, lines, QRectF(kPadX, top, textWidth, lines.size() * height), height);
    if (_hovered && !lines.isEmpty()) {
        // The pencil follows the end of the last line: with 3 lines of height 20 from top 4, y is
        // 4 + 2 * 20 = 44.
        const double x = kPadX + lines.last().naturalWidth + kPencilGap;
        const double y = top + (lines.size() - 1) * height;
        desktop_kit::drawGlyph(p, QRectF(x, y, kPencil, height), QStringLiteral("edit"), kPencil, tokens.mutedColor());
    }
}

void InlineEditField::resizeEvent(QResizeEvent *event)
{
    _editRow->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void InlineEditField::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the control, after the press was dragged away, starts nothing.
    if (!_editing && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        startEditing();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void InlineEditField::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (!_editing && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        startEditing();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InlineEditField::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    _fade->stop();
    _fade->setStartValue(_hoverLevel);
    _fade->setEndValue(1.0);
    _fade->start();
    update();
    QWidget::enterEvent(event);
}

void InlineEditField::leaveEvent(QEvent *event)
{
    _hovered = false;
    _fade->stop();
    // Starts from the current level, so turning back midway does not jump: a leave at 0.6 fades
    // from 0.6 to 0.
    _fade->setStartValue(_hoverLevel);
    _fade->setEndValue(0.0);
    _fade->start();
    update();
    QWidget::leaveEvent(event);
}

} // namespace tavrio
