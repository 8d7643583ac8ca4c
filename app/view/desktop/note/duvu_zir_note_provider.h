#pragma once

#include "app/view/desktop/note/note_item_provider.h"

#include "cloud_client/src/protocol/doc_records.h"

namespace tavrio {

class DocServiceImpl;

// The content of one document node; the info is the node itself.
class DuvuZirNoteProvider : public NoteItemProvider
{
public:
    explicit DuvuZirNoteProvider(std::optional<cloud_client::DuvuZirNode> info, QString spaceId = {});
    ~DuvuZirNoteProvider() override;

    std::optional<cloud_client::DuvuZirNode> info;
    std::optional<cloud_client::DuvuZirNodeContent> content;

    bool isNote() const override { return false; }
    bool hasInfo() const override { return info.has_value(); }
    bool hasContent() const override { return content.has_value(); }
    QString itemId() const override;
    QString infoTitle() const override;
    std::optional<QString> infoTags() const override;
    std::optional<QString> noteType() const override;
    std::optional<base::DateTime> createTime() const override;
    std::optional<base::DateTime> updateTime() const override;
    std::optional<QString> storedContent() const override;
    void setStoredContent(const QString &text) override;
    void setTextContent(const QString &text) override;
    void setPreviewContent(const QString &text) override;

    QCoro::Task<void> updateTitle(QString title) override;
    QCoro::Task<void> updateInfo() override;
    // A write of the node's row by this editor has not ended: a stored row read meanwhile
    // may be older than the title and tags the editor holds.
    bool isWritingInfo() const { return *_infoWrites > 0; }
    QCoro::Task<void> setNoteTags(QString tags) override;
    QString cacheKey() const override;
    DocServiceImpl &docService() const;

    QCoro::Task<bool> storedVersionDiffers() override;
    // A received content row is looked up by its node: the one row of a node may have
    // reached this device under a uuid its editor has not seen yet.
    bool mayConcern(const DataKindChange &change) const override;
    // The words told when a save replaced a version from another device, kept in the history.
    static QString receivedKeptMessage(const QString &title);
    // The same for a version written elsewhere on this device.
    static inline const QString kKeptFromThisDevice =
        QStringLiteral("文档「%1」在本机的其他地方也被修改，那个版本已保存到它的「历史版本」");
    static QString keptMessage(VersionSource source, const QString &title);
    // The words told when a save brought back a node another device deleted: in its place,
    // or in another group, its own gone too; and when there was nowhere to bring it.
    static QString restoredMessage(const QString &title);
    static QString restoredToGroupMessage(const QString &title, const QString &group);
    static QString notRestoredMessage(const QString &title);

protected:
    QString contentText() const override;
    void takeCachedContent(const base::Json &json) override;
    QCoro::Task<bool> loadStoredContent() override;
    void makeNewContent(std::optional<qint64> userId) override;
    // A node is created before its first content is written.
    bool missingMeansDeleted() const override { return false; }
    void prepareForSave(std::optional<qint64> userId) override;
    QCoro::Task<cloud_client::ZoltResponse> storeContent(SaveCause cause, bool *keptAsDeleted) override;
    QCoro::Task<bool> storedAsDeleted() override;
    QCoro::Task<void> keepAsSavedVersion() override;
    void takeSavedId(qint64 id) override;
    QCoro::Task<void> notifyUpdated() override;
    void setType(const QString &type) override;

private:
    // Shared with the writes, which may end after the provider went.
    std::shared_ptr<int> _infoWrites = std::make_shared<int>(0);
};

} // namespace tavrio
