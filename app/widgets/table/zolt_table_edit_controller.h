#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace tavrio {

// The hovered row and the cell being edited; the table rebuilds on `changed`.
class ZoltTableEditController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Rows write it while they build, without a notification.
    int hoverIndex = -1;
    std::optional<QString> editingKey;

    bool isEditingCell(const QString &key) const { return editingKey == key; }
    void closeEdit(const QString &key);
    // The text of a cell's editor, created with `text` on first use.
    QString &getEditText(const QString &key, const QString &text);

Q_SIGNALS:
    void changed();

private:
    std::map<QString, QString> _editTexts;
};

} // namespace tavrio
