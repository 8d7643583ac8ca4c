/*
 * Sends Markdown through the converter to block elements, on to the stored JSON and back, and
 * checks that texts, block types and their order survive the trip. A second case checks that image
 * links to local files yield no image element.
 */
#include "app/widgets/ai/editor_markdown_converter.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

// Joins the type of each element in document order, so one string comparison covers both kinds and
// order. An element without a type adds an empty entry instead of vanishing.
QString typesOf(const base::Json &elements)
{
    QStringList types;
    for (const auto &e : elements)
        types << base::fromStd(e.value("type", std::string()));
    return types.join(u',');
}

} // namespace

TEST(EditorMarkdownConverterTest, MarkdownGoesToTheStoredFormAndBackWithItsTexts)
{
    EditorMarkdownConverter converter;
    // Seven of these eight blocks carry text, so the limit of six used below drops 第五.
    const QString markdown = QStringLiteral("# 标题\n\n第一段 **粗体**\n\n> 引用\n\n```\nint x;\n```\n\n- 项目\n\n"
                                            "第三\n\n第四\n\n第五");
    const base::Json elements = wait(converter.parseMarkdown(QStringLiteral("sp"), markdown));
    ASSERT_TRUE(elements.is_array());
    const QStringList preview = converter.previewTexts(elements, 6);
    // The code block is no text element; six texts at most.
    EXPECT_EQ(preview, QStringList({"标题", "第一段 粗体", "引用", "项目", "第三", "第四"}));

    const QString stored = wait(converter.toStoredJson(elements));
    const base::Json storedList = base::Json::parse(stored.toStdString());
    ASSERT_TRUE(storedList.is_array());
    EXPECT_EQ(storedList.size(), elements.size());

    // Back to Markdown and in again: the same texts, the code still there.
    const QString back = converter.toMarkdown(stored);
    EXPECT_TRUE(back.startsWith(QStringLiteral("# 标题"))) << back.toStdString();
    EXPECT_TRUE(back.contains(QStringLiteral("int x;"))) << back.toStdString();
    const base::Json again = wait(converter.parseMarkdown(QStringLiteral("sp"), back));
    // Ten is above the seven texts, so 第五 is compared here too.
    EXPECT_EQ(converter.previewTexts(again, 10), converter.previewTexts(elements, 10));
    EXPECT_EQ(typesOf(again), typesOf(elements));

    EXPECT_THROW(converter.toMarkdown(QStringLiteral("not json")), std::exception);
    // Valid JSON that is no array gives an empty string, where unparsable text throws.
    EXPECT_EQ(converter.toMarkdown(QStringLiteral("{}")), QString());
}

TEST(EditorMarkdownConverterTest, AModelNamesNoLocalImage)
{
    base::test::TempHome home;
    const QString picture = home.file(QStringLiteral("secret.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    EditorMarkdownConverter converter;
    // The first link becomes the absolute path of the saved picture and the second stays relative,
    // so both spellings are covered.
    const base::Json elements = wait(converter.parseMarkdown(
        QStringLiteral("sp"), QStringLiteral("前\n\n![图](%1)\n\n![图](secret.png)\n\n后").arg(picture)));
    EXPECT_FALSE(typesOf(elements).contains(QStringLiteral("image"))) << elements.dump();
    EXPECT_EQ(converter.previewTexts(elements, 6), QStringList({"前", "后"}));
}
