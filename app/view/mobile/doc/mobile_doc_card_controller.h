#pragma once

#include "cloud_client/src/protocol/doc_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>
#include <QStringList>

namespace tavrio {

class MobileDocController;

// One repository of the mobile documents list, with the counts the tab knew
// when it built the card; opens and deletes the repository.
class MobileDocCardController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    MobileDocCardController(cloud_client::DuvuZirRepository repository, int folderCount, int docCount,
                            QObject *parent = nullptr);

    cloud_client::DuvuZirRepository repository;
    int folderCount = 0;
    int docCount = 0;

    // The repository's tags: split at ",", trimmed, empty names dropped.
    QStringList tags() const;
    QString description() const;
    MobileDocController *tabController();

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;

    void openDoc(QWidget *context);
    QCoro::Task<void> deleteDoc();

private:
    QPointer<MobileDocController> _tab;
};

} // namespace tavrio
