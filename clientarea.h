#pragma once

// The window's client area: a fixed width and a height between two limits. The window keeps to it, and the
// benchmark's bare windows open at its smallest size, so that they are measured at the window's own size.

namespace window {

inline constexpr int ClientWidth = 904;
inline constexpr int ClientHeight = 546;
inline constexpr int MaxClientHeight = 878;
static_assert(ClientHeight <= MaxClientHeight);

} // namespace window
