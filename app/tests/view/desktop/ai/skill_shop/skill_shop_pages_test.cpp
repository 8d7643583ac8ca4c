/*
 * Drives the shop's page, dialog and routed page as a user would, with mouse, keyboard and input
 * method, once in the light and once in the dark theme. Each test fills the fake shop, shows the
 * widgets in a real window and polls until the asynchronous loads and installs appear in them. On
 * the way it saves pictures of the window for a person to look at; no check compares them. The
 * last test needs no window and pins the formatting and sizing rules to fixed values.
 */
#include "app/tests/view/desktop/ai/skill_shop/skill_shop_fixture.h"

#include "app/route/page_registry.h"
#include "app/route/route_table.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/tavrio_proxy_style.h"
#include "app/view/desktop/ai/skill_shop/skill_detail_dialog.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_body.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_button.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_card.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_dialog.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_format.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_page.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "base/outside_json.h"

#include <QApplication>
#include <QHostAddress>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include <cstdio>

using namespace tavrio;
using namespace tavrio::test;
using base::test::wait;

namespace {

// The folder is made on the first call and shared by the rest of the run. It is kept when the
// program ends, which is why its path is printed.
QString pictureFolder()
{
    static const QString path = [] {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrio-skill-shop-pictures-XXXXXX"));
        dir.setAutoRemove(false);
        std::printf("[ pictures ] PNGs in %s\n", qPrintable(dir.path()));
        std::fflush(stdout);
        return dir.path();
    }();
    return path;
}

// Looks at top-level widgets alone, so a T that is a child of another window is not found. Gives
// null when none is visible, which lets callers use it as a condition to wait for.
template <typename T>
T *visible()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto *found = qobject_cast<T *>(w))
                return found;
    return nullptr;
}

// The window with the dialog host drawn over it.
void savePicture(QWidget &window, const QString &name)
{
    QPixmap shot = window.grab();
    // The dialog host is a top-level widget of its own, so grabbing the window misses it and it is
    // painted on top afterwards.
    if (auto *host = visible<DesktopDialogHost>()) {
        QPainter painter(&shot);
        painter.drawPixmap(host->mapTo(host->window(), QPoint()), host->grab());
    }
    shot.save(pictureFolder() + u'/' + name + QStringLiteral(".png"));
}

// The whole text must match, and hidden labels count as well.
bool hasLabel(QWidget *root, const QString &text)
{
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->text() == text)
            return true;
    return false;
}

// Matches the accessible name or the text, so a button that shows just an icon can be found too.
// The root itself is not searched.
template <typename T>
T *buttonNamed(QWidget *root, const QString &name)
{
    for (T *b : root->findChildren<T *>())
        if (b->accessibleName() == name || b->text() == name)
            return b;
    return nullptr;
}

// The parameter is the theme: true runs the test in the dark one.
class SkillShopPagesTest : public SkillShopFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        SkillShopFixture::SetUp();
        // The style belongs to the application, which outlives the single test, so it is installed
        // once per process.
        static bool styled = false;
        if (!styled) {
            QApplication::setStyle(new TavrioProxyStyle);
            styled = true;
        }
        // The order matters: the brightness is set first, then the cached tokens are dropped, and
        // then the palette is built from tokens worked out for this theme.
        wait(ThemeServiceImpl::instance().setBrightness(dark() ? "dark" : "light"));
        DesktopLayoutTokens::resetForTesting();
        QApplication::setPalette(TavrioProxyStyle::paletteFor(DesktopLayoutTokens::current()));
        window = std::make_unique<QWidget>();
        window->resize(1200, 820);
        window->show();
    }
    void TearDown() override
    {
        // Dialogs can lie on top of one another when a test stops halfway, so up to three are
        // dismissed before the window goes.
        for (int i = 0; i < 3; ++i)
            if (auto *host = visible<DesktopDialogHost>())
                host->dismiss();
        // Deletes the pages parented to the window too, while the singletons that their
        // controllers use still exist.
        window.reset();
        SkillShopFixture::TearDown();
    }
    bool dark() const { return GetParam(); }
    QString suffix() const { return dark() ? QStringLiteral("_dark") : QStringLiteral("_light"); }

    // Four skills that cover the range of records: a complete one, one with long texts and extra
    // fields, one with hardly any fields, and an archived one with an empty description. The fake
    // holds an archive for the first alone, so that is the one to install.
    void publishCatalogue()
    {
        publish(1, QStringLiteral("网页摘要"));
        base::Json rich = FakeSkillShop::skill(2, QStringLiteral("代码审查助手"), QStringLiteral("review.zip"),
                                               shop.fileUrl(QStringLiteral("review.zip")));
        rich["description"] = "逐个文件审查改动，指出风险、遗漏的测试和更简单的写法，并给出可以直接应用的修改建议。"
                              "适合在提交前使用。";
        rich["prompt"] = "You are a careful reviewer.\n列出问题时给出文件和行号。";
        rich["repo_url"] = "https://example.org/review";
        rich["status"] = "draft";
        rich["updated_at"] = "2025-06-01 08:00:00";
        // Joins the attachment that the record already has, which makes the two that the detail
        // dialog is expected to count. Its 1048576 bytes are shown there as 1.0 MB.
        rich["attachments"].push_back(
            {{"id", 21}, {"file_name", "guide.pdf"}, {"file_size", 1048576}, {"download_count", 12345}});
        shop.skills << rich;
        // Has no description, user or attachments, and a status without a translation; the list
        // must still show a card for it.
        base::Json bare = {{"id", 3}, {"name", "无名之技"}, {"status", "beta"}};
        shop.skills << bare;
        shop.skills << base::Json{{"id", 4},
                                  {"name", "归档技能"},
                                  {"status", "archived"},
                                  {"description", ""},
                                  {"user", {{"nickname", "小明"}}}};
    }

    std::unique_ptr<QWidget> window;
};

// Follows one skill through its whole life, and checks the button, the folder on disk and the
// library at both ends, since the three could disagree.
TEST_P(SkillShopPagesTest, AUserInstallsASkillFromThePageAndUninstallsItFromItsDetails)
{
    publishCatalogue();
    auto *page = new SkillShopPage(new SkillShopController(environment()), window.get());
    page->resize(window->size());
    page->show();
    SkillShopBody *body = page->body();
    ASSERT_TRUE(waitUntil([&] { return body->cards().size() == 4; }));
    EXPECT_EQ(body->columnCount(), 4);
    // Four skills at 20 to a page fill a single page, so neither paging button has anywhere to go.
    EXPECT_EQ(body->pageCountLabel()->text(), QStringLiteral("共 1 页"));
    EXPECT_EQ(body->pageSizeLabel()->text(), QStringLiteral("每页 20 条"));
    EXPECT_FALSE(body->previousButton()->isEnabled());
    EXPECT_FALSE(body->nextButton()->isEnabled());
    EXPECT_EQ(body->cards()[0]->actionButton()->text(), SkillShopCard::kInstall);
    // Gives the event loop time to finish layout and painting before the picture is taken.
    QTest::qWait(50);
    savePicture(*window, QStringLiteral("skill_shop_page") + suffix());

    // Press "下载安装" on the first card.
    QTest::mouseClick(body->cards()[0]->actionButton(), Qt::LeftButton);
    // The card is looked up again on each pass, as the list may rebuild its cards during the
    // install. A card without a button counts as not ready.
    ASSERT_TRUE(waitUntil([&] {
        return body->cards()[0]->actionButton()
               && body->cards()[0]->actionButton()->text() == SkillShopCard::kUninstall;
    }));
    const QString folder = QDir(skillsDir).absoluteFilePath(QStringLiteral("网页摘要"));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/SKILL.md")).isFile());
    const QList<agent::GlobalSkillEntity> stored = wait(library().getAllSkills());
    ASSERT_EQ(stored.size(), 1);
    // The record must name the very folder that was unpacked.
    EXPECT_EQ(base::fromStd(base::parseOutsideJson(*stored[0].config)["folder_path"].get<std::string>()), folder);

    // The detail dialog of the rich skill, then of the installed one.
    body->openDetail(body->controller()->skills()[1]);
    // Set inside the wait's condition, so it points at the dialog's host once the wait has
    // succeeded.
    DesktopDialogHost *host = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (host = visible<DesktopDialogHost>()) != nullptr; }));
    // Mixes section titles with values taken from the rich record: its draft status appears as 草稿,
    // and the size of guide.pdf as 1.0 MB.
    for (const QString &title :
         {SkillDetailDialog::kStatus, SkillDetailDialog::kDescription, SkillDetailDialog::kPrompt,
          SkillDetailDialog::attachmentsTitle(2), SkillDetailDialog::kInfo, SkillDetailDialog::kRepo,
          SkillDetailDialog::kUpdated, QStringLiteral("草稿"), QStringLiteral("1.0 MB"),
          QStringLiteral("2025-06-01 08:00:00"), QStringLiteral("作者: shop")})
        EXPECT_TRUE(hasLabel(host, title)) << title.toStdString();
    EXPECT_TRUE(hasLabel(host, SkillDetailDialog::kCreated));
    QTest::qWait(30);
    savePicture(*window, QStringLiteral("skill_shop_detail") + suffix());
    host->dismiss();
    // The old host has to be gone first, or the next wait would find it and take it for the new
    // dialog.
    ASSERT_TRUE(waitUntil([&] { return !visible<DesktopDialogHost>(); }));

    // A click on the installed card opens its details; "卸载" asks first.
    QTest::mouseClick(body->cards()[0], Qt::LeftButton, {}, QPoint(60, 90));
    // The click above must land on the card's own surface; on the action button, it would press
    // that instead of opening the details.
    ASSERT_TRUE(waitUntil([&] { return (host = visible<DesktopDialogHost>()) != nullptr; }));
    auto *uninstall = buttonNamed<SkillShopButton>(host, SkillShopCard::kUninstall);
    ASSERT_TRUE(uninstall);
    QTest::mouseClick(uninstall, Qt::LeftButton);
    DesktopConfirmDialog *confirm = nullptr;
    // The host is fetched afresh on each pass, because the one held from before belongs to the
    // details and need not be the one that carries the question.
    ASSERT_TRUE(waitUntil([&] {
        auto *h = visible<DesktopDialogHost>();
        return h && (confirm = h->findChild<DesktopConfirmDialog *>()) != nullptr;
    }));
    EXPECT_TRUE(hasLabel(confirm, SkillDetailDialog::uninstallMessage(QStringLiteral("网页摘要"))));
    savePicture(*window, QStringLiteral("skill_shop_uninstall") + suffix());
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    // The uninstall runs on after the click, so the folder and then the button are waited for. The
    // library is read last.
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(folder); }));
    ASSERT_TRUE(waitUntil([&] { return body->cards()[0]->actionButton()->text() == SkillShopCard::kInstall; }));
    EXPECT_TRUE(wait(library().getAllSkills()).isEmpty());
}

// Covers what the dialog adds around the same body: its size, its closing and a search without the
// Return key.
TEST_P(SkillShopPagesTest, TheDialogTakesTheShopBodyAndSearchesAsTheUserTypes)
{
    publishCatalogue();
    DesktopDialogHost *host = SkillShopDialog::createHost(window.get(), new SkillShopController(environment()));
    // The host may be deleted before the test ends, so the dismissal at the end goes through this
    // pointer and is skipped when it is null.
    QPointer<DesktopDialogHost> guard(host);
    // Kept until the end and awaited there, after the dismissal that lets it finish.
    auto shown = showDesktopDialog(host);
    SkillShopBody *body = SkillShopDialog::bodyOf(host);
    ASSERT_TRUE(body);
    ASSERT_TRUE(waitUntil([&] { return body->cards().size() == 4; }));
    EXPECT_EQ(host->dialog()->size(), QSize(980, 680));
    QTest::qWait(50);
    savePicture(*window, QStringLiteral("skill_shop_dialog") + suffix());

    // A smaller window takes the dialog along, and the body keeps its cards.
    window->resize(800, 600);
    // In the window of 1200 by 820 the dialog had its full 980 by 680; at 800 by 600 it has to
    // shrink to stay inside.
    ASSERT_TRUE(waitUntil([&] { return host->dialog()->size() == QSize(736, 504); }, 3000));
    EXPECT_EQ(body->cards().size(), 4);
    window->resize(1200, 820);

    // No Return follows, so the list can change through the typing alone.
    QTest::keyClicks(body->searchField(), QStringLiteral("zz"));
    ASSERT_TRUE(waitUntil([&] { return body->showsEmpty(); }, 5000));
    EXPECT_EQ(body->emptyLabel()->text(), SkillShopBody::kNoMatch);
    // Clears the field with a single key press, which must bring the full list back.
    body->searchField()->selectAll();
    QTest::keyClick(body->searchField(), Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return body->cards().size() == 4; }, 5000));
    // With the search field empty, an empty answer means an empty shop, so the text differs from
    // the one for a search without a match.
    shop.skills.clear();
    QTest::mouseClick(body->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return body->showsEmpty(); }, 5000));
    EXPECT_EQ(body->emptyLabel()->text(), SkillShopBody::kEmpty);
    if (guard)
        guard->dismiss();
    wait(std::move(shown));
}

// Uses 25 skills, so that the first page holds 20 and the second 5, and the second page can be
// told from the first by its number of cards.
TEST_P(SkillShopPagesTest, TheRouteBuildsThePageAndARebuildKeepsItsPageAndSearch)
{
    for (int i = 1; i <= 25; ++i)
        shop.skills << FakeSkillShop::skill(i, QStringLiteral("技能%1").arg(i), QStringLiteral("a.zip"), {});
    SkillShopPage::registerPage();
    const auto match = RouteTable::match(QStringLiteral("/ai/skill-shop"));
    ASSERT_TRUE(match);
    const RouteEntry &entry = *match->entry;
    // The page comes from the registered builder, as in the application, and so does its
    // controller. The fixture's environment() plays no part here.
    auto *page = qobject_cast<SkillShopPage *>(PageRegistry::find(entry.pageName)(RouteState{}, RouteInputs{}, entry));
    ASSERT_TRUE(page);
    // Setting the parent hands the page to the window, which deletes it, and also hides it, so
    // show() has to come after.
    page->setParent(window.get());
    page->resize(window->size());
    page->show();
    SkillShopBody *body = page->body();
    ASSERT_TRUE(waitUntil([&] { return body->cards().size() == 20; }));
    QTest::mouseClick(body->nextButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return body->cards().size() == 5; }));
    EXPECT_EQ(body->pageLabel()->text(), QStringLiteral("2"));
    EXPECT_FALSE(body->nextButton()->isEnabled());
    EXPECT_TRUE(body->previousButton()->isEnabled());
    // Without a current space nothing can be installed, and nothing is written.
    EXPECT_EQ(body->controller()->skillsDir(), QString());

    // The updater is given the page that already exists. Events are processed before the checks,
    // so a reset or reload that it posted would show up in them.
    PageRegistry::findUpdater(entry.pageName)(page, RouteState{}, RouteInputs{}, entry);
    QCoreApplication::processEvents();
    EXPECT_EQ(body->controller()->currentPage(), 2);
    EXPECT_EQ(body->cards().size(), 5);
    EXPECT_EQ(body->pageLabel()->text(), QStringLiteral("2"));
}

// No shop answers at the address: the page says so, with the reason and 重试,
// instead of an empty shop; 重试 asks again for what failed.
TEST_P(SkillShopPagesTest, AnUnreachableShopSaysSoUntilARetryReachesIt)
{
    publishCatalogue();
    QString closed;
    {
        // Listening without a port number makes the system pick a free one. The probe closes at
        // the end of this block, so the address then points at a port where nothing listens.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closed = QStringLiteral("http://127.0.0.1:%1/api").arg(probe.serverPort());
    }
    // Written before the page is built, so its first load already goes to the closed port.
    ConfigServiceImpl::instance().writeConfig(SkillShopApi::kBaseUrlKey, closed);
    auto *page = new SkillShopPage(new SkillShopController(environment()), window.get());
    page->resize(window->size());
    page->show();
    SkillShopBody *body = page->body();
    QStringList toasts;
    QObject::connect(body->controller(), &SkillShopController::toastShown,
                     [&toasts](const QString &text) { toasts << text; });
    ASSERT_TRUE(waitUntil([&] { return body->showsFailure(); }));
    const QString unreachable = QStringLiteral("加载技能商店失败: 网络连接失败，请检查网络或服务器地址");
    EXPECT_EQ(body->failureTitle()->text(), SkillShopBody::kUnreachable);
    EXPECT_EQ(body->failureText()->text(), unreachable);
    EXPECT_TRUE(body->retryButton()->isVisible());
    EXPECT_EQ(body->retryButton()->accessibleName(), SkillShopBody::kRetry);
    // A failure must not look like an empty shop, so neither the empty text nor the paging bar may
    // show beside it.
    EXPECT_FALSE(body->emptyLabel()->isVisible());
    EXPECT_FALSE(body->paginationBar()->isVisible());
    QTest::qWait(30);
    savePicture(*window, QStringLiteral("skill_shop_unreachable") + suffix());
    // Another failed try keeps saying it.
    const qsizetype told = toasts.size();
    QTest::mouseClick(body->retryButton(), Qt::LeftButton);
    // The failure is on screen before the retry as well, so it can't tell when the second try is
    // over. A new toast with the loading ended can.
    ASSERT_TRUE(waitUntil([&] { return toasts.size() > told && !body->controller()->isListLoading(); }));
    EXPECT_EQ(toasts.last(), unreachable);
    EXPECT_TRUE(body->showsFailure());

    // The shop is back: 重试 lists it.
    ConfigServiceImpl::instance().writeConfig(SkillShopApi::kBaseUrlKey, shop.apiBase());
    // The first retry was a mouse click; this one goes through the keyboard and needs the focus.
    body->retryButton()->setFocus();
    QTest::keyClick(body->retryButton(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return body->cards().size() == 4; }));
    EXPECT_FALSE(body->showsFailure());
    EXPECT_TRUE(body->paginationBar()->isVisible());
    EXPECT_EQ(body->pageCountLabel()->text(), QStringLiteral("共 1 页"));

    // A search that fails is the one 重试 runs again.
    ConfigServiceImpl::instance().writeConfig(SkillShopApi::kBaseUrlKey, closed);
    // Chinese arrives through the input method, committed whole.
    body->searchField()->setFocus();
    // A commit event puts the text into the field in one step, which separate key presses would
    // not do.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("摘要"));
    QApplication::sendEvent(body->searchField(), &typed);
    QTest::keyClick(body->searchField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return body->showsFailure(); }));
    // The reason is the same as for the list, but the beginning names the search, so the page
    // knows which of the two failed.
    EXPECT_EQ(body->failureText()->text(), QStringLiteral("搜索技能失败: 网络连接失败，请检查网络或服务器地址"));
    ConfigServiceImpl::instance().writeConfig(SkillShopApi::kBaseUrlKey, shop.apiBase());
    QTest::mouseClick(body->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return body->cards().size() == 1; }));
    EXPECT_EQ(body->cards()[0]->item().name, QStringLiteral("网页摘要"));
    // The one card could also come from a filter in the page, so the request is checked too. The
    // keyword is percent-encoded in the address and has to be decoded before it is compared.
    EXPECT_EQ(shop.requestsTo(QStringLiteral("/api/skills/search")).last().query.queryItemValue(QStringLiteral("keyword"), QUrl::FullyDecoded),
              QStringLiteral("摘要"));
}

// Runs each of the page tests twice and names the runs light and dark instead of by number.
INSTANTIATE_TEST_SUITE_P(Themes, SkillShopPagesTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

TEST(SkillShopRulesTest, CountsSizesAndDialogSizesFollowTheirTables)
{
    // The unit is chosen before rounding: 9999 is below 10000, so it stays in thousands and 9.999
    // rounds to 10.0k, while 10000 itself becomes 1.0万. Below 1000 the plain number is shown.
    const std::pair<qint64, const char *> counts[] = {{9999, "10.0k"}, {10000, "1.0万"}, {12345, "1.2万"},
                                                      {1500, "1.5k"},  {999, "999"},     {0, "0"}};
    for (const auto &[n, text] : counts)
        EXPECT_EQ(skill_shop_format::count(n), QString::fromUtf8(text));
    // The units step at 1024, not at 1000: 1023 is still in bytes.
    const std::pair<qint64, const char *> sizes[] = {{1023, "1023 B"}, {1024, "1.0 KB"}, {1048576, "1.0 MB"}};
    for (const auto &[n, text] : sizes)
        EXPECT_EQ(skill_shop_format::fileSize(n), QString::fromUtf8(text));
    // The size follows the window between two bounds. 300 by 400 gives 360 by 420, larger than the
    // window itself, and 2000 by 1200 gives no more than 980 by 680.
    EXPECT_EQ(SkillShopDialog::sizeFor({800, 600}), QSize(736, 504));
    EXPECT_EQ(SkillShopDialog::sizeFor({300, 400}), QSize(360, 420));
    EXPECT_EQ(SkillShopDialog::sizeFor({2000, 1200}), QSize(980, 680));
    EXPECT_EQ(skill_shop_format::statusText(QStringLiteral("published")), QStringLiteral("已发布"));
    // A status without a translation is shown as it came.
    EXPECT_EQ(skill_shop_format::statusText(QStringLiteral("beta")), QStringLiteral("beta"));
    // The clock time of the UTC text is kept, so a conversion to local time would fail here
    // wherever that differs from UTC.
    EXPECT_EQ(skill_shop_format::dateTime(*base::DateTime::parse(QStringLiteral("2025-03-04T05:06:07Z"))),
              QStringLiteral("2025-03-04 05:06:07"));
    // Cut, not rounded: 99.9 percent reads 99%, so a download that is still running does not claim
    // to be complete.
    EXPECT_EQ(skill_shop_format::percent(0.999), QStringLiteral("99%"));
    EXPECT_EQ(SkillShopBody::columnsFor(1160), 4);
    EXPECT_EQ(SkillShopBody::columnsFor(300), 1);
}

} // namespace
