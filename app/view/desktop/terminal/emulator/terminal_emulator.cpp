#include "app/view/desktop/terminal/emulator/terminal_emulator.h"

#include <vterm.h>

#include <QElapsedTimer>
#include <QTimer>

namespace tavrio {

namespace {

VTermColor rgb(QRgb colour)
{
    VTermColor c;
    vterm_color_rgb(&c, uint8_t(qRed(colour)), uint8_t(qGreen(colour)), uint8_t(qBlue(colour)));
    return c;
}

VTermModifier modifiersOf(Qt::KeyboardModifiers modifiers)
{
    int m = VTERM_MOD_NONE;
    if (modifiers & Qt::ShiftModifier)
        m |= VTERM_MOD_SHIFT;
    if (modifiers & Qt::AltModifier)
        m |= VTERM_MOD_ALT;
    if (modifiers & Qt::ControlModifier)
        m |= VTERM_MOD_CTRL;
    return VTermModifier(m);
}

} // namespace

struct TerminalEmulator::ScrollLine
{
    std::vector<VTermScreenCell> cells;
};

struct TerminalEmulatorCallbacks
{
    static TerminalEmulator *self(void *user) { return static_cast<TerminalEmulator *>(user); }

    static int damage(VTermRect, void *user)
    {
        self(user)->damaged();
        return 1;
    }
    static int termProp(VTermProp prop, VTermValue *value, void *user)
    {
        if (prop == VTERM_PROP_CURSORVISIBLE)
            self(user)->_cursorVisible = value->boolean;
        else if (prop == VTERM_PROP_ALTSCREEN)
            self(user)->_altScreen = value->boolean;
        self(user)->damaged();
        return 1;
    }
    static int pushLine(int columns, const VTermScreenCell *cells, void *user)
    {
        auto *t = self(user);
        // Trailing blanks carry nothing worth keeping.
        int used = columns;
        while (used > 0 && cells[used - 1].chars[0] == 0 && VTERM_COLOR_IS_DEFAULT_BG(&cells[used - 1].bg))
            --used;
        constexpr size_t capacity = TerminalEmulator::kScrollbackLines;
        // Grows by doubling until full; the ring only turns once full, so the
        // rows keep their order while it grows.
        if (t->_scrollbackCount == t->_scrollback.size() && t->_scrollback.size() < capacity)
            t->_scrollback.resize(std::min(capacity, std::max<size_t>(64, t->_scrollback.size() * 2)));
        size_t slot;
        if (t->_scrollbackCount < t->_scrollback.size()) {
            slot = (t->_scrollbackStart + t->_scrollbackCount) % t->_scrollback.size();
            ++t->_scrollbackCount;
        } else {
            // Full: the oldest row's storage takes the new one.
            slot = t->_scrollbackStart;
            t->_scrollbackStart = (t->_scrollbackStart + 1) % t->_scrollback.size();
        }
        t->_scrollback[slot].cells.assign(cells, cells + used);
        return 1;
    }
    static void output(const char *bytes, size_t length, void *user)
    {
        if (self(user)->onInput)
            self(user)->onInput(QByteArray(bytes, int(length)));
    }

    static TerminalCell convert(VTermScreen *screen, const VTermScreenCell &source)
    {
        TerminalCell cell;
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && source.chars[i]; ++i) {
            if (source.chars[i] == uint32_t(-1))
                break;
            const char32_t c = source.chars[i];
            cell.text += QString::fromUcs4(&c, 1);
        }
        cell.width = source.width;
        cell.bold = source.attrs.bold;
        cell.italic = source.attrs.italic;
        cell.underline = source.attrs.underline;
        VTermColor fg = source.fg;
        VTermColor bg = source.bg;
        const bool defaultBg = VTERM_COLOR_IS_DEFAULT_BG(&bg);
        const bool defaultFg = VTERM_COLOR_IS_DEFAULT_FG(&fg);
        vterm_screen_convert_color_to_rgb(screen, &fg);
        vterm_screen_convert_color_to_rgb(screen, &bg);
        QRgb foreground = defaultFg ? TerminalEmulator::kForeground : qRgb(fg.rgb.red, fg.rgb.green, fg.rgb.blue);
        std::optional<QRgb> background;
        if (!defaultBg)
            background = qRgb(bg.rgb.red, bg.rgb.green, bg.rgb.blue);
        if (source.attrs.reverse) {
            const QRgb swapped = background.value_or(TerminalEmulator::kBackground);
            background = foreground;
            foreground = swapped;
        }
        cell.foreground = foreground;
        cell.background = background;
        return cell;
    }
};

TerminalEmulator::TerminalEmulator(int rows, int columns, QObject *parent)
    : QObject(parent), _vterm(vterm_new(rows, columns)), _rows(rows), _columns(columns)
{
    vterm_set_utf8(_vterm, 1);
    vterm_output_set_callback(_vterm, &TerminalEmulatorCallbacks::output, this);
    VTermState *state = vterm_obtain_state(_vterm);
    const VTermColor fg = rgb(kForeground);
    const VTermColor bg = rgb(kBackground);
    vterm_state_set_default_colors(state, &fg, &bg);
    for (int i = 0; i < 16; ++i) {
        const VTermColor c = rgb(kAnsi[i]);
        vterm_state_set_palette_color(state, i, &c);
    }
    _screen = vterm_obtain_screen(_vterm);
    static const VTermScreenCallbacks callbacks = {
        &TerminalEmulatorCallbacks::damage,
        nullptr,
        // The cursor is asked for when painting: a callback per glyph costs more.
        nullptr,
        &TerminalEmulatorCallbacks::termProp,
        nullptr,
        nullptr,
        &TerminalEmulatorCallbacks::pushLine,
        nullptr,
    };
    vterm_screen_set_callbacks(_screen, &callbacks, this);
    // Scrolls are merged until the flush at the end of a slice: one damage
    // report per slice instead of one per row per line.
    vterm_screen_set_damage_merge(_screen, VTERM_DAMAGE_SCROLL);
    vterm_screen_enable_altscreen(_screen, 1);
    vterm_screen_reset(_screen, 1);
}

TerminalEmulator::~TerminalEmulator()
{
    vterm_free(_vterm);
}

void TerminalEmulator::damaged()
{
    _damaged = true;
}

QPoint TerminalEmulator::cursor() const
{
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(_vterm), &pos);
    return QPoint(pos.col, pos.row);
}

void TerminalEmulator::write(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    if (_pendingAt > 0 && _pendingAt >= _pending.size() / 2) {
        _pending.remove(0, _pendingAt);
        _pendingAt = 0;
    }
    _pending.append(bytes);
    if (!_feedScheduled && pendingBytes() <= kSliceBytes) {
        feed(-1);
        return;
    }
    if (!feed(kSliceBudgetMs))
        scheduleFeed();
}

void TerminalEmulator::flush()
{
    feed(-1);
}

bool TerminalEmulator::feed(int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    while (pendingBytes() > 0) {
        const qsizetype slice = qMin(kSliceBytes, pendingBytes());
        vterm_input_write(_vterm, _pending.constData() + _pendingAt, size_t(slice));
        _pendingAt += slice;
        if (budgetMs >= 0 && clock.elapsed() >= budgetMs)
            break;
    }
    vterm_screen_flush_damage(_screen);
    if (pendingBytes() == 0) {
        _pending.clear();
        _pendingAt = 0;
    }
    const bool full = pendingBytes() > kBacklogLimit;
    if (full != _paused && (full || pendingBytes() <= kBacklogLimit / 2)) {
        _paused = full;
        if (onBacklog)
            onBacklog(full);
    }
    if (_damaged) {
        _damaged = false;
        Q_EMIT changed();
    }
    return pendingBytes() == 0;
}

void TerminalEmulator::scheduleFeed()
{
    if (_feedScheduled)
        return;
    _feedScheduled = true;
    QTimer::singleShot(0, this, [this] {
        _feedScheduled = false;
        if (!feed(kSliceBudgetMs))
            scheduleFeed();
    });
}

void TerminalEmulator::resize(int rows, int columns)
{
    rows = qMax(1, rows);
    columns = qMax(2, columns);
    if (rows == _rows && columns == _columns)
        return;
    _rows = rows;
    _columns = columns;
    vterm_set_size(_vterm, rows, columns);
    vterm_screen_flush_damage(_screen);
    _damaged = false;
    if (onResize)
        onResize(columns, rows);
    Q_EMIT changed();
}

void TerminalEmulator::sendText(const QString &text, Qt::KeyboardModifiers modifiers)
{
    const VTermModifier mod = modifiersOf(modifiers & ~Qt::ShiftModifier);
    for (const char32_t c : text.toUcs4())
        vterm_keyboard_unichar(_vterm, uint32_t(c), mod);
}

bool TerminalEmulator::sendKey(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    static const std::pair<int, VTermKey> keys[] = {
        {Qt::Key_Return, VTERM_KEY_ENTER},
        {Qt::Key_Enter, VTERM_KEY_ENTER},
        {Qt::Key_Tab, VTERM_KEY_TAB},
        {Qt::Key_Backtab, VTERM_KEY_TAB},
        {Qt::Key_Backspace, VTERM_KEY_BACKSPACE},
        {Qt::Key_Escape, VTERM_KEY_ESCAPE},
        {Qt::Key_Up, VTERM_KEY_UP},
        {Qt::Key_Down, VTERM_KEY_DOWN},
        {Qt::Key_Left, VTERM_KEY_LEFT},
        {Qt::Key_Right, VTERM_KEY_RIGHT},
        {Qt::Key_Insert, VTERM_KEY_INS},
        {Qt::Key_Delete, VTERM_KEY_DEL},
        {Qt::Key_Home, VTERM_KEY_HOME},
        {Qt::Key_End, VTERM_KEY_END},
        {Qt::Key_PageUp, VTERM_KEY_PAGEUP},
        {Qt::Key_PageDown, VTERM_KEY_PAGEDOWN},
    };
    const VTermModifier mod = modifiersOf(modifiers);
    for (const auto &[qtKey, vtKey] : keys) {
        if (qtKey == key) {
            vterm_keyboard_key(_vterm, vtKey, key == Qt::Key_Backtab ? VTermModifier(mod | VTERM_MOD_SHIFT) : mod);
            return true;
        }
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        vterm_keyboard_key(_vterm, VTermKey(VTERM_KEY_FUNCTION(key - Qt::Key_F1 + 1)), mod);
        return true;
    }
    if ((modifiers & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
        vterm_keyboard_unichar(_vterm, uint32_t('a' + (key - Qt::Key_A)), mod);
        return true;
    }
    if (!text.isEmpty() && text.at(0).isPrint()) {
        sendText(text, modifiers);
        return true;
    }
    return false;
}

void TerminalEmulator::paste(const QString &text)
{
    vterm_keyboard_start_paste(_vterm);
    // Line breaks reach the program as carriage returns, as typed ones do.
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    if (onInput)
        onInput(normalised.toUtf8());
    vterm_keyboard_end_paste(_vterm);
}

TerminalCell TerminalEmulator::cell(int line, int column) const
{
    if (line < 0 || column < 0 || column >= _columns)
        return {QString(), kForeground};
    if (line < scrollbackLines()) {
        const auto &row = _scrollback[(_scrollbackStart + size_t(line)) % _scrollback.size()].cells;
        return size_t(column) < row.size() ? TerminalEmulatorCallbacks::convert(_screen, row[size_t(column)])
                                           : TerminalCell{QString(), kForeground};
    }
    const int screenRow = line - scrollbackLines();
    if (screenRow >= _rows)
        return {QString(), kForeground};
    VTermScreenCell source;
    vterm_screen_get_cell(_screen, VTermPos{screenRow, column}, &source);
    return TerminalEmulatorCallbacks::convert(_screen, source);
}

QString TerminalEmulator::lineText(int line) const
{
    return textOfRange({line, 0}, {line, _columns});
}

QString TerminalEmulator::textOfRange(TerminalPos from, TerminalPos to) const
{
    if (to < from)
        std::swap(from, to);
    QString text;
    for (int line = from.line; line <= to.line && line < totalLines(); ++line) {
        const int start = line == from.line ? from.column : 0;
        const int end = line == to.line ? to.column : _columns;
        QString row;
        for (int c = start; c < end && c < _columns; ++c) {
            const TerminalCell cell = this->cell(line, c);
            row += cell.text.isEmpty() ? QStringLiteral(" ") : cell.text;
            if (cell.width == 2)
                ++c; // the right half of a wide character
        }
        // Blank cells after the last character are not part of the line.
        while (row.endsWith(QLatin1Char(' ')))
            row.chop(1);
        if (line != from.line)
            text += QLatin1Char('\n');
        text += row;
    }
    return text;
}

} // namespace tavrio
