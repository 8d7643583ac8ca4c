#pragma once

#include <QAbstractButton>
#include <QWidget>

namespace tavrio {

// One choice of the project picker: the "无项目" card or a project's card
// with its 选择 and 删除 actions.
class ProjectPickerCard final : public QWidget
{
    Q_OBJECT

public:
    struct Fields
    {
        QString title;
        QString subtitle;
        bool monospaceSubtitle = false;
        bool current = false;
        // The "无项目" card: no action row.
        bool none = false;
    };

    explicit ProjectPickerCard(Fields fields, QWidget *parent = nullptr);

    const Fields &fields() const { return _fields; }
    QAbstractButton *pickButton() const { return _pick; }
    QAbstractButton *selectButton() const { return _select; }
    QAbstractButton *deleteButton() const { return _delete; }

Q_SIGNALS:
    void picked();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Fields _fields;
    QAbstractButton *_pick = nullptr;
    QAbstractButton *_select = nullptr;
    QAbstractButton *_delete = nullptr;
};

} // namespace tavrio
