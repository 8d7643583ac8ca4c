/*
 * Draws a value in a rounded box with a pencil and puts a text editor over it while the user
 * edits. A click, a tap, Enter or Space leads to startEditing; Enter or a focus loss leads to
 * save, which hands changed text to onSave. _startText is the text an edit is compared with, and
 * it moves with the value while no edit runs. _editing selects what is painted, how high the box
 * is and where the focus goes. The displayed value changes through setValue, not through save.
 */
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_editable_text.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/follow_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_edit_input.h"
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_text_layout.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QResizeEvent>

namespace tavrio {

namespace {

constexpr int kPadX = 12;
constexpr int kPadY = 10;
constexpr int kPencilGap = 8;

} // namespace

InlineEditableTextStyle InlineEditableTextStyle::fromTokens(const DesktopLayoutTokens &tokens)
{
    InlineEditableTextStyle s;
    s.font = tokens.font(14);
    s.fill = tokens.surfaceSoftColor();
    s.outline = tokens.line();
    s.focusedOutline = tokens.primaryColor();
    s.text = tokens.textColor();
    s.hint = tokens.faintColor();
    s.pencil = tokens.mutedColor();
    s.pencilSize = 14;
    s.radius = DesktopLayoutTokens::Radius::md;
    s.rederive = tokens.rederive<InlineEditableTextStyle>(&InlineEditableTextStyle::fromTokens);
    return s;
}

InlineEditableTextStyle InlineEditableTextStyle::fromTheme()
{
    return fromTokens(DesktopLayoutTokens::current());
}

// _startText reads the member, as options is moved from by then, so _options has to be declared
// first.
InlineEditableText::InlineEditableText(InlineEditableTextOptions options, const InlineEditableTextStyle &style,
                                       QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _style(style), _startText(_options.value)
{
    // Without this Qt sends no touch events here, and event() would not see a tap.
    setAttribute(Qt::WA_AcceptTouchEvents);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(_options.hintText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The wrapped value's height follows the width the page gives it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QWidget *field = nullptr;
    if (_options.maxLines > 1) {
        // Wraps within its lines; Enter ends the edit instead of breaking the line.
        _area = new QPlainTextEdit(this);
        _area->setTabChangesFocus(true);
        _area->setPlaceholderText(_options.hintText);
        _area->setPlainText(_options.value);
        field = _area;
    } else {
        _line = new QLineEdit(_options.value, this);
        _line->setPlaceholderText(_options.hintText);
        // Enter also ends the field's editing; that second event finds the edit already over.
        connect(_line, &QLineEdit::editingFinished, this, &InlineEditableText::save);
        field = _line;
    }
    field->setProperty("tavrioVariant", QStringLiteral("field"));
    field->setAccessibleName(_options.hintText);
    field->installEventFilter(this);
    field->hide();
    restyle();
    followTokens(this, _style, [this] { restyle(); });
}

InlineEditableText::~InlineEditableText()
{
    QWidget *field = editor();
    // The editor outlives this body and is deleted by the base class; events or signals it sends
    // then must not reach a half-destroyed object.
    field->removeEventFilter(this);
    if (_line)
        disconnect(_line, nullptr, this, nullptr);
    // Going away mid-edit keeps what was typed, for instance when the page
    // closes or the detail switches to another record.
    if (_editing) {
        _editing = false;
        // The text is handed over directly, since save would also call showMode on a widget that
        // is going away.
        const QString text = editorText().trimmed();
        if (text != _startText && _options.onSave)
            _options.onSave(text);
    }
}

void InlineEditableText::restyle()
{
    QWidget *field = editor();
    field->setFont(_style.font);
    if (_style.field) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, _style.field->base);
        palette.setColor(QPalette::Text, _style.field->text);
        palette.setColor(QPalette::PlaceholderText, _style.field->placeholder);
        palette.setColor(QPalette::Highlight, _style.field->highlight);
        palette.setColor(QPalette::HighlightedText, _style.field->highlightedText);
        field->setPalette(palette);
        // The text is painted in the viewport, a child widget, so it gets the same palette.
        if (_area)
            _area->viewport()->setPalette(palette);
    }
    updateGeometry();
    update();
}

void InlineEditableText::setValue(const QString &value)
{
    if (value == _options.value)
        return;
    _options.value = value;
    // The text being edited stays as typed.
    if (!_editing) {
        setEditorText(value);
        // Moves along with the value, so a value set from outside does not count as a typed
        // change.
        _startText = value;
    }
    updateGeometry();
    update();
}

QString InlineEditableText::editorText() const
{
    return _line ? _line->text() : _area->toPlainText();
}

QWidget *InlineEditableText::editor() const
{
    if (_line)
        return _line;
    return _area;
}

QString InlineEditableText::displayText() const
{
    return _options.value.isEmpty() ? _options.hintText : _options.value;
}

void InlineEditableText::setEditorText(const QString &text)
{
    if (_line)
        _line->setText(text);
    else
        _area->setPlainText(text);
}

void InlineEditableText::startEditing()
{
    // A second start would take the typed text as the one to compare against.
    if (_editing)
        return;
    // The field keeps its own text: it follows the value only while not editing.
    _editing = true;
    // save compares with this text: starting at "Ada" and typing "Ada " trims back to "Ada", so
    // onSave is not called.
    _startText = editorText();
    if (_area)
        _area->moveCursor(QTextCursor::End);
    showMode();
    inline_edit_input::focusWhenShown(editor());
}

void InlineEditableText::save()
{
    if (!_editing)
        return;
    const QString text = editorText().trimmed();
    // Cleared before showMode: hiding the focused editor raises a focus loss that leads back here,
    // and it must find the edit over.
    _editing = false;
    showMode();
    // The edit is already over when the callback runs, so it can call setValue and the editor
    // takes the new text.
    if (text != _startText && _options.onSave)
        _options.onSave(text);
}

void InlineEditableText::showMode()
{
    // Asked before hiding, because a hidden editor has lost its focus by then.
    const bool hadFocus = editor()->hasFocus();
    editor()->setVisible(_editing);
    editor()->setGeometry(rect());
    setFocusPolicy(_editing ? Qt::NoFocus : Qt::StrongFocus);
    if (hadFocus && !_editing)
        setFocus(Qt::OtherFocusReason);
    updateGeometry();
    update();
}

int InlineEditableText::lineStep() const
{
    return inline_text_layout::lineHeight(_style.font, 0);
}

// The pencil column is taken off every line, not just the first: with a pencil of 14, width 240
// leaves 240 - 24 - 14 - 8 = 194.
double InlineEditableText::textWidth(int width) const
{
    return width - 2 * kPadX - _style.pencilSize - kPencilGap;
}

// Display height counts the lines wrap returns for the same text and line limit paintEvent uses,
// so what is drawn fits: 3 lines with a step of 20 need 3 * 20 + 20 = 80. While editing, the
// editor's height counts instead. A maxLines of 0 is taken as 1.
int InlineEditableText::boxHeight(int width) const
{
    const int lines = std::max(1, _options.maxLines);
    if (_editing) {
        if (_line)
            return _line->sizeHint().height();
        return inline_text_layout::editorHeight(*_area, _style.font, lines);
    }
    const auto shown = inline_text_layout::wrap(displayText(), _style.font, textWidth(std::max(40, width)), lines);
    return int(shown.size()) * lineStep() + 2 * kPadY;
}

int InlineEditableText::heightForWidth(int width) const
{
    return boxHeight(width);
}

QSize InlineEditableText::sizeHint() const
{
    // Uses the real width once there is one, so the hinted height fits the box as laid out.
    return {240, boxHeight(width() > 0 ? width() : 240)};
}

QSize InlineEditableText::minimumSizeHint() const
{
    return {80, boxHeight(std::max(width(), 80))};
}

bool InlineEditableText::event(QEvent *event)
{
    // A finger's tap starts the edit as a click does.
    bool tapped = false;
    if (inline_edit_input::takeTouch(this, event, tapped)) {
        if (tapped && !_editing)
            startEditing();
        return true;
    }
    return QWidget::event(event);
}

bool InlineEditableText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor() && _editing) {
        if (event->type() == QEvent::FocusOut) {
            // Opening the context menu or switching windows keeps the edit open. On one line this
            // runs before QLineEdit handles the focus loss, so its editingFinished finds the edit
            // already saved.
            if (inline_edit_input::leavesField(static_cast<QFocusEvent *>(event)))
                save();
        } else if (event->type() == QEvent::KeyPress) {
            // Enter ends the edit on every line count, and goes no further: passed on,
            // it would reach this control and start the next edit.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                save();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InlineEditableText::paintEvent(QPaintEvent *)
{
    if (_editing)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _style.radius, _style.radius);
    p.fillPath(box, _style.fill);
    p.strokePath(box, QPen(hasFocus() ? _style.focusedOutline : _style.outline, 1));
    const double textWidth = this->textWidth(width());
    const int step = lineStep();
    const auto lines = inline_text_layout::wrap(displayText(), _style.font, textWidth, std::max(1, _options.maxLines));
    p.setFont(_style.font);
    p.setPen(_options.value.isEmpty() ? _style.hint : _style.text);
    inline_text_layout::draw(p, lines, QRectF(kPadX, kPadY, textWidth, lines.size() * step), step);
    const int pencil = _style.pencilSize;
    // The pencil stays at the right end of the first line: at width 240 it starts at 240 - 12 - 14
    // = 214, 8 past the text's edge at 206.
    desktop_kit::drawGlyph(p, QRectF(width() - kPadX - pencil, kPadY, pencil, step), QStringLiteral("edit"), pencil,
                           _style.pencil);
}

void InlineEditableText::resizeEvent(QResizeEvent *event)
{
    // A fixed-height box measures its wrapped text at its width: a new width, a new height.
    if (event->oldSize().width() != width())
        updateGeometry();
    // No layout holds the editor, so it follows the box by hand, hidden or not.
    editor()->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void InlineEditableText::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_editing && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        startEditing();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void InlineEditableText::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Reached while the box itself has the focus; a key that arrives during an edit goes on to the
    // base class.
    if (!_editing && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        startEditing();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavrio
