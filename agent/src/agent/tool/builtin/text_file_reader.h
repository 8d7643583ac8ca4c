#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace agent {

// A UTF-8 text file read a chunk at a time, line by line, for the tools that
// must not hold a file whole: a line longer than a piece comes in several
// pieces, so even a file of one endless line keeps one piece in memory. Lines
// are skipped and counted on the bytes, without decoding them. Runs on a
// worker thread; one reader, one thread.
class TextFileReader final
{
public:
    enum class Breaks {
        // LF, CR LF or CR; a break at the very end starts no further line.
        any,
        // LF only (a CR stays in its line); a text ending with LF has an
        // empty last line, and an empty file is one empty line.
        lineFeed,
    };
    struct Piece
    {
        QString text;
        bool lineEnds = false; // the last piece of its line
    };

    TextFileReader(QString path, Breaks breaks, qint64 pieceBytes = 64 * 1024);
    ~TextFileReader();
    TextFileReader(const TextFileReader &) = delete;
    TextFileReader &operator=(const TextFileReader &) = delete;

    // False, with error() set, when the file cannot be opened.
    bool open();
    // Reading stops after this many bytes as if the file ended there.
    void setByteLimit(qint64 bytes) { _byteLimit = bytes; }
    // Reading fails with the cancel text once the flag is set.
    void setCancelFlag(std::shared_ptr<const std::atomic_bool> flag) { _cancelled = std::move(flag); }

    // The next piece of the current line; none at the end or on a failure.
    std::optional<Piece> next();
    // Skips up to `count` lines (what is left of the current one counts as
    // one); the number skipped, fewer when the file ends first.
    qint64 skipLines(qint64 count);
    // The lines left (what is left of the current one counts as one),
    // reading at most `maxBytes` more; `whole` says whether the end was reached.
    qint64 countLines(qint64 maxBytes, bool *whole);
    // Skips what is left of the current line; the bytes skipped.
    qint64 skipRestOfLine();

    // The zero-based line the next piece belongs to.
    qint64 lineIndex() const { return _line; }
    qint64 bytesRead() const { return _bytesRead; }
    // Reading stopped at the byte limit, not at the end of the file.
    bool stoppedAtLimit() const { return _limited; }
    bool failed() const { return !_error.isEmpty(); }
    const QString &error() const { return _error; }

    // The failure text of a file that is not UTF-8.
    static QString notUtf8Text(const QString &path);
    static QString cancelledText();

private:
    // Reads the next chunk behind what is left; false at the end or on a failure.
    bool fill();
    // The first break at or after `from` and before `to`, or -1.
    qsizetype findBreak(qsizetype from, qsizetype to) const;
    // Takes the break at `at` and ends the current line there.
    void takeBreak(qsizetype at);
    // The end of the file, once: gives the last line when one is still due.
    bool lastLineDue();
    std::optional<Piece> decoded(QByteArrayView bytes, bool lineEnds);

    const QString _path;
    const Breaks _breaks;
    const qint64 _pieceBytes;
    QFile _file;
    QByteArray _raw;
    qsizetype _at = 0;
    bool _eof = false;
    // Pieces of the current line have been given or skipped.
    bool _lineOpen = false;
    // lineFeed: the line after the last LF (the last one) has been given.
    bool _lastGiven = false;
    // any: the last line ended at a CR, so an LF right after belongs to it.
    bool _afterCr = false;
    qint64 _line = 0;
    qint64 _bytesRead = 0;
    std::optional<qint64> _byteLimit;
    bool _limited = false;
    std::shared_ptr<const std::atomic_bool> _cancelled;
    QString _error;
};

} // namespace agent
