#pragma once

#include <GL/glew.h>

#include <string>

#include "Nuvra/Core/Resource.h"
#include "Nuvra/Core/Vector.h"

struct SDL_Surface;

namespace nuvra::video {

// A two-dimensional OpenGL texture, registered by name ("t" and the file's
// stem, or a name made in code). Image textures decode an image file or an
// image held in memory and keep it decoded, so that a mode change rebuilds
// them without reading the medium again; render targets are empty textures of
// a given size or of the display's, which frame buffers draw into and post
// effects copy the screen into.
class Texture : public core::Resource {
public:
    enum FORMAT : unsigned int { DEPTH = 0, RGB = 1, RGB_FLOAT = 2, RGBA = 3 };
    enum FILTER : unsigned int { NEAREST = 0, LINEAR = 1 };
    enum WRAP : unsigned int { REPEAT = 0, CLAMP = 1 };

    // Units whose bindings are remembered; a bind on a higher unit always reaches OpenGL.
    static constexpr unsigned int CACHED_UNITS = 16;

    // Image textures: linear filtering with mipmaps, repeated, anisotropic;
    // decoded at once. A medium that does not decode leaves a warning and a
    // texture without image.
    Texture(const std::string& name, const std::string& file);
    // The block must outlive the texture: a reload decodes it again.
    Texture(const std::string& name, const void* data, unsigned int size);
    // Render targets: clamped, without mipmaps or anisotropy; built at once.
    Texture(const std::string& name, const core::Vector& size, FORMAT format, FILTER filter);
    // Display-sized targets take the display's resolution at every build;
    // with false the texture stays 0 x 0 until it is allocated.
    Texture(const std::string& name, bool displaySized, FORMAT format, FILTER filter);
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Makes the OpenGL texture anew from the kept image or as an all-zero image.
    void build() override;
    // Decodes the medium again, then builds.
    void load() override;
    // Releases the OpenGL texture and forgets every unit it is bound on; the
    // image and the settings stay for the next build.
    virtual void destroy();

    // Issues nothing when the unit holds this texture already, so the active
    // unit then stays whatever it was.
    void bind(unsigned int unit) const;
    // Forgets every binding without telling OpenGL.
    static void resetBindings();

    // The parameters and level 0 from the size and the format, then the mipmaps.
    void upload(const void* pixels);
    // A new size and an all-zero image.
    void allocate(const core::Vector& size);
    // The rectangle of the read buffer into the texels from (0, 0); the texture must be large enough.
    void copyFramebuffer(const core::Vector& position, const core::Vector& size);

    // The whole texture, or the rectangle of it given in texels, as a
    // rectangle in the current projection. The caller binds the texture.
    void draw(const core::Vector& position, const core::Vector& size) const;
    void drawRegion(const core::Vector& position, const core::Vector& size,
                    const core::Vector& sourcePosition, const core::Vector& sourceSize) const;

    void setFilter(FILTER filter);
    // Changes the filter only; mipmaps come with the next upload.
    void setMipmapping(bool mipmapping);
    void setWrap(WRAP wrap);
    // Off: one sample a texel, whatever the anisotropic filtering level.
    void setAnisotropic(bool anisotropic);
    void applyFilter();
    // Nothing where OpenGL lacks anisotropic filtering.
    void applyAnisotropy();
    void generateMipmaps();
    // At least 1; textures already uploaded keep their level until they are uploaded again.
    static void setAnisotropicFiltering(float level);

    const core::Vector& getSize() const { return size; }
    FORMAT getFormat() const { return format; }
    GLuint getHandle() const { return handle; }
    bool isPowerOfTwo() const { return powerOfTwo; }

private:
    // Render targets are clamped, without mipmaps or anisotropy.
    void setUpTarget(FORMAT format, FILTER filter);
    // Decoded from the medium, or null when the loader fails.
    SDL_Surface* decode() const;
    void freeImage();
    // Parameter and image calls address unit 0 even when another unit was
    // made active after this texture was bound there.
    void selectForChange();
    bool usesMipmaps() const { return mipmapping && powerOfTwo; }
    void drawQuad(const core::Vector& position, const core::Vector& size, const GLfloat* coordinates) const;

    // An image texture's settings until a constructor says otherwise.
    bool anisotropic = true;
    core::Vector size;
    bool displaySized = false;
    FILTER filter = LINEAR;
    FORMAT format = RGBA;
    GLuint handle = 0;
    bool mipmapping = true;
    bool powerOfTwo = false;
    // Owned; kept after the upload.
    SDL_Surface* surface = nullptr;
    WRAP wrap = REPEAT;
};

}  // namespace nuvra::video
