#pragma once

#include "crdt/structs/content.h"
#include "crdt/types/delta.h"
#include "crdt/types/y_array_base.h"
#include "crdt/utils/id.h"

#include <functional>
#include <vector>

namespace crdt {

class YText;

// A place between two neighbouring items of a text, with the attributes in
// force; used by the text's own operations.
class ItemTextListPosition
{
public:
    static ItemTextListPosition create(Item *left, Item *right, qint64 index, Attributes currentAttributes);

    void forward();
    void findNextPosition(Transaction &tr, qint64 count);
    void minimizeAttributeChanges(const Attributes &attributes);
    void insertNegatedAttributes(Transaction &tr, YText &text, Attributes &negatedAttributes);

    Item *left = nullptr;
    Item *right = nullptr;
    qint64 index = 0;
    Attributes currentAttributes;
};

enum class YTextChangeType { added, removed };

struct YTextChangeAttributes
{
    YTextChangeType type = YTextChangeType::removed;
    Any user;
    Any state;
    AnyMap toMap() const;
};

// Shared rich text. Indexes count UTF-16 code units and 1 per embed.
class YText final : public YArrayBase
{
public:
    explicit YText(const QString &text = QString());
    ~YText() override;

    // Without attributes the text takes those in force at the position.
    void insert(qint64 index, const QString &text, std::optional<Attributes> attributes = std::nullopt);
    void insertEmbed(qint64 index, const Any &embed, const Attributes &attributes = Attributes());
    void format(qint64 index, qint64 length, const Attributes &attributes);
    void remove(qint64 index, qint64 length);
    void applyDelta(const DeltaList &delta);
    // Runs of equal attributes are joined; attributes are none when empty.
    DeltaList toDelta();
    QString toString() const;

    void integrate(YDoc *doc, Item *item) override;
    std::shared_ptr<AbstractType> copyEmpty() const override;
    int typeRef() const override { return 2; }
    std::shared_ptr<YEvent> makeEvent(Transaction &tr) override;

protected:
    void countersWrapped() override;
    QString typeName() const override { return QStringLiteral("YText"); }

private:
    friend class CrdtTestAccess;
    friend class ItemTextListPosition;
    friend class YTextEvent;

    // Inner operations on a position.
    void insertText(Transaction &tr, ItemTextListPosition &pos, const Any &content, Attributes &attributes);
    Attributes insertAttributes(Transaction &tr, ItemTextListPosition &pos, const Attributes &attributes);
    void formatText(Transaction &tr, ItemTextListPosition &pos, qint64 length, Attributes attributes);
    void deleteText(Transaction &tr, ItemTextListPosition &pos, qint64 length);
    int cleanupFormattingGap(Transaction &tr, Item *start, Item *end, const Attributes &startAttributes,
                             Attributes endAttributes);
    static void updateCurrentAttributes(Attributes &attributes, const ContentFormat &format);
    // Plain text typed right after this client's newest item grows that item
    // instead of adding one the cleanup would merge into it; only while no
    // event of the text can be seen. Moves past the text when it does.
    bool appendInPlace(Transaction &tr, Item *left, Item *right, const QString &text);
    // The same at the end of the remembered item, with no position search:
    // the common keystroke.
    bool appendAtCachedEnd(Transaction &tr, qint64 index, const QString &text);
    // Creates an item between the position's neighbours and moves past it.
    Item *insertItemAt(Transaction &tr, ItemTextListPosition &pos, ContentRef content);

    ItemTextListPosition findPosition(Transaction &tr, qint64 index);
    bool startFromCache(ItemTextListPosition &pos, qint64 target);
    void commitPositionCache();

    // Last live unit an operation walked past, with its index and attributes;
    // lets the next operation start nearby instead of at the first item.
    struct PositionCache
    {
        ID id;
        // The item that began at `id`, while the text's freedItems is unchanged.
        Item *item = nullptr;
        quint32 freedItems = 0;
        quint32 epoch = 0;
        qint64 index = 0;
        Attributes attributes;
        bool valid = false;
    };
    // The remembered positions of a text in a document, or the edits made
    // before it joined one, replayed when it does; never both at once, so
    // one record beside the text, made by the first position search or
    // queued edit. A text that joins a document drops it, so the many texts
    // of a paste keep none.
    struct TextSide final : KindSide
    {
        PositionCache cache;
        PositionCache candidate;
        std::vector<std::function<void()>> pending;
    };
    TextSide *textSide() const { return static_cast<TextSide *>(kindSide()); }
    TextSide &side();
    void queueEdit(std::function<void()> edit);
};

static_assert(sizeof(YText) <= 72, "a text and its count fit a 96-byte heap chunk");

} // namespace crdt
