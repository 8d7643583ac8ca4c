#include "app/tests/view/desktop/note_workspace/note_workspace_fixture.h"
#include "app/theme/desktop_layout_tokens.h"

#include <QLabel>
#include <QStackedWidget>

#include <cmath>

namespace tavrio::test {
namespace {

// The WCAG contrast ratio of `a`, drawn over the opaque `b`, to `b`.
double contrast(QColor a, const QColor &b)
{
    const double alpha = a.alphaF();
    a = QColor::fromRgbF(float(alpha * a.redF() + (1 - alpha) * b.redF()),
                         float(alpha * a.greenF() + (1 - alpha) * b.greenF()),
                         float(alpha * a.blueF() + (1 - alpha) * b.blueF()));
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The page without an open note reads in either theme: its two lines stand out
// from the stage as body text must (4.5 : 1), also after the theme changes
// while the page shows.
TEST_F(NoteWorkspaceTest, TheEmptyNotePageReadsInBothThemes)
{
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        useTheme(dark);
        go(QStringLiteral("/note"));
        ASSERT_TRUE(page());
        ASSERT_EQ(page()->stage()->currentWidget(), page()->noOpenPlaceholder());
        QWidget *box = page()->noOpenPlaceholder();
        auto *title = box->findChild<QLabel *>(QStringLiteral("placeholderTitle"));
        auto *hint = box->findChild<QLabel *>(QStringLiteral("placeholderHint"));
        ASSERT_TRUE(title && hint);
        EXPECT_EQ(title->text(), QStringLiteral("选择一篇笔记"));
        EXPECT_EQ(hint->text(), QStringLiteral("从左侧列表打开笔记后会在这里编辑"));
        const auto check = [&](bool shownDark) {
            settle();
            const QImage shot = page()->grab().toImage();
            const QColor stage = shot.pixelColor(box->mapTo(page(), QPoint(4, 4)));
            EXPECT_EQ(stage.lightness() < 128, shownDark);
            for (QLabel *line : {title, hint})
                EXPECT_GE(contrast(line->palette().color(QPalette::WindowText), stage), 4.5)
                    << line->text().toStdString() << " on " << stage.name().toStdString();
        };
        check(dark);
        savePicture(*page(), dark ? QStringLiteral("note-empty-page-dark") : QStringLiteral("note-empty-page-light"));
        useTheme(!dark);
        check(!dark);
    }
}

} // namespace
} // namespace tavrio::test
