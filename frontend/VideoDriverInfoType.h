// One display driver of the settings screen's list.
#pragma once

#include "platform/mfc.h"
#include "platform/unknwn.h"

struct VideoDriverInfoType {
    CString m_name;
    CString m_description;
    GUID m_guid;
};
