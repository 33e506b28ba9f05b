// The map editor's cell textures.
#include "renderer/YD3D6Parser.h"

// Returns layer 0 of the first polygon in the cell that has any layers. Returns -1 for a cell out
// of range or one without a textured polygon.
int16_t YD3D6Parser::GetCellTexture(DWORD cell) const
{
    if (cell >= m_cells.size()) return -1;
    for (const YCellPolygon* polygon : m_cells[cell].m_polygons)
        if (polygon && !polygon->m_layerTextures.empty()) return polygon->m_layerTextures[0];
    return -1;
}

// Writes the texture into layer 0 of every textured polygon of the cell. Cells out of range and
// polygons without layers are left alone.
void YD3D6Parser::SetCellTexture(DWORD cell, int16_t texture)
{
    if (cell >= m_cells.size()) return;
    for (YCellPolygon* polygon : m_cells[cell].m_polygons)
        if (polygon && !polygon->m_layerTextures.empty()) polygon->m_layerTextures[0] = texture;
}
