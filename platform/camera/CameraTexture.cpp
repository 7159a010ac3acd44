/*
 * Shows a frame source's newest frame to the app. BeginFrame and WaitForFrame ask the slot for a
 * frame newer than lastSequence_ and pass the answer to Show, the one place that changes the
 * picture and raises the update flag.
 */
#include "platform/camera/CameraTexture.h"

#include <utility>

namespace platform::camera {

CameraTexture::CameraTexture(std::unique_ptr<FrameSource> source, CaptureSettings requested, std::string deviceName)
    : source_(std::move(source)), requested_(requested), deviceName_(std::move(deviceName)) {}

CameraTexture::~CameraTexture() { Stop(); }

Status CameraTexture::Play() {
    if (playing_) return Status::Ok();
    if (Status started = source_->Start(requested_); !started) return started;
    // A new run numbers its frames from 1 again.
    lastSequence_ = 0;
    playing_ = true;
    return Status::Ok();
}

void CameraTexture::Stop() {
    if (!playing_) return;
    source_->Stop();
    playing_ = false;
    didUpdateThisFrame_ = false;
}

void CameraTexture::BeginFrame() {
    didUpdateThisFrame_ = false;
    if (!playing_) return;
    // The flag was cleared above, so a null answer leaves the old picture in place and reports no
    // update.
    Show(source_->Slot().TakeNewer(lastSequence_));
}

bool CameraTexture::WaitForFrame(FrameSlot::Clock::time_point deadline) {
    didUpdateThisFrame_ = false;
    if (!playing_) return false;
    Show(source_->Slot().WaitNewer(lastSequence_, deadline));
    return didUpdateThisFrame_;
}

void CameraTexture::Show(std::shared_ptr<const Frame> frame) {
    if (!frame) return;
    // The sequence is read before the move below empties the pointer.
    lastSequence_ = frame->Sequence();
    current_ = std::move(frame);
    didUpdateThisFrame_ = true;
}

cv::Mat CameraTexture::Rgba() const {
    if (current_) return current_->Rgba();
    // Allocated anew at each call, so callers do not share the placeholder's pixels.
    return cv::Mat::zeros(PlaceholderSize, PlaceholderSize, CV_8UC4);
}

uint64_t CameraTexture::DroppedFrames() const { return source_->Slot().DroppedCount(); }

}  // namespace platform::camera
