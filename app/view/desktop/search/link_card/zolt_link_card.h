#pragma once

#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>

#include <functional>

namespace tavrio {

class ZoltLinkCardController;
class ZoltLinkCardFrame;

// One link of a link set: a spinner while its target loads, then the card of
// its kind, or an error card with "删除链接" when the target cannot be loaded.
class ZoltLinkCard final : public ui_kit::MvcView<ZoltLinkCardController>
{
    Q_OBJECT

public:
    static inline const QString kNoteFailed = QStringLiteral("笔记内容加载失败");
    static inline const QString kDocFailed = QStringLiteral("文档内容加载失败");
    static inline const QString kTaskFailed = QStringLiteral("任务内容加载失败");
    static inline const QString kLinkFailed = QStringLiteral("链接内容加载失败");
    static constexpr int kGap = 12;

    ZoltLinkCard(ZoltLinkCardController *controller, std::function<void()> onDelete, QWidget *parent = nullptr);

    // What is shown now: none while loading.
    ZoltLinkCardFrame *frame() const;
    bool isLoadingCard() const;
    bool isErrorCard() const { return _error; }
    // The tap on a card: a note or task popup, or the document pages.
    void onItemSelect();

protected:
    void rebuild() override;

private:
    void show(QWidget *child, bool error);
    QWidget *errorCard();

    std::function<void()> _onDelete;
    QPointer<QWidget> _child;
    bool _error = false;
};

} // namespace tavrio
