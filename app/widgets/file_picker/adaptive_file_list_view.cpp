#include "app/widgets/file_picker/adaptive_file_list_view.h"

#include "app/widgets/file_picker/file_list_column_header.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

AdaptiveFileListView::AdaptiveFileListView(FilePickerStyle style, QWidget *parent)
    : QWidget(parent), _header(new FileListColumnHeader(style, this)), _scroll(new QScrollArea(this)),
      _entries(new FileEntriesView(style, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_header);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    // A keyboard stop of its own: say what it holds.
    _scroll->setAccessibleName(QStringLiteral("文件列表"));
    _scroll->setWidget(_entries);
    column->addWidget(_scroll, 1);
    connect(_entries, &FileEntriesView::tapped, this, &AdaptiveFileListView::tapped);
    connect(_entries, &FileEntriesView::doubleTapped, this, &AdaptiveFileListView::doubleTapped);
    connect(_entries, &FileEntriesView::longPressed, this, &AdaptiveFileListView::longPressed);
    updateHeader();
}

void AdaptiveFileListView::setEntries(std::vector<FileItem> items, bool grid, QStringList selected)
{
    _entries->setEntries(std::move(items), grid, std::move(selected));
    updateHeader();
}

void AdaptiveFileListView::setWindowWidth(int width)
{
    _entries->setWindowWidth(width);
    updateHeader();
}

void AdaptiveFileListView::updateHeader()
{
    _header->setVisible(_entries->mode() == FileAreaMode::desktopList);
}

} // namespace tavrio
