#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrio {

// The application's one tag picker: the tags of one kind ("note", "task",
// "doc"), the selection and the search/add input. Owners read `selectTags`.
class TagPopupController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TagPopupController)

public:
    static inline const QString kTaskType = QStringLiteral("task");
    static inline const QString kDocType = QStringLiteral("doc");
    static inline const QString kNoteType = QStringLiteral("note");

    // The owner (its edit controller) follows ownerUpdateRequested.
    explicit TagPopupController(QString type, QString spaceId = {}, QObject *parent = nullptr);

    const QString &type() const { return _type; }
    QString inputText;
    QStringList allTags;
    QStringList filterTags;
    QStringList selectTags;

    void onReplace(const TagPopupController &old);
    void setSelectTags(const QString &tags);
    QCoro::Task<void> refresh();
    void searchTag(const QString &keyword);
    void toggleTag(const QString &name);
    void addTag();
    void clearInputTag();

    // Loads the names of the kind; tests replace it.
    std::function<QCoro::Task<QStringList>()> loadTags;
    // Puts a typed tag into the space's tag table; tests replace it.
    std::function<QCoro::Task<void>(QString)> ensureTag;

Q_SIGNALS:
    void updateView();
    // After every toggle and add: the owner re-renders.
    void ownerUpdateRequested();

private:
    QString _type;
    QString _spaceId;
};

} // namespace tavrio
