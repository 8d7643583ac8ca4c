#pragma once

#include "base/input_bounds.h"

#include <QByteArray>
#include <QtGlobal>

namespace agent {

// What one model answer may hold in all: its text, thinking and tool-call
// arguments. A model that never stops, or a server posing as one, is cut at
// the bound with an error instead of filling memory, the store and the page;
// a real answer (tens of thousands of tokens) stays far below it.
class ReplyBound final
{
public:
    explicit ReplyBound(qint64 maxChars = base::kDefaultTextBoundBytes) : _maxChars(maxChars) {}

    // Counts a piece of the answer; throws HttpClientError once the answer passes the bound.
    void take(qsizetype chars);

    // Appends a line of an answer read whole; throws HttpClientError once the
    // body passes `maxBytes`.
    static void appendLine(QByteArray &whole, const QByteArray &line, qint64 maxBytes = base::kMaxPeerMessageBytes);

private:
    qint64 _maxChars;
    qint64 _taken = 0;
};

} // namespace agent
