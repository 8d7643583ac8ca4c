#pragma once

#include "app/view/desktop/doc/doc_menu_toggle.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <QWidget>

#include <functional>

namespace tavrio {

class DesktopIconButton;

// One attached file as a card: its kind's icon, its name below, and a "more"
// button at the top right whose menu downloads, renames or deletes it.
class FileItemWidget final : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    FileItemWidget(cloud_client::ZoltTaskNodeFile file, Action onDownload, Action onRename, Action onDelete,
                   QWidget *parent = nullptr);
    ~FileItemWidget() override;

    const cloud_client::ZoltTaskNodeFile &file() const { return _file; }
    DesktopIconButton *moreButton() const { return _more; }
    // Runs a menu choice: "download", "rename" or "delete".
    void choose(const QString &value);
    void showMenu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    cloud_client::ZoltTaskNodeFile _file;
    Action _onDownload;
    Action _onRename;
    Action _onDelete;
    DesktopIconButton *_more;
    DocMenuToggle _menu;
};

} // namespace tavrio
