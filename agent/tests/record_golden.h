#pragma once

#include "base/json_util.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <concepts>

// Golden checks of record map forms: the written map must match the stored file
// byte for byte, and reading the file back must give the same record.
namespace agent::golden {

inline QString goldenPath(const char *name)
{
    return qEnvironmentVariable("TAVRIO_SOURCE_DIR") + QStringLiteral("/agent/tests/golden_records/")
           + QString::fromUtf8(name) + QStringLiteral(".json");
}

inline QString readGolden(const char *name)
{
    QFile file(goldenPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

inline void writeGolden(const char *name, const QString &text)
{
    QFile file(goldenPath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name;
    file.write(text.toUtf8());
}

// True when no value anywhere in the tree is null: a "full" record sets every optional field.
inline bool hasNoNull(const base::Json &value)
{
    if (value.is_null())
        return false;
    if (value.is_structured())
        for (const auto &item : value)
            if (!hasNoNull(item))
                return false;
    return true;
}

inline QString dumpOf(const base::Json &json)
{
    return base::jsonToString(json, 2) + u'\n';
}

inline void expectGolden(const char *name, const base::Json &written)
{
    const QString text = dumpOf(written);
    if (qEnvironmentVariableIsSet("TAVRIO_UPDATE_GOLDENS"))
        writeGolden(name, text);
    EXPECT_EQ(text, readGolden(name)) << name;
}

// Checks the map form of a record against its golden and, where the record
// reads maps, reads the golden back.
template<typename Record, typename Write, typename Read>
void checkRecord(const char *name, const Record &record, Write write, Read read)
{
    const base::Json written = write(record);
    expectGolden(name, written);
    if constexpr (!std::same_as<Read, std::nullptr_t>) {
        const Record back = read(base::parseJson(readGolden(name)));
        EXPECT_EQ(dumpOf(write(back)), dumpOf(written)) << name;
        if constexpr (std::equality_comparable<Record>)
            EXPECT_TRUE(back == record) << name;
    }
}

template<typename Record>
void checkMapForm(const char *name, const Record &record)
{
    if constexpr (requires(const base::Json &j) {
                      {
                          Record::fromMap(j)
                          } -> std::same_as<Record>;
                  })
        checkRecord(
            name, record, [](const Record &r) { return r.toMap(); },
            [](const base::Json &j) { return Record::fromMap(j); });
    else
        checkRecord(
            name, record, [](const Record &r) { return r.toMap(); }, nullptr);
}

// A populated record (read from a map that sets every field) and a default one.
template<typename Record>
void checkFullAndEmpty(const char *name, const char *fullMap)
{
    const Record full = Record::fromMap(base::parseJson(QString::fromUtf8(fullMap)));
    EXPECT_TRUE(hasNoNull(full.toMap())) << name << ": the full record leaves a field unset";
    checkMapForm((std::string(name) + "_full").c_str(), full);
    checkMapForm((std::string(name) + "_empty").c_str(), Record{});
}

} // namespace agent::golden
