#pragma once

#include "app/service/file/file_manager_records.h"

#include <QWidget>

class QMenu;

namespace tavrio {

class DesktopIconButton;

// One attachment as a card: its picture or kind icon, the reference badge, the
// size and its name; the menu holds what can be done with it.
class FileCard final : public QWidget
{
    Q_OBJECT

public:
    // Menu entry values.
    static inline const QString kPreview = QStringLiteral("preview");
    static inline const QString kReferences = QStringLiteral("references");
    static inline const QString kOpenPath = QStringLiteral("open_path");
    static inline const QString kDownload = QStringLiteral("download");
    static inline const QString kDelete = QStringLiteral("delete");

    // `references` is none for an unreferenced file.
    FileCard(local_store::ZoltFileInfo file, std::optional<QList<FileReferenceType>> references,
             QWidget *parent = nullptr);

    const local_store::ZoltFileInfo &file() const { return _file; }
    bool isReferenced() const { return _references.has_value(); }
    // The entries in order, as (value, label).
    QList<std::pair<QString, QString>> menuEntries() const;
    DesktopIconButton *menuButton() const { return _menuButton; }
    QMenu *menu() const { return _menu; }
    QSize sizeHint() const override { return {240, 200}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 3 / 4 + 28; }

Q_SIGNALS:
    void chosen(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    local_store::ZoltFileInfo _file;
    std::optional<QList<FileReferenceType>> _references;
    bool _localExists;
    QImage _thumbnail;
    bool _broken = false;
    DesktopIconButton *_menuButton;
    QMenu *_menu;
};

} // namespace tavrio
