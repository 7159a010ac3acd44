/*
 * Makes frame readers through three functions looked up in a shared library at run time. Each
 * factory goes through Made, which has Loaded open the library on the first call and then either
 * calls the matching entry or returns an UnavailableReader. Callers thus get their error from Open
 * rather than from the factory.
 */
#include "platform/camera/CaptureModule.h"

#include <dlfcn.h>

#include <mutex>

namespace platform::camera {
namespace {

using WebcamEntry = FrameReader* (*)(const char*);
using VideoFileEntry = FrameReader* (*)(const char*);
using ImageSequenceEntry = FrameReader* (*)(const char*, double);

// Once Loaded has run, an empty failure means that all three pointers are set; Made relies on this
// and does not check them again.
struct Entries {
    WebcamEntry webcam = nullptr;
    VideoFileEntry videoFile = nullptr;
    ImageSequenceEntry imageSequence = nullptr;
    std::string failure;
};

// The module of this build tree, else the installed one; loaded once and kept for the process.
const Entries& Loaded() {
    static Entries entries;
    static std::once_flag once;
    std::call_once(once, [] {
        void* module = nullptr;
        for (const char* path : {BB_CAPTURE_MODULE_BUILT, BB_CAPTURE_MODULE_INSTALLED}) {
            // RTLD_NOW resolves the module's undefined functions here, so a missing one shows up
            // as a load error and not at a later call. The first path that loads ends the search;
            // until then each path's error is added to the message.
            if ((module = dlopen(path, RTLD_NOW | RTLD_LOCAL))) break;
            entries.failure += std::string(entries.failure.empty() ? "" : "; ") + dlerror();
        }
        if (!module) return;
        entries.webcam = reinterpret_cast<WebcamEntry>(dlsym(module, "bb_capture_webcam"));
        entries.videoFile = reinterpret_cast<VideoFileEntry>(dlsym(module, "bb_capture_video_file"));
        entries.imageSequence = reinterpret_cast<ImageSequenceEntry>(dlsym(module, "bb_capture_image_sequence"));
        // When the first path failed and the second loaded, failure still holds the first one's
        // message. It has to be cleared, or Made would turn down a working module.
        if (!entries.webcam || !entries.videoFile || !entries.imageSequence)
            entries.failure = "the capture module lacks its entry points";
        else entries.failure.clear();
    });
    return entries;
}

// Stands in for a reader the module could not give: it never opens.
class UnavailableReader : public FrameReader {
public:
    explicit UnavailableReader(std::string why) : why_(std::move(why)) {}
    Status Open(const CaptureSettings&) override { return Error{"camera input is unavailable: " + why_}; }
    Outcome Read(cv::Mat&, double&, std::string& error) override {
        error = why_;
        return Outcome::FAILED;
    }
    Status Rewind() override { return Error{why_}; }
    void Close() override {}
    double FrameInterval() const override { return 0; }

private:
    std::string why_;
};

// The entry returns a raw pointer, which the unique_ptr made here owns from then on.
template <typename Make>
std::unique_ptr<FrameReader> Made(Make make) {
    const Entries& entries = Loaded();
    if (!entries.failure.empty()) return std::make_unique<UnavailableReader>(entries.failure);
    return std::unique_ptr<FrameReader>(make(entries));
}

}  // namespace

std::unique_ptr<FrameReader> CaptureModule::Webcam(const std::string& devicePath) {
    return Made([&](const Entries& e) { return e.webcam(devicePath.c_str()); });
}

std::unique_ptr<FrameReader> CaptureModule::VideoFile(const std::filesystem::path& path) {
    return Made([&](const Entries& e) { return e.videoFile(path.c_str()); });
}

std::unique_ptr<FrameReader> CaptureModule::ImageSequence(const std::filesystem::path& folder, double fps) {
    return Made([&](const Entries& e) { return e.imageSequence(folder.c_str(), fps); });
}

}  // namespace platform::camera
