/*
 * Keeps the list of cameras and, beside it, a factory for each that opens its source. Webcams are
 * listed from their device nodes, while recordings are first opened and read once to learn their
 * frame size; both end up in Add, which refuses duplicate names. CreateTexture looks a name up and
 * runs the matching factory, so no listed camera is held open by the registry.
 */
#include "platform/camera/CameraRegistry.h"

#include <algorithm>
#include <utility>

#include "platform/camera/CaptureModule.h"
#include "platform/camera/CaptureSource.h"
#include "platform/camera/PhoneSensorLayout.h"
#include "platform/camera/V4L2DeviceList.h"

namespace platform::camera {
namespace {

// The size of the first frame a reader gives, as the options lay it out.
Result<Resolution> ProbeResolution(FrameReader& reader, const SourceOptions& options) {
    TRY(reader.Open({}));
    cv::Mat rgba;
    double timestamp = 0;
    std::string error;
    const FrameReader::Outcome outcome = reader.Read(rgba, timestamp, error);
    // Closed before the outcome is looked at, so a failed or empty first read does not leave the
    // reader open.
    reader.Close();
    if (outcome == FrameReader::Outcome::FAILED) return Error{error};
    if (outcome == FrameReader::Outcome::END) return Error{"the stream holds no frames"};
    // The emulated sensor's size replaces that of the file, but the read above still had to prove
    // that the file holds a frame.
    if (options.emulatePhoneSensor) return PhoneSensorLayout::SensorResolution;
    return Resolution{rgba.cols, rgba.rows};
}

}  // namespace

CameraRegistry& CameraRegistry::Shared() {
    static CameraRegistry registry;
    return registry;
}

Status CameraRegistry::Add(CameraDevice device, SourceFactory factory) {
    if (device.name.empty()) return Error{"a camera needs a name"};
    if (!factory) return Error{"the camera " + device.name + " has no way to open it"};
    if (std::any_of(devices_.begin(), devices_.end(), [&](const CameraDevice& d) { return d.name == device.name; }))
        return Error{"a camera named " + device.name + " is already listed"};
    // The two lists run in parallel: factory i opens device i. They must grow and be cleared
    // together.
    devices_.push_back(std::move(device));
    factories_.push_back(std::move(factory));
    return Status::Ok();
}

int CameraRegistry::AddV4L2Devices(const std::filesystem::path& deviceFolder, SourceOptions options) {
    int added = 0;
    for (CameraDevice& device : V4L2DeviceList::List(deviceFolder)) {
        // Copied out first, because the device is moved into Add while the factory still needs its
        // path.
        std::string path = device.path;
        // A device whose name is already taken is skipped and not counted.
        if (Add(std::move(device), [path, options] { return CaptureSource::Webcam(path, options); })) ++added;
    }
    return added;
}

Status CameraRegistry::AddVideoFile(std::string name, std::filesystem::path path, SourceOptions options) {
    // This reader serves the probe alone; the factory below makes a fresh one for each texture.
    const Resolution size = TRY(ProbeResolution(*CaptureModule::VideoFile(path), options));
    CameraDevice device{std::move(name), path.string(), true, CameraDeviceKind::WIDE_ANGLE, {size}, {}};
    return Add(std::move(device), [path, options] { return CaptureSource::VideoFile(path, options); });
}

Status CameraRegistry::AddImageSequence(std::string name, std::filesystem::path folder, double fps,
                                        SourceOptions options) {
    const Resolution size = TRY(ProbeResolution(*CaptureModule::ImageSequence(folder, fps), options));
    CameraDevice device{std::move(name), folder.string(), true, CameraDeviceKind::WIDE_ANGLE, {size}, {}};
    return Add(std::move(device),
               [folder, fps, options] { return CaptureSource::ImageSequence(folder, fps, options); });
}

Result<std::unique_ptr<CameraTexture>> CameraRegistry::CreateTexture(std::string_view deviceName,
                                                                     CaptureSettings requested) const {
    for (std::size_t i = 0; i < devices_.size(); ++i)
        if (devices_[i].name == deviceName)
            return std::make_unique<CameraTexture>(factories_[i](), requested, devices_[i].name);
    return Error{"no camera is named " + std::string(deviceName)};
}

void CameraRegistry::Refresh() {
    // Without a lister nothing could fill the list again, so it is left as it stands.
    if (!lister_) return;
    // Clearing comes first, since Add would refuse the names still listed.
    Clear();
    lister_(*this);
}

void CameraRegistry::Clear() {
    devices_.clear();
    factories_.clear();
}

}  // namespace platform::camera
