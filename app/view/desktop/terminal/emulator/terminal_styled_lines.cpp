#include "app/view/desktop/terminal/emulator/terminal_styled_lines.h"

#include <cstring>

namespace tavrio {

namespace {

// Bounds on what is remembered: output that keeps inventing new colours
// simply goes through the library.
constexpr size_t kMostPens = 512;
constexpr size_t kMostLooks = 1024;
constexpr size_t kMostTransitions = 8192;
constexpr size_t kMostWidths = 65536;
constexpr qsizetype kLongestPath = 1024;
constexpr qsizetype kLongestSgr = 64;
constexpr qsizetype kLongestLine = 64 * 1024;

void appendStyledLookKey(std::string &key, const VTermScreenCell &cell)
{
    const VTermScreenCellAttrs &a = cell.attrs;
    const char attrs[] = {char(a.bold),   char(a.underline), char(a.italic), char(a.blink), char(a.reverse),
                          char(a.strike), char(a.font),      char(a.dwl),    char(a.dhl)};
    key.append(attrs, sizeof attrs);
    key.append(reinterpret_cast<const char *>(&cell.fg), sizeof cell.fg);
    key.append(reinterpret_cast<const char *>(&cell.bg), sizeof cell.bg);
}

// A well-formed UTF-8 sequence at `bytes`: its length and code point, or 0.
int decodeStyledUtf8(const unsigned char *bytes, qsizetype length, uint32_t *codePoint)
{
    const unsigned char b = bytes[0];
    int n;
    uint32_t cp;
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0F;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (length < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        const unsigned char c = bytes[i];
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF))
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    *codePoint = cp;
    return n;
}

} // namespace

TerminalStyledLines::TerminalStyledLines(const VTermColor &foreground, const VTermColor &background,
                                         const VTermColor (&palette)[16])
    : _probe(vterm_new(1, 8))
{
    vterm_set_utf8(_probe, 1);
    VTermState *state = vterm_obtain_state(_probe);
    vterm_state_set_default_colors(state, &foreground, &background);
    for (int i = 0; i < 16; ++i)
        vterm_state_set_palette_color(state, i, &palette[i]);
    _probeScreen = vterm_obtain_screen(_probe);
    vterm_screen_reset(_probeScreen, 1);
    // The default pen: what a fresh screen draws.
    const int pen = penAfter(-1, "\x1b[0m", 4);
    Q_ASSERT(pen == kDefaultPen);
    (void)pen;
}

TerminalStyledLines::~TerminalStyledLines()
{
    vterm_free(_probe);
}

void TerminalStyledLines::probe(const QByteArray &bytes)
{
    vterm_input_write(_probe, bytes.constData(), size_t(bytes.size()));
}

int TerminalStyledLines::lookIndex(const VTermScreenCell &cell)
{
    _key.clear();
    appendStyledLookKey(_key, cell);
    if (const auto it = _lookIndex.find(_key); it != _lookIndex.end())
        return it->second;
    if (_looks.size() >= kMostLooks)
        return -1;
    VTermScreenCell look = cell;
    std::memset(look.chars, 0, sizeof look.chars);
    look.width = 1;
    _looks.push_back(look);
    _lookIndex.emplace(_key, int(_looks.size() - 1));
    return int(_looks.size() - 1);
}

int TerminalStyledLines::penAfter(int pen, const char *sgr, qsizetype length)
{
    _key.assign(reinterpret_cast<const char *>(&pen), sizeof pen);
    _key.append(sgr, size_t(length));
    if (const auto it = _transitions.find(_key); it != _transitions.end())
        return it->second;
    if (_transitions.size() >= kMostTransitions)
        return -1;
    std::string transitionKey = _key;
    QByteArray path = pen < 0 ? QByteArray() : _pens[size_t(pen)].path;
    path.append(sgr, length);
    if (path.size() > kLongestPath)
        return -1;
    // The pen drawn on a cleared row: an erased cell, then a character.
    probe("\x1b[0m" + path + "\r\x1b[2KX\r");
    VTermScreenCell text;
    VTermScreenCell erased;
    vterm_screen_get_cell(_probeScreen, VTermPos{0, 0}, &text);
    vterm_screen_get_cell(_probeScreen, VTermPos{0, 1}, &erased);
    const int textLook = lookIndex(text);
    const int eraseLook = lookIndex(erased);
    if (textLook < 0 || eraseLook < 0)
        return -1;
    std::string penKey(reinterpret_cast<const char *>(&textLook), sizeof textLook);
    penKey.append(reinterpret_cast<const char *>(&eraseLook), sizeof eraseLook);
    int result;
    if (const auto it = _penIndex.find(penKey); it != _penIndex.end()) {
        result = it->second;
    } else {
        if (_pens.size() >= kMostPens)
            return -1;
        _pens.push_back({path, textLook, eraseLook});
        result = int(_pens.size() - 1);
        _penIndex.emplace(std::move(penKey), result);
    }
    _transitions.emplace(std::move(transitionKey), result);
    return result;
}

int TerminalStyledLines::widthOf(uint32_t codePoint)
{
    if (const auto it = _widths.find(codePoint); it != _widths.end())
        return it->second;
    if (_widths.size() >= kMostWidths)
        return 0;
    char utf8[4];
    int n;
    if (codePoint < 0x800) {
        utf8[0] = char(0xC0 | (codePoint >> 6));
        utf8[1] = char(0x80 | (codePoint & 0x3F));
        n = 2;
    } else if (codePoint < 0x10000) {
        utf8[0] = char(0xE0 | (codePoint >> 12));
        utf8[1] = char(0x80 | ((codePoint >> 6) & 0x3F));
        utf8[2] = char(0x80 | (codePoint & 0x3F));
        n = 3;
    } else {
        utf8[0] = char(0xF0 | (codePoint >> 18));
        utf8[1] = char(0x80 | ((codePoint >> 12) & 0x3F));
        utf8[2] = char(0x80 | ((codePoint >> 6) & 0x3F));
        utf8[3] = char(0x80 | (codePoint & 0x3F));
        n = 4;
    }
    probe("\x1b[0m\r\x1b[2K" + QByteArray(utf8, n));
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(_probe), &pos);
    VTermScreenCell cell;
    vterm_screen_get_cell(_probeScreen, VTermPos{0, 0}, &cell);
    int width = 0;
    if (cell.chars[0] == codePoint && cell.chars[1] == 0 && pos.col == cell.width && (pos.col == 1 || pos.col == 2))
        width = pos.col;
    probe("\r\x1b[2K");
    _widths.emplace(codePoint, width);
    return width;
}

qsizetype TerminalStyledLines::scanLine(const char *bytes, qsizetype length, int columns, int &pen,
                                        TerminalStyledLine &out)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    const qsizetype end = qMin(length, kLongestLine);
    // Out of bytes: more may finish the line, unless it is already too long.
    const qsizetype ranOut = end == length ? kIncomplete : -1;
    int current = pen;
    out.runs.clear();
    // The look of the cells not written yet: the row as it was cleared.
    int eraseLook = _pens[size_t(current)].erase;
    // The library keeps a line's last column for a character that wraps;
    // stopping one short never meets that.
    const auto lastColumn = size_t(qMax(0, columns - 1));
    out.chars.resize(lastColumn);
    uint32_t *chars = out.chars.data();
    size_t used = 0;
    int runLook = -1;
    auto startRun = [&](int look) {
        if (look != runLook) {
            out.runs.emplace_back(int(used), look);
            runLook = look;
        }
    };
    for (qsizetype i = 0; i < end;) {
        const unsigned char c = b[i];
        if (c >= 0x20 && c < 0x7F) {
            startRun(_pens[size_t(current)].text);
            do {
                if (used == lastColumn)
                    return -1;
                chars[used++] = b[i++];
            } while (i < end && b[i] >= 0x20 && b[i] < 0x7F);
        } else if (c == '\r') {
            if (i + 1 >= end)
                return ranOut;
            if (b[i + 1] != '\n')
                return -1;
            out.chars.resize(used);
            out.eraseLook = eraseLook;
            out.columns = columns;
            out.filled = !VTERM_COLOR_IS_DEFAULT_BG(&_looks[size_t(eraseLook)].bg);
            pen = current;
            return i + 2;
        } else if (c == 0x1B) {
            if (i + 1 >= end)
                return ranOut;
            if (b[i + 1] != '[')
                return -1;
            qsizetype j = i + 2;
            while (j < end && j - i < kLongestSgr && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';' || b[j] == ':'))
                ++j;
            if (j >= end)
                return ranOut;
            if (b[j] == 'K' && (j == i + 2 || (j == i + 3 && b[i + 2] == '0'))) {
                // Clearing to the end of the row: on a row written left to
                // right that only changes the look of the cells not written yet.
                eraseLook = _pens[size_t(current)].erase;
                i = j + 1;
                continue;
            }
            if (b[j] != 'm')
                return -1;
            current = penAfter(current, bytes + i, j + 1 - i);
            if (current < 0)
                return -1;
            i = j + 1;
        } else if (c >= 0x80) {
            uint32_t cp = 0;
            const int n = decodeStyledUtf8(b + i, end - i, &cp);
            if (n == 0)
                return end - i < 4 ? ranOut : -1;
            const int width = widthOf(cp);
            if (width == 0 || used + size_t(width) > lastColumn)
                return -1;
            startRun(_pens[size_t(current)].text);
            chars[used++] = cp;
            if (width == 2) {
                // The right half keeps the look of the cell it lands on.
                startRun(eraseLook);
                chars[used++] = TerminalStyledLine::kContinuation;
            }
            i += n;
        } else {
            return -1;
        }
    }
    return ranOut;
}

} // namespace tavrio
