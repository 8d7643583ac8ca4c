#include "mindmap/widgets/link_opener.h"

#include <gtest/gtest.h>

namespace mindmap::test {
namespace {

TEST(LinkOpener, WebAndMailOpenDirectlyOthersAsk)
{
    struct Case
    {
        const char *link;
        bool asks;
        bool answer;
        bool opens;
    } cases[] = {
        {"https://example.com/a", false, false, true}, {"http://example.com", false, false, true},
        {"HTTPS://EXAMPLE.COM", false, false, true},   {"mailto:a@example.com", false, false, true},
        {"file:///etc/passwd", true, false, false},    {"file:///tmp/a.txt", true, true, true},
        {"javascript:alert(1)", true, false, false},   {"tavrio://note/1", true, false, false},
        {"", false, false, false},
    };
    for (const auto &c : cases) {
        int asked = 0, launched = 0;
        LinkOpener opener;
        opener.confirm = [&](const QUrl &) {
            ++asked;
            return c.answer;
        };
        opener.launch = [&](const QUrl &) { ++launched; };
        EXPECT_EQ(opener.open(QString::fromUtf8(c.link), nullptr), c.opens) << c.link;
        EXPECT_EQ(asked, c.asks ? 1 : 0) << c.link;
        EXPECT_EQ(launched, c.opens ? 1 : 0) << c.link;
    }
}

} // namespace
} // namespace mindmap::test
