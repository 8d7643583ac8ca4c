#include "app/view/desktop/terminal/emulator/terminal_screen_view.h"

#include "app/view/desktop/terminal/emulator/terminal_screen_accessible.h"
#include "app/view/desktop/terminal/emulator/terminal_view_controller.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace tavrio {

QFont TerminalScreenView::terminalFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Monaco"),
                      QStringLiteral("Consolas"), QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"),
                      QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans Mono CJK TC"),
                      QStringLiteral("Noto Sans Mono CJK KR"), QStringLiteral("Noto Sans Mono CJK JP"),
                      QStringLiteral("Noto Sans Mono CJK HK"), QStringLiteral("Noto Color Emoji"),
                      QStringLiteral("Noto Sans Symbols"), QStringLiteral("monospace"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(kFontPx);
    return font;
}

TerminalScreenView::TerminalScreenView(TerminalEmulator *terminal, TerminalViewController *selection, QWidget *parent)
    : QWidget(parent), _terminal(terminal), _selection(selection), _font(terminalFont())
{
    const QFontMetricsF metrics(_font);
    _cell = QSizeF(metrics.horizontalAdvance(QLatin1Char('M')), std::ceil(kFontPx * kLineHeight));
    _ascent = metrics.ascent() + (_cell.height() - metrics.height()) / 2;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setCursor(Qt::IBeamCursor);
    // Before the name: naming it makes its interface when a tool listens.
    TerminalScreenAccessible::installFactory();
    setAccessibleName(QStringLiteral("终端"));
    connect(terminal, &TerminalEmulator::changed, this, [this] { scheduleFrame(); });
    if (selection)
        connect(selection, &TerminalViewController::changed, this, &TerminalScreenView::scheduleFrame);
}

void TerminalScreenView::scheduleFrame()
{
    if (_framePending)
        return;
    _framePending = true;
    // A flood of output gets fewer frames when painting itself is slow, so
    // reading the program's output keeps most of the loop.
    const int delay = qMax<int>(kFrameMs, int(_lastPaintMs * 3));
    QTimer::singleShot(delay, this, [this] {
        _framePending = false;
        update();
    });
}

void TerminalScreenView::resizeEvent(QResizeEvent *)
{
    fitToSize();
}

void TerminalScreenView::fitToSize()
{
    if (!_terminal)
        return;
    const int columns = int((width() - 2 * kMargin) / _cell.width());
    const int rows = int((height() - 2 * kMargin) / _cell.height());
    if (columns > 0 && rows > 0)
        _terminal->resize(rows, columns);
}

int TerminalScreenView::firstVisibleLine() const
{
    return _terminal ? _terminal->scrollbackLines() - _scrollOffset : 0;
}

QString TerminalScreenView::shownText() const
{
    if (!_terminal)
        return {};
    QStringList lines;
    const int first = firstVisibleLine();
    for (int r = 0; r < _terminal->rows(); ++r)
        lines << _terminal->lineText(first + r);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

int TerminalScreenView::shownCursorOffset() const
{
    if (!_terminal)
        return -1;
    const QPoint cursor = _terminal->cursor();
    const int row = _terminal->scrollbackLines() + cursor.y() - firstVisibleLine();
    if (row < 0 || row >= _terminal->rows())
        return -1;
    int offset = 0;
    const int first = firstVisibleLine();
    for (int r = 0; r < row; ++r)
        offset += int(_terminal->lineText(first + r).size()) + 1;
    return offset + qMin(cursor.x(), int(_terminal->lineText(first + row).size()));
}

TerminalPos TerminalScreenView::positionAt(const QPoint &point) const
{
    if (!_terminal)
        return {};
    const int row = int(std::floor((point.y() - kMargin) / _cell.height()));
    const int column = int(std::lround((point.x() - kMargin) / _cell.width()));
    return {qBound(0, firstVisibleLine() + row, _terminal->totalLines() - 1), qBound(0, column, _terminal->columns())};
}

void TerminalScreenView::paintEvent(QPaintEvent *)
{
    if (!_terminal)
        return;
    ++_paints;
    QElapsedTimer timing;
    timing.start();
    QPainter p(this);
    // The light grey default text needs the terminal's own dark ground.
    if (_paintsBackground)
        p.fillRect(rect(), QColor::fromRgba(TerminalEmulator::kBackground));
    p.setFont(_font);
    const auto selected = _selection ? _selection->selection() : std::nullopt;
    const int first = firstVisibleLine();
    const int rows = _terminal->rows();
    const int columns = _terminal->columns();
    QFont bold = _font;
    bold.setBold(true);
    for (int r = 0; r < rows; ++r) {
        const int line = first + r;
        const double y = kMargin + r * _cell.height();
        // Runs of narrow cells that share their look are drawn as one text.
        QString run;
        int runStart = 0;
        TerminalCell runCell;
        auto flush = [&] {
            if (run.isEmpty())
                return;
            p.setFont(runCell.bold ? bold : _font);
            p.setPen(QColor::fromRgba(runCell.foreground));
            p.drawText(QPointF(kMargin + runStart * _cell.width(), y + _ascent), run);
            run.clear();
        };
        for (int c = 0; c < columns; ++c) {
            const TerminalCell cell = _terminal->cell(line, c);
            const double x = kMargin + c * _cell.width();
            const int span = cell.width == 2 ? 2 : 1;
            if (cell.background)
                p.fillRect(QRectF(x, y, _cell.width() * span, _cell.height()), QColor::fromRgba(*cell.background));
            if (selected && !(TerminalPos{line, c} < selected->first) && TerminalPos{line, c} < selected->second)
                p.fillRect(QRectF(x, y, _cell.width() * span, _cell.height()),
                           QColor::fromRgba(TerminalEmulator::kCursor));
            const bool plain = span == 1 && !cell.italic && !cell.underline;
            if (plain && !run.isEmpty() && cell.foreground == runCell.foreground && cell.bold == runCell.bold) {
                run += cell.text.isEmpty() ? QStringLiteral(" ") : cell.text;
            } else {
                flush();
                if (plain && !cell.text.isEmpty()) {
                    run = cell.text;
                    runStart = c;
                    runCell = cell;
                } else if (!cell.text.isEmpty()) {
                    QFont font = cell.bold ? bold : _font;
                    font.setItalic(cell.italic);
                    font.setUnderline(cell.underline);
                    p.setFont(font);
                    p.setPen(QColor::fromRgba(cell.foreground));
                    // Centred in its cells; laying the text out in a box costs
                    // far more than drawing it at a point.
                    const qreal advance = advanceOf(font, cell.text);
                    p.drawText(QPointF(x + (_cell.width() * span - advance) / 2, y + _ascent), cell.text);
                }
            }
            c += span - 1;
        }
        flush();
    }
    if (_terminal->cursorVisible() && _scrollOffset == 0) {
        const QPoint cur = _terminal->cursor();
        p.fillRect(QRectF(kMargin + cur.x() * _cell.width(), kMargin + cur.y() * _cell.height(), _cell.width(),
                          _cell.height()),
                   QColor::fromRgba(TerminalEmulator::kCursor));
    }
    _lastPaintMs = timing.elapsed();
}

qreal TerminalScreenView::advanceOf(const QFont &font, const QString &text)
{
    const int style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0);
    QHash<QString, qreal> &known = _advances[size_t(style)];
    if (const auto it = known.constFind(text); it != known.cend())
        return *it;
    // Output full of ever new characters only refills the cache.
    if (known.size() > 4096)
        known.clear();
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    known.insert(text, advance);
    return advance;
}

void TerminalScreenView::keyPressEvent(QKeyEvent *event)
{
    if (!_terminal || !_terminal->sendKey(event->key(), event->modifiers(), event->text())) {
        QWidget::keyPressEvent(event);
        return;
    }
    _scrollOffset = 0;
    event->accept();
}

void TerminalScreenView::inputMethodEvent(QInputMethodEvent *event)
{
    if (_terminal && !event->commitString().isEmpty())
        _terminal->sendText(event->commitString());
    event->accept();
}

bool TerminalScreenView::focusNextPrevChild(bool)
{
    // Tab belongs to the shell's completion.
    return false;
}

void TerminalScreenView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    Q_EMIT focusChanged(true);
}

void TerminalScreenView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    Q_EMIT focusChanged(false);
}

void TerminalScreenView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::RightButton) {
        Q_EMIT rightPressed();
        return;
    }
    if (event->button() == Qt::LeftButton && _selection) {
        _dragAnchor = positionAt(event->position().toPoint());
        _selection->clearSelection();
    }
}

void TerminalScreenView::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) && _dragAnchor && _selection)
        _selection->setSelection(*_dragAnchor, positionAt(event->position().toPoint()));
}

void TerminalScreenView::wheelEvent(QWheelEvent *event)
{
    if (!_terminal || _terminal->isAltScreen())
        return;
    const int steps = event->angleDelta().y() / 120;
    _scrollOffset = qBound(0, _scrollOffset + steps * kWheelLines, _terminal->scrollbackLines());
    update();
    event->accept();
}

} // namespace tavrio
