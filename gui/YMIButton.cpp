/*
 * An image button that keeps four image names for each of two sets and, on UseImageSet, loads the
 * chosen set's pictures through a layout into its first four resource slots. m_pLoaded remembers
 * the picture put in slot 0, so that asking again for the current set skips reloading while that
 * picture is still in slot 0, still has a surface and the layout still holds every named picture
 * of the set. Each Draw picks one of the four slots from the button state and falls back to
 * background and caption when that picture is missing or draws nothing.
 */
#include "gui/YMIButton.h"

#include "graphics2d/YDIB.h"
#include "gui/YDC.h"
#include "gui/YLayout.h"
#include "gui/YLayoutResSet.h"

// The button starts 10 by 10 at x, y until a loaded first image widens it; radio style and the
// fixed group join all such buttons in one group.
YMIButton::YMIButton(int x, int y) : m_highlight{0, 0, 0, 0}, m_pLoaded(nullptr), m_currentSet(0), m_x(x), m_y(y)
{
    const RECT rect = {x, y, x + 10, y + 10};
    MoveTo(&rect);
    m_style |= kRadioStyle;
    SetGroup(kRadioGroup);
}

YMIButton::~YMIButton()
{
    for (auto& set : m_images)
        for (CString& name : set) name.Empty();
}

void YMIButton::SetImageSet(int index, const char* normal, const char* checked, const char* hover,
                            const char* disabled)
{
    if (index < 0 || index >= kSetCount) return;
    const char* names[kImagesPerSet] = {normal, checked, hover, disabled};
    // A null name is stored empty, and HeldBy skips empty names.
    for (int i = 0; i < kImagesPerSet; ++i) m_images[index][i] = names[i] ? names[i] : "";
}

int YMIButton::GetImageSet() { return m_currentSet; }

// Whether the layout's resources still hold the set's pictures: what a
// later screen purged is neither released nor restored with the display.
bool YMIButton::HeldBy(YLayout* layout, int index)
{
    YLayoutResSet* set = layout->GetResourceSet();
    for (int i = 0; i < kImagesPerSet; ++i)
        if (!m_images[index][i].IsEmpty() && (!set || !set->FindResource(layout->GetImageList(), m_images[index][i])))
            return false;
    return true;
}

void YMIButton::UseImageSet(int index, YLayout* layout)
{
    if (index == -1) index = m_currentSet;
    if (index < 0 || index >= kSetCount || !layout) return;
    YDIB* loaded = dynamic_cast<YDIB*>(m_pLoaded);
    // The reload is skipped only when all of these hold; any one failing, such as the layout
    // having purged a picture, loads the whole set again.
    if (index == m_currentSet && loaded && GetResourceCount() > 0 && GetResourceAt(0) == m_pLoaded &&
        loaded->HasSurface() && HeldBy(layout, index))
        return;
    for (int i = 0; i < kImagesPerSet; ++i) {
        YDIB* image = layout->GetDIB(m_images[index][i]);
        // Only the first image resizes the window, keeping its top-left corner; a name the layout
        // has no DIB for leaves a null in its slot.
        SetResourceAt(i, image, i == 0 && image);
        if (i == 0) m_pLoaded = image;
    }
    m_currentSet = index;
}

int YMIButton::Draw(YDC* dc)
{
    if (!m_visible) return 0;
    const bool hovered = GetHoverWindow() == this;
    // Hover is handled before the DC check, so moving off the button releases a push button even
    // when nothing is drawn.
    if (!hovered) {
        if (IsPushButton()) GoUp();
        m_hoverPlayed = 0;
    }
    const int count = GetResourceCount();
    int index = 0;
    // Down picks slot 1 and hover slot 2 when three slots exist; with four slots a disabled button
    // shows slot 3 whatever else holds, so 3 resources hovered give 2 and 4 resources disabled
    // give 3.
    if (count >= 2) {
        if (IsDown()) index = 1;
        else if (hovered && count >= 3) index = 2;
    }
    if (count >= 4 && IsDisabled()) index = 3;
    if (!dc) return 0;
    // A missing picture, or one DrawResource reports as not drawn, falls back to the background
    // and the caption 3 pixels inside the corner.
    if (!(index < count && GetResourceAt(index) && DrawResource(dc, &m_rect, index))) {
        DrawBackground(dc);
        dc->TextOut(m_rect.left + 3, m_rect.top + 3, m_text, m_text.GetLength());
    }
    for (int i = 0; i < GetChildCount(); ++i)
        if (YWindow* child = GetChild(i)) child->Draw(dc);
    return 1;
}
