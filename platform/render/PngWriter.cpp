#include "platform/render/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <system_error>

namespace platform::render {

namespace {

std::atomic<unsigned> tempCounter{0};

Status FlushToDisk(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error{path.string() + ": cannot reopen to flush"};
    int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0) return Error{path.string() + ": cannot flush to disk"};
    return Status::Ok();
}

}  // namespace

Status PngWriter::Save(const PixelBuffer& image, const std::filesystem::path& path, bool opaque) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        return Error{path.string() + ": picture size does not match its pixels"};

    std::vector<uint8_t> pixels;
    const uint8_t* source = image.pixels.data();
    if (opaque) {
        pixels = image.pixels;
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
        source = pixels.data();
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(source), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) return Error{std::string("cannot wrap pixels: ") + SDL_GetError()};

    std::filesystem::path temp = path;
    temp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(tempCounter++);
    int rc = IMG_SavePNG(surface, temp.c_str());
    SDL_FreeSurface(surface);
    std::error_code ignored;
    if (rc != 0) {
        std::filesystem::remove(temp, ignored);
        return Error{path.string() + ": cannot write PNG: " + IMG_GetError()};
    }
    if (Status flushed = FlushToDisk(temp); !flushed) {
        std::filesystem::remove(temp, ignored);
        return flushed;
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    if (error) {
        std::filesystem::remove(temp, ignored);
        return Error{path.string() + ": cannot replace file: " + error.message()};
    }
    return Status::Ok();
}

}  // namespace platform::render
