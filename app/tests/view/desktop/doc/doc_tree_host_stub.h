/*
 * Stands in for the page that hosts the document tree. Queries answer from public fields that a
 * test sets beforehand, and actions append to lists or raise counters that it reads afterwards.
 * Nothing links the fields to each other: `repo` starts as "r1" while `repository` is empty, so a
 * test that needs both sets both.
 */
#pragma once

#include "app/view/desktop/doc/duvu_zir_tree_host.h"

#include <functional>

namespace tavrio::test {

// A page without content area or navigation: every call is recorded or answers empty.
// Tests override what they look at.
class DocTreeHostStub : public DuvuZirTreeHost
{
public:
    std::optional<QString> repo = QStringLiteral("r1");
    std::optional<QString> active = QStringLiteral("g1");
    QList<cloud_client::DuvuZirGroup> groups;
    std::optional<cloud_client::DuvuZirRepository> repository;
    // An empty list means a load that found nothing; nullopt means a load that failed.
    std::optional<QList<cloud_client::DuvuZirRepository>> repositories = QList<cloud_client::DuvuZirRepository>{};
    bool groupTabs = true;
    std::optional<QString> currentNode;
    QStringList opened, openedRight, selected, closed, openedRepos;
    int refreshCount = 0;
    int groupRefreshCount = 0;
    int repoLoads = 0;
    int entryCount = 0;
    // Set: repository loads answer with it instead of `repositories`.
    std::function<QCoro::Task<std::optional<QList<cloud_client::DuvuZirRepository>>>()> answerRepositories;

    std::optional<QString> docRepoId() const override { return repo; }
    std::optional<QString> activeDocGroupId() const override { return active; }
    QList<cloud_client::DuvuZirGroup> docGroups() const override { return groups; }
    std::optional<QString> currentDocNodeUuid() const override { return currentNode; }
    QCoro::Task<void> openDocNode(cloud_client::DuvuZirNode node, std::optional<SearchItem>) override
    {
        opened << node.uuid.toString();
        co_return;
    }
    void openRightDocNode(const cloud_client::DuvuZirNode &node) override { openedRight << node.uuid.toString(); }
    void selectDocGroup(const QString &g) override { selected << g; }
    void closeTab(const QString &uuid) override { closed << uuid; }
    // Shares `closed` with `closeTab`, so the list alone does not tell which of the two was
    // called.
    void closeDeletedTab(const QString &uuid) override { closed << uuid; }

    std::optional<cloud_client::DuvuZirRepository> currentDocRepository() const override { return repository; }
    bool hasDocGroupTabs() const override { return groupTabs; }
    QCoro::Task<std::optional<QList<cloud_client::DuvuZirRepository>>> getAllRepositories() override
    {
        // Counted before the answer is awaited, so a load that is still held by
        // `answerRepositories` is already included.
        ++repoLoads;
        if (answerRepositories)
            co_return co_await answerRepositories();
        co_return repositories;
    }
    QCoro::Task<void> refresh() override
    {
        // Only counted; `repositories` and `groups` stay as they are, so a test that expects new
        // data must change them itself.
        ++refreshCount;
        co_return;
    }
    QCoro::Task<void> refreshDocGroups() override
    {
        ++groupRefreshCount;
        co_return;
    }
    void openDocRepo(const QString &repoUuid) override { openedRepos << repoUuid; }
    void leaveToDocEntry() override { ++entryCount; }
};

} // namespace tavrio::test
