#include "local_store/src/dao/zolt_file_info_dao.h"
#include "local_store/src/utils/json_utils.h"
#include "local_store/tests/dao_test_fixture.h"

#include "base/date_time.h"

#include <cmath>

using namespace local_store;
using base::test::wait;

class FileInfoDaoTest : public test::DaoTest
{};

TEST(JsonUtils, LenientReaders)
{
    using base::Json;
    const std::vector<std::pair<Json, std::optional<bool>>> bools = {
        {1, true}, {"true", true}, {true, true}, {2.0, true}, {std::nan(""), true},
        {0, false}, {"false", false}, {"TRUE", false}, {nullptr, std::nullopt}, {Json::array(), std::nullopt},
    };
    for (const auto &[value, expected] : bools)
        EXPECT_EQ(JsonUtils::readBool(value), expected) << value.dump();
    const std::vector<std::pair<Json, std::optional<qint64>>> ints = {
        {"42", 42}, {"4x2", std::nullopt}, {10.9, 10}, {-10.9, -10}, {true, 1}, {7, 7}, {nullptr, std::nullopt},
    };
    for (const auto &[value, expected] : ints)
        EXPECT_EQ(JsonUtils::readInt(value), expected) << value.dump();
}

TEST(ZoltFileInfoModel, ReadsRowsAndJsonMaps)
{
    const auto a = ZoltFileInfo::fromJson(base::Json::object());
    const auto b = ZoltFileInfo::fromJson(base::Json::object());
    EXPECT_NE(a.uuid, b.uuid);
    EXPECT_FALSE(a.deleted);

    const base::DateTime when = base::DateTime::fromMs(1'700'000'000'123);
    const QList<base::Json> createdOn = {base::toStd(when.toIso8601()), when.ms()};
    for (const auto &value : createdOn)
        EXPECT_EQ(ZoltFileInfo::fromJson({{"createdOn", value}}).createdOn, when.ms()) << value.dump();
    EXPECT_FALSE(ZoltFileInfo::fromJson({{"createdOn", "soon"}}).createdOn.has_value());
    EXPECT_EQ(ZoltFileInfo::fromJson({{"id", "42"}, {"size", 10.9}, {"deleted", 1}}).id, 42);
    EXPECT_THROW(ZoltFileInfo::fromJson({{"name", 3}}), base::RowTypeError);
    EXPECT_THROW(ZoltFileInfo::fromJson({{"userId", "3"}}), base::RowTypeError);

    ZoltFileInfo f;
    f.uuid = QStringLiteral("u");
    EXPECT_EQ(f.toMap().size(), 17);
    EXPECT_FALSE(f.toMap().contains(QStringLiteral("id")));
    f.id = 1;
    f.userId = 0;
    EXPECT_EQ(f.toMap().size(), 19);
    EXPECT_EQ(f.toString(), QStringLiteral("ZoltFileInfo(id: 1, uuid: u, userId: 0, name: null, deleted: false)"));
}

TEST_F(FileInfoDaoTest, InsertQueryUpdateAndSoftDelete)
{
    ZoltFileInfoDao &dao = ZoltFileInfoDao::getInstance(path());
    ZoltFileInfo f;
    f.uuid = QStringLiteral("file-1");
    f.name = QStringLiteral("图片.png");
    f.size = 12;
    const qint64 id = wait(dao.insert(f));
    EXPECT_TRUE(f.createdOn.has_value());

    auto stored = *wait(dao.queryByUuid(QStringLiteral("file-1")));
    EXPECT_EQ(stored.id, id);
    EXPECT_EQ(stored.name, QStringLiteral("图片.png"));
    stored.hash = QStringLiteral("h");
    EXPECT_EQ(wait(dao.update(stored)), 1);
    EXPECT_EQ(wait(dao.queryByUuidNoFilter(QStringLiteral("file-1")))->hash, QStringLiteral("h"));

    ZoltFileInfo noId;
    try {
        wait(dao.update(noId));
        FAIL();
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "文件信息必须包含id字段");
    }

    // Same uuid again: the row is replaced and gets a new id.
    ZoltFileInfo again = f;
    EXPECT_GT(wait(dao.insert(again)), id);
    EXPECT_EQ(wait(dao.queryAll()).size(), 1);

    EXPECT_EQ(wait(dao.softDelete(QStringLiteral("file-1"))), 1);
    EXPECT_FALSE(wait(dao.queryByUuid(QStringLiteral("file-1"))).has_value());
    const auto gone = *wait(dao.queryByUuidNoFilter(QStringLiteral("file-1")));
    EXPECT_TRUE(gone.deleted);
    EXPECT_EQ(gone.deletedTime, gone.modifiedOn);
    EXPECT_EQ(wait(dao.queryAll()).size(), 1);
    EXPECT_EQ(wait(dao.softDelete(QStringLiteral("none"))), 0);
}
