// A list of object definitions.  It does not delete them by itself: the
// owner calls DeleteAll or ReleaseAll.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/mfc.h"

class YObjectDef;

class YObjectDefList : public CTypedPtrList<CObList, YObjectDef*> {
    typedef CTypedPtrList<CObList, YObjectDef*> Base;

public:
    explicit YObjectDefList(int blockSize = 10) : Base(blockSize) {}

    // The first definition of that name (any letter case), or null.
    YObjectDef* Find(const CString& name) const;

    // The list's changes, which keep the name index beside it.
    POSITION AddHead(YObjectDef* definition);
    POSITION AddTail(YObjectDef* definition);
    void AddHead(YObjectDefList* list);
    void AddTail(YObjectDefList* list);
    POSITION InsertBefore(POSITION position, YObjectDef* definition);
    POSITION InsertAfter(POSITION position, YObjectDef* definition);
    void SetAt(POSITION position, YObjectDef* definition);
    YObjectDef* RemoveHead();
    YObjectDef* RemoveTail();
    void RemoveAt(POSITION position);
    void RemoveAll();

    void DeleteAll();
    void ReleaseAll();
    void FindDerived(const CString& name, YObjectDefList& out) const;
    void DeleteByBaseName(const CString& name);
    // 1 when the definition was in the list (it is then deleted), else 0.
    int Remove(YObjectDef* definition);
    CString ToScript() const;
    // Appends the script text to an existing file and returns the text.
    CString Save(LPCTSTR fileName) const;
    // The definitions without class information.
    void Serialize(CArchive& ar) override;

private:
    // The first definition of each name (case-blind key), made at the first
    // search after a change other than an append, or after a listed
    // definition was renamed.
    void MakeIndex() const;
    void IndexAppended(YObjectDef* definition);
    void MarkIndexStale() { m_indexStale = true; }

    mutable std::unordered_map<std::string, YObjectDef*> m_firstByName;
    mutable bool m_indexStale = true;
    mutable unsigned long m_renamesSeen = 0;
};
