#include "app/service/file/content_file_uuid_extractor.h"
#include "app/tests/service/content/file/file_test_support.h"

#include <gtest/gtest.h>

using namespace tavrio;
using tavrio::test::fileUuid;

namespace {

struct ExtractionCase
{
    const char *name;
    QString content;
    QString contentType;
    // The reference scanner's answer, then the direct scan's.
    QStringList scanner;
    QStringList direct;
};

void PrintTo(const ExtractionCase &c, std::ostream *out)
{
    *out << c.name;
}

const QString U1 = fileUuid(1);
const QString U2 = fileUuid(2);
const QString U3 = fileUuid(3);

QString json(const char *pattern)
{
    return QString::fromUtf8(pattern).replace(QStringLiteral("U1"), U1).replace(QStringLiteral("U2"), U2)
        .replace(QStringLiteral("U3"), U3);
}

const QString kRich = QStringLiteral("richtext");

class ExtractionTest : public ::testing::TestWithParam<ExtractionCase>
{
};

TEST_P(ExtractionTest, ScannerAndDirectScanFindTheirUuids)
{
    const ExtractionCase &c = GetParam();
    EXPECT_EQ(ContentFileUuidExtractor::extractFileUuids(c.content, c.contentType), c.scanner);
    EXPECT_EQ(ContentFileUuidExtractor::extractDirectScanUuids(c.content), c.direct);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, ExtractionTest,
    ::testing::Values(
        ExtractionCase{"emptyContent", QString(), kRich, {}, {}},
        ExtractionCase{"typeInCapitals", json(R"([{"type":"IMAGE","level":0,"file":"U1"}])"), kRich, {U1}, {U1}},
        ExtractionCase{"sameUuidInFileAndSrcOnce", json(R"([{"type":"Image","file":"U1","src":"U1"}])"), kRich,
                       {U1}, {U1}},
        ExtractionCase{"imageFileThenSrc", json(R"([{"type":"image","src":"U2","file":"U1"}])"), kRich, {U1, U2},
                       {U1, U2}},
        // The editor writes the asset uuid under "id" and a local path under "file".
        ExtractionCase{"editorImageAssetId", json(R"([{"type":"image","level":0,"id":"U1","file":"/home/a/U2.png"}])"),
                       kRich, {U1}, {U1}},
        ExtractionCase{"videoSrcOnlyForTheScanner", json(R"([{"type":"video","file":"U1","src":"U2"}])"), kRich,
                       {U1, U2}, {U1}},
        ExtractionCase{"fileWithBlankIsNoUuid", json(R"([{"type":"file","file":" U1"}])"), kRich, {}, {}},
        ExtractionCase{"uuidNestedInATable",
                       json(R"([{"type":"table","rows":[[{"type":"text","text":"a"},{"type":"image","file":"U1"}]],"alignments":{"1":"U2x"}}])"),
                       kRich, {U1}, {U1}},
        ExtractionCase{"textElementOnlyThroughChildren",
                       json(R"([{"type":"text","text":"U2","url":"U3","children":[{"type":"image","file":"U1"}]}])"),
                       kRich, {U1}, {U1}},
        ExtractionCase{"nonObjectItemsOfTheListSkipped", json(R"(["U1",[{"type":"image","file":"U2"}]])"), kRich, {},
                       {}},
        ExtractionCase{"mindMapNodeTextAmongWords",
                       json(R"({"nodes":[{"uuid":"U2","content":"根"},{"uuid":"U3","parentId":"U2","content":"见附件U1，谢谢"}]})"),
                       QStringLiteral("mindmap"), {U2, U1, U3}, {U2, U3}},
        ExtractionCase{"mindMapOfWrongShapeGivesNothing", json(R"({"nodes":"U1"})"), QStringLiteral("mind"), {},
                       {U1}},
        ExtractionCase{"markdownWithAJsonList", json(R"([{"type":"image","file":"U1"}])"),
                       QStringLiteral("markdown"), {U1}, {U1}},
        ExtractionCase{"markdownWithAMindMapObject", json(R"({"primaryRootId":"U2","nodes":[{"uuid":"U2","content":"x U1"}]})"),
                       QStringLiteral("markdown"), {U1, U2}, {U2}},
        ExtractionCase{"plainMarkdown", json("# 标题\n\n![图](U1)"), QStringLiteral("markdown"), {}, {}},
        ExtractionCase{"wholeUuidTextOnlyForTheDirectScan", U1, kRich, {}, {U1}},
        ExtractionCase{"uuidWithTrailingLineBreak", QString(U1 + u'\n'), kRich, {}, {}},
        ExtractionCase{"uuidAmongWords", QString(QStringLiteral("图片 ") + U1), kRich, {}, {}},
        ExtractionCase{"capitalHexDigits", json(R"([{"type":"image","file":"ABCDEF01-0000-4000-8000-00000000000A"}])"),
                       kRich, {QStringLiteral("ABCDEF01-0000-4000-8000-00000000000A")},
                       {QStringLiteral("ABCDEF01-0000-4000-8000-00000000000A")}},
        ExtractionCase{"objectListsReadOneLevelByTheDirectScan", json(R"({"a":[["U1"],"U3",{"b":"U2"}],"c":{"d":"U1"}})"),
                       kRich, {}, {U3, U2, U1}},
        ExtractionCase{"jsonTextValueGivesNothing", json(R"("U1")"), kRich, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ExtractionText, WholeUuidIsTheWholeText)
{
    EXPECT_TRUE(ContentFileUuidExtractor::isWholeUuid(U1));
    EXPECT_FALSE(ContentFileUuidExtractor::isWholeUuid(U1.chopped(1) + u'g'));
    EXPECT_FALSE(ContentFileUuidExtractor::isWholeUuid(QString(U1 + u' ')));
    EXPECT_FALSE(ContentFileUuidExtractor::isWholeUuid(QString(U1).replace(8, 1, u'_')));
}

} // namespace
