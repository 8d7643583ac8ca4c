#pragma once

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QRgb>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace tavrio {

class TerminalStyledLines;

// One character cell as the view paints it; a wide (CJK) cell has width 2
// and is followed by an empty cell of width 0.
struct TerminalCell
{
    QString text;
    QRgb foreground = 0;
    std::optional<QRgb> background; // none: the view's own background shows
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int width = 1;
};

// A position in the whole buffer: rows of the scrollback first, then the screen.
struct TerminalPos
{
    int line = 0;
    int column = 0;
    friend bool operator==(const TerminalPos &, const TerminalPos &) = default;
    friend bool operator<(const TerminalPos &a, const TerminalPos &b)
    {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    }
};

// The screen model of one terminal over libvterm: bytes from the program go
// in through `write`, keys and pastes come out through `onInput`, and lines
// scrolled off the top are kept as scrollback.
class TerminalEmulator final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminalEmulator)

public:
    static constexpr int kScrollbackLines = 10'000;
    static constexpr QRgb kForeground = 0xFFCCCCCC;
    static constexpr QRgb kBackground = 0xFF1E1E1E;
    static constexpr QRgb kCursor = 0xAAAEAFAD;
    static constexpr QRgb kAnsi[16] = {0xFF000000, 0xFFCD3131, 0xFF0DBC79, 0xFFE5E510, 0xFF2472C8, 0xFFBC3FBC,
                                       0xFF11A8CD, 0xFFE5E5E5, 0xFF666666, 0xFFF14C4C, 0xFF23D18B, 0xFFF5F543,
                                       0xFF3B8EEA, 0xFFD670D6, 0xFF29B8DB, 0xFFFFFFFF};

    explicit TerminalEmulator(int rows = 24, int columns = 80, QObject *parent = nullptr);
    ~TerminalEmulator() override;

    // Feeding the screen model takes at most this long per event-loop turn; the
    // rest waits for the next turn, so a flood never blocks input or painting.
    static constexpr int kSliceBudgetMs = 8;
    static constexpr qsizetype kSliceBytes = 4 * 1024;
    // Bytes waiting beyond this ask the producer to pause (`onBacklog(true)`)
    // until half of it is fed (`onBacklog(false)`): memory stays bounded.
    static constexpr qsizetype kBacklogLimit = 1024 * 1024;

    // Bytes the program wrote; UTF-8 or an escape sequence split between calls
    // is joined. A small write is fed at once, a large one over a few turns.
    void write(const QByteArray &bytes);
    // Feeds whatever still waits, now.
    void flush();
    qsizetype pendingBytes() const { return _pending.size() - _pendingAt; }
    // Runs of plain or coloured lines that scroll straight through go to the
    // scrollback as text, without the screen library's per-line scroll; the
    // screen and scrollback read the same either way. Off only to compare
    // against.
    void setPlainRunsFastPath(bool on) { _plainRunsFast = on; }
    // Lines that took the plain-run path since construction.
    qint64 plainRunLines() const { return _plainRunLines; }
    // Lines with colours that took the same path (kept in a compact form).
    qint64 styledRunLines() const { return _styledRunLines; }
    std::function<void(bool paused)> onBacklog;
    void write(const QString &text) { write(text.toUtf8()); }
    // Cells of the screen; `onResize` reports the change.
    void resize(int rows, int columns);

    // Typed input, encoded as the running program expects.
    void sendText(const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Returns false for keys the terminal has no encoding for.
    bool sendKey(int key, Qt::KeyboardModifiers modifiers, const QString &text);
    // Bracketed when the program asked for it.
    void paste(const QString &text);

    std::function<void(const QByteArray &)> onInput;
    std::function<void(int columns, int rows)> onResize;

    int rows() const { return _rows; }
    int columns() const { return _columns; }
    int scrollbackLines() const { return int(_scrollbackCount); }
    int totalLines() const { return scrollbackLines() + _rows; }
    TerminalCell cell(int line, int column) const;
    QString lineText(int line) const;
    // Text from `from` up to and excluding `to`, lines joined by "\n".
    QString textOfRange(TerminalPos from, TerminalPos to) const;
    // On the screen, in screen rows.
    QPoint cursor() const;
    bool cursorVisible() const { return _cursorVisible; }
    bool isAltScreen() const { return _altScreen; }

Q_SIGNALS:
    // Something on screen changed; the view repaints at its next frame.
    void changed();

private:
    friend struct TerminalEmulatorCallbacks;
    void damaged();
    // Feeds for up to `budgetMs` (all when negative); true when all was fed.
    bool feed(int budgetMs);
    void scheduleFeed();
    // Feeds the next piece of what waits; returns the bytes taken.
    qsizetype feedStep();
    // Bytes to the screen library, with the character-set tracking.
    void feedLibrary(const char *bytes, qsizetype length);
    // A run of plain lines at the bottom of a plainly scrolling screen, or 0.
    VTermState *runStartState(bool blocked) const;
    qsizetype feedPlainRun(const char *bytes, qsizetype length);
    // The same for lines of text and colour changes, or 0.
    qsizetype feedStyledRun(const char *bytes, qsizetype length);
    struct ScrollLine;
    ScrollLine &nextScrollLine();
    TerminalCell scrollbackCell(const ScrollLine &row, int column) const;

    VTerm *_vterm;
    VTermScreen *_screen;
    int _rows;
    int _columns;
    // Lines kept as libvterm's own cells, or as plain text with one look:
    // converted only when shown or copied.
    // A ring of kScrollbackLines rows whose storage is reused once full: a
    // flood of output allocates nothing per line.
    std::vector<ScrollLine> _scrollback;
    size_t _scrollbackStart = 0;
    size_t _scrollbackCount = 0;
    bool _cursorVisible = true;
    bool _altScreen = false;
    bool _damaged = false;
    QByteArray _pending;
    qsizetype _pendingAt = 0;
    bool _feedScheduled = false;
    bool _paused = false;
    bool _plainRunsFast = true;
    // A failed check holds until an escape sequence or a resize changes things.
    bool _plainRunsBlocked = false;
    qint64 _plainRunLines = 0;
    std::unique_ptr<TerminalStyledLines> _styled;
    bool _styledRunsBlocked = false;
    qint64 _styledRunLines = 0;
    // Bytes fed so far, and up to where too few lines for a run were seen.
    qint64 _fedTotal = 0;
    qint64 _styledQuietUntil = 0;
    // The first line of a coloured run as read here, to hold against the
    // library's; the lines read ahead, and the pen at each one's end.
    std::unique_ptr<ScrollLine> _firstLine;
    std::vector<ScrollLine> _prepared;
    std::vector<int> _linePens;
    // An open coloured run: its last screenful is not written to the library
    // yet, so the run can go on with the next read. Anything that looks at
    // the screen or feeds the library writes it first (`settle`).
    struct TailLine;
    std::vector<TailLine> _tail;
    size_t _tailStart = 0;
    bool _runOpen = false;
    int _runPen = 0;
    // The end of what came, held back in case the next read finishes it: the
    // start of a line while a run is open, or a cut UTF-8 sequence. A frame
    // at most.
    bool _holding = false;
    bool _holdTimerArmed = false;
    // Feeding what was held, as it is.
    bool _releasing = false;
    static constexpr int kHoldMs = 16;
    qsizetype continueStyledRun(const char *bytes, qsizetype length);
    void settle() const;
    void settleRun();
    // Rows the library pushed into the scrollback: shows whether a line feed
    // scrolled the whole screen.
    quint64 _pushes = 0;
    // What the library's character sets are, as far as plain text goes: G0
    // is ASCII and in use. Followed byte by byte through escape sequences.
    enum class EscapeScan : quint8 { ground, escape, designateG0, otherIntermediate, csi, string };
    EscapeScan _escapeScan = EscapeScan::ground;
    bool _g0Ascii = true;
    bool _shiftedOut = false;
    // Where each line of the run being fed ends; kept to reuse its storage.
    std::vector<qsizetype> _lineEnds;
};

} // namespace tavrio
