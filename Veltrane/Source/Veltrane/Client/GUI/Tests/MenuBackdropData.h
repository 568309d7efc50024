#pragma once

namespace veltrane::client::gui {

// What the menus' backdrop needs before the menu screen is made: its models
// (the sky, the planet and the quad of its glow) and the game's shaders. Its
// textures come with the game's texture folder.
void loadMenuBackdropData();

}  // namespace veltrane::client::gui
