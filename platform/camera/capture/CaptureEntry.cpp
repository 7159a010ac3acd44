// The entry points the camera layer looks up by name once it has loaded this module
// (platform/camera/CaptureModule.cpp); each hands over a reader the caller owns.
#include <string>

#include "platform/camera/capture/ImageSequenceReader.h"
#include "platform/camera/capture/VideoFileReader.h"
#include "platform/camera/capture/WebcamReader.h"

using platform::camera::FrameReader;

extern "C" {

FrameReader* bb_capture_webcam(const char* devicePath) {
    return new platform::camera::WebcamReader(std::string(devicePath));
}

FrameReader* bb_capture_video_file(const char* path) { return new platform::camera::VideoFileReader(path); }

FrameReader* bb_capture_image_sequence(const char* folder, double fps) {
    return new platform::camera::ImageSequenceReader(folder, fps);
}
}
