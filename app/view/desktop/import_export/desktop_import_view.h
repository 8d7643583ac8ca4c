#pragma once

#include "app/view/desktop/import_export/desktop_import_controller.h"

#include <QWidget>

#include <vector>

class QVBoxLayout;
class QPushButton;

namespace tavrio {

class ImportSourceRow;

// The data-import wizard page at "/desktop/import": step indicator, the
// step's panel and the footer, over its controller.
class DesktopImportView final : public QWidget
{
    Q_OBJECT

public:
    explicit DesktopImportView(QWidget *parent = nullptr);
    ~DesktopImportView() override;

    DesktopImportController &controller() { return *_controller; }
    QPushButton *nextButton() const { return _next; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void syncSelection();
    QWidget *buildPanel();
    QWidget *buildIntro();
    QWidget *buildSourceList(ImportSourceStep step);
    QWidget *buildConfirm();
    QWidget *buildFooter();
    QWidget *heading(const QString &title, const QString &text, QWidget *trailing = nullptr);

    DesktopImportController *_controller;
    QWidget *_card = nullptr;
    QVBoxLayout *_cardLayout = nullptr;
    QWidget *_content = nullptr;
    QPushButton *_next = nullptr;
    struct Row
    {
        ImportSourceRow *row;
        QString key;
        ImportSourceStep step;
    };
    std::vector<Row> _rows;
};

} // namespace tavrio
