#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace tavrio {

class ZoltMindContentController;
class ZoltMindContentView;
class ZoltRichContentController;
class ZoltRichContentView;

// The content of one open note on the note page's stage: the rich-text or
// mind-map view over its own content controller, saved when the host goes.
// A type that names neither kind shows a notice instead.
class NoteContentHost final : public QWidget
{
    Q_OBJECT

public:
    explicit NoteContentHost(QString noteId, QWidget *parent = nullptr);
    ~NoteContentHost() override;

    const QString &noteId() const { return _noteId; }
    ZoltRichContentController *controller() const { return _controller.get(); }
    ZoltRichContentView *view() const;
    ZoltMindContentController *mindController() const { return _mindController.get(); }
    ZoltMindContentView *mindView() const;
    // The phone layout's view of either kind, under TAVRIO_PLATFORM=mobile.
    QWidget *mobileView() const { return _mobileView; }
    // Another note on the same page: the shown one is saved first.
    void setNoteId(const QString &noteId);
    // Completes once the note is loaded into the view.
    QCoro::Task<void> load();

    static inline const QString kUnsupported = QStringLiteral("暂不支持此笔记类型");
    enum class Kind { rich, mind, unsupported };
    // Missing types are rich text; "rich"/"text" before "mind".
    static Kind kindOf(const std::optional<QString> &noteType);
    Kind kind() const { return _kind; }
    // The shown note's title as its content controller has it.
    QString noteTitle() const;

Q_SIGNALS:
    // The content controller asked for a tab rename (title or tags changed).
    void titleUpdated();
    // Loaded: the provider's title is known.
    void loaded();

private:
    void release();

    QString _noteId;
    QVBoxLayout *_layout;
    std::unique_ptr<ZoltRichContentController> _controller;
    QPointer<ZoltRichContentView> _view;
    std::unique_ptr<ZoltMindContentController> _mindController;
    QPointer<ZoltMindContentView> _mindView;
    QPointer<QWidget> _mobileView;
    QLabel *_message;
    int _loads = 0;
    Kind _kind = Kind::rich;
};

} // namespace tavrio
