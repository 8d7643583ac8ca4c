#pragma once

#include <QWidget>

namespace tavrio {

// The foot of a repository card under a divider line: a pill with a folder
// icon and the folder count at the left, the document count at the right.
class MobileDocCountFooter final : public QWidget
{
    Q_OBJECT

public:
    MobileDocCountFooter(int folderCount, int docCount, QWidget *parent = nullptr);

    QString folderText() const { return _folders; }
    QString docText() const { return _docs; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _folders;
    QString _docs;
};

} // namespace tavrio
