// A list of catalog items.
#pragma once

#include "platform/mfc.h"

class YCatalogItem;

// Every change made through the list's own operations counts, so that an
// index of the list knows when it is out of date.  Elements are handed out
// by value: the list changes only through these operations.
class YCatalogItemList : public CTypedPtrList<CObList, YCatalogItem*> {
    typedef CTypedPtrList<CObList, YCatalogItem*> Base;

public:
    explicit YCatalogItemList(int blockSize = 10) : Base(blockSize) {}

    // The number of changes made so far.
    unsigned long GetChanges() const { return m_changes; }

    YCatalogItem* GetHead() const { return Base::GetHead(); }
    YCatalogItem* GetTail() const { return Base::GetTail(); }
    YCatalogItem* GetNext(POSITION& position) const { return Base::GetNext(position); }
    YCatalogItem* GetPrev(POSITION& position) const { return Base::GetPrev(position); }
    YCatalogItem* GetAt(POSITION position) const { return Base::GetAt(position); }

    void SetAt(POSITION position, YCatalogItem* item)
    {
        ++m_changes;
        Base::SetAt(position, item);
    }
    POSITION AddHead(YCatalogItem* item)
    {
        ++m_changes;
        return Base::AddHead(item);
    }
    POSITION AddTail(YCatalogItem* item)
    {
        ++m_changes;
        return Base::AddTail(item);
    }
    void AddHead(YCatalogItemList* items)
    {
        ++m_changes;
        Base::AddHead(items);
    }
    void AddTail(YCatalogItemList* items)
    {
        ++m_changes;
        Base::AddTail(items);
    }
    POSITION InsertBefore(POSITION position, YCatalogItem* item)
    {
        ++m_changes;
        return Base::InsertBefore(position, item);
    }
    POSITION InsertAfter(POSITION position, YCatalogItem* item)
    {
        ++m_changes;
        return Base::InsertAfter(position, item);
    }
    YCatalogItem* RemoveHead()
    {
        ++m_changes;
        return Base::RemoveHead();
    }
    YCatalogItem* RemoveTail()
    {
        ++m_changes;
        return Base::RemoveTail();
    }
    void RemoveAt(POSITION position)
    {
        ++m_changes;
        Base::RemoveAt(position);
    }
    void RemoveAll()
    {
        ++m_changes;
        Base::RemoveAll();
    }
    void Serialize(CArchive& ar) override
    {
        ++m_changes;
        Base::Serialize(ar);
    }

private:
    unsigned long m_changes = 0;
};
