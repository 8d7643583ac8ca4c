/*
 * Checks how a mind map document is read from JSON, written back and turned into a tree of runtime
 * nodes. The JSON tests feed literals to fromJson and compare the key lists and values that toJson
 * returns. The load tests add a second step, loadRoots, which builds the tree in roots from the
 * flat node list and leaves out records it cannot attach.
 */
#include "mindmap/data/mind_document.h"

#include <gtest/gtest.h>

using namespace mindmap;
using base::Json;

namespace {

// The key order of this literal is test data too, because the round trip compares key lists
// position by position. The colours cover both ends of the number range: -1 is negative, and
// 4278190335 is too large for a signed 32-bit integer.
Json fullNode()
{
    return Json::parse(R"({"uuid":"u1","parentId":"p","nodeType":"t","content":"c","fontColor":-1,
      "backgroundColor":4278190335,"borderColor":3,"fontSize":14,"borderWidth":1.5,"borderRadius":2,
      "width":120,"height":40.5,"padding":1,"margin":2,"link":"https://x","zoltLink":"z","expand":false,
      "rootX":1,"rootY":2,"index":3,"isTodo":true,"isChecked":false,"note":"n1,n2","linkTitle":"lt",
      "image":"img","imageWidth":10,"imageHeight":20,"imageShowWidth":5.5,"imageShowHeight":6,
      "formula":"x^2","formulaWidth":7,"formulaHeight":8})");
}

std::vector<std::string> keys(const Json &o)
{
    std::vector<std::string> out;
    for (auto it = o.begin(); it != o.end(); ++it)
        out.push_back(it.key());
    return out;
}

} // namespace

TEST(MindDocumentJson, NodeRoundTripKeepsAll32KeysInOrder)
{
    const Json in = fullNode();
    const MindNodeInfo info = MindNodeInfo::fromJson(in);
    const Json out = info.toJson();
    EXPECT_EQ(out.size(), size_t(kMindNodeKeyCount));
    EXPECT_EQ(keys(out), keys(in));
    EXPECT_EQ(MindNodeInfo::fromJson(out), info);
    EXPECT_EQ(out["width"].get<double>(), 120.0);
    // The input wrote 120 without a decimal point, yet sizes are held as doubles and come back as
    // floating-point numbers.
    EXPECT_TRUE(out["width"].is_number_float());

    // Absent values are written as null, every key present.
    MindNodeInfo empty;
    empty.uuid = "e";
    const Json e = empty.toJson();
    EXPECT_EQ(keys(e), keys(in));
    EXPECT_TRUE(e["content"].is_null());
}

TEST(MindDocumentJson, WrongTypesFailTheWholeRead)
{
    // One bad value rejects the whole document, and so does a missing nodes key. Integers are
    // strict, so an index of 1.5 fails. The scroll offset must be written as a floating-point
    // number: 3 throws, while 3.0 passes below. A node's width is looser and accepts a plain 3.
    struct Case { const char *json; };
    const Case cases[] = {
        {R"({"nodes":[{"uuid":1}]})"},
        {R"({"nodes":[{"index":1.5}]})"},
        {R"({"nodes":[{"fontColor":"red"}]})"},
        {R"({"nodes":[{"expand":1}]})"},
        {R"({"nodes":[{"width":"12"}]})"},
        {R"({"nodes":{}})"},
        {R"({"primaryRootId":"a"})"},
        {R"({"nodes":[],"xScrollOffset":3})"},
        {R"({"nodes":[5]})"},
    };
    for (const auto &c : cases)
        EXPECT_THROW(MindDocument::fromJson(Json::parse(c.json)), MindFormatError) << c.json;
    EXPECT_NO_THROW(MindDocument::fromJson(Json::parse(R"({"nodes":[{"uuid":null,"width":3}],"xScrollOffset":3.0})")));
}

TEST(MindDocumentJson, DocumentWritesTwoKeysAndDropsReadOnlyOnes)
{
    auto doc = MindDocument::fromJson(Json::parse(
        R"({"docId":"d","noteId":"n","primaryRootId":"r","xScrollOffset":1.0,"yScrollOffset":2.0,"nodes":[{"uuid":"r"}]})"));
    EXPECT_EQ(doc.docId, "d");
    EXPECT_EQ(doc.xScrollOffset, 1.0);
    const Json out = doc.toJson();
    EXPECT_EQ(keys(out), (std::vector<std::string>{"primaryRootId", "nodes"}));
    EXPECT_EQ(out["nodes"].size(), 1u);
}

TEST(MindDocumentJson, MissingUuidGetsANewTimeBasedIdEachRead)
{
    const Json j = Json::parse(R"({"nodes":[{"content":"a"}]})");
    const auto a = MindDocument::fromJson(j).nodes.front()->uuid;
    const auto b = MindDocument::fromJson(j).nodes.front()->uuid;
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    // In UUID text the groups have 8, 4, 4, 4 and 12 digits, so the third group starts at 8 + 1 +
    // 4 + 1 = 14, and its first digit is the version.
    EXPECT_EQ(a->at(14), QChar('1')); // version 1
}

TEST(MindDocumentLoad, OrphansCyclesAndLateParentsAreDropped)
{
    struct Case
    {
        const char *name;
        const char *nodes;
        std::vector<int> rootSubtreeSizes;
    };
    // A record without parentId starts a root. Any other is attached only if its parent was
    // attached earlier in the list, so in "child before parent" b is lost while a stays, giving r
    // and a. Dropping x also drops y, whose parent is then never found.
    const Case cases[] = {
        {"empty", R"([])", {}},
        {"parent first", R"([{"uuid":"r"},{"uuid":"a","parentId":"r"},{"uuid":"b","parentId":"a"}])", {3}},
        {"child before parent", R"([{"uuid":"r"},{"uuid":"b","parentId":"a"},{"uuid":"a","parentId":"r"}])", {2}},
        {"orphan with subtree", R"([{"uuid":"r"},{"uuid":"x","parentId":"nope"},{"uuid":"y","parentId":"x"}])", {1}},
        {"self cycle", R"([{"uuid":"r"},{"uuid":"s","parentId":"s"}])", {1}},
        {"two-node cycle", R"([{"uuid":"r"},{"uuid":"a","parentId":"b"},{"uuid":"b","parentId":"a"}])", {1}},
        {"two roots", R"([{"uuid":"r"},{"uuid":"q"},{"uuid":"c","parentId":"q"}])", {1, 2}},
    };
    for (const auto &c : cases) {
        auto doc = MindDocument::fromJson(Json::parse(std::string(R"({"nodes":)") + c.nodes + "}"));
        doc.loadRoots();
        std::vector<int> sizes;
        for (const auto &r : doc.roots) {
            int n = 0;
            // The visit includes the starting node, so a lone root counts as 1.
            r->visitChildren([&](const MindNodePtr &) { ++n; });
            sizes.push_back(n);
        }
        EXPECT_EQ(sizes, c.rootSubtreeSizes) << c.name;
    }
}

TEST(MindDocumentLoad, RuntimeNodesShareTheStoredRecords)
{
    auto doc = MindDocument::fromJson(Json::parse(R"({"nodes":[{"uuid":"r"},{"uuid":"a","parentId":"r"}]})"));
    doc.loadRoots();
    doc.roots.front()->children.front()->setContent("x");
    // The edit went through the tree, but it shows in the flat list that toJson writes, so no
    // copying back is needed before saving.
    EXPECT_EQ(doc.nodes[1]->content, "x");
    EXPECT_EQ(doc.roots.front()->children.front()->depth, 1);
}
