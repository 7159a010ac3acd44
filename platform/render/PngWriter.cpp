/*
 * Encodes RGBA pixels as PNG in memory and, on request, writes the result to a file. Encode wraps
 * the pixels in an SDL surface and has SDL_image save it to a custom stream whose callbacks append
 * to a byte vector. Save encodes first and touches the file only once that has succeeded, passing
 * the finished bytes to AtomicFile.
 */
#include "platform/render/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <string_view>

#include "platform/base/AtomicFile.h"

namespace platform::render {
namespace {

// An SDL stream that appends whatever is written to a byte vector.
size_t AppendToVector(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(stream->hidden.unknown.data1);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size * count);
    return count;
}

// The stream only grows at its end: asking where it stands is all the seeking it allows.
Sint64 TellVectorStream(SDL_RWops* stream, Sint64 offset, int whence) {
    auto* out = static_cast<std::vector<uint8_t>*>(stream->hidden.unknown.data1);
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return static_cast<Sint64>(out->size());
    // SDL_SetError returns -1, which is also how a seek callback signals failure.
    return SDL_SetError("a PNG stream cannot seek");
}

Sint64 VectorStreamSize(SDL_RWops* stream) {
    return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(stream->hidden.unknown.data1)->size());
}

size_t ReadNothing(SDL_RWops*, void*, size_t, size_t) { return 0; }

// Frees only the stream itself; the vector belongs to Encode and outlives it.
int CloseVectorStream(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

}  // namespace

Result<std::vector<uint8_t>> PngWriter::Encode(const PixelBuffer& image, bool opaque) {
    // Four bytes a pixel with no row padding: a 2 x 3 picture must hold exactly 24 bytes, or the
    // surface would read past the end.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        return Error{"picture size does not match its pixels"};

    std::vector<uint8_t> pixels;
    const uint8_t* source = image.pixels.data();
    // Alpha is overwritten in a copy, so the caller's picture stays as it was.
    if (opaque) {
        pixels = image.pixels;
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
        source = pixels.data();
    }
    // The surface borrows the pixels instead of copying them, so they must live until it is freed.
    // SDL takes a non-const pointer, hence the cast.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(source), image.width, image.height,
                                                              32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return Error{std::string("cannot wrap pixels: ") + SDL_GetError()};

    std::vector<uint8_t> png;
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        SDL_FreeSurface(surface);
        return Error{std::string("cannot make a PNG stream: ") + SDL_GetError()};
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = VectorStreamSize;
    stream->seek = TellVectorStream;
    stream->read = ReadNothing;
    stream->write = AppendToVector;
    stream->close = CloseVectorStream;
    stream->hidden.unknown.data1 = &png;
    // The final 1 makes SDL_image close the stream, which ends in CloseVectorStream, so it is not
    // freed again here.
    const int rc = IMG_SavePNG_RW(surface, stream, 1);
    SDL_FreeSurface(surface);
    if (rc != 0) return Error{std::string("cannot encode PNG: ") + IMG_GetError()};
    return png;
}

Status PngWriter::Save(const PixelBuffer& image, const std::filesystem::path& path, bool opaque) {
    Result<std::vector<uint8_t>> png = Encode(image, opaque);
    if (!png) return Error{path.string() + ": " + png.error()};
    return AtomicFile::Write(path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
}

}  // namespace platform::render
