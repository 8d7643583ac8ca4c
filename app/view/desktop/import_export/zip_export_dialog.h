#pragma once

#include "app/view/desktop/import_export/zip_export_controller.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;
class QToolButton;

namespace tavrio {

class DesktopDialogFrame;

// The ZIP export dialog: choose types, pick the file, follow the run, see the result.
class ZipExportDialog final : public QWidget
{
    Q_OBJECT

public:
    explicit ZipExportDialog(QWidget *parent = nullptr);

    static QCoro::Task<void> show(QWidget *context);

    ZipExportController &controller() { return *_controller; }
    QToolButton *closeButton() const;

Q_SIGNALS:
    void closeRequested();

private:
    void refresh();
    void buildSelection(QVBoxLayout *column);
    void buildProgress(QVBoxLayout *column);
    void buildResult(QVBoxLayout *column);

    ZipExportController *_controller;
    DesktopDialogFrame *_frame = nullptr;
    QLabel *_message = nullptr;
    QVBoxLayout *_content = nullptr;
    QHBoxLayout *_actions = nullptr;
};

} // namespace tavrio
