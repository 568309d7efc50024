#pragma once

namespace veltrane::client::gui {

// The PNG files of the updater window's pictures, built into the program
// because the window opens before any data file is read: its background
// "tUpdater" (512 x 384 RGB) and the built-in font's glyph sheet
// "tZeroThrees" (256 x 256 RGBA). Each size is the file's length in bytes.
extern const unsigned char UPDATER_PICTURE[];
extern const unsigned int UPDATER_PICTURE_SIZE;
extern const unsigned char GLYPH_SHEET_PICTURE[];
extern const unsigned int GLYPH_SHEET_PICTURE_SIZE;

}  // namespace veltrane::client::gui
