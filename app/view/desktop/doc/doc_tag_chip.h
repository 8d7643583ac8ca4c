#pragma once

#include <QWidget>

namespace tavrio {

class DesktopIconButton;

// One selected tag of a repository form; its delete control asks to drop the tag.
class DocTagChip final : public QWidget
{
    Q_OBJECT

public:
    explicit DocTagChip(const QString &tag, QWidget *parent = nullptr);

    const QString &tag() const { return _tag; }
    DesktopIconButton *deleteButton() const { return _delete; }

signals:
    void removeRequested(const QString &tag);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _tag;
    DesktopIconButton *_delete;
};

} // namespace tavrio
