#pragma once

#include "app/view/desktop/note/note_item_provider.h"

#include "cloud_client/src/protocol/note_records.h"

namespace tavrio {

class NoteServiceImpl;

// A note of the current space: the info is the record the page opened, the
// content a second copy loaded for editing.
class ZoltNoteProvider : public NoteItemProvider
{
public:
    explicit ZoltNoteProvider(std::optional<cloud_client::ZoltNote> info, QString spaceId = {});
    ~ZoltNoteProvider() override;

    std::optional<cloud_client::ZoltNote> info;
    std::optional<cloud_client::ZoltNote> content;

    bool isNote() const override { return true; }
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
    QCoro::Task<void> setNoteTags(QString tags) override;
    QString cacheKey() const override;

    // The note-updated event's extra map; none without content or values.
    std::optional<base::Json> updateExtra() const;
    NoteServiceImpl &noteService() const;

    QCoro::Task<bool> storedVersionDiffers() override;
    bool mayConcern(const DataKindChange &change) const override;
    // Deleted on this device while open (from its card, by an AI tool, through the MCP
    // server): the editor goes on as it was, and the person's save writes the note back
    // with what was typed, and says so.
    void markDeletedHere();
    // Told when a save brought back a note another device had deleted.
    static QString restoredMessage(const QString &title);
    // Told when a save brought back a note deleted on this device while it was open.
    static QString restoredHereMessage(const QString &title);
    // Told when a save replaced a version written elsewhere on this device, kept in the history.
    static inline const QString kKeptFromThisDevice =
        QStringLiteral("笔记「%1」在本机的其他地方也被修改，那个版本已保存到它的历史记录");
    static QString keptMessage(VersionSource source, const QString &title);

protected:
    QString contentText() const override;
    void takeCachedContent(const base::Json &json) override;
    QCoro::Task<bool> loadStoredContent() override;
    void makeNewContent(std::optional<qint64> userId) override;
    bool missingMeansDeleted() const override { return true; }
    void prepareForSave(std::optional<qint64> userId) override;
    QCoro::Task<cloud_client::ZoltResponse> storeContent(SaveCause cause, bool *keptAsDeleted) override;
    QCoro::Task<bool> storedAsDeleted() override;
    // Whoever deleted it, the words name no other device.
    void takeStoredDeletion() override { markDeletedHere(); }
    QCoro::Task<void> keepAsSavedVersion() override;
    void takeSavedId(qint64 id) override;
    QCoro::Task<void> notifyUpdated() override;
    void setType(const QString &type) override;

private:
    QCoro::Task<void> keepReceivedVersion(VersionSource source);

    bool _deletedHere = false;
};

} // namespace tavrio
