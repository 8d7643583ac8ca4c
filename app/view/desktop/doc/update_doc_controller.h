#pragma once

#include "app/view/desktop/doc/doc_repo_form_controller.h"

namespace tavrio {

// Edits one repository's title, description and tags; the form starts from its values.
class UpdateDocController final : public DocRepoFormController
{
    Q_OBJECT

public:
    explicit UpdateDocController(cloud_client::DuvuZirRepository repo, QString spaceId = {},
                                 QObject *parent = nullptr);

    const cloud_client::DuvuZirRepository &repository() const { return _repo; }
    // Loads the tag list with the selected tags first.
    QCoro::Task<void> onInitState();
    // True once stored. No tag selected clears the tags; signed out clears the author.
    QCoro::Task<bool> updateDoc();

private:
    cloud_client::DuvuZirRepository _repo;
};

} // namespace tavrio
