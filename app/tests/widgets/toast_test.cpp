#include "app/widgets/app/toast.h"

#include "app/tests/support/logged_lines.h"

#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextLayout>

#include <cmath>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// The text laid out as the label paints it, in its font on its device: every line within
// the label's contents, and all of them within its height.
bool holdsItsText(const QLabel &label)
{
    const QRect inside = label.contentsRect();
    QTextLayout layout(label.text(), label.font(), &label);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(inside.width());
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return widest <= inside.width() && std::ceil(height) <= inside.height();
}

struct ToastCase
{
    const char *name;
    QSize window;
    QString message;
    bool oneLine;
};

class ToastTest : public ::testing::TestWithParam<ToastCase>
{
};

// The toast stays inside the window and shows its whole text: on a phone a
// long message wraps, on the desktop and for a short one it keeps one line.
TEST_P(ToastTest, FitsTheWindowAndShowsTheWholeMessage)
{
    const ToastCase &c = GetParam();
    QWidget window;
    window.resize(c.window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    Toast::show(&window, c.message);
    auto *toast = window.findChild<QLabel *>(QStringLiteral("toast"));
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->text(), c.message);
    EXPECT_TRUE(window.rect().contains(toast->geometry())) << c.name;
    EXPECT_GE(toast->height(), toast->heightForWidth(toast->width())) << c.name;
    EXPECT_TRUE(holdsItsText(*toast)) << c.name;
    const int line = toast->fontMetrics().height();
    const QMargins m = toast->contentsMargins();
    const int lines = (toast->height() - m.top() - m.bottom() + line / 2) / line;
    if (c.oneLine)
        EXPECT_EQ(lines, 1) << c.name;
    else
        EXPECT_GT(lines, 1) << c.name;
    EXPECT_TRUE(ui_kit::test::saveGallery(&window, QStringLiteral("toast_%1").arg(QLatin1String(c.name))));
}

// Toasts shown at once, as a save and its follow-up tell two things, stand
// one over another inside the window, the newest lowest: none hides another.
TEST(ToastStackTest, ToastsShownAtOnceStandOneOverAnother)
{
    for (const QSize size : {QSize(390, 844), QSize(1200, 800)}) {
        SCOPED_TRACE(size.width());
        QWidget window;
        window.resize(size);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        const QStringList messages{QStringLiteral("文档已恢复"), QStringLiteral("已保存"),
                                   QStringLiteral("MCP服务未能启动: 无法监听 localhost:9898: 端口已被占用")};
        for (const QString &message : messages)
            Toast::show(&window, message);
        QList<QLabel *> toasts;
        for (const QString &message : messages)
            for (auto *toast : window.findChildren<QLabel *>(QStringLiteral("toast")))
                if (toast->text() == message)
                    toasts << toast;
        ASSERT_EQ(toasts.size(), messages.size());
        for (int i = 0; i < toasts.size(); ++i) {
            EXPECT_TRUE(window.rect().contains(toasts[i]->geometry())) << i;
            for (int j = i + 1; j < toasts.size(); ++j) {
                EXPECT_FALSE(toasts[i]->geometry().intersects(toasts[j]->geometry())) << i << " " << j;
                EXPECT_LT(toasts[i]->geometry().bottom(), toasts[j]->geometry().top()) << i << " " << j;
            }
        }
        EXPECT_TRUE(ui_kit::test::saveGallery(&window, QStringLiteral("toast_stack_%1").arg(size.width())));
    }
}

const QString kPortTaken = QStringLiteral(
    "MCP服务未能启动: 无法监听 localhost:9898: 端口已被占用（要启用的地址已经被使用）");

INSTANTIATE_TEST_SUITE_P(Windows, ToastTest,
                         ::testing::Values(ToastCase{"phone_port_taken", {390, 844}, kPortTaken, false},
                                           ToastCase{"desktop_port_taken", {1200, 800}, kPortTaken, true},
                                           ToastCase{"phone_short", {390, 844}, QStringLiteral("已复制"), true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A font that changes while the toast shows (a larger text size chosen in the settings,
// the window moved to a screen of another resolution) leaves no character of the
// message outside it: the toast is sized again for the font it paints with.
TEST(ToastFontTest, ANewFontWhileItShowsKeepsTheWholeMessage)
{
    const QFont before = QApplication::font();
    QWidget window;
    window.resize(1200, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    const QString message = QStringLiteral("笔记「周会」已被删除，保存时已将它恢复");
    Toast::show(&window, message);
    auto *toast = window.findChild<QLabel *>(QStringLiteral("toast"));
    ASSERT_TRUE(toast);
    EXPECT_TRUE(holdsItsText(*toast));
    for (const double factor : {1.5, 0.8, 1.27}) {
        QFont font = before;
        font.setPointSizeF(before.pointSizeF() * factor);
        QApplication::setFont(font);
        QCoreApplication::processEvents();
        EXPECT_TRUE(holdsItsText(*toast)) << factor;
        EXPECT_TRUE(window.rect().contains(toast->geometry())) << factor;
    }
    EXPECT_TRUE(ui_kit::test::saveGallery(&window, QStringLiteral("toast_font_grown")));
    QApplication::setFont(before);
}

// A toast names a note by its title, a person's words: the log tells only that
// one showed, while the pages' followers still get the whole text.
TEST(ToastLogTest, TheLogCarriesNoneOfTheToastsWords)
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    QStringList heard;
    QObject::connect(&ToastEvents::instance(), &ToastEvents::shown, &window,
                     [&heard](const QString &message) { heard << message; });
    const QString message = QStringLiteral("笔记「年终述职草稿」已被删除，保存时已将它恢复");
    test::LoggedLines logged;
    Toast::show(&window, message);
    EXPECT_EQ(heard, QStringList{message});
    ASSERT_FALSE(logged.lines.isEmpty());
    for (const QString &line : logged.lines) {
        EXPECT_FALSE(line.contains(QStringLiteral("年终述职"))) << line.toStdString();
        EXPECT_FALSE(line.contains(message)) << line.toStdString();
    }
    EXPECT_TRUE(logged.lines.first().startsWith(QStringLiteral("[Toast]")));
}

} // namespace
