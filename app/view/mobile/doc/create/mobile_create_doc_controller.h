#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tavrio {

class CreateDocController;
class TagPopupController;

// The state of the mobile create-repository page: the typed title and
// description and the repository tags picked in the tag sheet.
class MobileCreateDocController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    explicit MobileCreateDocController(QObject *parent = nullptr);
    ~MobileCreateDocController() override;

    QString titleText;
    QString descriptionText;

    TagPopupController &tagPopupController();
    QStringList selectedTags() const;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;

    // Stores a repository from the trimmed title and description, the tags in
    // selection order and the signed-in author; false for a blank title or a failure.
    QCoro::Task<bool> createDoc();
    void removeTag(const QString &tag);

private:
    std::unique_ptr<CreateDocController> _form;
};

} // namespace tavrio
