/*
 * Open scans the folder once and fixes the sorted list that Read walks, one file per call, and
 * that Rewind restarts. Files added later are not seen until the next Open, and after Close the
 * empty list makes Read report END.
 */
#include "platform/camera/capture/ImageSequenceReader.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace platform::camera {
namespace {

bool IsPicture(const std::filesystem::path& path) {
    // Lower case lets IMG.JPG count as a picture; the unsigned char parameter matters because
    // std::tolower is undefined for most negative values.
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

}  // namespace

Status ImageSequenceReader::Open(const CaptureSettings&) {
    if (!std::isfinite(fps_) || fps_ <= 0) return Error{"an image sequence needs a frame rate above 0"};
    std::error_code ec;
    std::filesystem::directory_iterator it(folder_, ec);
    if (ec) return Error{"the image folder " + folder_.string() + " cannot be read: " + ec.message()};
    files_.clear();
    for (const std::filesystem::directory_entry& entry : it)
        if (entry.is_regular_file(ec) && IsPicture(entry.path())) files_.push_back(entry.path());
    if (files_.empty()) return Error{"the image folder " + folder_.string() + " holds no PNG or JPEG files"};
    // Names compare as text, so img10.png comes before img2.png unless the numbers are padded, as
    // in img02.png.
    std::sort(files_.begin(), files_.end(), [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
    next_ = 0;
    framesRead_ = 0;
    return Status::Ok();
}

FrameReader::Outcome ImageSequenceReader::Read(cv::Mat& rgba, double& timestamp, std::string& error) {
    if (next_ >= files_.size()) return Outcome::END;
    const std::filesystem::path& file = files_[next_++];
    const cv::Mat bgr = cv::imread(file.string(), cv::IMREAD_COLOR);
    // cv::imread reports an unreadable or damaged file as an empty matrix. next_ has already moved
    // on, so another Read would go to the following file.
    if (bgr.empty()) {
        error = "the picture " + file.string() + " could not be decoded";
        return Outcome::FAILED;
    }
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    // framesRead_ survives Rewind: with 3 pictures at 10 fps, the second pass starts at 0.3 s.
    timestamp = static_cast<double>(framesRead_++) / fps_;
    return Outcome::FRAME;
}

Status ImageSequenceReader::Rewind() {
    next_ = 0;
    return Status::Ok();
}

void ImageSequenceReader::Close() { files_.clear(); }

}  // namespace platform::camera
