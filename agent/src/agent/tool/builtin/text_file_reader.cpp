/*
 * Reads a file in chunks into _raw and hands out its lines, with _at marking the first byte not
 * yet consumed. open() comes first; next() then decodes one piece at a time, while the skipping
 * and counting methods move _at over raw bytes. They all look for breaks with findBreak, consume
 * them with takeBreak and call fill when the buffer runs out. Once an error is stored, no further
 * chunk is read.
 */
#include "agent/src/agent/tool/builtin/text_file_reader.h"
#include "agent/src/agent/tool/builtin/regular_file.h"

#include "base/utf8_cut.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <limits>

namespace agent {
namespace {

constexpr qint64 kChunkBytes = 256 * 1024;

} // namespace

// A UTF-8 character takes up to four bytes, so a smaller piece size is raised to 4 to leave room
// for a whole one.
TextFileReader::TextFileReader(QString path, Breaks breaks, qint64 pieceBytes)
    : _path(std::move(path)), _breaks(breaks), _pieceBytes(std::max<qint64>(pieceBytes, 4)), _file(_path)
{
}

TextFileReader::~TextFileReader() = default;

QString TextFileReader::notUtf8Text(const QString &path)
{
    return QStringLiteral("文件不是有效的 UTF-8 文本: ") + path;
}

QString TextFileReader::cancelledText()
{
    return QStringLiteral("读取已取消");
}

bool TextFileReader::open()
{
    const auto error = openRegularFile(_file, QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (!error)
        return true;
    _error = *error;
    return false;
}

bool TextFileReader::fill()
{
    if (_eof || failed())
        return false;
    if (_cancelled && _cancelled->load()) {
        _error = cancelledText();
        return false;
    }
    // Only unconsumed bytes stay, so _raw does not grow with the part already handed out.
    if (_at > 0) {
        _raw.remove(0, _at);
        _at = 0;
    }
    qint64 want = kChunkBytes;
    if (_byteLimit) {
        want = std::min(want, *_byteLimit - _bytesRead);
        // With the limit used up, one probe byte tells a file that goes on from one that ends
        // right here; only the first counts as stopped at the limit.
        if (want <= 0) {
            char probe = 0;
            _limited = _file.read(&probe, 1) == 1;
            _eof = true;
            return false;
        }
    }
    const qsizetype old = _raw.size();
    _raw.resize(old + want);
    const qint64 n = _file.read(_raw.data() + old, want);
    if (n < 0) {
        _raw.resize(old);
        _error = _file.errorString();
        return false;
    }
    _raw.resize(old + n);
    _bytesRead += n;
    if (n == 0) {
        _eof = true;
        return false;
    }
    return true;
}

qsizetype TextFileReader::findBreak(qsizetype from, qsizetype to) const
{
    const char *data = _raw.constData();
    if (_breaks == Breaks::lineFeed) {
        const void *hit = from < to ? std::memchr(data + from, '\n', size_t(to - from)) : nullptr;
        return hit ? static_cast<const char *>(hit) - data : -1;
    }
    for (qsizetype i = from; i < to; ++i)
        if (data[i] == '\n' || data[i] == '\r')
            return i;
    return -1;
}

void TextFileReader::takeBreak(qsizetype at)
{
    // The LF of a CR LF may lie in the next chunk, so the CR is only noted here; next() or
    // skipLines() drops the LF later.
    _afterCr = _breaks == Breaks::any && _raw.at(at) == '\r';
    _at = at + 1;
    _lineOpen = false;
    _lastGiven = false;
    ++_line;
}

bool TextFileReader::lastLineDue()
{
    // The text "a\n" has a second, empty line under lineFeed but not under any; _lastGiven keeps
    // that line from being given twice.
    if (_lineOpen || (_breaks == Breaks::lineFeed && !_lastGiven)) {
        _lineOpen = false;
        _lastGiven = true;
        ++_line;
        return true;
    }
    return false;
}

std::optional<TextFileReader::Piece> TextFileReader::decoded(QByteArrayView bytes, bool lineEnds)
{
    // Pieces are cut at a character's first byte, so each decodes on its own.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        _error = notUtf8Text(_path);
        return std::nullopt;
    }
    return Piece{std::move(text), lineEnds};
}

std::optional<TextFileReader::Piece> TextFileReader::next()
{
    if (failed())
        return std::nullopt;
    if (_afterCr) {
        if (_at < _raw.size() || fill())
            if (_raw.at(_at) == '\n')
                ++_at;
        _afterCr = false;
        if (failed())
            return std::nullopt;
    }
    // Counted from _at, so it stays right when fill moves the bytes, and the part already searched
    // is not searched again.
    qsizetype scanned = 0;
    for (;;) {
        const qsizetype available = _raw.size() - _at;
        const qsizetype window = std::min<qsizetype>(available, _pieceBytes);
        const qsizetype at = findBreak(_at + scanned, _at + window);
        if (at >= 0) {
            auto piece = decoded(QByteArrayView(_raw.constData() + _at, at - _at), true);
            takeBreak(at);
            return piece;
        }
        scanned = window;
        // With pieces of 4 bytes, "abcd\n" gives "abcd" with lineEnds false, then an empty piece
        // with lineEnds true.
        if (window >= _pieceBytes) {
            // A piece of a longer line, cut before a character it would split.
            const qsizetype cut = base::wholeUtf8Prefix(QByteArrayView(_raw.constData() + _at, _pieceBytes));
            auto piece = decoded(QByteArrayView(_raw.constData() + _at, cut), false);
            _at += cut;
            _lineOpen = true;
            return piece;
        }
        if (!fill()) {
            if (failed())
                return std::nullopt;
            if (_raw.size() > _at) {
                auto piece = decoded(QByteArrayView(_raw.constData() + _at, _raw.size() - _at), true);
                _at = _raw.size();
                _lineOpen = true;
                // Closes the line just given, so the next call returns none.
                lastLineDue();
                return piece;
            }
            if (lastLineDue())
                return Piece{QString(), true};
            return std::nullopt;
        }
    }
}

qint64 TextFileReader::skipLines(qint64 count)
{
    qint64 skipped = 0;
    while (skipped < count && !failed()) {
        if (_afterCr) {
            if ((_at < _raw.size() || fill()) && _raw.at(_at) == '\n')
                ++_at;
            _afterCr = false;
            continue;
        }
        const qsizetype at = findBreak(_at, _raw.size());
        if (at >= 0) {
            takeBreak(at);
            ++skipped;
            continue;
        }
        // No break in the buffer: all of it is dropped, so a long line does not pile up in memory.
        if (_raw.size() > _at) {
            _lineOpen = true;
            _at = _raw.size();
        }
        if (!fill()) {
            if (!failed() && lastLineDue())
                ++skipped;
            break;
        }
    }
    return skipped;
}

qint64 TextFileReader::countLines(qint64 maxBytes, bool *whole)
{
    const std::optional<qint64> saved = _byteLimit;
    // Capped at the largest qint64, because adding a huge maxBytes would overflow.
    const qint64 until = maxBytes > std::numeric_limits<qint64>::max() - _bytesRead ? std::numeric_limits<qint64>::max()
                                                                                    : _bytesRead + maxBytes;
    // A tighter limit set earlier still holds. Bytes already in _raw do not count against
    // maxBytes.
    _byteLimit = saved ? std::min(*saved, until) : until;
    const qint64 counted = skipLines(std::numeric_limits<qint64>::max());
    if (whole)
        *whole = !_limited && !failed();
    // _eof stays set once the limit was hit, so putting the old limit back does not let reading go
    // on.
    _byteLimit = saved;
    return counted;
}

// The break itself is not counted: from the start of "abc\ndef" the result is 3, and the next
// piece is "def".
qint64 TextFileReader::skipRestOfLine()
{
    qint64 skipped = 0;
    for (;;) {
        const qsizetype at = findBreak(_at, _raw.size());
        if (at >= 0) {
            skipped += at - _at;
            takeBreak(at);
            return skipped;
        }
        skipped += _raw.size() - _at;
        _at = _raw.size();
        _lineOpen = true;
        if (!fill()) {
            if (!failed())
                lastLineDue();
            return skipped;
        }
    }
}

} // namespace agent
