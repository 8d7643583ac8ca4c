#pragma once

#include "app/widgets/file_picker/file_entries_view.h"

#include <QWidget>

class QScrollArea;

namespace tavrio {

class FileListColumnHeader;

// The picker's file area: the empty state, the grid, the desktop list under
// its column header, or the mobile cards below a 600-pixel window.
class AdaptiveFileListView final : public QWidget
{
    Q_OBJECT

public:
    explicit AdaptiveFileListView(FilePickerStyle style, QWidget *parent = nullptr);

    void setEntries(std::vector<FileItem> items, bool grid, QStringList selected);
    void setWindowWidth(int width);
    FileAreaMode mode() const { return _entries->mode(); }
    FileEntriesView *entries() const { return _entries; }
    FileListColumnHeader *columnHeader() const { return _header; }

Q_SIGNALS:
    void tapped(const FileItem &item);
    void doubleTapped(const FileItem &item);
    void longPressed(const FileItem &item);

private:
    void updateHeader();

    FileListColumnHeader *_header;
    QScrollArea *_scroll;
    FileEntriesView *_entries;
};

} // namespace tavrio
