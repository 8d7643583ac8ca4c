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

// The note page of "/note/detail/:noteId" until the note workspace exists:
// a frame holding the note's content view.
class NoteDetailPage final : public QWidget
{
    Q_OBJECT

public:
    explicit NoteDetailPage(QString noteId, QWidget *parent = nullptr);
    ~NoteDetailPage() override;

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

    static void registerPage();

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
};

} // namespace tavrio
