#pragma once

namespace veltrane::client::gui {

// The updater window's pictures and font, made from the data built into the
// program and registered under the names the window asks for; whatever was
// registered under those names before is replaced.
class UpdaterResources {
public:
    // "tUpdater", the background, and "tZeroThrees", the font's glyph sheet.
    static void addTextures();
    // The built-in font "fntZeroThrees"; its glyph sheet must be registered first.
    static void addFont();
};

}  // namespace veltrane::client::gui
