#pragma once

#include "Nuvra/Core/ResourceManager.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Video/Font.h"

namespace nuvra::video {

// Every font by name, from the ".fnt" files of the font directories.
class FontManager : public core::ResourceManager<Font>, public core::Singleton<FontManager> {
public:
    FontManager();
};

}  // namespace nuvra::video
