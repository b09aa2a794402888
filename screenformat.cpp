#include "screenformat.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSurfaceFormat>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace start {

namespace {

// The depths at which Qt's window images already have 32 bits a pixel.
constexpr std::array ThirtyTwoBitImageDepths{24, 32};

// The red, green and blue masks of the visual Qt chooses for 8 bits of each and 8 of alpha.
constexpr std::uint32_t RedMask = 0xff0000;
constexpr std::uint32_t GreenMask = 0x00ff00;
constexpr std::uint32_t BlueMask = 0x0000ff;
constexpr int ArgbDepth = 32;
constexpr int ChannelBits = 8;
static_assert(4 * ChannelBits == ArgbDepth && RedMask == BlueMask << (2 * ChannelBits) &&
              GreenMask == BlueMask << ChannelBits && BlueMask == (1U << ChannelBits) - 1);

// Whether every screen of the X display offers a 32-bit TrueColor visual of 8 bits a channel (the Composite
// extension's ARGB visual): the default format holds for windows on any of them.
bool everyXScreenOffersArgb(xcb_connection_t* connection) {
    bool every = true;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem > 0 && every;
         xcb_screen_next(&screens)) {
        bool offered = false;
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem > 0 && !offered;
             xcb_depth_next(&depths)) {
            if (depths.data->depth != ArgbDepth) {
                continue;
            }
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0 && !offered;
                 xcb_visualtype_next(&visuals)) {
                const xcb_visualtype_t& visual = *visuals.data;
                offered = visual._class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.red_mask == RedMask &&
                          visual.green_mask == GreenMask && visual.blue_mask == BlueMask;
            }
        }
        every = offered;
    }
    return every;
}

} // namespace

// Qt paints a window into an image of the screen's format, and its raster
// engine hands the large fills of such formats to its pool of worker threads; at 32 bits a pixel they run on
// the calling thread. There the windows take the 32-bit visual with alpha, where the display has one: Qt
// then paints into a 32-bit image, every pixel of which the window paints opaque, and the X server turns
// it into the screen's colours as it shows it. Without such a visual the windows keep the screen's own.
void paintInThirtyTwoBits(const QScreen& screen) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb") ||
        std::find(ThirtyTwoBitImageDepths.begin(), ThirtyTwoBitImageDepths.end(), screen.depth()) !=
            ThirtyTwoBitImageDepths.end()) {
        return;
    }
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr || !everyXScreenOffersArgb(x11->connection())) {
        return;
    }
    // Qt fills the channel sizes left open from the screen's own visual (5, 6 and 5 bits on a 16-bit screen),
    // which no 32-bit visual has.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRedBufferSize(ChannelBits);
    format.setGreenBufferSize(ChannelBits);
    format.setBlueBufferSize(ChannelBits);
    format.setAlphaBufferSize(ChannelBits);
    QSurfaceFormat::setDefaultFormat(format);
}

} // namespace start
