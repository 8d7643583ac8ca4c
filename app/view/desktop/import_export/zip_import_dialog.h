#pragma once

#include "app/view/desktop/import_export/zip_import_controller.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;
class QToolButton;

namespace tavrio {

class DesktopDialogFrame;

// The ZIP import dialog: choose the archive, confirm its manifest, follow the run.
class ZipImportDialog final : public QWidget
{
    Q_OBJECT

public:
    explicit ZipImportDialog(QWidget *parent = nullptr);

    static QCoro::Task<void> show(QWidget *context);

    ZipImportController &controller() { return *_controller; }
    QToolButton *closeButton() const;
    // Escape: closes in the first step, goes back in the second, else nothing.
    void escape();

Q_SIGNALS:
    void closeRequested();

private:
    void refresh();
    void buildSelect(QVBoxLayout *column);
    void buildConfirm(QVBoxLayout *column);
    void buildProgress(QVBoxLayout *column);
    void buildComplete(QVBoxLayout *column);

    ZipImportController *_controller;
    DesktopDialogFrame *_frame = nullptr;
    QLabel *_message = nullptr;
    QWidget *_steps = nullptr;
    QVBoxLayout *_content = nullptr;
    QHBoxLayout *_actions = nullptr;
};

} // namespace tavrio
