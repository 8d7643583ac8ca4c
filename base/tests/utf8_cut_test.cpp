#include "base/utf8_cut.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Every cut of a text of one-, two-, three- and four-byte characters: the
// prefix kept and the window started are whole characters, and nothing whole
// is dropped.
TEST(Utf8Cut, EveryCutKeepsWholeCharactersAndDropsNoneThatIsWhole)
{
    const QByteArray text = QStringLiteral("a\u00e9\u4e2d\U0001F600b").toUtf8();
    const QList<qsizetype> starts{0, 1, 3, 6, 10, 11};
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        const qsizetype kept = base::wholeUtf8Prefix(QByteArrayView(text.constData(), cut));
        const qsizetype expectedKept = *std::prev(std::upper_bound(starts.begin(), starts.end(), cut));
        EXPECT_EQ(kept, expectedKept) << "cut at " << cut;
        const QByteArrayView rest(text.constData() + cut, text.size() - cut);
        const qsizetype tail = base::utf8TailBytes(rest);
        const qsizetype expectedStart = cut == text.size() ? cut : *std::lower_bound(starts.begin(), starts.end(), cut);
        EXPECT_EQ(cut + tail, expectedStart) << "window from " << cut;
    }
}

} // namespace
