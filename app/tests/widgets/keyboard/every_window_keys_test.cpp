/*
 * Opens each listed kind of window over a text field and checks what becomes of the keyboard. One
 * table says how to open each class and the ways to close it, and three parameterised suites run
 * over it: one types after each close and looks for the letter at the field's old caret, one looks
 * for controls without a name, one checks the first focus and the Tab order. They share a fixture
 * whose window is made active in set-up, and the field has to be given the keyboard before a
 * window opens. A last test compares the table with the classes a scan finds in the sources.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/version/app_version.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/keyboard/door_steps.h"
#include "app/tests/widgets/keyboard/source_scan.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/chat/chat_session_menu.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_controller.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/pending_files_popup.h"
#include "app/view/desktop/note/image_select_dialog.h"
#include "app/view/desktop/note/image_viewer.h"
#include "app/view/desktop/search/search_dialog_host.h"
#include "app/view/desktop/settings/settings_dialog.h"
#include "app/view/desktop/settings/settings_dialog_host.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/view/mobile/search/mobile_right_drawer.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/widgets/mobile_edge_drawer.h"
#include "app/widgets/ai/file_message/fullscreen_video_dialog.h"
#include "app/widgets/ai/file_message/image_preview_dialog.h"
#include "app/widgets/ai/selectors/work_path_dialog.h"
#include "app/widgets/debug/screenshot/screenshot_dialog.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/mobile_dimmed_sheet_host.h"
#include "app/widgets/dialog/update_dialog.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/file_picker/file_picker_dialog.h"
#include "app/widgets/pinned_view/pinned_view.h"
#include "app/widgets/pinned_view/pinned_view_controller.h"
#include "base/reset_registry.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "editor/commons/util/image_size_dialog.h"
#include "editor/widget/formula_dialog.h"
#include "editor/widget/link_dialog.h"
#include "ui_kit/popup/custom_menu_anchor.h"
#include "ui_kit/popup/custom_menu_controller.h"
#include "ui_kit/popup/custom_menu_layer.h"
#include "ui_kit/popup/drop_menu.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/tests/gallery.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>
#include <QVideoSink>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace tavrio::test {
namespace {

using doors::holds;
using doors::keyboardPlace;
using doors::press;
using doors::type;
using doors::unnamedControls;

// The result is the only sign of a timeout. Where a caller drops it, the test goes on after ms
// milliseconds and a later check has to notice; where the state is a precondition, the call stands
// inside ASSERT_TRUE.
bool waitFor(const std::function<bool()> &done, int ms = 5000)
{
    return test::waitUntil(done, ms);
}

// The visible button of `in` a person knows by `name`.
QAbstractButton *button(QWidget *in, const QString &name)
{
    // Three ways to match, since a button that shows only an icon may carry its name as its
    // accessible name or tool tip. Hidden buttons are passed over, so a caller whose window is
    // still opening has to ask again, as clickOn() does. Gives null when nothing fits, and the
    // first match when several do.
    for (QAbstractButton *b : in->findChildren<QAbstractButton *>()) {
        const QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b);
        const QString read = a ? a->text(QAccessible::Name) : b->text();
        if (b->isVisible() && (read == name || b->text() == name || b->toolTip() == name))
            return b;
    }
    return nullptr;
}

// Searches all widgets of the application, so it also finds a window whose opener's result a row
// does not use. The first visible T wins, so an earlier one has to be closed before the next is
// opened and looked for. qobject_cast needs T to carry Q_OBJECT.
template <typename T>
T *shown()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// Writes a real 320 by 200 image, so a viewer has a file it can decode. It lies in the test's
// temporary home, and a second call in the same test writes over the same path.
QString pictureFile(const base::test::TempHome &home)
{
    const QString path = home.file(QStringLiteral("picture.png"));
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    image.save(path);
    return path;
}

// A window whose field has the keyboard, its caret inside the text. The
// first field comes first in the focus chain, where the toolkit would send
// the keyboard of a widget that hides; nobody chose it.
class EveryWindowTest : public ::testing::Test
{
public:
    // The reset comes first, then the configuration loads from this test's own home, and only then
    // does a window show. The closing assertion matters because typed keys need an active window
    // to go to; if it fails, gtest skips the test's body.
    void SetUp() override
    {
        base::resetAllForTesting();
        base::test::wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
        useTheme(false);
        window.resize(1000, 700);
        auto *column = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        field = new QLineEdit(&window);
        anchor = new QPushButton(QStringLiteral("更多"), &window);
        // Tab only, so a mouse press on this button does not itself take the keyboard from the
        // field.
        anchor->setFocusPolicy(Qt::TabFocus);
        column->addWidget(first);
        column->addWidget(field);
        column->addWidget(anchor);
        // Pushes the three widgets to the top and leaves the lower part of the window empty. The
        // presses at (990, 690) in this window of 1000 by 700 count on meeting none of them.
        column->addStretch(1);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 5000));
    }
    void TearDown() override
    {
        // A failed test can leave its window open, and that window could hold the keys when the
        // next test starts. The fixture's own window is spared, since it is a member and goes with
        // the fixture.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != &window && top->isVisible())
                top->close();
        waitFor([] { return content::runningDetached() == 0; });
        // Windows with WA_DeleteOnClose are destroyed by a posted event and not within close().
        // Sending these events by hand destroys them now, before the state is reset, instead of at
        // some point in the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        base::resetAllForTesting();
    }
    // The keys go back to the field at its caret, as they would after a click on it.
    void startTyping()
    {
        field->setText(QStringLiteral("hello world"));
        // A widget given focus in an inactive window is only noted as that window's choice and
        // does not have the keyboard yet. The window therefore becomes active first.
        if (!window.isActiveWindow()) {
            window.activateWindow();
            waitFor([&] { return window.isActiveWindow(); });
        }
        // The mouse reason matters: a line edit that gets the focus by Tab selects its whole text,
        // and the next key would replace it. The caret then goes to 5, between "hello" and the
        // space, so an X typed there gives "helloX world", while one typed at the end would give
        // "hello worldX".
        field->setFocus(Qt::MouseFocusReason);
        field->setCursorPosition(5);
    }
    // A press beside a window that leaves the window behind it: the window
    // system activates the window under the pointer, as a person's click does.
    void clickBeside()
    {
        // Set once and never cleared. A dialog may take the activation back straight after the
        // press, and a look at the active window at the end would then miss that the click had
        // reached this one. The listener is connected before the press for the same reason.
        bool activated = false;
        QMetaObject::Connection seen = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &window,
                                                        [&](QWindow *now) {
            activated |= now == window.windowHandle();
        });
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(990, 690));
        window.activateWindow();
        waitFor([&] { return activated; });
        // The lambda refers to the local flag, so the connection must not outlive this call.
        QObject::disconnect(seen);
    }

    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and the window's children may show pictures from this directory until they are gone.
    base::test::TempHome home;
    QWidget window;
    QLineEdit *first = nullptr;
    QLineEdit *field = nullptr;
    QPushButton *anchor = nullptr;
};

// One way to close a window; the name appears in the trace of a failure. The function only acts,
// and the caller waits for the window to go. An ASSERT inside it leaves just the lambda, so the
// caller has to ask HasFatalFailure() before it goes on.
struct Close
{
    const char *name;
    std::function<void(EveryWindowTest &, QWidget *taker)> close;
};

Close escape()
{
    return {"Escape", [](EveryWindowTest &, QWidget *) { press(Qt::Key_Escape); }};
}

Close clickOn(const char *name)
{
    // The lambda keeps the pointer and not a copy of the text, so name has to be a literal or live
    // as long as the table. The button is polled for, because the window's content may appear
    // later than the window, and the assertion returns before a null button could be clicked.
    return {name, [name](EveryWindowTest &, QWidget *taker) {
                QAbstractButton *b = nullptr;
                ASSERT_TRUE(waitFor([&] { return (b = button(taker, QString::fromUtf8(name))) != nullptr; }))
                    << "no " << name;
                QTest::mouseClick(b, Qt::LeftButton);
            }};
}

// A press on the barrier of a window that covers the one behind.
Close barrier(QPoint at = QPoint(6, 6))
{
    // The point is in the coordinates of the taker's own native window. A child widget has no
    // window handle as a rule, so this way of closing suits only rows whose taker is a window of
    // its own; overlays inside the fixture's window use pressOutside() or a press on t.window.
    return {"a click on the barrier", [at](EveryWindowTest &, QWidget *taker) {
                QTest::mouseClick(taker->windowHandle(), Qt::LeftButton, {}, at);
            }};
}

Close clickBeside()
{
    return {"a click beside it", [](EveryWindowTest &t, QWidget *) { t.clickBeside(); }};
}

// A click beside a dialog that stays open: the keyboard stays in it, the keys
// and Escape reach it.
Close clickBesideThenEscape()
{
    // The q shows where the keys go after the click. Had they gone back to the field behind, its
    // text would become "helloq world", and the X typed after the close would give "helloqX world"
    // and fail the comparison.
    return {"a click beside it, keys, Escape", [](EveryWindowTest &t, QWidget *taker) {
                t.clickBeside();
                ASSERT_TRUE(taker->isVisible()) << "closed by the click";
                ASSERT_TRUE(taker->isActiveWindow()) << keyboardPlace();
                type(QStringLiteral("q"));
                press(Qt::Key_Escape);
            }};
}

// A press on the window's empty part, which takes no keyboard.
Close pressOutside()
{
    // Sent to the fixture's window and not to the taker's. An overlay inside that window meets the
    // press there, and when a toolkit popup is open Qt hands the press to the popup, which closes
    // because the point lies outside it.
    return {"a press outside", [](EveryWindowTest &t, QWidget *) {
                QTest::mouseClick(t.window.windowHandle(), Qt::LeftButton, {}, QPoint(990, 690));
            }};
}

// One row of the table. The name does three jobs: it is matched against the class of the opened
// widget, compared with the scan of the sources, and used as the suffix of the test's name. For
// the last one gtest wants it unique and made of letters, digits and underscores only.
struct WindowClass
{
    // The class as the source names it.
    const char *name;
    // Opens one over the field, as its door does, and gives it once it has the keyboard.
    std::function<QWidget *(EveryWindowTest &)> open;
    // Must not be empty: the suites for names and rules call closes.front() to shut the window
    // they opened. The keys suite opens a new window for each entry.
    std::vector<Close> closes;
};

// Found by gtest through argument-dependent lookup, so it has to stay in the namespace of
// WindowClass. Without it a parameter is printed as its raw bytes.
void PrintTo(const WindowClass &c, std::ostream *out)
{
    *out << c.name;
}

// A content for the kit's hosts: a field with the keyboard and a 确定.
QWidget *hostContent(QLineEdit **inside, QPushButton **ok)
{
    // Made without a parent, because it is built before the host that receives it. The button goes
    // back to the caller for the same reason: it can be wired to closeWith() only once the host
    // exists.
    auto *content = new QWidget;
    content->setFixedSize(320, 160);
    auto *column = new QVBoxLayout(content);
    *inside = new QLineEdit(content);
    (*inside)->setAccessibleName(QStringLiteral("内容"));
    *ok = new QPushButton(QStringLiteral("确定"), content);
    column->addWidget(*inside);
    column->addWidget(*ok);
    return content;
}

// Host has to be constructible from the parent window, the content and then the extra arguments in
// the order given, and to have a closeWith() that takes true. A row passes only what follows the
// content, such as 0.5 for BottomSheetHost.
template <typename Host, typename... Args>
QWidget *openHost(EveryWindowTest &t, Args &&...args)
{
    QLineEdit *inside = nullptr;
    QPushButton *ok = nullptr;
    QWidget *content = hostContent(&inside, &ok);
    auto *host = new Host(&t.window, content, std::forward<Args>(args)...);
    QObject::connect(ok, &QAbstractButton::clicked, host, [host] { host->closeWith(true); });
    // Asked for before the host shows. Qt remembers the focus widget of a window that is not
    // visible yet and gives it the keyboard when the window becomes active.
    inside->setFocus();
    showDesktopDialog(host);
    return host;
}

// Gives null when no T shows in time. The rows hand that on, and the test's ASSERT_TRUE(taker)
// reports it.
template <typename T>
QWidget *shownOne()
{
    T *found = nullptr;
    waitFor([&] { return (found = shown<T>()) != nullptr; });
    return found;
}

QWidget *drawerPanel()
{
    // Made without a parent for the host or drawer that gets it. It holds exactly one line edit,
    // which the drawer rows rely on when they look up the field by type, and that field is named
    // so that the suite for names finds no blank in it.
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    auto *edit = new QLineEdit(panel);
    edit->setAccessibleName(QStringLiteral("内容"));
    column->addWidget(edit);
    column->addStretch(1);
    return panel;
}

const std::vector<WindowClass> &windowClasses()
{
    // The rows are built when gtest registers the parameterised tests, before any test runs. They
    // therefore hold only names and functions, and a widget is made when open is called on a
    // fixture that has been set up.
    static const std::vector<WindowClass> classes{
        // The kit's dialogs and sheets: a barrier over the window.
        {"DesktopDialogHost",
         [](EveryWindowTest &t) { return openHost<DesktopDialogHost>(t, true); },
         {escape(), clickOn("确定"), barrier()}},
        {"ImageSelectHost",
         [](EveryWindowTest &t) -> QWidget * {
             auto *host = ImageSelectDialog::createHost(&t.window, *new ImageSelectController({}, &t.window));
             showDesktopDialog(host);
             return host;
         },
         {escape(), clickOn("关闭"), barrier()}},
        {"SearchDialogHost",
         [](EveryWindowTest &t) {
        return openHost<SearchDialogHost>(t, QColor(0, 0, 0, 60), QMargins(32, 24, 32, 24));
         },
         {escape(), clickOn("确定"), barrier()}},
        {"SettingsDialogHost",
         [](EveryWindowTest &t) {
        SettingsView::show(&t.window, std::nullopt);
        return shownOne<SettingsDialogHost>();
         },
         {escape(), clickOn("关闭")}},
        {"BottomSheetHost",
         [](EveryWindowTest &t) { return openHost<BottomSheetHost>(t, 0.5); },
         {escape(), clickOn("确定"), barrier()}},
        {"MobileDimmedSheetHost",
         [](EveryWindowTest &t) { return openHost<MobileDimmedSheetHost>(t, 0.5, QColor(0, 0, 0, 100)); },
         {escape(), clickOn("确定"), barrier()}},
        // Dialogs made as plain windows.
        {"FilePickerDialog",
         [](EveryWindowTest &t) {
        FilePickerService::pickDirectory(&t.window, QStringLiteral("选择目录"));
        return shownOne<FilePickerDialog>();
         },
         {escape(), clickOn("取消")}},
        {"FormulaWidget",
         [](EveryWindowTest &t) -> QWidget * {
             return editor::FormulaWidget::ask(t.field, QStringLiteral("输入公式"), std::nullopt, Qt::black, {});
         },
         {escape(), clickOn("取消"), clickBesideThenEscape()}},
        {"LinkDialog",
         [](EveryWindowTest &t) -> QWidget * { return editor::LinkDialog::ask(t.field, {}, {}); },
         {escape(), clickOn("取消"), clickBesideThenEscape()}},
        {"ImageSizeDialog",
         [](EveryWindowTest &t) -> QWidget * { return editor::ImageSizeDialog::open(t.field, 400, 300, 200, 150, {}); },
         {escape(), clickOn("取消"), clickBeside()}},
        {"FullscreenVideoDialog",
         [](EveryWindowTest &t) -> QWidget * {
             // No source is set, since the row needs the dialog and not a film. Player and sink
             // are children of the fixture's window, so closing the dialog does not leave them
             // without an owner.
             auto *player = new QMediaPlayer(&t.window);
             auto *sink = new QVideoSink(&t.window);
             return FullscreenVideoDialog::open(t.field, player, sink, 0);
         },
         {escape(), clickOn("关闭")}},
        {"ImagePreviewDialog",
         [](EveryWindowTest &t) {
        ImagePreviewDialog::show(t.field, pictureFile(t.home));
        return shownOne<ImagePreviewDialog>();
         },
         {escape(), clickOn("关闭")}},
        {"ScreenshotDialog",
         [](EveryWindowTest &t) {
        auto *view = new QLabel(QStringLiteral("截图"));
        ScreenshotDialog::showAndCapture(&t.window, view, 200, 100, 1);
        return shownOne<ScreenshotDialog>();
         },
         // It closes by itself once it has the picture.
         {{"its picture taken",
           [](EveryWindowTest &, QWidget *taker) {
        // Guarded because the dialog closes on its own schedule and may be deleted during the
        // wait; a plain pointer would then dangle in the condition. Deleted and hidden both count
        // as closed, and the limit is 10 seconds in place of the usual 5.
        QPointer<QWidget> guard(taker);
        ASSERT_TRUE(waitFor([&] { return !guard || !guard->isVisible(); }, 10000));
           }}}},
        {"UpdateDialog",
         [](EveryWindowTest &t) {
        AppVersion version;
        version.versionCode = QStringLiteral("9.9.9");
        version.title = QStringLiteral("新版本");
        UpdateDialog::show(t.field, version);
        return shownOne<UpdateDialog>();
         },
         // Escape and a click beside it leave it to its buttons.
         {clickOn("稍后提醒"),
          {"a click beside it, then 稍后提醒",
           [](EveryWindowTest &t, QWidget *taker) {
        // The dialog has to outlast the click, visible and active, before its button is pressed.
        // Without these two checks a dialog that closed on the click could pass for one closed by
        // its button.
        t.clickBeside();
        ASSERT_TRUE(taker->isVisible());
        ASSERT_TRUE(taker->isActiveWindow()) << keyboardPlace();
        QTest::mouseClick(button(taker, QStringLiteral("稍后提醒")), Qt::LeftButton);
           }}}},
        {"WorkPathDialog",
         [](EveryWindowTest &t) -> QWidget * {
             auto *dialog = new WorkPathDialog(
                 QStringLiteral("选择工作路径"), QDir::tempPath(), [](QString) -> QCoro::Task<bool> { co_return true; },
                 false, &t.window);
             // Deletion on close turns the test's QPointer null, which its waits accept as closed.
             // The dialog is shown with open() because that returns at once; exec() would run its
             // own event loop and the row could not hand the dialog over.
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
             return dialog;
         },
         {escape(), clickOn("取消")}},
        {"QDialog",
         [](EveryWindowTest &t) -> QWidget * {
             auto *dialog = new QDialog(&t.window);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             auto *column = new QVBoxLayout(dialog);
             auto *edit = new QLineEdit(dialog);
             edit->setAccessibleName(QStringLiteral("内容"));
             column->addWidget(edit);
             auto *cancel = new QPushButton(QStringLiteral("取消"), dialog);
             QObject::connect(cancel, &QAbstractButton::clicked, dialog, &QDialog::reject);
             column->addWidget(cancel);
             dialog->open();
             return dialog;
         },
         {escape(), clickOn("取消")}},
        {"QFileDialog",
         [](EveryWindowTest &t) {
        FileDialogService::openFile(&t.window, QStringLiteral("选择图片"),
                                    FileFilter{QStringLiteral("图片"), {QStringLiteral("png")}});
        return shownOne<QFileDialog>();
         },
         {escape(),
          {"its cancel button",
           [](EveryWindowTest &, QWidget *taker) {
        // Found by its standard role in the button box, because the label is the toolkit's own and
        // may change with its language.
        auto *box = taker->findChild<QDialogButtonBox *>();
        ASSERT_TRUE(box);
        QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
           }}}},
        // The toolkit's own popups.
        {"ChatSessionMenu",
         [](EveryWindowTest &t) -> QWidget * {
             auto *controller = new DesktopAIChatController(nullptr, &t.window);
             auto *menu = new ChatSessionMenu(controller, &t.window);
             menu->setAttribute(Qt::WA_DeleteOnClose);
             menu->move(t.window.mapToGlobal(QPoint(100, 100)));
             menu->show();
             return menu;
         },
         {escape(), pressOutside()}},
        {"QMenu",
         [](EveryWindowTest &t) -> QWidget * {
             auto *menu = new QMenu(&t.window);
             menu->setAttribute(Qt::WA_DeleteOnClose);
             menu->addAction(QStringLiteral("复制"));
             menu->addAction(QStringLiteral("粘贴"));
             // popup() returns with the menu open, while exec() would block until a choice was
             // made, before the test could press a key.
             menu->popup(t.window.mapToGlobal(QPoint(100, 100)));
             return menu;
         },
         {escape(),
          pressOutside(),
          {"a choice",
           [](EveryWindowTest &, QWidget *) {
        // Down makes the first entry current and Return picks it. No handler is connected to the
        // entries, so the choice does nothing but end the menu.
        press(Qt::Key_Down);
        press(Qt::Key_Return);
           }}}},
        // Overlays over the window's content.
        {"PopupWindowWidget",
         [](EveryWindowTest &t) -> QWidget * {
             ui_kit::DropMenu entry;
             entry.text = QStringLiteral("打开");
             // The entry hides the menu from its own tap, so picking it with Return ends with the
             // menu closed, which the test then waits for.
             entry.onTap = [](QWidget *context) { ui_kit::hideDropMenu(context); };
             return ui_kit::showDropMenu(t.anchor, {entry, entry}, {});
         },
         {escape(),
          pressOutside(),
          {"a choice",
           [](EveryWindowTest &, QWidget *) {
        press(Qt::Key_Down);
        press(Qt::Key_Return);
           }}}},
        {"CustomMenuLayer",
         [](EveryWindowTest &t) -> QWidget * {
             auto *controller = new ui_kit::CustomMenuController(&t.window);
             ui_kit::CustomMenuAnchor::Config config;
             config.menuItems = [] {
                 auto *item = new QPushButton(QStringLiteral("复制"));
                 item->setFocusPolicy(Qt::StrongFocus);
                 return std::vector<QWidget *>{item};
             };
             auto *anchor = new ui_kit::CustomMenuAnchor(controller, config, &t.window);
             anchor->setGeometry(300, 300, 80, 30);
             anchor->show();
             controller->open();
             ui_kit::CustomMenuLayer *layer = nullptr;
             // The layer may still be null or hidden right after open(), so both are polled for.
             // Its first item then gets the focus by hand, so that Escape is pressed with the
             // keyboard inside the menu. If no layer came, null is returned and the test reports
             // it.
             waitFor([&] { return (layer = anchor->menuLayer()) && layer->isVisible(); });
             if (layer)
                 layer->firstFocusableItem()->setFocus(Qt::OtherFocusReason);
             return layer;
         },
         {escape()}},
        {"ImageViewer",
         [](EveryWindowTest &t) -> QWidget * { return ImageViewer::show(&t.window, {pictureFile(t.home)}, 0); },
         {escape(),
          clickOn("关闭"),
          {"a click on the backdrop",
           [](EveryWindowTest &t, QWidget *) {
        QTest::mouseClick(t.window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 650));
           }}}},
        {"MobileEdgeDrawer",
         [](EveryWindowTest &t) -> QWidget * {
             auto *drawer = new MobileEdgeDrawer(&t.window, drawerPanel());
             drawer->open();
             // The drawer is fully out at a progress of 1. The field gets the focus only then, so
             // the keyboard does not move while the panel is still sliding.
             waitFor([&] { return drawer->progress() == 1; });
             drawer->panel()->findChild<QLineEdit *>()->setFocus();
             return drawer;
         },
         {escape(), pressOutside()}},
        {"MobileRightDrawer",
         [](EveryWindowTest &t) -> QWidget * {
             auto *drawer = new MobileRightDrawer(&t.window, drawerPanel());
             waitFor([&] { return drawer->isVisible(); });
             drawer->panel()->findChild<QLineEdit *>()->setFocus();
             return drawer;
         },
         {escape(),
          {"a tap on the scrim",
           [](EveryWindowTest &t, QWidget *) {
        QTest::mouseClick(t.window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 650));
           }}}},
        {"MobileFullScreenHost",
         [](EveryWindowTest &t) -> QWidget * { return MobileFullScreenHost::push(&t.window, drawerPanel()); },
         {escape()}},
        {"PendingFilesPopup",
         [](EveryWindowTest &t) -> QWidget * {
             auto *chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"));
             chat->setParent(&t.window);
             return PendingFilesPopup::show(t.anchor, chat,
                                            [](QWidget *) -> QCoro::Task<QStringList> { co_return {}; });
         },
         {escape(), pressOutside()}},
        {"PinnedView",
         [](EveryWindowTest &t) -> QWidget * {
             auto *controller = new PinnedViewController(&t.window);
             auto *view = new PinnedView(controller, &t.window);
             view->move(0, 0);
             // The panel is built inside the callback because its parent is known only there. It
             // gets an accessible name as well as its field, since the suite for names reads this
             // row too.
             controller->show([](QWidget *parent) -> QWidget * {
                 QWidget *panel = drawerPanel();
                 panel->setParent(parent);
                 panel->setAccessibleName(QStringLiteral("终端列表"));
                 panel->setFixedSize(300, 200);
                 return panel;
             });
             // The row raises the request itself, because the test needs the keyboard in the view
             // before it closes it.
             Q_EMIT controller->focusRequested();
             return view;
         },
         // A press beside the panel that meets no button closes it.
         {escape(), clickOn("关闭"), pressOutside()}},
        };
    return classes;
}

class KeysAfterEveryWindow : public EveryWindowTest, public ::testing::WithParamInterface<WindowClass>
{
};

// However a window, dialog, popup, sheet or panel of this class closes, the
// key typed straight after lands in the field that had the keyboard, at its caret.
TEST_P(KeysAfterEveryWindow, LandWhereTheyWereGoing)
{
    const WindowClass &windowClass = GetParam();
    bool pictured = false;
    for (const Close &close : windowClass.closes) {
        SCOPED_TRACE(close.name);
        // Runs again for each way of closing: the text goes back to "hello world", so the X of the
        // round before is gone, and the caret is at 5 once more.
        startTyping();
        ASSERT_TRUE(field->hasFocus());
        // Many of the windows are deleted as they close, and the pointer then turns null by
        // itself. This is why the conditions below test taker before they use it.
        QPointer<QWidget> taker = windowClass.open(*this);
        ASSERT_TRUE(taker);
        // By the meta-object, or by the type for a class without one.
        const QString made = QString::fromLatin1(taker->metaObject()->className());
        // The end of the name is compared, so a row can leave out the namespace:
        // editor::LinkDialog is listed as LinkDialog. The type's name is mangled by some
        // compilers, with more characters after the class, hence contains() there.
        EXPECT_TRUE(made.endsWith(QString::fromLatin1(windowClass.name))
                    || QString::fromLatin1(typeid(*taker).name()).contains(QString::fromLatin1(windowClass.name)))
            << made.toStdString();
        // Two ways to have the keyboard. An overlay lies in the fixture's window and can only hold
        // the focus widget, while a window of its own may be active with no child in focus.
        ASSERT_TRUE(waitFor([&] {
            return taker && taker->isVisible()
                   && (holds(taker, QApplication::focusWidget()) || taker->isActiveWindow());
        })) << keyboardPlace();
        // A person acts once the window system has answered the window's show.
        if (taker->isWindow())
            ASSERT_TRUE(waitFor([&] { return taker && QGuiApplication::focusWindow() == taker->windowHandle(); }));
        // One picture for each class, taken in the first round once the window is whole. A window
        // of its own is grabbed by itself; an overlay is grabbed together with the window it lies
        // over.
        if (!pictured) {
            doors::waitWhole(taker);
            QWidget *picture = taker->isWindow() ? taker.data() : &window;
            EXPECT_TRUE(picture->grab().save(
                ui_kit::test::galleryPath(QStringLiteral("keys_after_") + QString::fromLatin1(windowClass.name))));
            pictured = true;
        }
        close.close(*this, taker);
        // A failed ASSERT in the closing function returned only from that function. Without this
        // check the test would go on to wait for a window that was not closed.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(waitFor([&] { return !taker || !taker->isVisible(); })) << "still open";
        // Typed as soon as the window is gone, with no wait for the field to get its focus back. A
        // keyboard that returned late would miss the X, and the text would still read "hello
        // world".
        type(QStringLiteral("X"));
        EXPECT_EQ(field->text(), QStringLiteral("helloX world")) << keyboardPlace();
        // An X here would mean that the keyboard fell to the start of the focus chain and not back
        // to the field it came from.
        EXPECT_EQ(first->text(), QString());
        if (taker && taker->isWindow())
            EXPECT_TRUE(waitFor([&] { return !taker || !taker->isVisible(); }));
    }
}

// The class name becomes the suffix of the test's name, as in
// Classes/KeysAfterEveryWindow.LandWhereTheyWereGoing/QMenu. One class can then be run by a
// filter, and a new row does not renumber the others.
INSTANTIATE_TEST_SUITE_P(Classes, KeysAfterEveryWindow, ::testing::ValuesIn(windowClasses()),
                         [](const auto &info) { return std::string(info.param.name); });

class NamesInEveryWindow : public EveryWindowTest, public ::testing::WithParamInterface<WindowClass>
{
};

// Every control a window, dialog, popup, sheet or panel of this class shows reads as
// what it shows to assistive tools: a window cannot bring an unnamed one with it.
TEST_P(NamesInEveryWindow, ReadAsWhatTheyShow)
{
    const WindowClass &windowClass = GetParam();
    startTyping();
    QPointer<QWidget> taker = windowClass.open(*this);
    ASSERT_TRUE(taker);
    // Being visible is enough here, since names are read through the accessibility interface and
    // no key is typed before the close.
    ASSERT_TRUE(waitFor([&] { return taker && taker->isVisible(); }));
    doors::waitWhole(taker);
    // The names are joined into one string, so a failed comparison with the empty string prints
    // all the unnamed controls at once.
    EXPECT_EQ(unnamedControls(QAccessible::queryAccessibleInterface(taker)).join(QStringLiteral("; ")), QString());
    // A window may have closed by itself by now, as the screenshot's does, so the row's first way
    // of closing runs only on one still open. The result of the wait is dropped, because closing
    // is the subject of the keys suite and TearDown closes what is left.
    if (taker && taker->isVisible())
        windowClass.closes.front().close(*this, taker);
    waitFor([&] { return !taker || !taker->isVisible(); });
}

INSTANTIATE_TEST_SUITE_P(Classes, NamesInEveryWindow, ::testing::ValuesIn(windowClasses()),
                         [](const auto &info) { return std::string(info.param.name); });

class RulesOfEveryWindow : public EveryWindowTest, public ::testing::WithParamInterface<WindowClass>
{
};

// A window, dialog, sheet or panel of this class opens with the caret in its
// first text field, never with the keys on a button that closes it, and Tab
// goes round it in reading order and Shift+Tab back. Menus go by arrows.
TEST_P(RulesOfEveryWindow, OpenWithTheKeysInPlaceAndTabAsRead)
{
    const WindowClass &windowClass = GetParam();
    // The field behind holds the keyboard first, so the window has something to take it from, as
    // when a person opens it while typing.
    startTyping();
    QPointer<QWidget> taker = windowClass.open(*this);
    ASSERT_TRUE(taker);
    ASSERT_TRUE(waitFor([&] {
        return taker && taker->isVisible() && (holds(taker, QApplication::focusWidget()) || taker->isActiveWindow());
    })) << keyboardPlace();
    // Only a window of its own has a handle to compare. The focus is judged after the window
    // system has activated it, since before that the first field may not hold the keys yet.
    if (taker->isWindow())
        ASSERT_TRUE(waitFor([&] { return taker && QGuiApplication::focusWindow() == taker->windowHandle(); }));
    doors::waitWhole(taker);
    // Asked of the widget and not of the row, so a new menu needs no mark in the table. A menu is
    // still opened and closed here, but neither its first focus nor its Tab order is judged.
    if (!doors::isMenu(taker)) {
        // Both calls describe a fault in words and give an empty string when there is none, so the
        // comparison prints the reason when it fails.
        EXPECT_EQ(doors::firstFocusFault(taker), QString());
        EXPECT_EQ(doors::tabOrderFault(taker), QString());
    }
    if (taker && taker->isVisible())
        windowClass.closes.front().close(*this, taker);
    waitFor([&] { return !taker || !taker->isVisible(); });
}

INSTANTIATE_TEST_SUITE_P(Classes, RulesOfEveryWindow, ::testing::ValuesIn(windowClasses()),
                         [](const auto &info) { return std::string(info.param.name); });

// Classes the sources show that never take the keyboard, so nothing comes back from them.
const std::map<QString, QString> &exemptions()
{
    // Empty, so for now a class the scan finds needs a row in windowClasses(). An entry maps a
    // class name to its reason, and the test below then counts the class as covered.
    static const std::map<QString, QString> exempt{};
    return exempt;
}

// A window class added to the sources and not covered above fails here: the
// table must open and close it, or say why it takes no keyboard.
TEST(EveryWindowClass, IsCoveredByTheKeysTable)
{
    const auto found = windowClassesInTheSources();
    // Stops before the comparisons when the scan came back nearly empty. Otherwise the first loop
    // would have little to check and the second would call most rows stale, which hides the real
    // cause.
    ASSERT_GE(found.size(), 20u) << "the sources were not read from TAVRIO_SOURCE_DIR="
                                 << qEnvironmentVariable("TAVRIO_SOURCE_DIR").toStdString();
    std::set<QString> covered;
    for (const WindowClass &c : windowClasses())
        covered.insert(QString::fromLatin1(c.name));
    for (const auto &[name, why] : exemptions())
        covered.insert(name);
    // Names are compared whole here, unlike in the keys suite: the table has to write
    // FormulaWidget exactly as the scan reports it.
    for (const auto &[name, path] : found)
        EXPECT_TRUE(covered.count(name)) << name.toStdString() << " (" << path.toStdString()
                                         << ") takes the keyboard and is in no case of the keys table";
    // Rows and exemptions are both in covered by now, so an exemption whose class is gone from the
    // sources fails here just as a row does.
    for (const QString &name : covered)
        EXPECT_TRUE(found.count(name)) << name.toStdString() << " is in the table but no longer in the sources";
}

} // namespace
} // namespace tavrio::test
