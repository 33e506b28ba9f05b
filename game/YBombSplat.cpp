/*
 * Names each splat from one shared running counter: BombSplat0, BombSplat1, and so on.
 */
#include "game/YBombSplat.h"

namespace {
int s_counter = 0;
}  // namespace

YBombSplat::YBombSplat()
{
    m_name.Format("BombSplat%d", s_counter++);
    m_flagsA &= ~FlagPitchToSlope;
    m_flagsA |= 0x1800000;
    m_flagsB |= FlagFlying;
}
