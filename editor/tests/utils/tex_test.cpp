#include "editor/utils/tex/tex_parser.h"
#include "editor/utils/tex/tex_renderer.h"
#include "ui_kit/tests/gallery.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace editor::tex {
namespace {

TEST(TexParse, OkAndErrorTable)
{
    const char *ok[] = {
        "x",
        "a^2+b^2=c^2",
        "x_i^2",
        "\\frac{a}{b}",
        "\\frac12",
        "\\sqrt{x}",
        "\\sqrt[3]{x+1}",
        "\\alpha+\\beta\\Gamma\\omega",
        "\\sum_{i=1}^{n} i^2",
        "\\int_0^\\infty e^{-x}\\,dx",
        "\\lim_{x\\to 0}\\frac{\\sin x}{x}",
        "\\left(\\frac{a}{b}\\right)",
        "\\begin{pmatrix}1&2\\\\3&4\\end{pmatrix}",
        "\\begin{bmatrix}a\\end{bmatrix}",
        "\\begin{cases}x&x>0\\\\-x&x\\le 0\\end{cases}",
        "\\text{面积} = \\pi r^2",
        "a\\times b\\cdot c\\pm d",
        "\\binom{n}{k}",
        "\\overline{AB}",
        "{}",
        "x\\quad y",
        "\\left.\\frac{d}{dx}\\right|_{x=0}",
    };
    for (const char *source : ok) {
        const TexParseResult r = parseTex(QString::fromUtf8(source));
        EXPECT_TRUE(r.ok()) << source << ": " << r.error.toStdString();
    }
    const std::pair<const char *, const char *> bad[] = {
        {"", "公式为空"},
        {"\\frac{a}{b", "缺少 “}”"},
        {"a}", "多余的 “}”"},
        {"\\frac{a}", "命令缺少参数"},
        {"x^", "上标或下标缺少内容"},
        {"x^2^3", "重复的上标"},
        {"x_1_2", "重复的下标"},
        {"\\foo", "未知命令：\\foo"},
        {"\\left( x", "“\\left” 缺少对应的 “\\right”"},
        {"x \\right)", "“\\right” 缺少对应的 “\\left”"},
        {"a & b", "“&” 只能用在矩阵中"},
        {"\\begin{pmatrix}1\\end{bmatrix}", "“\\begin{pmatrix}” 与 “\\end” 不匹配"},
        {"\\begin{foo}1\\end{foo}", "不支持的环境：foo"},
        {"\\begin{matrix}1", "环境缺少 “\\end”"},
        {"\\sqrt[3{x}", "根号的次数缺少 “]”"},
        {"x\\", "公式以 “\\” 结尾"},
    };
    const std::string deep = std::string(200, '{') + "x" + std::string(200, '}');
    EXPECT_EQ(parseTex(QString::fromStdString(deep)).error, QStringLiteral("公式嵌套过深"));
    for (const auto &[source, error] : bad) {
        const TexParseResult r = parseTex(QString::fromUtf8(source));
        EXPECT_FALSE(r.ok()) << source;
        EXPECT_EQ(r.error.toStdString(), error) << source;
        TexFormula formula(QString::fromUtf8(source), 16);
        EXPECT_FALSE(formula.isValid());
        EXPECT_TRUE(formula.size().isEmpty());
    }
}

TEST(TexRender, GeometryFollowsStructure)
{
    const TexFormula x(QStringLiteral("x"), 20);
    const TexFormula frac(QStringLiteral("\\frac{x}{y}"), 20);
    const TexFormula power(QStringLiteral("x^2"), 20);
    const TexFormula matrix(QStringLiteral("\\begin{pmatrix}1&2\\\\3&4\\\\5&6\\end{pmatrix}"), 20);
    ASSERT_TRUE(x.isValid());
    EXPECT_GT(frac.size().height(), x.size().height() * 1.5);
    EXPECT_GT(power.size().width(), x.size().width());
    EXPECT_GT(matrix.size().height(), frac.size().height());
    const TexFormula big(QStringLiteral("x"), 40);
    EXPECT_GT(big.size().width(), x.size().width() * 1.5);
    const QSizeF fitted = matrix.sizeWithin(QSizeF(20, 20));
    EXPECT_LE(fitted.width(), 20.01);
    EXPECT_LE(fitted.height(), 20.01);
    EXPECT_EQ(x.sizeWithin(QSizeF(500, 500)), x.size());
}

TEST(TexRender, FormulaPicture)
{
    const QString sources[] = {
        QStringLiteral("x=\\frac{-b\\pm\\sqrt{b^2-4ac}}{2a}"),
        QStringLiteral("\\sum_{i=1}^{n} i^2=\\frac{n(n+1)(2n+1)}{6}"),
        QStringLiteral("\\int_0^\\infty e^{-x^2}\\,dx=\\frac{\\sqrt{\\pi}}{2}"),
        QStringLiteral("A=\\begin{pmatrix}\\alpha&\\beta\\\\\\gamma&\\delta\\end{pmatrix},\\ \\sqrt[3]{8}=2"),
        QStringLiteral("\\lim_{x\\to 0}\\frac{\\sin x}{x}=1,\\ \\text{面积}=\\pi r^2"),
    };
    for (const bool dark : {false, true}) {
        std::vector<TexFormula> formulas;
        double width = 0, height = 0;
        for (const QString &source : sources) {
            formulas.emplace_back(source, 28);
            ASSERT_TRUE(formulas.back().isValid()) << source.toStdString();
            width = std::max(width, formulas.back().size().width());
            height += formulas.back().size().height() + 16;
        }
        QImage image(QSize(int(width) + 32, int(height) + 16), QImage::Format_ARGB32);
        image.fill(dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(Qt::white));
        QPainter painter(&image);
        double y = 16;
        for (const TexFormula &formula : formulas) {
            formula.paint(painter, QPointF(16, y), dark ? QColor(Qt::white) : QColor(Qt::black));
            y += formula.size().height() + 16;
        }
        painter.end();
        ASSERT_TRUE(image.save(
            ui_kit::test::galleryPath(QStringLiteral("editor_tex_formulas_%1").arg(dark ? "dark" : "light"))));
    }
}

} // namespace
} // namespace editor::tex
