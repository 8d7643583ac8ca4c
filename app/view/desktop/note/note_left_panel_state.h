#pragma once

#include <QString>

#include <memory>

namespace tavrio {

class NoteSidebarController;

// The left pane of the note page for one space: the note list's controller
// and the split sizes. It lives as long as the process and is shared by
// every note page of the space.
class NoteLeftPanelState final
{
public:
    static constexpr double kDefaultSize = 320;
    static inline const QString kPositionKey = QStringLiteral("note_detail_split_position_");
    static inline const QString kRecordKey = QStringLiteral("note_detail_split_record_position_");

    static NoteLeftPanelState &get(const QString &spaceId);
    static void resetForTesting();

    explicit NoteLeftPanelState(QString spaceId);
    ~NoteLeftPanelState();

    const QString &spaceId() const { return _spaceId; }
    NoteSidebarController &sidebarController();
    double size = kDefaultSize;
    double rememberedSize = kDefaultSize;

    void saveSplitPosition(double position, double remembered);

private:
    QString _spaceId;
    std::unique_ptr<NoteSidebarController> _sidebar;
};

} // namespace tavrio
