#pragma once

#include "cloud_client/src/protocol/doc_records.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrio {

class DocServiceImpl;
class TagPopupController;

// What the create and edit repository dialogs share: title, description and the tag
// picker of kind "doc", whose selection is the repository's tags.
class DocRepoFormController : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocRepoFormController)

public:
    explicit DocRepoFormController(QString spaceId = {}, QObject *parent = nullptr);
    ~DocRepoFormController() override;

    QString title;
    QString description;

    TagPopupController &tagPopupController();
    QStringList selectedTags() const;
    // Toggles the tag off in the picker.
    void removeTag(const QString &tag);

    // The selected tags joined with ","; none when nothing is selected.
    std::optional<QString> tagsValue() const;
    // The signed-in account's user name; none when nobody is signed in.
    static std::optional<QString> currentAuthor();

    DocServiceImpl &docService();
    const QString &spaceId() const { return _spaceId; }

signals:
    void updateView();

private:
    QString _spaceId;
    std::unique_ptr<TagPopupController> _tags;
};

// Creates a repository from the form.
class CreateDocController final : public DocRepoFormController
{
    Q_OBJECT

public:
    using DocRepoFormController::DocRepoFormController;
    // True once the repository is stored.
    QCoro::Task<bool> createDoc();
};

} // namespace tavrio
