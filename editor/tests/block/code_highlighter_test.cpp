#include "editor/block/code/code_highlighter.h"
#include "editor/block/code/code_painter.h"
#include "editor/block/code/code_runs.h"
#include "editor/block/code/code_theme.h"
#include "ui_kit/tests/gallery.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace editor {
namespace {

// The classes the highlighter gave each piece of the given text.
std::map<QString, QStringList> classesOf(const QString &code, const HighlightResult &result)
{
    std::map<QString, QStringList> out;
    for (const HighlightToken &token : result.tokens) {
        QStringList classes;
        for (const QStringList &scope : token.scopes)
            classes << scope;
        out[code.mid(token.start, token.length)] += classes;
    }
    return out;
}

struct Sample
{
    const char *language;
    const char *code;
    std::vector<std::pair<const char *, const char *>> expected; // piece -> class
};

TEST(CodeHighlighter, KeywordsAndStrings)
{
    const Sample samples[] = {
        {"python",
         "def greet(name):\n    return \"hi \" + name  # say hi\n",
         {{"def", "keyword"},
          {"return", "keyword"},
          {"\"hi \"", "string"},
          {"# say hi", "comment"},
          {"greet", "title"}}},
        {"sql",
         "SELECT name FROM users WHERE id = 'x1';",
         {{"SELECT", "keyword"}, {"FROM", "keyword"}, {"WHERE", "keyword"}, {"'x1'", "string"}}},
        {"js", "const s = 'a'; // c", {{"const", "keyword"}, {"'a'", "string"}, {"// c", "comment"}}},
    };
    for (const Sample &sample : samples) {
        const QString code = QString::fromUtf8(sample.code);
        const HighlightResult result = CodeHighlighter::instance().parse(code, QString::fromLatin1(sample.language));
        ASSERT_FALSE(result.module.isEmpty()) << sample.language;
        qint64 covered = 0;
        for (const HighlightToken &token : result.tokens) {
            EXPECT_EQ(token.start, covered);
            covered += token.length;
        }
        EXPECT_EQ(covered, code.size());
        const auto classes = classesOf(code, result);
        for (const auto &[piece, cls] : sample.expected) {
            auto it = classes.find(QString::fromUtf8(piece));
            ASSERT_NE(it, classes.end()) << sample.language << ": " << piece;
            EXPECT_TRUE(it->second.contains(QString::fromLatin1(cls))) << sample.language << ": " << piece;
        }
    }
}

TEST(CodeHighlighter, UnknownNamesArePlainText)
{
    for (const char *name : {"", "no-such-language", "../core", "C", "vue"}) {
        const QString code = QStringLiteral("if x: return 1");
        const HighlightResult result = CodeHighlighter::instance().parse(code, QString::fromLatin1(name));
        EXPECT_TRUE(result.module.isEmpty()) << name;
        ASSERT_EQ(result.tokens.size(), 1u) << name;
        EXPECT_TRUE(result.tokens[0].scopes.empty());
        EXPECT_EQ(result.tokens[0].length, code.size());
    }
    EXPECT_TRUE(CodeHighlighter::instance().parse(QString(), QStringLiteral("python")).tokens.empty());
    // The picker's "c" is the 1C language.
    EXPECT_EQ(
        CodeHighlighter::instance().parse(QStringLiteral("Процедура А() КонецПроцедуры"), QStringLiteral("c")).module,
        QStringLiteral("1c"));
}

TEST(CodeTheme, NamedThemesStyleClasses)
{
    const CodeTheme &light = CodeTheme::named(QStringLiteral("atom-one-light"));
    const CodeTheme &dark = CodeTheme::named(QStringLiteral("atom-one-dark"));
    ASSERT_FALSE(light.isEmpty());
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_EQ(light.styleFor({{"keyword"}}).color, QColor(0xa6, 0x26, 0xa4));
    EXPECT_EQ(light.styleFor({{"string"}}).color, QColor(0x50, 0xa1, 0x4f));
    EXPECT_EQ(dark.styleFor({{"keyword"}}).color, QColor(0xc6, 0x78, 0xdd));
    EXPECT_TRUE(light.styleFor({{"comment"}}).italic.value_or(false));
    // A compound rule applies only when the scope has both classes.
    EXPECT_EQ(light.styleFor({{"title", "class_"}}).color, QColor(0xc1, 0x84, 0x01));
    EXPECT_EQ(light.styleFor({{"title"}}).color, QColor(0x40, 0x78, 0xf2));
    EXPECT_TRUE(CodeTheme::named(QStringLiteral("monokai")).isEmpty());
    EXPECT_FALSE(CodeTheme::named(QStringLiteral("monokai")).styleFor({{"keyword"}}).color);
}

TEST(CodeHighlighter, CodePicture)
{
    const QString code = QStringLiteral("import math\n\n"
                                        "def area(r: float) -> float:\n"
                                        "    \"\"\"圆的面积\"\"\"\n"
                                        "    return math.pi * r ** 2  # 半径的平方\n\n"
                                        "print(f\"{area(2.0):.2f}\", [1, 2, 3], None)");
    const QString sql = QStringLiteral(
        "SELECT id, title FROM notes\nWHERE title LIKE '%会议%' AND deleted = 0\nORDER BY id DESC;");
    for (const bool dark : {false, true}) {
        const CodeTheme &theme = CodeTheme::named(dark ? QStringLiteral("atom-one-dark")
                                                       : QStringLiteral("atom-one-light"));
        RichTextStyle style;
        style.font.setFamily(QStringLiteral("DejaVu Sans Mono"));
        style.fallbackFamilies = codeFontFamilies();
        style.font.setPixelSize(16);
        style.color = dark ? QColor(Qt::white) : QColor(Qt::black);
        style.strutHeight = 22;
        std::vector<std::shared_ptr<RichTextLayout>> layouts;
        for (const auto &[source, language] :
             {std::pair{code, QStringLiteral("python")}, std::pair{sql, QStringLiteral("sql")}}) {
            const HighlightResult result = CodeHighlighter::instance().parse(source, language);
            auto layout = std::make_shared<RichTextLayout>();
            layout->setRuns(buildCodeRuns(source, result, codeLanguageMode(language), theme), style);
            layout->layout(560 - 20);
            layouts.push_back(std::move(layout));
        }
        double height = 10;
        for (const auto &layout : layouts)
            height += layout->height() + 40 + 10;
        QImage image(QSize(580, int(height)), QImage::Format_ARGB32);
        image.fill(dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(Qt::white));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        double y = 10;
        for (const auto &layout : layouts) {
            const QRectF box(10, y, 560, layout->height() + 40);
            QPainterPath rounded;
            rounded.addRoundedRect(box, 4, 4);
            painter.fillPath(rounded, dark ? QColor(0x49, 0x49, 0x49) : QColor(0xEF, 0xEF, 0xEF));
            CodePainter(layout).paint(painter, box.topLeft() + QPointF(10, 30));
            y += box.height() + 10;
        }
        // Before its first layout a block's painter draws nothing.
        CodePainter().paint(painter, QPointF());
        painter.end();
        ASSERT_TRUE(image.save(
            ui_kit::test::galleryPath(QStringLiteral("editor_code_highlight_%1").arg(dark ? "dark" : "light"))));
    }
}

} // namespace
} // namespace editor
