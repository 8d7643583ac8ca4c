/*
 * Lets the user choose a table size from a grid of squares or two number fields, and reports it
 * through one callback. Hovering a square writes its size into the fields, and leaving the grid
 * restores the current size; a click and the confirm button both end in select, which bounds the
 * counts. The formatter keeps the last accepted text and caret as dynamic properties on the line
 * edit, so program changes to an attached field go through its setText. Children are placed by
 * hand in resizeEvent, which is also called directly when one is shown or hidden.
 */
#include "editor/block/table/adjust_widget.h"

#include "editor/block/table/table_limits.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>


namespace editor {

namespace {
constexpr QRgb insideColor = 0xFF9E9E9E;
constexpr QRgb outsideColor = 0xFFE0E0E0;
constexpr QRgb hoverColor = 0xFF448AFF;
// The picker's own hard limit before the table bounds apply.
constexpr qint64 pickerMax = 2000;

QFont smallFont()
{
    QFont font;
    font.setPixelSize(12);
    return font;
}
} // namespace

const QRegularExpression &CounterTextInputFormatter::regExp() const
{
    // Built on first use from the number of digits in max, so a later change of max has no effect:
    // 1000 allows four digits and 200 three. This limits the length and not the value; 999 passes
    // for a max of 200 and is left to select.
    if (!_regExp)
        _regExp = QRegularExpression(QStringLiteral("^\\d{0,%1}?$").arg(QString::number(max).size()));
    return *_regExp;
}

CounterValue CounterTextInputFormatter::formatEditUpdate(const CounterValue &oldValue, const CounterValue &newValue) const
{
    if (newValue.text.isEmpty())
        return CounterValue{QStringLiteral("1"), 0, 1};
    // Only edits that do not shorten the text are checked. With a max of 1000, typing a 5 after
    // 1234 gives back the old 1234.
    if (newValue.text.size() >= oldValue.text.size() && !regExp().match(newValue.text).hasMatch())
        return oldValue;
    // Leading zeros go by a round trip through a number: 007 becomes 7 and a lone 0 stays 0, with
    // the caret at the end. Letters can still get here after a shortening edit, and then the old
    // value is kept.
    if (newValue.text.startsWith(QLatin1Char('0'))) {
        bool ok = false;
        const qint64 number = newValue.text.toLongLong(&ok, 10);
        if (!ok)
            return oldValue;
        const QString text = QString::number(number);
        return CounterValue{text, int(text.size()), int(text.size())};
    }
    return newValue;
}

namespace {
const char *previousProperty = "counterPrevious";
const char *previousCaretProperty = "counterPreviousCaret";
}

void CounterTextInputFormatter::attach(QLineEdit *field) const
{
    // The field needs its initial text before attach, since this is the old value that the first
    // edit is compared with.
    field->setProperty(previousProperty, field->text());
    const CounterTextInputFormatter formatter(max);
    // The lambda takes its own copy of the formatter, so the connection does not depend on the
    // lifetime of the object attach was called on.
    QObject::connect(field, &QLineEdit::textEdited, field, [field, formatter](const QString &text) {
        const int oldCaret = field->property(previousCaretProperty).toInt();
        const CounterValue old{field->property(previousProperty).toString(), oldCaret, oldCaret};
        const int caret = field->cursorPosition();
        const CounterValue next = formatter.formatEditUpdate(old, CounterValue{text, caret, caret});
        if (next.text != text || next.selectionStart != next.selectionEnd) {
            // setText does not emit textEdited, so this correction does not run the handler again.
            // It moves the caret, which is why the selection or caret is set after it.
            field->setText(next.text);
            if (next.selectionStart != next.selectionEnd)
                field->setSelection(next.selectionStart, next.selectionEnd - next.selectionStart);
            else
                field->setCursorPosition(std::min(next.selectionEnd, int(next.text.size())));
        }
        field->setProperty(previousProperty, field->text());
        field->setProperty(previousCaretProperty, field->cursorPosition());
    });
    QObject::connect(field, &QLineEdit::cursorPositionChanged, field, [field](int, int now) {
        // Only moves over the stored text; an edit's own move comes before
        // textEdited and must not count.
        if (field->text() == field->property(previousProperty).toString())
            field->setProperty(previousCaretProperty, now);
    });
}

void CounterTextInputFormatter::setText(QLineEdit *field, const QString &text)
{
    // Stored before the field changes, so a caret move raised by setText sees matching text and
    // the next user edit starts from this value rather than an older one.
    field->setProperty(previousProperty, text);
    field->setText(text);
    field->setProperty(previousCaretProperty, field->cursorPosition());
}

TableAdjustGridWidget::TableAdjustGridWidget(qint64 colCount, qint64 rowCount, qint64 gridRowCount, qint64 gridColCount,
                                             OnSelected onSelected, QWidget *parent)
    : QWidget(parent),
      _colCount(colCount),
      _rowCount(rowCount),
      _gridRowCount(gridRowCount),
      _gridColCount(gridColCount),
      _onSelected(std::move(onSelected)),
      _rowField(new QLineEdit(this)),
      _colField(new QLineEdit(this)),
      _times(new QLabel(QStringLiteral("×"), this)),
      _confirm(new QPushButton(QStringLiteral("确定"), this)),
      _message(new QLabel(this))
{
    // Without tracking, move events arrive only while a button is held, and hovering would show
    // nothing.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // The picker sits on a white card in both themes.
    QPalette palette = this->palette();
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    for (QLineEdit *field : {_colField, _rowField}) {
        field->setFixedSize(64, 32);
        field->setFont(smallFont());
        field->setAlignment(Qt::AlignCenter);
        field->setInputMethodHints(Qt::ImhDigitsOnly);
    }
    _colField->setObjectName(QStringLiteral("columns"));
    _rowField->setObjectName(QStringLiteral("rows"));
    _colField->setAccessibleName(QStringLiteral("列数"));
    _rowField->setAccessibleName(QStringLiteral("行数"));
    // Tab as the row reads: columns, rows, then 确定.
    setTabOrder(_colField, _rowField);
    setTabOrder(_rowField, _confirm);
    _colField->setText(QString::number(colCount));
    _rowField->setText(QString::number(rowCount));
    // The button stays until both fields lost the focus.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        // Queued, so the focus is read once control is back in the event loop and not from inside
        // the focus change.
        QMetaObject::invokeMethod(this, &TableAdjustGridWidget::updateState, Qt::QueuedConnection);
    });
    _colFormatter.attach(_colField);
    _rowFormatter.attach(_rowField);
    _times->setFont(smallFont());
    _confirm->setFont(smallFont());
    _confirm->setContentsMargins(6, 4, 6, 4);
    _confirm->hide();
    connect(_confirm, &QPushButton::clicked, this, &TableAdjustGridWidget::confirm);
    connect(_colField, &QLineEdit::returnPressed, this, &TableAdjustGridWidget::confirm);
    connect(_rowField, &QLineEdit::returnPressed, this, &TableAdjustGridWidget::confirm);
    QFont note = smallFont();
    note.setPixelSize(11);
    _message->setFont(note);
    _message->setWordWrap(true);
    _message->setAlignment(Qt::AlignCenter);
    _message->hide();
    resize(240, 280);
}

TableAdjustGridWidget::~TableAdjustGridWidget() = default;

QRectF TableAdjustGridWidget::gridRect() const
{
    // At 240 × 280 with no message the area is 224 × 216 from (8, 8). A visible message takes 16
    // off the height and the squares shrink with it.
    const double bottom = height() - fieldRowHeight - (_message->isVisible() ? 16 : 0);
    return QRectF(gridPadding, gridPadding, width() - 2 * gridPadding, bottom - 2 * gridPadding);
}

QRectF TableAdjustGridWidget::squareRect(qint64 index) const
{
    const QRectF area = gridRect();
    // The tighter direction decides the side: ten by ten in 224 × 216 gives min(20.6, 19.8) =
    // 19.8. The squares are then 216 wide in all and start at 8 + 4 = 12, so index 23 (row 2,
    // column 3) lies at x 12 + 3 * 21.8 = 77.4.
    const double side = std::min((area.width() - squareGap * double(_gridColCount - 1)) / double(_gridColCount),
                                 (area.height() - squareGap * double(_gridRowCount - 1)) / double(_gridRowCount));
    const qint64 r = index / _gridColCount, c = index % _gridColCount;
    const double left = area.left() + (area.width() - (side * _gridColCount + squareGap * (_gridColCount - 1))) / 2;
    return QRectF(left + double(c) * (side + squareGap), area.top() + double(r) * (side + squareGap), side, side);
}

qint64 TableAdjustGridWidget::indexAt(const QPointF &point) const
{
    for (qint64 i = 0; i < _gridRowCount * _gridColCount; ++i) {
        if (squareRect(i).contains(point))
            return i;
    }
    // Also the answer for the gaps between squares, so callers cannot take it to mean outside the
    // grid.
    return -1;
}

void TableAdjustGridWidget::resizeEvent(QResizeEvent *)
{
    // The event is not read, which lets updateState and select pass null. The fields, the sign and
    // the button are centred as one group: at width 240 it is 148 wide and starts at 46, and a 60
    // wide button makes it 212 and moves the start to 14.
    const int messageHeight = _message->isVisible() ? 16 : 0;
    const int rowTop = height() - fieldRowHeight - messageHeight;
    const int centreY = rowTop + fieldRowHeight / 2;
    const QSize button = _confirm->isVisible() ? _confirm->sizeHint() : QSize(0, 0);
    const int timesWidth = 20;
    const int total = 64 + timesWidth + 64 + (button.width() ? 4 + button.width() : 0);
    int x = (width() - total) / 2;
    _colField->move(x, centreY - 16);
    x += 64;
    _times->setGeometry(x, centreY - 16, timesWidth, 32);
    _times->setAlignment(Qt::AlignCenter);
    x += timesWidth;
    _rowField->move(x, centreY - 16);
    x += 64 + 4;
    if (button.width())
        _confirm->setGeometry(x, centreY - button.height() / 2, button.width(), button.height());
    _message->setGeometry(4, height() - messageHeight - 2, width() - 8, messageHeight);
}

void TableAdjustGridWidget::updateState()
{
    const bool focused = _rowField->hasFocus() || _colField->hasFocus();
    // Visibility has to change before the layout call below, which reserves room for the button
    // only while it is visible.
    _confirm->setVisible(focused);
    resizeEvent(nullptr);
    update();
}

void TableAdjustGridWidget::hover(qint64 index)
{
    if (index == _hoverIndex)
        return;
    _hoverIndex = index;
    if (index >= 0) {
        _rowField->clearFocus();
        _colField->clearFocus();
        // Index 23 in ten columns is row 2, column 3 counted from zero, shown as 3 rows and 4
        // columns.
        CounterTextInputFormatter::setText(_rowField, QString::number(index / _gridColCount + 1));
        CounterTextInputFormatter::setText(_colField, QString::number(index % _gridColCount + 1));
    } else {
        CounterTextInputFormatter::setText(_rowField, QString::number(_rowCount));
        CounterTextInputFormatter::setText(_colField, QString::number(_colCount));
    }
    updateState();
}

void TableAdjustGridWidget::mouseMoveEvent(QMouseEvent *event)
{
    const qint64 index = indexAt(event->position());
    // In a gap between squares neither branch runs, so the last hovered size stays instead of
    // flickering back to the current one.
    if (index >= 0)
        hover(index);
    else if (!gridRect().contains(event->position()))
        hover(-1);
    setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TableAdjustGridWidget::leaveEvent(QEvent *)
{
    hover(-1);
}

void TableAdjustGridWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const qint64 index = indexAt(event->position());
    if (index >= 0 && event->button() == Qt::LeftButton)
        select(index / _gridColCount + 1, index % _gridColCount + 1);
}

void TableAdjustGridWidget::select(qint64 rows, qint64 columns)
{
    // Bounded here first, so zero becomes 1 and anything over 2000 is cut before TableLimits sees
    // it. The callback gets the counts as they stand after both steps.
    rows = qBound<qint64>(1, rows, pickerMax);
    columns = qBound<qint64>(1, columns, pickerMax);
    if (TableLimits::clamp(rows, columns)) {
        _message->setText(TableLimits::message());
        _message->show();
        resizeEvent(nullptr);
    }
    if (_onSelected)
        _onSelected(rows, columns);
}

void TableAdjustGridWidget::confirm()
{
    bool rowsOk = false, colsOk = false;
    const qint64 rows = _rowField->text().toLongLong(&rowsOk, 10);
    const qint64 columns = _colField->text().toLongLong(&colsOk, 10);
    // A field left with letters (a shortening edit is not checked) picks
    // nothing rather than a guessed size.
    if (!rowsOk || !colsOk)
        return;
    select(rows, columns);
}

void TableAdjustGridWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (qint64 i = 0; i < _gridRowCount * _gridColCount; ++i) {
        const qint64 r = i / _gridColCount, c = i % _gridColCount;
        const QRectF box = squareRect(i);
        // The darker squares show the table's current size. The hover tint is separate and covers
        // the rectangle from the top left corner to the hovered square.
        p.fillRect(box, QColor(r < _rowCount && c < _colCount ? insideColor : outsideColor));
        if (_hoverIndex >= 0 && _hoverIndex / _gridColCount >= r && _hoverIndex % _gridColCount >= c) {
            QColor tint(hoverColor);
            tint.setAlphaF(0.2f);
            p.fillRect(box, tint);
        }
    }
}

} // namespace editor
