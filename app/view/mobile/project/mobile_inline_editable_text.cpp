/*
 * Shows a value as a painted box with a pencil and swaps in a real text field while it is edited.
 * A click, tap or key leads to startEditing; Enter or losing the focus leads to save, which
 * reports changed text through onSave. The _editing flag decides which of the two modes paints,
 * measures and takes the focus, and showMode applies it. The field exists from the start and is
 * merely hidden, so exactly one of _line and _area is set throughout.
 */
#include "app/view/mobile/project/mobile_inline_editable_text.h"

#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_text_layout.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QTouchEvent>

namespace tavrio::mobile {

namespace {

// These insets are used by both boxHeight and paintEvent; the two must agree, or the painted text
// no longer fits the measured box.
constexpr int kPadX = 12;
constexpr int kPadY = 10;
constexpr int kPencil = 16;
constexpr int kPencilGap = 8;
constexpr double kRadius = 10;

QFont bodyFont()
{
    return MobileKitStyle::font(14);
}

// One line's height for measuring and for drawing, so the box grows by exactly what is painted.
int lineStep()
{
    return inline_text_layout::lineHeight(bodyFont(), 0);
}

} // namespace

// The start text is read from the member, because the parameter has already been moved from.
InlineEditableText::InlineEditableText(InlineEditableTextOptions options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _startText(_options.value)
{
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
        // Tab leaves the field instead of typing a tab character, and leaving it saves.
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
    // Lets this widget see the field's focus loss and Enter key before the field handles them.
    field->installEventFilter(this);
    field->hide();
    restyle();
    followTheme(this, [this] { restyle(); });
}

// The field is a child and is destroyed later, by the QWidget base. Its filter and signal are cut
// first, so that losing focus or ending the edit on the way cannot call into this half-destroyed
// object.
InlineEditableText::~InlineEditableText()
{
    QWidget *field = editor();
    field->removeEventFilter(this);
    if (_line)
        disconnect(_line, nullptr, this, nullptr);
    // Going away mid-edit keeps what was typed, for instance when the page closes.
    if (_editing) {
        _editing = false;
        // Repeats the end of save without showMode, since layout and focus no longer matter here.
        const QString text = editorText().trimmed();
        if (text != _startText && _options.onSave)
            _options.onSave(text);
    }
}

void InlineEditableText::restyle()
{
    const MobileKitStyle k = MobileKitStyle::current();
    QWidget *field = editor();
    field->setFont(bodyFont());
    // A filled field in the scheme's colours; its outline turns primary with the focus.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, MobileKitStyle::withOpacity(k.surfaceContainerHighest, k.dark ? 0.6 : 0.8));
    palette.setColor(QPalette::Text, k.onSurface);
    palette.setColor(QPalette::PlaceholderText, MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.7));
    palette.setColor(QPalette::Highlight, MobileKitStyle::withOpacity(k.primary, 0.3));
    palette.setColor(QPalette::HighlightedText, k.onSurface);
    field->setPalette(palette);
    // The text area paints its text in the viewport, so the colours are set there as well.
    if (_area)
        _area->viewport()->setPalette(palette);
    updateGeometry();
    update();
}

// Takes a new value from outside. During an edit it changes what is shown afterwards, not the
// typed text: starting from "A", receiving "B" and ending without typing compares "A" with "A",
// saves nothing and then shows "B".
void InlineEditableText::setValue(const QString &value)
{
    if (value == _options.value)
        return;
    _options.value = value;
    // The text being edited stays as typed.
    if (!_editing) {
        setEditorText(value);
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
    if (_editing)
        return;
    // The field keeps its own text: it follows the value only while not editing.
    _editing = true;
    // The baseline for save: text that equals it after trimming is not reported.
    _startText = editorText();
    if (_area)
        _area->moveCursor(QTextCursor::End);
    showMode();
    QPointer<QWidget> field(editor());
    // Waits until the click, tap or key that started the edit has been handled, so the rest of
    // that event cannot take the focus away again. By then the field may be hidden or gone, hence
    // both checks.
    QTimer::singleShot(0, this, [field] {
        if (field && field->isVisible())
            field->setFocus(Qt::OtherFocusReason);
    });
}

void InlineEditableText::save()
{
    // Enter and the focus loss it causes can both arrive here; the second call finds the edit over
    // and returns.
    if (!_editing)
        return;
    const QString text = editorText().trimmed();
    // Cleared before showMode, because hiding the focused field sends a focus loss that would
    // otherwise save again.
    _editing = false;
    showMode();
    // Runs last, with the edit already over, so a setValue made inside the callback updates the
    // field too. The box paints _options.value, which save leaves alone, so the new text appears
    // once the owner sets it.
    if (text != _startText && _options.onSave)
        _options.onSave(text);
}

void InlineEditableText::showMode()
{
    // Read before the field is hidden, since hiding takes its focus away.
    const bool hadFocus = editor()->hasFocus();
    editor()->setVisible(_editing);
    editor()->setGeometry(rect());
    // While editing, the focus belongs to the field, so this widget steps out of the tab order.
    setFocusPolicy(_editing ? Qt::NoFocus : Qt::StrongFocus);
    // Hands the focus back to the box, so that keyboard users stay where they were.
    if (hadFocus && !_editing)
        setFocus(Qt::OtherFocusReason);
    updateGeometry();
    update();
}

// Gives the height for the current mode. The closed box is as high as its wrapped lines: two lines
// at a step of 20 give 2 * 20 + 2 * 10 = 60. An open text area reserves room for the full number
// of lines, however few are filled.
int InlineEditableText::boxHeight(int width) const
{
    const int lines = std::max(1, _options.maxLines);
    if (_editing) {
        if (_line)
            return _line->sizeHint().height();
        return lines * QFontMetrics(bodyFont()).lineSpacing() + 2 * int(_area->document()->documentMargin())
               + 2 * _area->frameWidth();
    }
    // Takes off both side insets, the pencil and its gap: a width of 240 leaves 240 - 24 - 16 - 8
    // = 192 for the text.
    const double textWidth = std::max(40, width) - 2 * kPadX - kPencil - kPencilGap;
    const auto shown = inline_text_layout::wrap(displayText(), bodyFont(), textWidth, lines);
    return int(shown.size()) * lineStep() + 2 * kPadY;
}

int InlineEditableText::heightForWidth(int width) const
{
    return boxHeight(width);
}

QSize InlineEditableText::sizeHint() const
{
    // Height depends on width, so a width of 0 is measured as if it were 240.
    return {240, boxHeight(width() > 0 ? width() : 240)};
}

QSize InlineEditableText::minimumSizeHint() const
{
    return {80, boxHeight(std::max(width(), 80))};
}

bool InlineEditableText::event(QEvent *event)
{
    // A finger's tap starts the edit as a click does.
    switch (event->type()) {
    // Accepting the first touch makes Qt send the rest of the sequence here, and keeps it from
    // also being turned into mouse events.
    case QEvent::TouchBegin: event->accept(); return true;
    case QEvent::TouchUpdate: return true;
    case QEvent::TouchEnd: {
        const auto *touch = static_cast<QTouchEvent *>(event);
        // A finger that slid off the box before lifting starts nothing.
        if (!_editing && !touch->points().isEmpty() && rect().contains(touch->points().first().position().toPoint()))
            startEditing();
        return true;
    }
    default: return QWidget::event(event);
    }
}

bool InlineEditableText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor() && _editing) {
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Opening a popup such as the context menu, or switching to another window, takes the
            // focus only for a while, so the edit goes on.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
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
    // The field covers the whole box while editing and paints itself.
    if (_editing)
        return;
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Half a pixel inwards, the one-pixel outline falls on whole pixels and is not cut at the
    // edge.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(box, MobileKitStyle::withOpacity(k.surfaceContainerHighest, k.dark ? 0.45 : 0.55));
    p.strokePath(box, QPen(hasFocus() ? k.primary : k.outlineVariant, 1));
    const double textWidth = width() - 2 * kPadX - kPencil - kPencilGap;
    // Wraps with the same text, font and line limit as boxHeight, so the lines drawn are the lines
    // measured.
    const auto lines = inline_text_layout::wrap(displayText(), bodyFont(), textWidth, std::max(1, _options.maxLines));
    p.setFont(bodyFont());
    // An empty value shows the hint, in a paler colour that tells it from real text.
    p.setPen(_options.value.isEmpty() ? MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.7) : k.onSurface);
    inline_text_layout::draw(p, lines, QRectF(kPadX, kPadY, textWidth, lines.size() * lineStep()), lineStep());
    // The pencil stands at the first line's height: at a width of 240 it starts at 240 - 12 - 16 =
    // 212, and the text ends 8 pixels before it, at 204.
    MobileKitStyle::drawIcon(p, QRectF(width() - kPadX - kPencil, kPadY, kPencil, lineStep()), QStringLiteral("edit"),
                             kPencil, k.onSurfaceVariant);
}

void InlineEditableText::resizeEvent(QResizeEvent *event)
{
    // A fixed-height box measures its wrapped text at its width: a new width, a new height.
    if (event->oldSize().width() != width())
        updateGeometry();
    // The hidden field is resized too, so it already fits when an edit starts.
    editor()->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void InlineEditableText::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the box cancels the click, as on a button.
    if (!_editing && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        startEditing();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void InlineEditableText::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Gives the keyboard the same way in as the mouse; other keys go on to the base class.
    if (!_editing && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        startEditing();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavrio::mobile
