/*
 * Each list operation takes the shared critical section for its own call only. ForgetActor walks
 * the records through these locked calls.
 */
#include "game/YClientInfoList.h"

#include "game/YClientInfo.h"

namespace {
// Made before the program's main code runs, gone at exit.
CCriticalSection g_clientListLock;
}  // namespace

POSITION YClientInfoList::GetHeadPosition()
{
    CSingleLock lock(&g_clientListLock, TRUE);
    return CTypedPtrList<CObList, YClientInfo*>::GetHeadPosition();
}

YClientInfo* YClientInfoList::GetNext(POSITION& pos)
{
    CSingleLock lock(&g_clientListLock, TRUE);
    return CTypedPtrList<CObList, YClientInfo*>::GetNext(pos);
}

POSITION YClientInfoList::AddTail(YClientInfo* record)
{
    CSingleLock lock(&g_clientListLock, TRUE);
    return CTypedPtrList<CObList, YClientInfo*>::AddTail(record);
}

void YClientInfoList::ForgetActor(const YActorSet& gone)
{
    // Null records in the list are skipped.
    for (POSITION pos = GetHeadPosition(); pos;)
        if (YClientInfo* record = GetNext(pos)) record->ForgetActor(gone);
}
