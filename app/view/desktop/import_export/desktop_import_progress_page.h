#pragma once

#include "app/view/desktop/import_export/desktop_import_progress_controller.h"

#include <QWidget>

class QVBoxLayout;
class QPushButton;
class QLabel;

namespace tavrio {

class ImportBox;

// The page at "/desktop/import/progress/:taskId" following a batch import.
class DesktopImportProgressPage final : public QWidget
{
    Q_OBJECT

public:
    explicit DesktopImportProgressPage(QString taskId, QWidget *parent = nullptr);
    ~DesktopImportProgressPage() override;

    DesktopImportProgressController &controller() { return *_controller; }
    QPushButton *finishButton() const { return _finish; }
    QLabel *elapsedLabel() const { return _elapsed; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    QWidget *buildTask(const ImportTask &task);
    void finish();

    DesktopImportProgressController *_controller;
    ImportBox *_surface = nullptr;
    QVBoxLayout *_surfaceLayout = nullptr;
    QWidget *_content = nullptr;
    QPushButton *_finish = nullptr;
    QLabel *_elapsed = nullptr;
};

} // namespace tavrio
