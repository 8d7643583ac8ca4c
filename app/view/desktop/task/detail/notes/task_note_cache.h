#pragma once

#include <QString>

namespace tavrio {

// The unsaved copy of a rich-text document in the configuration store, under
// "<prefix>.upload.<uuid>" (a flag) and "<prefix>.content.<uuid>" (the text).
// The text outlives a save: only the flag says whether it still counts.
class TaskNoteCache final
{
public:
    struct Copy
    {
        bool flagged = false;
        QString content;
    };

    explicit TaskNoteCache(QString prefix) : _prefix(std::move(prefix)) {}

    QString flagKey(const QString &uuid) const;
    QString contentKey(const QString &uuid) const;
    Copy read(const QString &uuid) const;
    // Flag first, then the text.
    void write(const QString &uuid, const QString &content) const;
    void markSaved(const QString &uuid) const;

private:
    QString _prefix;
};

} // namespace tavrio
