/*
 * Drives the skill shop client against a fake HTTP shop and checks paging, field reading, the
 * kinds of failure and downloads. The fixture writes the fake's address into the configuration
 * store under the client's base URL key, so a test steers the client by putting canned answers
 * into the fake by path, and reads the recorded requests back to see what was sent. The store, the
 * authorization source and the time limits are static state shared by the tests, so what one test
 * sets has to be put back before the next.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/skill_shop/skill_shop_api.h"
#include "app/tests/fakes/fake_skill_shop.h"

#include "agent/src/agent/client/http_client_error.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace tavrio;
using agent::HttpClientError;
using base::test::wait;
using tavrio::test::FakeSkillShop;

namespace {

class SkillShopApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store is a singleton that outlives a test, so it is emptied before it opens a folder
        // under this test's own home. The base URL is written once init has finished.
        ConfigServiceImpl::resetForTesting();
        wait(ConfigServiceImpl::instance().init(_home.file(QStringLiteral("config"))));
        ConfigServiceImpl::instance().writeConfig(SkillShopApi::kBaseUrlKey, _shop.apiBase());
    }
    void TearDown() override
    {
        // An empty function takes away what signIn() installed. Left in place, it would give the
        // paging test a header where it expects none.
        SkillShopApi::setAuthorizationSourceForTesting({});
        ConfigServiceImpl::resetForTesting();
    }

    void signIn(const QString &header)
    {
        // The captures of a coroutine lambda live in the lambda object and not in the coroutine's
        // frame, so the installed function has to outlive every task it has returned.
        SkillShopApi::setAuthorizationSourceForTesting(
            [header]() -> QCoro::Task<std::optional<QString>> { co_return header; });
    }

    void answer(const QString &path, const base::Json &body)
    {
        // The fourth value says whether the body's length is announced; the download test turns it
        // off once. A second answer for the same path replaces the first, which the loops below
        // rely on.
        _shop.answers.insert(path, {200, "application/json", QByteArray::fromStdString(body.dump()), true, false});
    }

    // Runs the call and gives back what it threw, or null if it finished. It takes a callable
    // instead of a task so that a throw while the task is being made is caught too.
    template <typename Call>
    std::exception_ptr failureOf(Call call)
    {
        try {
            wait(call());
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    base::test::TempHome _home;
    test::FakeSkillShop _shop;
};

TEST_F(SkillShopApiTest, PagesCountFromTotalAndSizeAndRequestsSendTwentyPerPage)
{
    // No answer is set for the path, so the fake pages these itself: 45 skills at twenty a page
    // are three pages, and the third starts after 2 x 20 = 40 and holds 41 to 45.
    for (int i = 1; i <= 45; ++i)
        _shop.skills << test::FakeSkillShop::skill(i, QStringLiteral("技能%1").arg(i), QStringLiteral("a.zip"), {});
    const SkillShopPageResult third = wait(SkillShopApi::querySkills(std::nullopt, 3));
    EXPECT_EQ(third.totalPages, 3);
    ASSERT_EQ(third.items.size(), 5);
    EXPECT_EQ(third.items.first().id, 41);
    EXPECT_EQ(third.items.first().downloadCount(), 1500);
    const auto sent = _shop.requestsTo(QStringLiteral("/api/skills")).last().query;
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("page")), QStringLiteral("3"));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("page_size")), QStringLiteral("20"));
    EXPECT_FALSE(sent.hasQueryItem(QStringLiteral("keyword")));
    EXPECT_FALSE(_shop.requests.last().authorization) << "no account, no header";

    // Search sends the keyword as typed, spaces and signs included.
    const QString keyword = QStringLiteral("技能4 &+");
    // An unescaped & would end the value and a + can be read as a space, so both must be escaped
    // on the way out. Comparing the fully decoded value leaves the exact escaping open.
    wait(SkillShopApi::searchSkills(keyword, 1));
    EXPECT_EQ(_shop.requestsTo(QStringLiteral("/api/skills/search"))
                  .last()
                  .query.queryItemValue(QStringLiteral("keyword"), QUrl::FullyDecoded),
              keyword);
    // The names that contain the keyword are number 4 and numbers 40 to 45, seven in all. Number
    // 14 does not match, as its 4 does not follow the word directly.
    EXPECT_EQ(wait(SkillShopApi::searchSkills(QStringLiteral("技能4"), 1)).items.size(), 7);

    struct PageCase
    {
        base::Json data;
        int pages;
    };
    // Pages are the total divided by the size, rounded up: 45 by 20 gives 3. A total of 0 is still
    // one page, and a size of 0 gives one page instead of a division by zero. Where the size is
    // missing or null the result is 5, which a size of 9 to 11 gives and the twenty sent with
    // requests does not. Null is thus treated like a missing key, not like a wrong type.
    const PageCase pageCases[] = {
        {{{"list", base::Json::array()}, {"total", 45}, {"page_size", 20}}, 3},
        {{{"total", 0}, {"page_size", 20}}, 1},
        {{{"total", 45}, {"page_size", 0}}, 1},
        {{{"total", 45}, {"pageSize", 9}}, 5},
        {{{"total", 45}}, 5},
        {{{"total", 45}, {"page_size", nullptr}, {"page", nullptr}}, 5},
    };
    for (const PageCase &c : pageCases) {
        answer(QStringLiteral("/api/skills"), {{"code", 0}, {"data", c.data}});
        EXPECT_EQ(wait(SkillShopApi::querySkills(std::nullopt, 1)).totalPages, c.pages) << c.data.dump();
    }
    // No code at all is a success; a bare array is one page for the list only.
    answer(QStringLiteral("/api/skills"), {{"data", base::Json::array({{{"id", 7}}, 3, "x"})}});
    const SkillShopPageResult bare = wait(SkillShopApi::querySkills(std::nullopt, 1));
    // Entries that are not objects are passed over without failing the page, so the number and the
    // string go and one item is left.
    ASSERT_EQ(bare.items.size(), 1);
    EXPECT_EQ(bare.totalPages, 1);
}

TEST_F(SkillShopApiTest, ItemsReadTheirFieldsByTheShopsRules)
{
    const base::Json data = {
        {"list",
         base::Json::array(
             {{{"id", 1},
               {"name", 42},
               {"author", ""},
               {"user", {{"username", "bob"}}},
               {"created_at", "2025-01-02 03:04:05"},
               {"updated_at", "not a date"},
               {"attachments",
                base::Json::array({{{"id", 2}, {"file_url", "/f/a.zip"}, {"file_path", "x"}, {"file_type", "zip"}},
                                   {{"id", 3}},
                                   "skip"})}},
              {{"id", 2},
               {"author", ""},
               {"user", {{"nickname", "小明"}, {"username", "ming"}}},
               {"created_at", "2025-01-02T03:04:05.5+08:00"}},
              {{"id", 3}, {"author", ""}}})}};
    answer(QStringLiteral("/api/skills"), {{"code", 0}, {"data", data}});
    const QList<SkillShopItem> items = wait(SkillShopApi::querySkills(std::nullopt, 1)).items;
    ASSERT_EQ(items.size(), 3);
    // Text fields take a number and turn it into text, unlike the integer fields, which refuse a
    // string.
    EXPECT_EQ(items[0].name, QStringLiteral("42"));
    // An empty author counts as missing and the user object stands in. Here it has only a
    // username; the second item has both names and the nickname wins; the third has no user and
    // its author stays empty.
    EXPECT_EQ(items[0].author, QStringLiteral("bob"));
    ASSERT_TRUE(items[0].createdAt);
    // A date without a zone is read as local time.
    EXPECT_FALSE(items[0].createdAt->isUtc());
    // An unreadable date leaves the field unset and does not fail the item.
    EXPECT_FALSE(items[0].updatedAt);
    // The string entry is dropped, while the object holding nothing but an id stays.
    ASSERT_EQ(items[0].attachments.size(), 2);
    // file_url wins over file_path, which holds "x" in this attachment.
    EXPECT_EQ(items[0].attachments[0].downloadUrl, QStringLiteral("/f/a.zip"));
    EXPECT_EQ(items[0].attachments[1].downloadUrl, QString());
    EXPECT_EQ(items[0].firstAttachment()->id, 2);
    EXPECT_EQ(items[1].author, QStringLiteral("小明"));
    // A date with an offset is held as UTC: 03:04:05.5 at +08:00 is 19:04:05.5 on the day before.
    EXPECT_TRUE(items[1].createdAt->isUtc());
    EXPECT_EQ(items[2].author, QString());
    EXPECT_FALSE(items[2].firstAttachment());
}

TEST_F(SkillShopApiTest, EachFailureKeepsItsKindOrText)
{
    struct TextCase
    {
        const char *path;
        base::Json body;
        // Picks the call to make and must agree with path, since the answer is only found by the
        // request that goes there.
        bool search;
        const char *text;
    };
    // Anything but the number 0 as code is a failure, even the string "0". The shop's message
    // follows as text whatever its type, so 5 becomes "5", and a fixed text stands in when there
    // is none. After the code, the type of data is checked and named in the text. Search refuses
    // the bare array that the list accepts. A reply that is no object is named by its own type.
    const TextCase texts[] = {
        {"/api/skills", {{"code", 1}}, false, "Exception: 技能商店请求失败: 未知错误"},
        {"/api/skills", {{"code", "0"}, {"message", "坏"}}, false, "Exception: 技能商店请求失败: 坏"},
        {"/api/skills/search", {{"code", 2}, {"message", 5}}, true, "Exception: 搜索技能请求失败: 5"},
        {"/api/skills/search",
         {{"code", 0}, {"data", base::Json::array()}},
         true,
         "Exception: 搜索技能数据格式异常: data 字段类型 array"},
        {"/api/skills", {{"code", 0}, {"data", "x"}}, false, "Exception: 技能商店数据格式异常: data 字段类型 string"},
        {"/api/skills", base::Json::array(), false, "Exception: 技能商店数据格式异常: array"},
    };
    for (const TextCase &c : texts) {
        answer(QString::fromUtf8(c.path), c.body);
        const auto error = failureOf([&] {
            return c.search ? SkillShopApi::searchSkills(QStringLiteral("k"), 1)
                            : SkillShopApi::querySkills(std::nullopt, 1);
        });
        try {
            // Rethrowing lets the catch clauses sort the failure by type: only a service error has
            // its text compared, and any other type fails the case.
            std::rethrow_exception(error);
        } catch (const SkillShopServiceError &e) {
            EXPECT_EQ(e.textForm(), QString::fromUtf8(c.text));
        } catch (...) {
            ADD_FAILURE() << c.text;
        }
    }

    // A wrongly typed integer anywhere fails the whole page, as no HTTP failure.
    for (const base::Json &item : {base::Json{{"id", "7"}}, base::Json{{"id", 1.5}},
                                   base::Json{{"attachments", base::Json::array({{{"download_count", "3"}}})}}}) {
        // These replies have no code, which counts as success, so the failure comes from reading
        // the item. Even 1.5 is refused as an id, and the last case shows that the rule reaches
        // into attachments.
        answer(QStringLiteral("/api/skills"), {{"data", {{"list", base::Json::array({item})}}}});
        EXPECT_THROW(wait(SkillShopApi::querySkills(std::nullopt, 1)), SkillShopParseError) << item.dump();
    }
    // The page's own numbers follow the same rule. The absent list is not the cause, as a reply
    // without one was accepted in the paging cases.
    answer(QStringLiteral("/api/skills"), {{"data", {{"total", "45"}}}});
    EXPECT_THROW(wait(SkillShopApi::querySkills(std::nullopt, 1)), SkillShopParseError);

    // A status outside 2xx keeps the status and body.
    _shop.answers.insert(QStringLiteral("/api/skills"),
                         {503, "application/json", R"({"message":"维护中"})", true, false});
    try {
        wait(SkillShopApi::querySkills(std::nullopt, 1));
        // Reached only when the call returns normally. Without it the test would pass although
        // nothing was thrown.
        ADD_FAILURE();
    } catch (const HttpClientError &e) {
        EXPECT_EQ(e.kind(), HttpClientError::Kind::badResponse);
        EXPECT_EQ(e.statusCode(), 503);
        EXPECT_EQ(e.responseBody(), QStringLiteral(R"({"message":"维护中"})"));
    }
    // A shop that never answers: the receive limit ends the request.
    SkillShopApi::setTimeoutsForTesting(0, 300);
    FakeSkillShop::Answer stall;
    // The connection is made but no reply comes, so it is the receive limit that has to end the
    // request.
    stall.stall = true;
    _shop.answers.insert(QStringLiteral("/api/skills"), stall);
    try {
        wait(SkillShopApi::querySkills(std::nullopt, 1));
        ADD_FAILURE();
    } catch (const HttpClientError &e) {
        EXPECT_EQ(e.kind(), HttpClientError::Kind::receiveTimeout);
    }
    // TearDown does not touch the limits, so the short one is lifted here, before the next
    // request.
    SkillShopApi::setTimeoutsForTesting(0, 0);

    // Nobody listening: a connection error.
    QTcpServer closed;
    // Port 0 lets the system choose a free port. Listening and closing again leaves a port number
    // on which nothing answers.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    ConfigServiceImpl::instance().writeConfig(SkillShopApi::kBaseUrlKey,
                                              QStringLiteral("http://127.0.0.1:%1/api").arg(port));
    try {
        wait(SkillShopApi::querySkills(std::nullopt, 1));
        ADD_FAILURE();
    } catch (const HttpClientError &e) {
        EXPECT_EQ(e.kind(), HttpClientError::Kind::connectionError);
    }
}

TEST_F(SkillShopApiTest, DownloadsReportProgressAndSendTheAccountOnlyToTheShop)
{
    // The account is present for the whole test, so a request without the header means that the
    // client held it back.
    signIn(QStringLiteral("Basic c2VjcmV0"));
    QTemporaryDir dir;
    const QByteArray bytes(300 * 1024, 'z');
    _shop.answers.insert(QStringLiteral("/api/files/a.zip"), {200, "application/zip", bytes, true, false});
    QList<double> fractions;
    const QString save = dir.filePath(QStringLiteral("a.zip"));
    // A relative address joins the base URL.
    EXPECT_EQ(wait(SkillShopApi::downloadSkill(QStringLiteral("files/a.zip"), save, [&](double f) { fractions << f; })),
              save);
    // Joining keeps the base URL's last segment: files/a.zip under /api becomes /api/files/a.zip.
    // Standard resolution against a base without a closing slash would give /files/a.zip.
    EXPECT_EQ(_shop.requests.last().path, QStringLiteral("/api/files/a.zip"));
    QFile file(save);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    ASSERT_FALSE(fractions.isEmpty());
    EXPECT_DOUBLE_EQ(fractions.last(), 1.0);
    // How many reports come depends on how the body is split up on arrival, so only the rise and
    // the final 1.0 are checked.
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_EQ(_shop.requests.last().authorization, QByteArray("Basic c2VjcmV0"));

    // The same file on another port: another origin, no header.
    test::FakeSkillShop elsewhere;
    elsewhere.files.insert(QStringLiteral("b.zip"), bytes);
    // An origin is scheme, host and port together, so a second fake on the same machine is already
    // another one, and the account must not go there. The progress callback may be left out.
    wait(
        SkillShopApi::downloadSkill(elsewhere.fileUrl(QStringLiteral("b.zip")), dir.filePath(QStringLiteral("b.zip"))));
    ASSERT_EQ(elsewhere.requests.size(), 1);
    EXPECT_FALSE(elsewhere.requests.last().authorization);

    // Without a length no progress, still the path.
    _shop.answers.insert(QStringLiteral("/files/c.zip"), {200, "application/zip", bytes, false, false});
    // The list still holds the first download's fractions, which would spoil the check for
    // emptiness.
    fractions.clear();
    EXPECT_EQ(
        wait(SkillShopApi::downloadSkill(_shop.fileUrl(QStringLiteral("c.zip")), dir.filePath(QStringLiteral("c.zip")),
                                         [&](double f) { fractions << f; })),
        dir.filePath(QStringLiteral("c.zip")));
    // Without a total there is no fraction to work out, and no closing 1.0 is made up either.
    EXPECT_TRUE(fractions.isEmpty());
    // This address lies outside /api and still gets the header: the origin decides, not the path
    // below the base URL.
    EXPECT_EQ(_shop.requests.last().authorization, QByteArray("Basic c2VjcmV0"));

    // Only web addresses are fetched.
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    // The file really exists and can be read, so the refusal is due to the kind of address and not
    // to a missing source.
    QFile local(secret);
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("secret");
    local.close();
    EXPECT_THROW(wait(SkillShopApi::downloadSkill(QUrl::fromLocalFile(secret).toString(),
                                                  dir.filePath(QStringLiteral("s.zip")))),
                 base::Error);
    // The refusal leaves no target file behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("s.zip"))));

    // A missing file is a bad response with its status.
    try {
        wait(SkillShopApi::downloadSkill(_shop.fileUrl(QStringLiteral("none.zip")),
                                         dir.filePath(QStringLiteral("n.zip"))));
        ADD_FAILURE();
    } catch (const HttpClientError &e) {
        EXPECT_EQ(e.kind(), HttpClientError::Kind::badResponse);
        EXPECT_EQ(e.statusCode(), 404);
    }
}

} // namespace
