#include "app/tests/widgets/desk/desk_theme.h"
#include "app/view/mobile/note/detail/mobile_note_detail_dialogs.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "app/widgets/dialog/mobile_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

MobileAlertDialog *panelOf(DesktopDialogHost *host)
{
    return static_cast<MobileAlertDialog *>(host->dialog());
}

QStringList actionTexts(DesktopDialogHost *host)
{
    QStringList out;
    for (QPushButton *b : panelOf(host)->actions())
        out << b->text();
    return out;
}

// Runs `act` once the host is open and returns what it closed with.
std::optional<QVariant> run(DesktopDialogHost *host, std::function<void(DesktopDialogHost *)> act)
{
    QPointer<DesktopDialogHost> guard(host);
    QTimer::singleShot(0, host, [guard, act] {
        if (guard)
            act(guard);
    });
    return base::test::wait(showDesktopDialog(guard));
}

QLineEdit *fieldOf(DesktopDialogHost *host)
{
    return panelOf(host)->findChild<QLineEdit *>();
}

QLabel *errorOf(DesktopDialogHost *host)
{
    return panelOf(host)->findChild<QLabel *>(QStringLiteral("fieldError"));
}

} // namespace

// A host whose dialog names nothing reads as the title shown on it, whatever its kind.
TEST(MobileDialogTest, AHostReadsAsItsShownTitle)
{
    test::ScopedBrightness light(false);
    QWidget window;
    window.resize(400, 760);
    window.show();
    // A sheet of the plain kind: a label on top, a field under it, neither naming the sheet.
    const auto plainSheet = [](QWidget *context) -> DesktopDialogHost * {
        auto *sheet = new QWidget;
        auto *column = new QVBoxLayout(sheet);
        auto *field = new QLineEdit(sheet);
        field->setAccessibleName(QStringLiteral("时长"));
        column->addWidget(new QLabel(QStringLiteral("记录时间"), sheet));
        column->addWidget(field);
        column->addWidget(new QLabel(QStringLiteral("分钟"), sheet));
        return BottomSheetHost::fitting(context, sheet, 0.6);
    };
    const auto details = [](QWidget *context) {
        return MobileNoteDetailDialogs::createDetailsHost(
            context, {.title = QStringLiteral("周会"), .uuid = QStringLiteral("n1")});
    };
    const auto deleteConfirm = [](QWidget *context) {
        return MobileDialog::createDeleteConfirmHost(context, QStringLiteral("删除？"));
    };
    const std::pair<QString, std::function<DesktopDialogHost *(QWidget *)>> cases[] = {
        {QStringLiteral("笔记详情"), details},
        {QStringLiteral("确认删除"), deleteConfirm},
        {QStringLiteral("记录时间"), plainSheet},
    };
    for (const auto &[title, open] : cases) {
        QPointer<DesktopDialogHost> host = open(&window);
        QString read;
        run(host, [&read](DesktopDialogHost *h) {
            read = QAccessible::queryAccessibleInterface(h)->text(QAccessible::Name);
            h->dismiss();
        });
        EXPECT_EQ(read, title);
    }
}

TEST(MobileDialogTest, DeleteConfirmAnswersTrueFalseOrNothing)
{
    test::ScopedBrightness light(false);
    QWidget window;
    window.resize(400, 760);
    window.show();
    enum class Act { remove, cancel, barrier, escape };
    struct Case
    {
        Act act;
        std::optional<bool> want;
    };
    const Case cases[] = {
        {Act::remove, true}, {Act::cancel, false}, {Act::barrier, std::nullopt}, {Act::escape, std::nullopt}};
    for (const Case &c : cases) {
        DesktopDialogHost *host = MobileDialog::createDeleteConfirmHost(&window,
                                                                        QStringLiteral("确定删除这条笔记吗？"));
        EXPECT_EQ(panelOf(host)->titleLabel()->text(), "确认删除");
        EXPECT_EQ(actionTexts(host), (QStringList{"取消", "删除"}));
        const auto result = run(host, [c](DesktopDialogHost *h) {
            switch (c.act) {
            case Act::remove: panelOf(h)->actions()[1]->click(); break;
            case Act::cancel: panelOf(h)->actions()[0]->click(); break;
            case Act::barrier: QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(2, 2)); break;
            case Act::escape: QTest::keyClick(h, Qt::Key_Escape); break;
            }
        });
        const std::optional<bool> got = result ? std::optional<bool>(result->toBool()) : std::nullopt;
        EXPECT_EQ(got, c.want) << int(c.act);
    }
}

TEST(MobileDialogTest, TextInputTrimsValidatesAndCancels)
{
    test::ScopedBrightness light(false);
    QWidget window;
    window.resize(400, 760);
    window.show();
    const MobileDialog::Validator notEmpty = [](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("名称不能为空");
        return std::nullopt;
    };
    const MobileDialog::Validator anything = [](const QString &) -> std::optional<QString> { return std::nullopt; };
    enum class Act { ok, enter, cancel, barrier };
    struct Case
    {
        std::optional<QString> initial;
        QString typed; // appended to the initial text
        MobileDialog::Validator validator;
        Act act;
        std::optional<QString> want;
    };
    const Case cases[] = {
        {QStringLiteral("  周报  "), {}, notEmpty, Act::ok, QStringLiteral("周报")},
        {std::nullopt, QStringLiteral(" 项目 A "), notEmpty, Act::enter, QStringLiteral("项目 A")},
        {std::nullopt, {}, anything, Act::ok, QString()}, // an empty text the caller lets pass
        {QStringLiteral("草稿"), {}, notEmpty, Act::cancel, std::nullopt},
        {QStringLiteral("草稿"), {}, notEmpty, Act::barrier, std::nullopt},
    };
    for (const Case &c : cases) {
        DesktopDialogHost *host = MobileDialog::createTextInputHost(&window, QStringLiteral("请输入名称"),
                                                                    QStringLiteral("重命名"), c.validator, c.initial);
        EXPECT_EQ(actionTexts(host), (QStringList{"取消", "确定"}));
        EXPECT_EQ(fieldOf(host)->placeholderText(), "请输入名称");
        EXPECT_EQ(fieldOf(host)->text(), c.initial.value_or(QString()));
        const auto result = run(host, [c](DesktopDialogHost *h) {
            QLineEdit *field = fieldOf(h);
            field->setText(field->text() + c.typed);
            switch (c.act) {
            case Act::ok: panelOf(h)->actions()[1]->click(); break;
            case Act::enter: QTest::keyClick(field, Qt::Key_Return); break;
            case Act::cancel: panelOf(h)->actions()[0]->click(); break;
            case Act::barrier: QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(2, 2)); break;
            }
        });
        const std::optional<QString> got = result ? std::optional<QString>(result->toString()) : std::nullopt;
        EXPECT_EQ(got, c.want) << c.typed.toStdString();
    }
}

TEST(MobileDialogTest, AFailingValidatorKeepsTheDialogOpenWithItsMessage)
{
    test::ScopedBrightness light(false);
    QWidget window;
    window.resize(400, 760);
    window.show();
    DesktopDialogHost *host = MobileDialog::createTextInputHost(&window, QStringLiteral("请输入名称"),
                                                                QStringLiteral("新建分组"),
                                                                [](const QString &text) -> std::optional<QString> {
                                                                    if (text.trimmed().isEmpty())
                                                                        return QStringLiteral("名称不能为空");
                                                                    return std::nullopt;
                                                                });
    const auto result = run(host, [](DesktopDialogHost *h) {
        panelOf(h)->actions()[1]->click(); // empty: refused
        EXPECT_TRUE(h->isVisible());
        EXPECT_FALSE(h->result().has_value());
        EXPECT_EQ(errorOf(h)->text(), "名称不能为空");
        EXPECT_FALSE(errorOf(h)->isHidden());
        QTest::keyClick(fieldOf(h), Qt::Key_Return); // Enter is refused the same way
        EXPECT_TRUE(h->isVisible());
        fieldOf(h)->setText(QStringLiteral(" 设计 "));
        QTest::keyClick(fieldOf(h), Qt::Key_Return);
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toString(), "设计");
}

TEST(MobileDialogTest, StylesAndGallery)
{
    EXPECT_EQ(DialogStyles::dialogRadius, 8);
    const InputDecoration d = DialogStyles::inputDecoration(QStringLiteral("提示"));
    EXPECT_EQ(d.contentPadding, QMargins(16, 12, 16, 12));
    EXPECT_EQ(d.radius, 8);
    EXPECT_FALSE(d.dense);
    EXPECT_FALSE(d.filled);
    EXPECT_FALSE(d.labelText);
    for (bool dark : {false, true}) {
        test::ScopedBrightness theme(dark);
        const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
        EXPECT_EQ(DialogStyles::primaryButtonStyle().padding, QMargins(16, 8, 16, 8));
        EXPECT_EQ(DialogStyles::primaryButtonStyle().radius, 8);
        EXPECT_EQ(DialogStyles::secondaryButtonStyle().padding, QMargins(16, 8, 16, 8));
        EXPECT_EQ(DialogStyles::dangerButtonStyle().foreground(ControlState{}), tokens.errorColor());

        QWidget window;
        window.resize(400, 300);
        window.show();
        DesktopDialogHost *remove = MobileDialog::createDeleteConfirmHost(
            &window, QStringLiteral("删除后将无法恢复，确定删除“周报”吗？"));
        auto *panel = panelOf(remove);
        panel->setFixedWidth(320);
        panel->adjustSize();
        EXPECT_TRUE(
            test::savePng(*panel, QStringLiteral("mobile_delete_confirm") + test::ScopedBrightness::suffix(dark)));
        delete remove;

        DesktopDialogHost *input = MobileDialog::createTextInputHost(
            &window, QStringLiteral("请输入分组名称"), QStringLiteral("新建分组"),
            [](const QString &) -> std::optional<QString> { return QStringLiteral("名称不能为空"); });
        auto *inputPanel = panelOf(input);
        inputPanel->actions()[1]->click(); // shows the message under the field
        inputPanel->setFixedWidth(320);
        inputPanel->adjustSize();
        EXPECT_TRUE(
            test::savePng(*inputPanel, QStringLiteral("mobile_text_input") + test::ScopedBrightness::suffix(dark)));
        delete input;
    }
}
