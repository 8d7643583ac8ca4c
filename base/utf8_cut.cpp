/*
 * Finds character boundaries by looking at no more than four bytes at one end.
 */
#include "base/utf8_cut.h"

namespace base {

namespace {

bool isContinuation(char byte)
{
    return (uchar(byte) & 0xC0) == 0x80;
}

int sequenceLength(uchar lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

} // namespace

qsizetype wholeUtf8Prefix(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return 0;
    qsizetype lead = bytes.size() - 1;
    int continuation = 0;
    while (lead > 0 && continuation < 3 && isContinuation(bytes.at(lead))) {
        --lead;
        ++continuation;
    }
    // E4 B8 has one continuation byte after its lead: 2 < 3, so the cut falls before E4. With a
    // third byte, 3 < 3 fails and everything is kept.
    return continuation + 1 < sequenceLength(uchar(bytes.at(lead))) ? lead : bytes.size();
}

qsizetype utf8TailBytes(QByteArrayView bytes)
{
    qsizetype from = 0;
    while (from < 3 && from < bytes.size() && isContinuation(bytes.at(from)))
        ++from;
    return from;
}

} // namespace base
