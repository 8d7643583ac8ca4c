/*
 * Shows the editor's link, formula and table dialogs in the app's themes and compares them with
 * the layout tokens. Each case has a builder that makes one dialog and hands out its confirm
 * button, cancel button and input fields, so a single test body serves all three kinds. Button
 * colours are read from a rendered picture of the dialog rather than from its palette or style
 * sheet. The theme is shared by the process, so it is set before the builder runs and put back to
 * light at the end.
 */
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "editor/utils/table_utils.h"
#include "editor/widget/formula_dialog.h"
#include "editor/widget/link_dialog.h"
#include "ui_kit/popup/custom_alert_dialog.h"
#include "ui_kit/tests/gallery.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tavrio;

namespace {

// The colour at the button's left inner edge, clear of its label.
QColor buttonFill(QWidget *root, QPushButton *button)
{
    // The whole dialog is rendered, not just the button, so a see-through button shows the surface
    // behind it; mapTo turns the button's own point into the dialog's coordinates.
    const QImage shot = root->grab().toImage();
    const QPoint at = button->mapTo(root, QPoint(6, button->height() / 2));
    return shot.pixelColor(at);
}

bool near(const QColor &a, const QColor &b)
{
    // The three channel differences are added up: a colour off by 10, 10 and 3 gives 23 and
    // passes, one off by 8, 8 and 8 gives 24 and fails.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
}

// The name also becomes part of the test's name and of the picture's file name, so it must be
// unique and hold only letters, digits and underscores.
struct DialogCase
{
    const char *name;
    bool dark;
    // Builds the dialog; gives its confirm and cancel buttons and its fields.
    std::function<QWidget *(QPushButton *&ok, QPushButton *&cancel, QList<QWidget *> &fields)> build;
};

class EditorDialogsTakeTheAppLook : public ::testing::TestWithParam<DialogCase>
{
};

TEST_P(EditorDialogsTakeTheAppLook, TokenButtonsAndFields)
{
    const DialogCase c = GetParam();
    test::useTheme(c.dark);
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QList<QWidget *> fields;
    // The test owns the dialog; the buttons and fields are borrowed from it and must not be used
    // once it is gone.
    std::unique_ptr<QWidget> dialog(c.build(ok, cancel, fields));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), 5000));
    QCoreApplication::processEvents();
    const auto &tokens = DesktopLayoutTokens::current();
    // The confirm button is the accent button of the app's dialogs, the other one outlined.
    EXPECT_TRUE(near(buttonFill(dialog.get(), ok), tokens.primaryColor()))
        << qPrintable(buttonFill(dialog.get(), ok).name());
    // An outlined button lets the surface show at the sampled point, so its colour must differ
    // from the accent.
    EXPECT_FALSE(near(buttonFill(dialog.get(), cancel), tokens.primaryColor()));
    EXPECT_EQ(ok->accessibleName(), ok->text());
    for (QWidget *field : fields) {
        EXPECT_EQ(field->property("tavrioVariant").toString(), QStringLiteral("field"));
        EXPECT_FALSE(field->accessibleName().isEmpty());
    }
    ui_kit::test::saveGallery(dialog.get(), QStringLiteral("editor_dialog_") + QString::fromUtf8(c.name));
    test::useTheme(false);
}

QWidget *linkDialog(QPushButton *&ok, QPushButton *&cancel, QList<QWidget *> &fields)
{
    editor::LinkDialogOptions options;
    options.url = QStringLiteral("https://example.org");
    auto *d = new editor::LinkDialog(options);
    ok = d->okButton();
    cancel = d->cancelButton();
    for (QLineEdit *field : d->findChildren<QLineEdit *>())
        fields << field;
    return d;
}

QWidget *formulaDialog(const QString &text, QPushButton *&ok, QPushButton *&cancel, QList<QWidget *> &fields)
{
    // The text colour is read from the current tokens at construction, so the theme has to be
    // chosen before this call.
    auto *d = new editor::FormulaWidget(std::nullopt, text, DesktopLayoutTokens::current().textColor());
    ok = d->okButton();
    cancel = d->cancelButton();
    fields = {d->field()};
    return d;
}

QWidget *tableDialog(QPushButton *&ok, QPushButton *&cancel, QList<QWidget *> &fields)
{
    const editor::AddTableDialog t = editor::TableUtils::buildAddTableDialog([] {});
    ok = t.confirm;
    cancel = t.cancel;
    fields = {t.columns, t.rows};
    t.dialog->resize(420, 220);
    return t.dialog;
}

INSTANTIATE_TEST_SUITE_P(
    Editor, EditorDialogsTakeTheAppLook,
    ::testing::Values(DialogCase{"link_light", false, linkDialog}, DialogCase{"link_dark", true, linkDialog},
                      DialogCase{"formula_dark", true,
                                 [](auto &ok, auto &cancel, auto &fields) {
                                     return formulaDialog(QStringLiteral("\\frac{a}{b}"), ok, cancel, fields);
                                 }},
                      DialogCase{"formula_error_light", false,
                                 [](auto &ok, auto &cancel, auto &fields) {
                                     // The fraction has one argument where \frac takes two, so
                                     // this case shows the dialog with a formula that is not
                                     // valid.
                                     return formulaDialog(QStringLiteral("\\frac{a}"), ok, cancel, fields);
                                 }},
                      DialogCase{"table_light", false, tableDialog}, DialogCase{"table_dark", true, tableDialog}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
