/*
 * Tests document search on two levels: how snippets are cut out of a document's text, and how the
 * tree controller combines title and text hits from stored nodes. The snippet tests call the
 * helper directly on contents built in memory. The controller test stores real nodes with their
 * contents, starts searches as typing would, and checks which results are published and which are
 * dropped.
 */
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/view/desktop/doc/doc_tree_host_stub.h"
#include "base/testing/wait.h"

using base::test::wait;
using cloud_client::UuidValue;

// GoogleTest finds PrintTo through the namespace of the argument's type, so it has to sit where
// QString is declared, also when Qt is built inside a namespace. Failures then show readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}
QT_END_NAMESPACE

namespace tavrio {
namespace {

// Fills the two places a document's text can come from. An absent value and an empty string differ
// here, and the fallback test relies on that.
cloud_client::DuvuZirNodeContent contentOf(std::optional<QString> text, std::optional<QString> body = std::nullopt)
{
    cloud_client::DuvuZirNodeContent c;
    c.textContent = std::move(text);
    c.docNodeContent = std::move(body);
    return c;
}

// Turns each item into "line:text", so that one comparison covers the line number and the cut text
// together.
QStringList snippets(const cloud_client::DuvuZirNodeContent &content, const QString &keyword)
{
    QStringList out;
    for (const auto &item : DocSearchHelper::extractSearchItems(content, keyword))
        out << QStringLiteral("%1:%2").arg(item.extra["line"].get<int>()).arg(item.text);
    return out;
}

TEST(DocSearchSnippets, LongLinesAreCutAroundTheKeyword)
{
    // The long lines all have 300 characters: replacing two characters with the two of the keyword
    // keeps the length, so the positions below stay exact.
    const QString han = QString(300, QChar(0x6587)); // 300 × "文"
    QString middle = han;
    middle.replace(120, 2, QStringLiteral("目标"));
    QString tail = han;
    tail.replace(298, 2, QStringLiteral("目标"));
    QString nearStart = han;
    nearStart.replace(30, 2, QStringLiteral("目标"));
    // A long line keeps 50 characters on either side of the keyword. At position 120 that is 70 up
    // to 172, or 102 characters, with dots at both ends; at 298 it starts at 248 and has no dots
    // behind; at 30 it keeps the first 82. A line that begins with the keyword keeps its first 200
    // characters instead.
    const struct
    {
        const char *name;
        QString line;
        QString expected;
    } cases[] = {
        {"short line whole", QStringLiteral("  前面 目标 后面  "), QStringLiteral("前面 目标 后面")},
        {"keyword first", QStringLiteral("目标") + han.left(298),
         QStringLiteral("目标") + han.left(198) + QStringLiteral("...")},
        {"keyword at 120", middle, QStringLiteral("...") + middle.mid(70, 102) + QStringLiteral("...")},
        {"keyword last", tail, QStringLiteral("...") + tail.mid(248)},
        {"keyword within the first 50", nearStart, nearStart.left(82) + QStringLiteral("...")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(snippets(contentOf(c.line), QStringLiteral("目标")), QStringList{QStringLiteral("1:") + c.expected})
            << c.name;
}

TEST(DocSearchSnippets, LinesCaseAndFallbackText)
{
    EXPECT_EQ(snippets(contentOf(QStringLiteral("one\n\n  ABC here\nnone\nxabcx")), QStringLiteral("abc")),
              (QStringList{QStringLiteral("3:ABC here"), QStringLiteral("5:xabcx")}));
    EXPECT_EQ(snippets(contentOf(std::nullopt, QStringLiteral("a\nbody Key")), QStringLiteral("key")),
              QStringList{QStringLiteral("2:body Key")});
    // The body is searched only when the text is absent. Here the text is present but empty, so
    // the keyword in the body is not found.
    EXPECT_TRUE(snippets(contentOf(QString(), QStringLiteral("key")), QStringLiteral("key")).isEmpty());
    EXPECT_TRUE(snippets(contentOf(QStringLiteral("key")), QString()).isEmpty());
    // The flag is passed by pointer, so a running extraction can be told to stop; set beforehand,
    // it yields nothing.
    const bool cancelled = true;
    EXPECT_TRUE(DocSearchHelper::extractSearchItems(contentOf(QStringLiteral("key")), QStringLiteral("key"), &cancelled)
                    .isEmpty());
}

class SearchHost final : public test::DocTreeHostStub
{
};

class DocSearchTest : public test::ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        DocServiceImpl::resetForTesting();
        cloud_client::DuvuZirRepository repo;
        repo.uuid = UuidValue(QStringLiteral("r1"));
        wait(docs().createDocRepository(repo));
    }
    void TearDown() override
    {
        // Pending work is settled before the base class tears down what it uses, and the service
        // is reset last.
        settle();
        ContentTest::TearDown();
        DocServiceImpl::resetForTesting();
    }
    DocServiceImpl &docs() { return DocServiceImpl::getInstance(spaceId); }
    // Writes a node and its content as two rows. The content has a uuid of its own and is tied to
    // the node through docNodeId.
    void addDoc(const char *uuid, const QString &title, const QString &text)
    {
        cloud_client::DuvuZirNode n;
        n.uuid = UuidValue(QString::fromLatin1(uuid));
        n.docRepoId = QStringLiteral("r1");
        n.docGroupId = QStringLiteral("g1");
        n.title = title;
        wait(docs().createDocNode(n));
        auto c = contentOf(text);
        c.uuid = UuidValue::generate();
        c.docNodeId = n.uuid.toString();
        c.docRepoId = n.docRepoId;
        c.docGroupId = n.docGroupId;
        c.title = title;
        wait(docs().updateDocNodeContent(c));
    }
    // Formats each hit as "node/number of snippets". A node found by its title alone has 0
    // snippets. Sorting keeps the result order out of the comparison.
    static QStringList hits(const DuvuZirTreeController &c)
    {
        QStringList out;
        for (const auto &r : c.searchResults())
            out << QStringLiteral("%1/%2").arg(r.node.uuid.toString()).arg(r.items.size());
        std::sort(out.begin(), out.end());
        return out;
    }
    SearchHost host;
};

TEST_F(DocSearchTest, HitsSkipDeletedNodesAndOnlyTheLastKeystrokePublishes)
{
    // For the keyword 计划, n1 matches in title and text, n2 only in its title, n3 only in its text
    // but is deleted below, and n4 not at all.
    addDoc("n1", QStringLiteral("计划"), QStringLiteral("第一行\n本周计划"));
    addDoc("n2", QStringLiteral("计划草稿"), QStringLiteral("没有关键字"));
    addDoc("n3", QStringLiteral("旧的"), QStringLiteral("计划"));
    addDoc("n4", QStringLiteral("其他"), QStringLiteral("别的内容"));
    auto gone = wait(docs().queryNode(QStringLiteral("n3")));
    wait(docs().deleteDocNodeList({*gone}));

    DuvuZirTreeController c(spaceId);
    c.bindDocGroupController(&host);
    int published = 0;
    QObject::connect(&c, &DuvuZirTreeController::updateView, [&] { ++published; });

    // The spaces around the keyword must be ignored, or neither title would match.
    c.setSearchText(QStringLiteral("  计划 "));
    wait(c.searchDoc());
    EXPECT_EQ(hits(c), (QStringList{QStringLiteral("n1/1"), QStringLiteral("n2/0")}));

    // Three keystrokes in one turn: the first two are superseded before their answers arrive.
    std::vector<QCoro::Task<void>> typing;
    for (const char *text : {"计", "别", "别的"}) {
        c.setSearchText(QString::fromUtf8(text));
        typing.push_back(c.searchDoc());
    }
    // Reset after the three searches have started, so only updates sent while they finish are
    // counted. One is expected, from the last search.
    published = 0;
    for (auto &t : typing)
        wait(std::move(t));
    EXPECT_EQ(hits(c), QStringList{QStringLiteral("n4/1")});
    EXPECT_EQ(published, 1);

    // A keyword of nothing but spaces counts as no search and empties the results.
    c.setSearchText(QStringLiteral("   "));
    wait(c.searchDoc());
    EXPECT_TRUE(c.searchResults().isEmpty());
    c.setSearchText(QStringLiteral("别"));
    wait(c.searchDoc());
    c.clearSearch();
    EXPECT_TRUE(c.searchText().isEmpty());
    EXPECT_EQ(hits(c), QStringList{QStringLiteral("n4/1")}); // results stay after clearing the field
}

} // namespace
} // namespace tavrio
