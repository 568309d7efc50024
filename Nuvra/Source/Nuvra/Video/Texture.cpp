/*
 * Turns image files, images in memory or bare sizes into OpenGL textures and draws them as quads.
 * Loading decodes the medium into an SDL surface, brings it into a byte order OpenGL can read
 * directly and then builds, which makes a new handle and uploads either the kept pixels or zeros.
 * A table shared by all textures remembers what is bound on the lower units so that repeated binds
 * cost nothing; it has to stay in step with OpenGL, so destroying a texture clears its entries.
 * Parameter and image changes go through unit 0. Building, binding and drawing need a current
 * OpenGL context.
 */
#include "Nuvra/Video/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>

#include "Nuvra/Core/Geometry.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Video/Display.h"

namespace nuvra::video {

namespace {

using core::Vector;

// Indexed by unit. Null means that nothing is known about the unit, so the next bind there reaches
// OpenGL. The pointers are only compared, not followed.
const Texture* boundTextures[Texture::CACHED_UNITS] = {};
// Shared by all textures and read when applyAnisotropy runs; 1 means no extra samples.
float anisotropicFiltering = 1.0f;
// The corners in the order drawQuad lists its vertices: (0, 0), (1, 0), (1, 1), (0, 1).
const GLfloat UNIT_COORDINATES[8] = {0, 0, 1, 0, 1, 1, 0, 1};

// Masks of pixels whose bytes lie in memory as R, G, B (and A), the order
// OpenGL reads them in.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
constexpr Uint32 RED_OF_3 = 0x0000FF, GREEN_OF_3 = 0x00FF00, BLUE_OF_3 = 0xFF0000;
// The bytes 11 22 33 44 read as one little-endian number give 0x44332211, so the mask 0x000000FF
// picks the first byte, red.
constexpr Uint32 RED_OF_4 = 0x000000FF, GREEN_OF_4 = 0x0000FF00, BLUE_OF_4 = 0x00FF0000,
                 ALPHA_OF_4 = 0xFF000000;
#else
constexpr Uint32 RED_OF_3 = 0xFF0000, GREEN_OF_3 = 0x00FF00, BLUE_OF_3 = 0x0000FF;
constexpr Uint32 RED_OF_4 = 0xFF000000, GREEN_OF_4 = 0x00FF0000, BLUE_OF_4 = 0x0000FF00,
                 ALPHA_OF_4 = 0x000000FF;
#endif

// Rows padded to 4 bytes, as OpenGL unpacks them by default.
constexpr GLint ROW_ALIGNMENT = 4;

struct TexelLayout {
    GLint internalFormat;
    GLenum pixelFormat;
    GLenum pixelType;
    // Float targets are only ever rendered into.
    bool takesPixels;
};

// Indexed by the value of Texture::FORMAT, so the rows must keep the order of that enumeration.
const TexelLayout TEXEL_LAYOUTS[] = {
    {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, true},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, true},
    {GL_RGB16F_ARB, GL_RGB, GL_FLOAT, false},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, true},
};

bool hasMasks(const SDL_PixelFormat& layout, Uint32 red, Uint32 green, Uint32 blue, Uint32 alpha) {
    return layout.Rmask == red && layout.Gmask == green && layout.Bmask == blue && layout.Amask == alpha;
}

// The image as OpenGL can take it byte for byte, with its texel format: R, G,
// B and R, G, B, A images stay as they are; palette, 16-bit and other byte
// orders become R, G, B, A, as their rows hold fewer bytes or other channels
// than OpenGL would read. Null when the conversion fails; the image is then freed.
SDL_Surface* toUploadLayout(SDL_Surface* image, Texture::FORMAT& format) {
    const SDL_PixelFormat& layout = *image->format;
    const int rowBytes = image->w * layout.BytesPerPixel;
    // Rounds the row up to the next multiple of 4: 5 texels of 3 bytes are 15 bytes, and (15 + 3)
    // / 4 * 4 gives 16. With any other pitch OpenGL would start each further row at the wrong
    // byte.
    const bool paddedRows = image->pitch == (rowBytes + ROW_ALIGNMENT - 1) / ROW_ALIGNMENT * ROW_ALIGNMENT;
    // A surface that must be locked has no directly readable pixels until then, so it takes the
    // conversion as well.
    if (layout.palette == nullptr && paddedRows && !SDL_MUSTLOCK(image)) {
        if (layout.BytesPerPixel == 3 && hasMasks(layout, RED_OF_3, GREEN_OF_3, BLUE_OF_3, 0)) {
            format = Texture::RGB;
            return image;
        }
        if (layout.BytesPerPixel == 4 && hasMasks(layout, RED_OF_4, GREEN_OF_4, BLUE_OF_4, ALPHA_OF_4)) {
            format = Texture::RGBA;
            return image;
        }
    }
    // This one-pixel surface serves only to carry the wanted pixel format into the conversion.
    SDL_Surface* model =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, RED_OF_4, GREEN_OF_4, BLUE_OF_4, ALPHA_OF_4);
    SDL_Surface* converted =
        model != nullptr ? SDL_ConvertSurface(image, model->format, SDL_SWSURFACE) : nullptr;
    // The conversion makes a surface of its own, so both inputs can go. Freeing a null model does
    // nothing.
    SDL_FreeSurface(model);
    SDL_FreeSurface(image);
    format = Texture::RGBA;
    return converted;
}

}  // namespace

Texture::Texture(const std::string& name, const std::string& file) : core::Resource(name, file) {
    Texture::load();
}

Texture::Texture(const std::string& name, const void* data, unsigned int size)
    : core::Resource(name, data, size) {
    Texture::load();
}

Texture::Texture(const std::string& name, const Vector& size, FORMAT format, FILTER filter)
    : core::Resource(name), size(size) {
    setUpTarget(format, filter);
    Texture::build();
}

Texture::Texture(const std::string& name, bool displaySized, FORMAT format, FILTER filter)
    : core::Resource(name), displaySized(displaySized) {
    setUpTarget(format, filter);
    Texture::build();
}

Texture::~Texture() {
    Texture::destroy();
    freeImage();
}

void Texture::setUpTarget(FORMAT targetFormat, FILTER targetFilter) {
    anisotropic = false;
    format = targetFormat;
    filter = targetFilter;
    mipmapping = false;
    wrap = CLAMP;
}

void Texture::load() {
    freeImage();
    // Render targets have no medium; their content comes from build() alone.
    if (getType() == NONE) {
        return;
    }
    SDL_Surface* image = decode();
    if (image != nullptr) {
        image = toUploadLayout(image, format);
    }
    // Covers a failed decode and a failed conversion alike, since IMG_GetError reads SDL's common
    // error text. Returning here skips build(), so an OpenGL texture from an earlier load keeps
    // its handle.
    if (image == nullptr) {
        if (getType() == FILE) {
            NUVRA_WARNING("Could not load from file \"" + getFileName() + "\": " + IMG_GetError());
        } else {
            NUVRA_WARNING("Could not load \"" + getName() + "\" from memory: " + IMG_GetError());
        }
        return;
    }
    surface = image;
    size = Vector(static_cast<float>(surface->w), static_cast<float>(surface->h), 0, 1);
    // Must be known before build(), because the upload chooses the filter and the mipmaps by it.
    powerOfTwo = core::isPowerOfTwo(static_cast<unsigned int>(surface->w)) &&
                 core::isPowerOfTwo(static_cast<unsigned int>(surface->h));
    build();
}

SDL_Surface* Texture::decode() const {
    switch (getType()) {
        case FILE:
            return IMG_Load(getFileName().c_str());
        // The stream reads the block in place. getSize is qualified because Texture's own getSize,
        // which returns the texel size, hides the medium's byte count.
        case MEMORY:
            // The loader closes the stream.
            return IMG_Load_RW(SDL_RWFromConstMem(getData(), static_cast<int>(core::Medium::getSize())), 1);
        default:
            NUVRA_ERROR("Invalid medium for \"" + getName() + "\".");
    }
}

// Resetting the pointer makes a second call harmless and tells build() that there is no image to
// upload.
void Texture::freeImage() {
    SDL_FreeSurface(surface);
    surface = nullptr;
}

void Texture::build() {
    // Releases the previous handle first, as glGenTextures would overwrite it and leave the old
    // texture allocated.
    destroy();
    NUVRA_DEBUG("Building \"" + getName() + "\"...");
    glGenTextures(1, &handle);
    if (surface != nullptr) {
        upload(surface->pixels);
    } else if (displaySized) {
        allocate(core::Singleton<Display>::getInstance().getResolution());
    } else {
        allocate(size);
    }
}

void Texture::destroy() {
    if (handle != 0) {
        glDeleteTextures(1, &handle);
        handle = 0;
    }
    // Without this, a rebuilt texture, or a new one at the same address, would pass for bound and
    // its bind would be skipped. One texture may sit on several units, so the whole table is
    // searched.
    std::replace(std::begin(boundTextures), std::end(boundTextures), static_cast<const Texture*>(this),
                 static_cast<const Texture*>(nullptr));
}

void Texture::bind(unsigned int unit) const {
    // Higher units have no entry in the table, and indexing it with them would run past its end.
    if (unit < CACHED_UNITS) {
        if (boundTextures[unit] == this) {
            return;
        }
        boundTextures[unit] = this;
    }
    glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glBindTexture(GL_TEXTURE_2D, handle);
}

// The next bind on each unit then reaches OpenGL again, which is needed once bindings have changed
// by other means than bind().
void Texture::resetBindings() { std::fill(std::begin(boundTextures), std::end(boundTextures), nullptr); }

// Calling bind(0) alone would not do: when the table already shows this texture on unit 0, it
// returns before making that unit active.
void Texture::selectForChange() {
    if (boundTextures[0] == this) {
        glActiveTextureARB(GL_TEXTURE0_ARB);
    } else {
        bind(0);
    }
}

void Texture::upload(const void* pixels) {
    // Also selects this texture on unit 0, which the glTexImage2D call below relies on.
    setWrap(wrap);
    applyFilter();
    applyAnisotropy();
    if (format < std::size(TEXEL_LAYOUTS)) {
        const TexelLayout& layout = TEXEL_LAYOUTS[format];
        // Has to match the row padding toUploadLayout checks for, whatever alignment was set
        // before.
        glPixelStorei(GL_UNPACK_ALIGNMENT, ROW_ALIGNMENT);
        // A float format would make OpenGL read 12 bytes a texel, more than allocate() provides,
        // so it gets null, which reserves storage without reading any pixels.
        glTexImage2D(GL_TEXTURE_2D, 0, layout.internalFormat, static_cast<GLsizei>(size.getX()),
                     static_cast<GLsizei>(size.getY()), 0, layout.pixelFormat, layout.pixelType,
                     layout.takesPixels ? pixels : nullptr);
    }
    // Comes last because the smaller levels are computed from level 0.
    generateMipmaps();
}

void Texture::allocate(const Vector& newSize) {
    size = newSize;
    const auto width = static_cast<unsigned int>(size.getX());
    const auto height = static_cast<unsigned int>(size.getY());
    powerOfTwo = core::isPowerOfTwo(width) && core::isPowerOfTwo(height);
    // Four bytes a texel are enough for every format that takes pixels. calloc
    // hands a large block over as fresh zero pages without writing them: the
    // display-sized targets are megabytes, and every mode change makes them anew.
    const auto bytes = static_cast<std::size_t>(size.getX() * size.getY() * 4);
    // Padding fits in as well: a row of 5 RGB texels takes 16 bytes and 20 are there. The block
    // can go at the end of this function, as glTexImage2D has read it by the time it returns.
    const std::unique_ptr<void, decltype(&std::free)> zeros(bytes != 0 ? std::calloc(bytes, 1) : nullptr,
                                                            &std::free);
    // A 0 x 0 texture asks for no bytes, so its null pointer is no failure.
    if (bytes != 0 && zeros == nullptr) {
        NUVRA_ERROR("Not enough memory for the texels of \"" + getName() + "\".");
    }
    upload(zeros.get());
}

void Texture::copyFramebuffer(const Vector& position, const Vector& copied) {
    selectForChange();
    // Writes level 0 only; smaller levels keep their content. OpenGL counts the position from the
    // lower left corner of the read buffer.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLint>(position.getX()),
                        static_cast<GLint>(position.getY()), static_cast<GLsizei>(copied.getX()),
                        static_cast<GLsizei>(copied.getY()));
}

void Texture::draw(const Vector& position, const Vector& drawnSize) const {
    drawQuad(position, drawnSize, UNIT_COORDINATES);
}

void Texture::drawRegion(const Vector& position, const Vector& drawnSize, const Vector& sourcePosition,
                         const Vector& sourceSize) const {
    // Texels become fractions of the texture: in a 256 x 128 texture, a 64 x 64 region at (64, 32)
    // runs from 0.25 to 0.5 across and from 0.25 to 0.75 down. The texture's size must not be 0.
    const GLfloat left = sourcePosition.getX() / size.getX();
    const GLfloat top = sourcePosition.getY() / size.getY();
    const GLfloat right = (sourcePosition.getX() + sourceSize.getX()) / size.getX();
    const GLfloat bottom = (sourcePosition.getY() + sourceSize.getY()) / size.getY();
    const GLfloat coordinates[8] = {left, top, right, top, right, bottom, left, bottom};
    drawQuad(position, drawnSize, coordinates);
}

void Texture::drawQuad(const Vector& position, const Vector& drawnSize, const GLfloat* coordinates) const {
    const GLfloat x = position.getX();
    const GLfloat y = position.getY();
    const GLfloat width = drawnSize.getX();
    const GLfloat height = drawnSize.getY();
    const GLfloat vertices[8] = {x, y, x + width, y, x + width, y + height, x, y + height};
    glEnableClientState(GL_VERTEX_ARRAY);
    // Vertices and coordinates are passed as plain memory addresses, which holds only while no
    // array buffer is bound. The local array suffices because glDrawArrays reads it before
    // returning.
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    glDrawArrays(GL_QUADS, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void Texture::setFilter(FILTER newFilter) {
    filter = newFilter;
    applyFilter();
}

void Texture::setMipmapping(bool wanted) {
    mipmapping = wanted;
    applyFilter();
}

void Texture::setWrap(WRAP newWrap) {
    selectForChange();
    wrap = newWrap;
    if (wrap == REPEAT || wrap == CLAMP) {
        // Clamping to the edge keeps linear filtering at the rim from mixing in the border colour.
        const GLint mode = wrap == REPEAT ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
    }
}

void Texture::setAnisotropic(bool wanted) {
    anisotropic = wanted;
    applyAnisotropy();
}

void Texture::applyFilter() {
    selectForChange();
    if (filter == NEAREST || filter == LINEAR) {
        const bool nearest = filter == NEAREST;
        // A mipmap filter on a texture without its smaller levels would leave it incomplete and
        // unusable for sampling. So with LINEAR and mipmapping wanted, 256 x 256 gets
        // GL_LINEAR_MIPMAP_LINEAR, but 300 x 200 gets GL_LINEAR. Magnifying has no mipmap modes.
        const GLint minifying = usesMipmaps()
                                    ? (nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR)
                                    : (nearest ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minifying);
    }
}

void Texture::applyAnisotropy() {
    // The parameter is an error without the extension.
    if (!GLEW_EXT_texture_filter_anisotropic) {
        return;
    }
    selectForChange();
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropic ? anisotropicFiltering : 1.0f);
}

void Texture::generateMipmaps() {
    selectForChange();
    if (usesMipmaps()) {
        glGenerateMipmapEXT(GL_TEXTURE_2D);
    }
}

// OpenGL rejects values below 1, so a level of 0 becomes 1, which is the same as off.
void Texture::setAnisotropicFiltering(float level) { anisotropicFiltering = std::max(level, 1.0f); }

}  // namespace nuvra::video
