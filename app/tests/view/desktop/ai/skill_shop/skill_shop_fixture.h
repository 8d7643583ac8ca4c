/*
 * Gives tests of the skill shop a throwaway world: a temporary home, a loopback shop and the
 * library of one space. SetUp brings up the configuration store, points it at the fake shop and
 * opens the space's database. A test then fills the shop through publish(), builds a controller
 * from environment(), and reads the outcome from library(), the skills folder and the recorded
 * lists. The singletons behind this are shared by the whole process, so each test resets them when
 * it ends.
 */
#pragma once

#include "app/service/config/config_service_impl.h"
#include "app/service/skill_shop/skill_shop_api.h"
#include "app/tests/fakes/fake_skill_shop.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_controller.h"

#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/tests/client/fake_proxy_timer.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace tavrio::test {

// Runs the Qt event loop while it polls, so replies and timers that the condition depends on can
// be delivered. A condition that already holds returns without a pass.
inline bool waitUntil(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more after the loop, so a condition met by the last pass counts even when the
    // time is up.
    return done();
}

// A temporary home with the configuration store, a skills folder, the global
// skill library of one space and the loopback shop as the shop's address.
class SkillShopFixture : public ::testing::Test
{
protected:
    static inline const QString kSpace = QStringLiteral("5f0c7d1e-0000-4000-8000-00000000a001");

    void SetUp() override
    {
        // Clears what an earlier test in the same process left in the store before init() reads
        // this home.
        ConfigServiceImpl::resetForTesting();
        base::test::wait(ConfigServiceImpl::instance().init(_home.file(QStringLiteral("config"))));
        ConfigServiceImpl::instance().writeConfig(SkillShopApi::kBaseUrlKey, shop.apiBase());
        skillsDir = _home.file(QStringLiteral("space/skills/folder"));
        QDir().mkpath(skillsDir);
        QDir().mkpath(_home.file(QStringLiteral("space/db")));
        base::test::wait(
            agent::DatabaseManager::getInstance(kSpace).initialize(_home.file(QStringLiteral("space/db"))));
    }

    void TearDown() override
    {
        // The configuration store comes up first in SetUp and goes down last here, after the
        // library and its database.
        agent::GlobalSkillManagerImpl::resetForTesting();
        agent::DatabaseManager::resetForTesting();
        ConfigServiceImpl::resetForTesting();
    }

    // The shop's reach: this space, the temporary skills folder, recorded
    // broadcasts and file-manager calls, and, with a hub, hand-fired timers.
    SkillShopEnvironment environment(agent::test::FakeTimerHub *hub = nullptr)
    {
        SkillShopEnvironment e = SkillShopEnvironment::standard();
        e.spaceId = [] { return kSpace; };
        // Captured by value, so a later change of skillsDir does not reach an environment already
        // handed out. The two recorders capture this instead, so the fixture must outlive whatever
        // holds them.
        const QString dir = skillsDir;
        e.skillsDir = [dir](const QString &) { return dir; };
        e.broadcastGlobalSkills = [this](QString spaceId) -> QCoro::Task<void> {
            broadcasts << spaceId;
            co_return;
        };
        e.showInFolder = [this](const QString &path) {
            shownInFolder << path;
            return true;
        };
        if (hub)
            e.timers = hub->factory();
        return e;
    }

    agent::GlobalSkillManagerImpl &library() { return agent::GlobalSkillManagerImpl::getInstance(kSpace); }

    // A skill archive made by the zip program: a SKILL.md and a script.
    QByteArray skillArchive(const QString &marker)
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("scripts")));
        QFile md(dir.filePath(QStringLiteral("SKILL.md")));
        EXPECT_TRUE(md.open(QIODevice::WriteOnly));
        md.write(marker.toUtf8());
        md.close();
        QFile sh(dir.filePath(QStringLiteral("scripts/run.sh")));
        EXPECT_TRUE(sh.open(QIODevice::WriteOnly));
        sh.write("echo ok\n");
        sh.close();
        QProcess zip;
        // Run from inside the folder, so the entries are named relative to it and SKILL.md sits at
        // the archive's root.
        zip.setWorkingDirectory(dir.path());
        zip.start(QStringLiteral("zip"), {QStringLiteral("-qr"), QStringLiteral("out.zip"), QStringLiteral("SKILL.md"),
                                          QStringLiteral("scripts")});
        EXPECT_TRUE(zip.waitForFinished(20000));
        QFile out(dir.filePath(QStringLiteral("out.zip")));
        EXPECT_TRUE(out.open(QIODevice::ReadOnly));
        return out.readAll();
    }

    // A shop skill whose archive the fake serves.
    void publish(qint64 id, const QString &name)
    {
        // For example, id 7 is served as skill7.zip, and its SKILL.md holds "# " and the name.
        const QString file = QStringLiteral("skill%1.zip").arg(id);
        shop.files.insert(file, skillArchive(QStringLiteral("# ") + name));
        shop.skills << FakeSkillShop::skill(id, name, file, shop.fileUrl(file));
    }

    base::test::TempHome _home;
    FakeSkillShop shop;
    QString skillsDir;
    QStringList broadcasts;
    QStringList shownInFolder;
};

} // namespace tavrio::test
