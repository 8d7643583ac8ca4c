#pragma once

#include "app/view/desktop/doc/duvu_zir_tree_host.h"

namespace tavrio::bench_doc_tree {

// A document page of repository "r1" showing `groups`, `group` the active one, with no
// tabs, content area or navigation.
class BenchHost final : public DuvuZirTreeHost
{
public:
    QString group = QStringLiteral("g1");
    QList<cloud_client::DuvuZirGroup> groups;
    // Uuids of the nodes the tree asked to open, in order.
    QStringList opened;
    std::optional<QString> docRepoId() const override { return QStringLiteral("r1"); }
    std::optional<QString> activeDocGroupId() const override { return group; }
    QList<cloud_client::DuvuZirGroup> docGroups() const override { return groups; }
    std::optional<QString> currentDocNodeUuid() const override { return std::nullopt; }
    QCoro::Task<void> openDocNode(cloud_client::DuvuZirNode node, std::optional<SearchItem>) override
    {
        opened << node.uuid.toString();
        co_return;
    }
    void openRightDocNode(const cloud_client::DuvuZirNode &) override {}
    void selectDocGroup(const QString &) override {}
    void closeTab(const QString &) override {}
    // No tabs are open, so a deleted node has no editor to close.
    void closeDeletedTab(const QString &) override {}
    std::optional<cloud_client::DuvuZirRepository> currentDocRepository() const override { return std::nullopt; }
    bool hasDocGroupTabs() const override { return true; }
    QCoro::Task<std::optional<QList<cloud_client::DuvuZirRepository>>> getAllRepositories() override
    {
        co_return QList<cloud_client::DuvuZirRepository>{};
    }
    QCoro::Task<void> refresh() override { co_return; }
    QCoro::Task<void> refreshDocGroups() override { co_return; }
    void openDocRepo(const QString &) override {}
    void leaveToDocEntry() override {}
};

} // namespace tavrio::bench_doc_tree
