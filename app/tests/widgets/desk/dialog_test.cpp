#include "app/tests/support/timed_wait.h"
#include "app/theme/tavrio_proxy_style.h"
#include "app/view/desktop/search/search_dialog_host.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tavrio;

namespace {

void useAppStyle()
{
    static bool styled = false;
    if (!styled) {
        QApplication::setStyle(new TavrioProxyStyle);
        styled = true;
    }
}

void savePng(QWidget &widget, const QString &name)
{
    widget.show();
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    widget.resize(widget.sizeHint());
    EXPECT_TRUE(widget.grab().save(ui_kit::test::galleryPath(name)));
}

// A patch of one colour that counts how often it was painted.
class Patch final : public QWidget
{
public:
    using QWidget::QWidget;
    QColor colour = Qt::white;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), colour);
    }
};

enum class Answer { confirm, cancel, close, escape, barrier };

std::optional<bool> answerWith(QWidget &window, Answer answer)
{
    DesktopConfirmDialog::Options options{"删除笔记", "删除后无法恢复，确定删除吗？", "删除", "取消", true, "delete"};
    QPointer<DesktopDialogHost> host = DesktopConfirmDialog::createHost(&window, options);
    auto *dialog = static_cast<DesktopConfirmDialog *>(host->dialog());
    QTimer::singleShot(0, host, [&, host, dialog] {
        switch (answer) {
        case Answer::confirm: dialog->confirmButton()->click(); break;
        case Answer::cancel: dialog->cancelButton()->click(); break;
        case Answer::close: dialog->closeButton()->click(); break;
        case Answer::escape: QTest::keyClick(host, Qt::Key_Escape); break;
        case Answer::barrier: QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(2, 2)); break;
        }
    });
    const auto result = base::test::wait(showDesktopDialog(host));
    if (!result)
        return std::nullopt;
    return result->toBool();
}

} // namespace

TEST(DesktopConfirmDialogTest, ThreeAnswers)
{
    useAppStyle();
    QWidget window;
    window.resize(800, 600);
    window.show();
    EXPECT_EQ(answerWith(window, Answer::confirm), true);
    EXPECT_EQ(answerWith(window, Answer::cancel), false);
    EXPECT_EQ(answerWith(window, Answer::close), std::nullopt);
    EXPECT_EQ(answerWith(window, Answer::escape), std::nullopt);
    EXPECT_EQ(answerWith(window, Answer::barrier), std::nullopt);
}

TEST(DesktopConfirmDialogTest, DefaultsAndGallery)
{
    useAppStyle();
    DesktopConfirmDialog plain({"清空回收站", "回收站中的 12 项将被永久删除。", "清空"});
    EXPECT_EQ(plain.cancelButton()->text(), "取消");
    EXPECT_EQ(plain.confirmButton()->property("tavrioVariant").toString(), "filled");
    EXPECT_EQ(plain.width(), 380);
    EXPECT_EQ(plain.dividerCount(), 2);
    DesktopConfirmDialog danger({"删除笔记", "删除后无法恢复，确定删除吗？", "删除", "取消", true, "delete"});
    EXPECT_EQ(danger.confirmButton()->property("tavrioVariant").toString(), "danger");
    savePng(danger, "desktop_confirm_dialog");
}

TEST(DesktopDialogFrameTest, NoActionsOneDividerAndAnEmptyTitleKeepsClose)
{
    useAppStyle();
    DesktopDialogFrame frame(new QLabel("内容"), {});
    EXPECT_EQ(frame.dividerCount(), 1);
    ASSERT_TRUE(frame.titleLabel());
    EXPECT_TRUE(frame.titleLabel()->text().isEmpty());
    EXPECT_TRUE(frame.closeButton());

    DesktopDialogFrameOptions sized;
    sized.height = 300;
    sized.width = 500;
    DesktopDialogFrame fixed(new QLabel("内容"), sized);
    EXPECT_EQ(fixed.sizeHint(), QSize(500, 300));

    DesktopDialogFrameOptions limited;
    limited.maxContentHeight = 80;
    auto *tall = new QLabel;
    tall->setMinimumHeight(400);
    DesktopDialogFrame cut(tall, limited);
    EXPECT_LE(cut.sizeHint().height(), 80 + 60 + 2);
}

// An Enter a field leaves unhandled presses no button (QDialog would press the
// first one, 取消); a focused button still answers Enter.
TEST(DesktopDialogHostTest, EnterInAFieldPressesNoButton)
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    auto *content = new QWidget;
    auto *field = new QLineEdit(content);
    auto *cancel = new QPushButton(QStringLiteral("取消"), content);
    auto *confirm = new QPushButton(QStringLiteral("确定"), content);
    confirm->move(0, 40);
    cancel->move(100, 40);
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(&window, content);
    QStringList pressed;
    QObject::connect(cancel, &QPushButton::clicked, [&] { pressed << "取消"; });
    QObject::connect(confirm, &QPushButton::clicked, [&] { pressed << "确定"; });
    host->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_TRUE(pressed.isEmpty());
    EXPECT_TRUE(host->isVisible());
    confirm->setFocus();
    QTest::keyClick(confirm, Qt::Key_Return);
    EXPECT_EQ(pressed, QStringList{"确定"});
    delete host;
}

// 详情 opens with the keyboard on the frame's 关闭, a tool button, which Qt
// leaves deaf to Enter: Enter there closed nothing and the keys typed next were
// lost. Assistive tools read the window by the dialog's title.
TEST(DesktopDialogHostTest, EnterOnTheFramesCloseClosesTheDialogNamedByItsTitle)
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    DesktopDialogFrameOptions options;
    options.title = QStringLiteral("详情信息");
    auto *frame = new DesktopDialogFrame(new QLabel(QStringLiteral("内容")), options);
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(&window, frame);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    host->show();
    QAccessibleInterface *told = QAccessible::queryAccessibleInterface(host);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->text(QAccessible::Name), QStringLiteral("详情信息")) << "the window is named by its title";
    QToolButton *close = frame->closeButton();
    ASSERT_TRUE(close);
    close->setFocus(Qt::TabFocusReason);
    QTest::keyClick(close, Qt::Key_Return);
    EXPECT_TRUE(tavrio::test::waitUntil([&] { return !host || !host->isVisible(); }));
    delete host;
}

// Where nothing composes (this offscreen run, an X server without a
// compositing manager) a translucent window shows black: a dialog opened from
// the task page's estimate pencil, the menu's 新建任务 or the global search hid
// the whole window. The host paints the window it stands over, and its dialog on that.
TEST(DesktopDialogHostTest, WithoutACompositorTheWindowBehindStaysInSight)
{
    const QColor green(0x33, 0x99, 0x66);
    using MakeHost = std::function<DesktopDialogHost *(QWidget *, QWidget *)>;
    const std::vector<std::pair<const char *, MakeHost>> hosts = {
        {"plain", [](QWidget *w, QWidget *c) { return new DesktopDialogHost(w, c); }},
        {"search", [](QWidget *w,
                      QWidget *c) { return new SearchDialogHost(w, c, QColor(0, 0, 0, 0), QMargins(40, 40, 40, 40)); }},
    };
    for (const auto &[name, make] : hosts) {
        SCOPED_TRACE(name);
        QWidget window;
        window.resize(600, 400);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, green);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        auto *behind = new QLabel(QStringLiteral("窗口内容"), &window);
        behind->move(20, 20);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        auto *content = new QLabel(QStringLiteral("对话框"));
        content->setFixedSize(200, 100);
        content->setAutoFillBackground(true);
        QPointer<DesktopDialogHost> host = make(&window, content);
        ASSERT_TRUE(host->paintsWindowBehind());
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.data(), 5000));
        const QImage shot = host->grab().toImage();
        const QImage under = window.grab().toImage();
        // The barrier shows the window as it lies under it, the dialog its own face.
        const QPoint corner(5, shot.height() - 5);
        const QPoint atWindow = window.mapFromGlobal(host->mapToGlobal(corner));
        ASSERT_TRUE(under.rect().contains(atWindow));
        EXPECT_EQ(shot.pixelColor(corner), under.pixelColor(atWindow));
        EXPECT_EQ(shot.pixelColor(corner), green);
        const QPoint middle = content->geometry().center();
        EXPECT_EQ(shot.pixelColor(middle), content->palette().color(QPalette::Window));
        // The window changes under the dialog: the barrier shows it changed.
        const QColor blue(0x33, 0x66, 0x99);
        palette.setColor(QPalette::Window, blue);
        window.setPalette(palette);
        EXPECT_TRUE(tavrio::test::waitUntil([&] { return host->grab().toImage().pixelColor(corner) == blue; }));
        savePng(*host, QStringLiteral("desktop_dialog_host_window_behind_%1").arg(QLatin1String(name)));
        delete host;
    }
}

// A window that repaints all the time under a dialog (a long import) pays
// little for the picture behind it: what the card hides is not drawn again
// until it comes in sight, and what shows is drawn again at most every other frame.
TEST(DesktopDialogHostTest, ThePictureBehindDrawsOnlyWhatShowsAndAtMostEveryOtherFrame)
{
    QWidget window;
    window.resize(600, 400);
    auto *outside = new Patch(&window);
    outside->setGeometry(10, 10, 60, 60);
    auto *under = new Patch(&window);
    under->setGeometry(270, 170, 60, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    DesktopDialogFrameOptions options;
    options.title = QStringLiteral("导入");
    options.width = 300;
    options.height = 200;
    auto *frame = new DesktopDialogFrame(new QLabel(QStringLiteral("内容")), options);
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(&window, frame);
    ASSERT_TRUE(host->paintsWindowBehind());
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.data(), 5000));
    const auto seen = [&](Patch *patch) {
        const QPoint at = host->mapFromGlobal(patch->mapToGlobal(patch->rect().center()));
        return host->grab().toImage().pixelColor(at).rgb();
    };
    ASSERT_TRUE(QRect(frame->mapTo(host.data(), QPoint()), frame->size())
                    .contains(host->mapFromGlobal(under->mapToGlobal(under->rect().center()))));

    // Each turn both patches paint once for the window; anything more is the picture's drawing.
    constexpr int kTurns = 60;
    const int outsideBefore = outside->paints;
    const int underBefore = under->paints;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < kTurns; ++i) {
        const QColor colour = QColor::fromHsv(i * 5, 200, 200);
        for (Patch *patch : {outside, under}) {
            patch->colour = colour;
            patch->repaint();
        }
        QCoreApplication::processEvents();
    }
    const QRgb last = outside->colour.rgb();
    EXPECT_TRUE(tavrio::test::waitUntil([&] { return seen(outside) == last; }));
    // Drawn again from what the window painted: a second paint at most every other frame.
    const int drawn = outside->paints - outsideBefore - kTurns;
    EXPECT_LE(drawn, elapsed.elapsed() / 33 + 2) << "in " << elapsed.elapsed() << " ms";
    EXPECT_EQ(under->paints - underBefore, kTurns);

    // The card goes: what changed under it shows at once.
    frame->hide();
    EXPECT_EQ(seen(under), last);
    EXPECT_TRUE(host->grab().save(ui_kit::test::galleryPath(QStringLiteral("desktop_dialog_host_behind_after_card"))));
    delete host;
}
