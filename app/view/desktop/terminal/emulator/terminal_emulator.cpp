#include "app/view/desktop/terminal/emulator/terminal_emulator.h"

#include "app/view/desktop/terminal/emulator/terminal_styled_lines.h"

#include <vterm.h>

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstring>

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
    enum class Form : quint8 { cells, plain, styled };
    Form form = Form::cells;
    std::vector<VTermScreenCell> cells;
    // A plain row instead: ASCII text, each character drawn as `look`.
    std::string plain;
    VTermScreenCell look{};
    // Or text with colours.
    TerminalStyledLine styled;
};

struct TerminalEmulator::TailLine
{
    TerminalStyledLine styled;
    std::string bytes;
    int penAtStart = 0;
};

TerminalEmulator::ScrollLine &TerminalEmulator::nextScrollLine()
{
    constexpr size_t capacity = kScrollbackLines;
    // Grows by doubling until full; the ring only turns once full, so the
    // rows keep their order while it grows.
    if (_scrollbackCount == _scrollback.size() && _scrollback.size() < capacity)
        _scrollback.resize(std::min(capacity, std::max<size_t>(64, _scrollback.size() * 2)));
    size_t slot;
    if (_scrollbackCount < _scrollback.size()) {
        slot = (_scrollbackStart + _scrollbackCount) % _scrollback.size();
        ++_scrollbackCount;
    } else {
        // Full: the oldest row's storage takes the new one.
        slot = _scrollbackStart;
        _scrollbackStart = (_scrollbackStart + 1) % _scrollback.size();
    }
    return _scrollback[slot];
}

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
        TerminalEmulator::ScrollLine &line = t->nextScrollLine();
        line.form = TerminalEmulator::ScrollLine::Form::cells;
        line.plain.clear();
        line.cells.assign(cells, cells + used);
        ++t->_pushes;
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
    VTermColor palette[16];
    for (int i = 0; i < 16; ++i) {
        palette[i] = rgb(kAnsi[i]);
        vterm_state_set_palette_color(state, i, &palette[i]);
    }
    _styled = std::make_unique<TerminalStyledLines>(fg, bg, palette);
    _firstLine = std::make_unique<ScrollLine>();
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
    settle();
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
    settleRun();
    _releasing = true;
    feed(-1);
    _releasing = false;
}

bool TerminalEmulator::feed(int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    _holding = false;
    while (pendingBytes() > 0) {
        const qsizetype taken = feedStep();
        if (taken == 0) {
            _holding = true;
            break;
        }
        _pendingAt += taken;
        _fedTotal += taken;
        if (budgetMs >= 0 && clock.elapsed() >= budgetMs)
            break;
    }
    if (_holding && !_holdTimerArmed) {
        _holdTimerArmed = true;
        QTimer::singleShot(kHoldMs, this, [this] {
            _holdTimerArmed = false;
            // Nothing finished what was held: it goes as it is.
            settleRun();
            _releasing = true;
            const bool all = feed(kSliceBudgetMs);
            _releasing = false;
            if (!all)
                scheduleFeed();
        });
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
    return pendingBytes() == 0 || _holding;
}

namespace {

// Bytes at the end of `bytes` that start a UTF-8 sequence without finishing it.
qsizetype partialUtf8AtEnd(const char *bytes, qsizetype length)
{
    for (qsizetype k = 1; k <= qMin<qsizetype>(3, length); ++k) {
        const auto b = quint8(bytes[length - k]);
        if (b >= 0x80 && b <= 0xBF)
            continue;
        const qsizetype need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return need > k ? k : 0;
    }
    return 0;
}

} // namespace

qsizetype TerminalEmulator::feedStep()
{
    const char *bytes = _pending.constData() + _pendingAt;
    const qsizetype length = pendingBytes();
    if (_runOpen) {
        const qsizetype taken = continueStyledRun(bytes, length);
        if (taken > 0)
            return taken;
        if (taken < 0 && !_releasing)
            return 0;
        settleRun();
    }
    if (_plainRunsFast) {
        if (const qsizetype taken = feedPlainRun(bytes, length))
            return taken;
        if (const qsizetype taken = feedStyledRun(bytes, length))
            return taken;
    }
    // Up to the end of a line, so the next line start can take the plain run.
    qsizetype slice = qMin(kSliceBytes, length);
    if (const void *newline = std::memchr(bytes, '\n', size_t(slice)))
        slice = static_cast<const char *>(newline) - bytes + 1;
    // The library turns a UTF-8 sequence cut between two writes into U+FFFD
    // unless the sequence starts its write: the cut part goes with the next
    // piece, or waits a frame at most for the rest to come.
    if (!_releasing) {
        slice -= partialUtf8AtEnd(bytes, slice);
        if (slice == 0)
            return 0;
    }
    feedLibrary(bytes, slice);
    return slice;
}

void TerminalEmulator::feedLibrary(const char *bytes, qsizetype length)
{
    settleRun();
    // Follows the library's parser as far as plain text cares: whether an
    // escape sequence or string is open, and the designations and shifts that
    // change what ASCII bytes show. C0 controls inside a sequence run and keep
    // it going, CAN and SUB cancel it, ESC starts over.
    for (qsizetype i = 0; i < length; ++i) {
        const auto b = quint8(bytes[i]);
        if (b == 0x1B) {
            _escapeScan = EscapeScan::escape;
            _plainRunsBlocked = false;
            _styledRunsBlocked = false;
            continue;
        }
        if (b == 0x18 || b == 0x1A) {
            _escapeScan = EscapeScan::ground;
            continue;
        }
        if (_escapeScan == EscapeScan::string) {
            if (b == 0x07)
                _escapeScan = EscapeScan::ground;
            continue;
        }
        if (b == 0x0E || b == 0x0F) {
            _shiftedOut = b == 0x0E;
            _plainRunsBlocked = false;
            _styledRunsBlocked = false;
            continue;
        }
        if (b < 0x20 || b == 0x7F || _escapeScan == EscapeScan::ground)
            continue;
        switch (_escapeScan) {
        case EscapeScan::escape:
            if (b == '(')
                _escapeScan = EscapeScan::designateG0;
            else if (b == '[')
                _escapeScan = EscapeScan::csi;
            else if (b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X')
                _escapeScan = EscapeScan::string;
            else if (b <= 0x2F)
                _escapeScan = EscapeScan::otherIntermediate;
            else {
                if (b == 'c') { // full reset
                    _g0Ascii = true;
                    _shiftedOut = false;
                }
                _escapeScan = EscapeScan::ground;
            }
            break;
        case EscapeScan::designateG0:
            // "ESC ( B" is ASCII; anything else, longer forms included, is not.
            _g0Ascii = b == 'B';
            _escapeScan = b <= 0x2F ? EscapeScan::otherIntermediate : EscapeScan::ground;
            break;
        case EscapeScan::otherIntermediate:
            if (b > 0x2F)
                _escapeScan = EscapeScan::ground;
            break;
        case EscapeScan::csi:
            if (b >= 0x40)
                _escapeScan = EscapeScan::ground;
            break;
        case EscapeScan::ground:
        case EscapeScan::string: break;
        }
    }
    vterm_input_write(_vterm, bytes, size_t(length));
}

namespace {

// The text length of a line of printable ASCII ending in CR LF that fits in
// `columns`, or -1.
qsizetype plainLineLength(const char *bytes, qsizetype length, int columns)
{
    const qsizetype limit = qMin<qsizetype>(length, qsizetype(columns) + 2);
    for (qsizetype i = 0; i < limit; ++i) {
        const auto b = quint8(bytes[i]);
        if (b >= 0x20 && b < 0x7F)
            continue;
        return b == '\r' && i + 1 < length && bytes[i + 1] == '\n' && i <= columns ? i : -1;
    }
    return -1;
}

} // namespace

VTermState *TerminalEmulator::runStartState(bool blocked) const
{
    // Either kind of run starts only where the whole screen scrolls and the
    // cursor stands at the start of its bottom row.
    if (_rows < 3 || blocked || !_g0Ascii || _shiftedOut || _altScreen || _escapeScan != EscapeScan::ground)
        return nullptr;
    VTermState *state = vterm_obtain_state(_vterm);
    VTermPos pos;
    vterm_state_get_cursorpos(state, &pos);
    return pos.row == _rows - 1 && pos.col == 0 ? state : nullptr;
}

qsizetype TerminalEmulator::feedPlainRun(const char *bytes, qsizetype length)
{
    // A run of plain lines from the bottom row of a screen that scrolls whole
    // into the scrollback reads the same as: scroll the rows above the cursor
    // away, keep the lines that will have scrolled off as text, and write only
    // the last screenful. The first line is fed as usual and shows that the
    // screen scrolls that way and what the text looks like.
    const int rows = _rows;
    VTermState *state = runStartState(_plainRunsBlocked);
    if (!state)
        return 0;
    VTermPos pos;
    const qsizetype first = plainLineLength(bytes, length, _columns);
    if (first <= 0)
        return 0;
    // The first line shows whether the screen scrolls whole into the
    // scrollback. When it does not, or the text does not look plain, nothing
    // changes that until an escape sequence or a resize: no further tries.
    const quint64 pushes = _pushes;
    feedLibrary(bytes, first + 2);
    vterm_state_get_cursorpos(state, &pos);
    if (_pushes != pushes + 1 || pos.row != rows - 1 || pos.col != 0) {
        _plainRunsBlocked = true;
        return first + 2;
    }
    // Worth it only with more than a screenful of plain lines after the first;
    // fewer are fed as usual, one line per step.
    constexpr qsizetype kRunLines = 64 * 1024;
    _lineEnds.clear();
    for (qsizetype at = first + 2; at < length && qsizetype(_lineEnds.size()) < kRunLines;) {
        const qsizetype n = plainLineLength(bytes + at, length - at, _columns);
        if (n < 0)
            break;
        at += n + 2;
        _lineEnds.push_back(at);
    }
    const auto lines = qsizetype(_lineEnds.size());
    if (lines < rows)
        return first + 2;
    VTermScreenCell look;
    for (int c = 0; c < int(first); ++c) {
        vterm_screen_get_cell(_screen, VTermPos{rows - 2, c}, &look);
        if (look.chars[0] != uint32_t(quint8(bytes[c])) || look.chars[1] != 0 || look.width != 1) {
            _plainRunsBlocked = true;
            return first + 2;
        }
    }
    vterm_screen_get_cell(_screen, VTermPos{rows - 2, 0}, &look);
    if (!VTERM_COLOR_IS_DEFAULT_BG(&look.bg)) {
        _plainRunsBlocked = true;
        return first + 2;
    }
    look.chars[0] = 0;

    const QByteArray up = QByteArray::number(rows - 1);
    const QByteArray scroll = "\x1b[" + up + 'S';
    vterm_input_write(_vterm, scroll.constData(), size_t(scroll.size()));
    // Lines the ring would drop again at once are not kept at all.
    const qsizetype kept = lines - (rows - 1);
    const qsizetype skipped = qMax<qsizetype>(0, kept - kScrollbackLines);
    for (qsizetype i = skipped; i < kept; ++i) {
        const qsizetype start = i == 0 ? first + 2 : _lineEnds[size_t(i - 1)];
        ScrollLine &line = nextScrollLine();
        line.form = ScrollLine::Form::plain;
        line.cells.clear();
        line.plain.assign(bytes + start, size_t(_lineEnds[size_t(i)] - start - 2));
        line.look = look;
    }
    const QByteArray back = "\x1b[" + up + 'A';
    vterm_input_write(_vterm, back.constData(), size_t(back.size()));
    const qsizetype tailStart = _lineEnds[size_t(kept - 1)];
    vterm_input_write(_vterm, bytes + tailStart, size_t(_lineEnds.back() - tailStart));
    _plainRunLines += lines + 1;
    _damaged = true;
    return _lineEnds.back();
}

namespace {

bool penIsDefaultForStyledRun(VTermState *state)
{
    VTermValue v;
    for (const VTermAttr attr :
         {VTERM_ATTR_BOLD, VTERM_ATTR_ITALIC, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE, VTERM_ATTR_STRIKE}) {
        if (!vterm_state_get_penattr(state, attr, &v) || v.boolean)
            return false;
    }
    for (const VTermAttr attr : {VTERM_ATTR_UNDERLINE, VTERM_ATTR_FONT}) {
        if (!vterm_state_get_penattr(state, attr, &v) || v.number != 0)
            return false;
    }
    if (!vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v) || !VTERM_COLOR_IS_DEFAULT_FG(&v.color))
        return false;
    return vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v) && VTERM_COLOR_IS_DEFAULT_BG(&v.color);
}

bool sameStyledCell(const TerminalCell &a, const TerminalCell &b)
{
    return a.text == b.text && a.foreground == b.foreground && a.background == b.background && a.bold == b.bold
           && a.italic == b.italic && a.underline == b.underline && a.width == b.width;
}

} // namespace

qsizetype TerminalEmulator::feedStyledRun(const char *bytes, qsizetype length)
{
    // As the plain run, for lines with colour changes: the lines that scroll
    // off are read into the scrollback without the library's screen, the last
    // screenful is written through it, each row cleared first in the pen it
    // would have been scrolled in with. The first line goes through the
    // library and must come out cell for cell as read here.
    const int rows = _rows;
    VTermState *state = runStartState(_styledRunsBlocked);
    if (!state || !penIsDefaultForStyledRun(state))
        return 0;
    VTermPos pos;
    if (_fedTotal < _styledQuietUntil)
        return 0;
    int pen = TerminalStyledLines::kDefaultPen;
    const qsizetype first = _styled->scanLine(bytes, length, _columns, pen, _firstLine->styled);
    if (first <= 0)
        return 0;
    // Worth it only with more than a screenful after the first line; fewer go
    // through the library, and the next try comes after them.
    constexpr size_t kRunLines = 4096;
    _lineEnds.clear();
    _linePens.clear();
    for (qsizetype at = first; at < length && _lineEnds.size() < kRunLines;) {
        const size_t n = _lineEnds.size();
        if (_prepared.size() <= n)
            _prepared.resize(n + 1);
        int next = pen;
        const qsizetype taken = _styled->scanLine(bytes + at, length - at, _columns, next, _prepared[n].styled);
        if (taken < 0)
            break;
        at += taken;
        pen = next;
        _lineEnds.push_back(at);
        _linePens.push_back(pen);
    }
    const auto lines = qsizetype(_lineEnds.size());
    if (lines < rows) {
        _styledQuietUntil = _fedTotal + (_lineEnds.empty() ? first : _lineEnds.back());
        return 0;
    }
    const quint64 pushes = _pushes;
    feedLibrary(bytes, first);
    vterm_state_get_cursorpos(state, &pos);
    bool same = _pushes == pushes + 1 && pos.row == rows - 1 && pos.col == 0;
    if (same) {
        // The line now sits just above the cursor.
        _firstLine->form = ScrollLine::Form::styled;
        const int line = scrollbackLines() + rows - 2;
        for (int c = 0; c < _columns && same; ++c)
            same = sameStyledCell(cell(line, c), scrollbackCell(*_firstLine, c));
    }
    if (!same) {
        _styledRunsBlocked = true;
        return first;
    }

    const QByteArray up = QByteArray::number(rows - 1);
    const QByteArray scroll = "\x1b[" + up + 'S';
    vterm_input_write(_vterm, scroll.constData(), size_t(scroll.size()));
    const qsizetype kept = lines - (rows - 1);
    const qsizetype skipped = qMax<qsizetype>(0, kept - kScrollbackLines);
    for (qsizetype i = skipped; i < kept; ++i) {
        ScrollLine &line = nextScrollLine();
        line.form = ScrollLine::Form::styled;
        line.cells.clear();
        line.plain.clear();
        std::swap(line.styled, _prepared[size_t(i)].styled);
    }
    // The last screenful waits in the tail until the run ends.
    _tail.resize(size_t(rows - 1));
    _tailStart = 0;
    for (qsizetype i = kept; i < lines; ++i) {
        TailLine &t = _tail[size_t(i - kept)];
        const qsizetype start = _lineEnds[size_t(i - 1)];
        std::swap(t.styled, _prepared[size_t(i)].styled);
        t.bytes.assign(bytes + start, size_t(_lineEnds[size_t(i)] - start));
        t.penAtStart = _linePens[size_t(i - 1)];
    }
    _runOpen = true;
    _runPen = pen;
    _styledRunLines += lines + 1;
    _damaged = true;
    return _lineEnds.back();
}

qsizetype TerminalEmulator::continueStyledRun(const char *bytes, qsizetype length)
{
    // Each further line pushes the oldest of the tail into the scrollback.
    if (_prepared.empty())
        _prepared.resize(1);
    qsizetype at = 0;
    while (at < length) {
        int pen = _runPen;
        const qsizetype taken = _styled->scanLine(bytes + at, length - at, _columns, pen, _prepared[0].styled);
        if (taken < 0) {
            if (at == 0)
                return taken == TerminalStyledLines::kIncomplete ? -1 : 0;
            break;
        }
        TailLine &oldest = _tail[_tailStart];
        ScrollLine &line = nextScrollLine();
        line.form = ScrollLine::Form::styled;
        line.cells.clear();
        line.plain.clear();
        std::swap(line.styled, oldest.styled);
        std::swap(oldest.styled, _prepared[0].styled);
        oldest.bytes.assign(bytes + at, size_t(taken));
        oldest.penAtStart = _runPen;
        _tailStart = (_tailStart + 1) % _tail.size();
        _runPen = pen;
        at += taken;
        ++_styledRunLines;
    }
    _damaged = true;
    return at;
}

void TerminalEmulator::settle() const
{
    // Reading the screen writes what an open run keeps back; what shows is
    // the same either way.
    if (_runOpen)
        const_cast<TerminalEmulator *>(this)->settleRun();
}

void TerminalEmulator::settleRun()
{
    if (!_runOpen)
        return;
    _runOpen = false;
    // Each row of the last screenful is cleared in the pen it would have
    // been scrolled in with, then written.
    const TailLine &oldest = _tail[_tailStart];
    const QByteArray back = "\x1b[0m" + _styled->penPath(oldest.penAtStart) + "\x1b["
                            + QByteArray::number(int(_tail.size())) + 'A';
    vterm_input_write(_vterm, back.constData(), size_t(back.size()));
    static constexpr char kClearRow[] = "\x1b[2K";
    for (size_t i = 0; i < _tail.size(); ++i) {
        const TailLine &t = _tail[(_tailStart + i) % _tail.size()];
        vterm_input_write(_vterm, kClearRow, sizeof kClearRow - 1);
        vterm_input_write(_vterm, t.bytes.data(), t.bytes.size());
    }
    vterm_input_write(_vterm, kClearRow, sizeof kClearRow - 1);
    _damaged = true;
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
    settleRun();
    _rows = rows;
    _columns = columns;
    vterm_set_size(_vterm, rows, columns);
    vterm_screen_flush_damage(_screen);
    _plainRunsBlocked = false;
    _styledRunsBlocked = false;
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

TerminalCell TerminalEmulator::scrollbackCell(const ScrollLine &row, int column) const
{
    switch (row.form) {
    case ScrollLine::Form::plain: {
        if (size_t(column) >= row.plain.size())
            return {QString(), kForeground};
        VTermScreenCell source = row.look;
        source.chars[0] = uint32_t(quint8(row.plain[size_t(column)]));
        source.chars[1] = 0;
        source.width = 1;
        return TerminalEmulatorCallbacks::convert(_screen, source);
    }
    case ScrollLine::Form::styled: {
        const TerminalStyledLine &s = row.styled;
        const auto at = size_t(column);
        if (at >= s.chars.size()) {
            return s.filled && column < s.columns
                       ? TerminalEmulatorCallbacks::convert(_screen, _styled->look(s.eraseLook))
                       : TerminalCell{QString(), kForeground};
        }
        const auto run = std::upper_bound(s.runs.begin(), s.runs.end(), column,
                                          [](int c, const std::pair<int, int> &r) { return c < r.first; });
        VTermScreenCell source = _styled->look(std::prev(run)->second);
        source.chars[0] = s.chars[at];
        source.chars[1] = 0;
        source.width = at + 1 < s.chars.size() && s.chars[at + 1] == TerminalStyledLine::kContinuation ? 2 : 1;
        return TerminalEmulatorCallbacks::convert(_screen, source);
    }
    case ScrollLine::Form::cells: break;
    }
    return size_t(column) < row.cells.size() ? TerminalEmulatorCallbacks::convert(_screen, row.cells[size_t(column)])
                                             : TerminalCell{QString(), kForeground};
}

TerminalCell TerminalEmulator::cell(int line, int column) const
{
    if (line < 0 || column < 0 || column >= _columns)
        return {QString(), kForeground};
    if (line < scrollbackLines())
        return scrollbackCell(_scrollback[(_scrollbackStart + size_t(line)) % _scrollback.size()], column);
    const int screenRow = line - scrollbackLines();
    if (screenRow >= _rows)
        return {QString(), kForeground};
    settle();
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
