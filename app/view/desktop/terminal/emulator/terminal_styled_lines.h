#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vterm.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavrio {

// A scrollback row of text with colours, kept compactly: one code point per
// column and the look of each run of columns.
struct TerminalStyledLine
{
    // 0: a blank cell; kContinuation: the right half of a wide character.
    static constexpr uint32_t kContinuation = uint32_t(-1);
    // A wide character is followed by kContinuation.
    std::vector<uint32_t> chars;
    // (first column, look) in column order; the right half of a wide
    // character keeps the look of the cleared cell it covers.
    std::vector<std::pair<int, int>> runs;
    // The look of the blank cells after the text, as the row was cleared.
    int eraseLook = 0;
    // Cleared cells after the text count only on a background colour; on the
    // default one they are dropped, as the library's own scrollback does.
    bool filled = false;
    // The screen's width when the line was written: the cleared cells end there.
    int columns = 0;
};

// Reads lines of printable text, colour changes (SGR) and clears to the end
// of the row (EL 0) ending in CR LF as
// the screen library would draw them on a fresh bottom row, without its
// screen. What each colour change and each non-ASCII character does is asked
// of a one-row library terminal once and remembered, so the result is the
// library's own. Anything else (controls, other escapes, bad UTF-8, zero-width
// characters, a line reaching the last column) is not read.
class TerminalStyledLines final
{
public:
    TerminalStyledLines(const VTermColor &foreground, const VTermColor &background, const VTermColor (&palette)[16]);
    ~TerminalStyledLines();
    TerminalStyledLines(const TerminalStyledLines &) = delete;
    TerminalStyledLines &operator=(const TerminalStyledLines &) = delete;

    static constexpr int kDefaultPen = 0;

    // One line from `bytes`: its length with the CR LF, -1 when it is not
    // such a line, kIncomplete when it may be one once more bytes come. `pen`
    // is the pen at its start and becomes the pen at its end.
    static constexpr qsizetype kIncomplete = -2;
    qsizetype scanLine(const char *bytes, qsizetype length, int columns, int &pen, TerminalStyledLine &out);
    // Colour changes that take the default pen to `pen`.
    const QByteArray &penPath(int pen) const { return _pens[size_t(pen)].path; }
    const VTermScreenCell &look(int index) const { return _looks[size_t(index)]; }

private:
    struct Pen
    {
        QByteArray path;
        int text = 0;  // look of a character drawn in this pen
        int erase = 0; // look of a cell erased in this pen
    };
    // The pen after `sgr` (the whole escape sequence) in `pen`, or -1.
    int penAfter(int pen, const char *sgr, qsizetype length);
    // Columns the library gives `codePoint`: 1 or 2, or 0 when it is not drawn
    // as a character of its own.
    int widthOf(uint32_t codePoint);
    int lookIndex(const VTermScreenCell &cell);
    void probe(const QByteArray &bytes);

    VTerm *_probe;
    VTermScreen *_probeScreen;
    std::vector<Pen> _pens;
    std::vector<VTermScreenCell> _looks;
    std::unordered_map<std::string, int> _lookIndex;
    std::unordered_map<std::string, int> _penIndex;
    std::unordered_map<std::string, int> _transitions;
    std::unordered_map<uint32_t, int> _widths;
    std::string _key;
};

} // namespace tavrio
