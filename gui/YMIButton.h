// An image button with two interchangeable image sets (normal, checked,
// hover, disabled): the setup screen's plane buttons, whose sets are the
// plane's two liveries.  The buttons form one radio group.
#pragma once

#include "gui/YButton.h"

class YLayout;

class YMIButton : public YButton {
public:
    enum { kSetCount = 2, kImagesPerSet = 4, kRadioGroup = 10110 };

    YMIButton(int x, int y);
    ~YMIButton() override;

    using YButton::Draw;
    int Draw(YDC* dc) override;

    // Index -1 is the current set.  Loads the set's images through the
    // layout unless it is current, still loaded and still held by the
    // layout's resources.
    virtual void UseImageSet(int index, YLayout* layout);
    virtual void SetImageSet(int index, const char* normal, const char* checked, const char* hover,
                             const char* disabled);
    virtual int GetImageSet();

    const CString& GetImageName(int set, int image) const { return m_images[set][image]; }

    CString m_images[kSetCount][kImagesPerSet];
    RECT m_highlight;
    YResource* m_pLoaded;  // the resource placed first, not owned
    int32_t m_currentSet;
    int32_t m_x, m_y;

private:
    bool HeldBy(YLayout* layout, int index);
};
