/*
 * Gives document workspace tests a service, caches and recent list that start fresh, plus short
 * helpers to fill and read them. The add helpers build a record, wait for the service to store it
 * and hand back its id or row, so a test can use the result on the next line. The service is
 * looked up by the space id that the base fixture provides, which is why the base SetUp() has to
 * run first.
 */
#pragma once

#include "app/service/config/config_service_impl.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/note/recent_items_service.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/view/desktop/doc/doc_workspace_pages.h"
#include "base/testing/wait.h"

#include <QDateTime>

namespace tavrio::test {

// A current space with document repositories, groups and nodes made through the real service.
class DocWorkspaceTest : public NotePageTest
{
protected:
    void SetUp() override
    {
        NotePageTest::SetUp();
        DocServiceImpl::resetForTesting();
        clearDocWorkspaceCaches();
    }
    void TearDown() override
    {
        // Lets pending work run while the service and the space still exist; after that the
        // caches, the space and the service are dropped.
        settle();
        clearDocWorkspaceCaches();
        NotePageTest::TearDown();
        DocServiceImpl::resetForTesting();
    }

    DocServiceImpl &docs() { return DocServiceImpl::getInstance(spaceId); }

    // Times left out stay unset on the record passed to the service. A test that compares update
    // times should pass them explicitly.
    QString addRepo(const QString &title, std::optional<qint64> updatedMs = std::nullopt,
                    std::optional<qint64> createdMs = std::nullopt)
    {
        cloud_client::DuvuZirRepository repo;
        repo.title = title;
        if (updatedMs)
            repo.updateTime = base::DateTime::fromMs(*updatedMs);
        if (createdMs)
            repo.createTime = base::DateTime::fromMs(*createdMs);
        base::test::wait(docs().createDocRepository(repo));
        return repo.uuid.toString();
    }
    QString addGroup(const QString &repo, const QString &title, std::optional<qint64> order = std::nullopt)
    {
        cloud_client::DuvuZirGroup group;
        group.title = title;
        group.docRepoId = repo;
        group.orderIndex = order;
        base::test::wait(docs().createDocGroup(group));
        return group.uuid.toString();
    }
    cloud_client::DuvuZirNode addNode(const QString &repo, const QString &group, const QString &title, qint64 order = 0,
                                      std::optional<QString> parent = std::nullopt)
    {
        cloud_client::DuvuZirNode node;
        node.title = title;
        node.docRepoId = repo;
        node.docGroupId = group;
        node.orderIndex = order;
        node.puuid = parent;
        base::test::wait(docs().createDocNode(node));
        // Reads the row back, so the caller gets the node as stored and not the local record.
        return *base::test::wait(docs().queryNode(node.uuid.toString()));
    }
    QString config(const QString &key) const
    {
        // A missing key and a stored empty text both come back as an empty string.
        return ConfigServiceImpl::instance().readConfig<QString>(key).value_or(QString());
    }
    // The row as sync brings it from a device that deleted the record a minute from now.
    template <typename Record>
    static base::Json deletedElsewhere(Record record)
    {
        // The lead of 60000 ms makes the row newer than one stored just now, for example T + 60000
        // against T. The record is taken by value, so the caller's own copy stays undeleted.
        const auto later = base::DateTime::fromMs(QDateTime::currentMSecsSinceEpoch() + 60000);
        record.deleted = true;
        record.deleteTime = later;
        record.updateTime = later;
        return record.toJson();
    }
    QStringList recentDocIds() const
    {
        // Keeps the order in which the service returns the entries and reads at most 20 of them.
        QStringList ids;
        for (const auto &item : RecentItemsService::instance().getRecentDocs(20))
            ids << item.id;
        return ids;
    }
};

} // namespace tavrio::test
