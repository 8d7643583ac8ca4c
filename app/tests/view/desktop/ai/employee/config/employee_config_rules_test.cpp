/*
 * Checks the plain functions that turn an employee's stored settings and the found devices into
 * labels, subtitles and matches, without a window or a store. The tests build small lists with the
 * helpers config and device and compare the exact result, so list order and the wording of the
 * labels are part of what is held fixed. The subjects are the temperature label, the match of a
 * model configuration, the device subtitles and the devices the bind dialog offers.
 */
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_rules.h"

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

namespace rules = employee_config_rules;

TEST(EmployeeConfigRulesTest, TheTemperatureIsShownAsStoredFromOptionsFirst)
{
    // A null config and an empty string are separate rows, since a record may hold no
    // configuration or an empty one; both read as the default label.
    struct Case
    {
        std::optional<QString> config;
        const char *label;
    };
    const Case cases[] = {
        {std::nullopt, "默认"},
        {QString(), "默认"},
        {QStringLiteral(R"({"options":{"temperature":0.3}})"), "0.3"},
        {QStringLiteral(R"({"temperature":1})"), "1"},
        {QStringLiteral(R"({"temperature":0.75,"options":null})"), "0.75"},
        // An options object without a temperature does not fall back to the top level.
        {QStringLiteral(R"({"options":{},"temperature":0.5})"), "默认"},
        {QStringLiteral(R"({"options":"x","temperature":0.5})"), "0.5"},
        {QStringLiteral(R"({"temperature":null})"), "默认"},
        {QStringLiteral(R"([0.3])"), "默认"},
        {QStringLiteral("{not json"), "默认"},
        {QStringLiteral(R"("0.3")"), "默认"},
    };
    // The raw JSON goes into the failure message, because the rows share one expectation and the
    // label alone would not tell which of them failed.
    for (const Case &c : cases)
        EXPECT_EQ(rules::temperatureLabel(c.config), QString::fromUtf8(c.label))
            << c.config.value_or("<none>").toStdString();
}

// The uuid doubles as the name, so a test can tell from the uuid alone which entry was matched.
AIConfigInfo config(const char *uuid, AIProviderType type, std::optional<QString> model)
{
    AIConfigInfo info;
    info.uuid = QString::fromLatin1(uuid);
    info.name = info.uuid;
    info.type = type;
    info.model = std::move(model);
    return info;
}

TEST(EmployeeConfigRulesTest, AConfigurationMatchesByProviderIgnoringCaseAndByTheExactModel)
{
    // Two entries share provider and model, one has the model under another provider, and one has
    // no model, so a wrong match shows up as a different uuid.
    const QList<AIConfigInfo> configs = {
        config("ds", AIProviderType::deepseek, QStringLiteral("gpt-4o")),
        config("none", AIProviderType::openai, std::nullopt),
        config("oa1", AIProviderType::openai, QStringLiteral("gpt-4o")),
        config("oa2", AIProviderType::openai, QStringLiteral("gpt-4o")),
    };
    // The entry ds has the model but not the provider, and none has the provider but no model; of
    // the equal oa1 and oa2 the first in the list wins.
    EXPECT_EQ(rules::matchEmployeeConfig(configs, QStringLiteral("OpenAI"), QStringLiteral("gpt-4o"))->uuid, "oa1");
    EXPECT_FALSE(rules::matchEmployeeConfig(configs, QStringLiteral("anthropic"), QStringLiteral("gpt-4o")));
    // Case is ignored for the provider name but not for the model name.
    EXPECT_FALSE(rules::matchEmployeeConfig(configs, QStringLiteral("openai"), QStringLiteral("GPT-4O")));
    // An empty model name does not count as equal to a missing one, so the entry none is not
    // returned.
    EXPECT_FALSE(rules::matchEmployeeConfig(configs, QStringLiteral("openai"), QString()));

    AIProviderConfig chosen;
    chosen.type = AIProviderType::deepseek;
    chosen.model = QStringLiteral("gpt-4o");
    EXPECT_EQ(rules::matchChosenConfig(configs, chosen)->uuid, "ds");
    // A configuration without a model is only reached through the default model name.
    chosen.type = AIProviderType::openai;
    chosen.model = defaultModelFor(AIProviderType::openai);
    EXPECT_FALSE(rules::matchChosenConfig(configs, chosen));
}

agent::LanDeviceInfo device(const char *id, std::optional<QString> name = {}, std::optional<QString> ip = {},
                            std::optional<QString> type = {}, std::optional<QString> os = {},
                            std::optional<QString> osVersion = {})
{
    agent::LanDeviceInfo d;
    d.id = QString::fromLatin1(id);
    d.name = std::move(name);
    d.ip = std::move(ip);
    d.type = std::move(type);
    d.os = std::move(os);
    d.osVersion = std::move(osVersion);
    return d;
}

// The card shows type, system and address, and the dialog shows system, version and address; both
// join the parts that are present with a dot.
TEST(EmployeeConfigRulesTest, SubtitlesOfTheCardAndTheDialogTakeTheirOwnFields)
{
    const QList<agent::LanDeviceInfo> devices = {
        device("full", QStringLiteral("书房"), QStringLiteral("192.168.1.9"), QStringLiteral("desktop"),
               QStringLiteral("linux"), QStringLiteral("6.1")),
        device("named", QStringLiteral("客厅")),
        device("bare"),
        device("partial", std::nullopt, QStringLiteral("10.0.0.2"), std::nullopt, QStringLiteral("")),
    };
    EXPECT_EQ(rules::deviceCardSubtitle(devices, QStringLiteral("full")), "desktop · linux · 192.168.1.9");
    // The name is a fallback for a device without type, system and address; the full device has a
    // name too, and its subtitle leaves it out.
    EXPECT_EQ(rules::deviceCardSubtitle(devices, QStringLiteral("named")), "客厅");
    EXPECT_EQ(rules::deviceCardSubtitle(devices, QStringLiteral("bare")), "");
    // An empty system string is skipped like a missing one, so no separator is left beside the
    // address.
    EXPECT_EQ(rules::deviceCardSubtitle(devices, QStringLiteral("partial")), "10.0.0.2");
    // An id that is not in the list is shown itself, cut to eight characters: the 16 of this one
    // become 01234567 and three dots, while the id of exactly eight below stays whole.
    EXPECT_EQ(rules::deviceCardSubtitle(devices, QStringLiteral("0123456789abcdef")), "01234567...");
    EXPECT_EQ(rules::deviceCardSubtitle(devices, QStringLiteral("01234567")), "01234567");
    EXPECT_EQ(rules::deviceCardSubtitle({}, QString()), "");

    EXPECT_EQ(rules::bindDialogSubtitle(devices[0]), "linux · 6.1 · 192.168.1.9");
    // With nothing but a name the dialog falls back to the online text, not to the name as the
    // card does.
    EXPECT_EQ(rules::bindDialogSubtitle(devices[1]), "在线");
    EXPECT_EQ(rules::bindDialogSubtitle(devices[3]), "10.0.0.2");
}

TEST(EmployeeConfigRulesTest, TheDialogOffersEveryDeviceButTheBoundOne)
{
    const QList<agent::LanDeviceInfo> devices = {device("a"), device("b"), device("c")};
    const auto ids = [](const QList<agent::LanDeviceInfo> &list) {
        QStringList out;
        for (const auto &d : list)
            out << d.id;
        return out;
    };
    EXPECT_EQ(ids(rules::offeredDevices(devices, QStringLiteral("b"))), (QStringList{"a", "c"}));
    // An empty bound id excludes nothing, just like a missing one.
    EXPECT_EQ(ids(rules::offeredDevices(devices, QString())), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(ids(rules::offeredDevices(devices, std::nullopt)), (QStringList{"a", "b", "c"}));
    // An empty list gives the not-found line even when a device is bound; the line about bound
    // devices needs a list in which the bound one is the sole entry.
    EXPECT_EQ(rules::noDeviceLine({}, QStringLiteral("b")), "未发现局域网设备");
    EXPECT_EQ(rules::noDeviceLine({device("b")}, QStringLiteral("b")), "所有设备均已绑定");
    EXPECT_EQ(rules::noDeviceLine({device("b")}, std::nullopt), "没有可用设备");
}

} // namespace
} // namespace tavrio::test
