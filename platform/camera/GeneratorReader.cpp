/*
 * Calls the generator with 0, 1, 2 and so on until it returns an empty picture, after Open has
 * checked the function and the rate that the timestamps divide by.
 */
#include "platform/camera/GeneratorReader.h"

#include <cmath>

namespace platform::camera {

Status GeneratorReader::Open(const CaptureSettings&) {
    if (!generator_) return Error{"a generated source needs a generator"};
    if (!std::isfinite(fps_) || fps_ <= 0) return Error{"a generated source needs a frame rate above 0"};
    index_ = 0;
    framesMade_ = 0;
    return Status::Ok();
}

FrameReader::Outcome GeneratorReader::Read(cv::Mat& rgba, double& timestamp, std::string& error) {
    rgba = generator_(index_++);
    if (rgba.empty()) return Outcome::END;
    if (rgba.type() != CV_8UC4) {
        error = "the generator made a picture that is not 8-bit RGBA";
        return Outcome::FAILED;
    }
    // Rewind leaves framesMade_ alone, so time keeps rising: after 3 frames at 30 fps, index 0
    // comes again at 0.1 s.
    timestamp = static_cast<double>(framesMade_++) / fps_;
    return Outcome::FRAME;
}

Status GeneratorReader::Rewind() {
    index_ = 0;
    return Status::Ok();
}

}  // namespace platform::camera
