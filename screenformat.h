#pragma once

class QScreen;

namespace start {

// On a 15-, 16- or 30-bit X screen, before the first window is made: the windows take a 32-bit visual where
// the display offers one, so that Qt paints them in 32 bits a pixel, as on a 24-bit screen, and never hands
// their fills to its pool of worker threads. Elsewhere nothing changes.
void paintInThirtyTwoBits(const QScreen& screen);

} // namespace start
