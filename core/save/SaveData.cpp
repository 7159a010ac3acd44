/*
 * Holds a map of text records in memory and moves it to and from encrypted files on disk.
 * BuildFileText turns the map into file bytes and ParseFileText turns them back; reads look for a
 * file in the primary directory and then in the legacy one. Edits touch only the map until Save
 * writes it, and a load replaces the map only once the whole text has parsed. Backing up and
 * restoring copy file bytes and leave the map alone, so a restored file takes effect in memory
 * with the next Load.
 */
#include "core/save/SaveData.h"

#include <system_error>

#include "core/save/Crypt.h"
#include "platform/base/AtomicFile.h"
#include "platform/device/Paths.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using platform::Error;
using platform::Result;
using platform::Status;

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view CrashText = "Crash!";

// The error code keeps the check from throwing: a path that cannot be examined counts as having no
// file. Links are followed, so a link to a regular file passes.
bool FileExists(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Every write creates the directory first (a fresh device has none) and then replaces the file
// atomically, so the target holds either its old or its new bytes, never a part.
Status WriteFile(const fs::path& path, std::string_view bytes) {
    std::error_code error;
    // The error is dropped on purpose: if the directory could not be made, the write below fails
    // and returns its own reason.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
    return platform::AtomicFile::Write(path, bytes);
}

Error TooLarge(size_t bytes) {
    return Error{"the save text is " + std::to_string(bytes) + " bytes, more than the " +
                 std::to_string(SaveData::MaxFileBytes) + " a store may hold; refused unread"};
}

// Reads a store file; one far larger than any store is refused before it is read.
Result<std::string> ReadStoreFile(const fs::path& path) {
    std::error_code sizeError;
    // The limit is 2 << 20 = 2,097,152 bytes, and a file of exactly that size is still read. When
    // the size cannot be found, the read goes ahead and reports what is wrong.
    if (const auto size = fs::file_size(path, sizeError); !sizeError && size > SaveData::MaxFileBytes)
        return Error{path.string() + ": " + TooLarge(static_cast<size_t>(size)).message};
    return platform::AtomicFile::Read(path);
}

}  // namespace

SaveData::SaveData(std::string fileName) : fileName_(std::move(fileName)) {}

SaveData::SaveData(std::string fileName, std::filesystem::path primaryDir, std::filesystem::path legacyDir)
    : fileName_(std::move(fileName)), primaryDir_(std::move(primaryDir)), legacyDir_(std::move(legacyDir)) {}

SaveData SaveData::Sibling(std::string fileName) const {
    // The fixed directories are passed on only as a pair; otherwise the sibling asks Paths for
    // them, as this store does. The sibling starts with an empty map, since nothing is loaded
    // here.
    if (primaryDir_ && legacyDir_) return SaveData(std::move(fileName), *primaryDir_, *legacyDir_);
    return SaveData(std::move(fileName));
}

std::filesystem::path SaveData::PrimaryDir() const {
    return primaryDir_ ? *primaryDir_ : platform::device::Paths::PrivateDir();
}

std::filesystem::path SaveData::LegacyDir() const {
    return legacyDir_ ? *legacyDir_ : platform::device::Paths::PersistentDir();
}

std::filesystem::path SaveData::ToFilePath(const std::filesystem::path& directory, std::string_view fileName,
                                           bool isBackUp) {
    // The backup suffix goes before the extension: "savedata" gives savedata.txt and
    // savedata_backup.txt.
    std::string name(fileName);
    if (isBackUp) name += BackUpSuffix;
    name += Extension;
    return directory / name;
}

std::filesystem::path SaveData::GetSavePath(bool isBackUp) const {
    return ToFilePath(PrimaryDir(), fileName_, isBackUp);
}

std::optional<std::filesystem::path> SaveData::GetLoadPath(bool isBackUp) const {
    // Main file and backup are looked up separately, so one may come from the primary directory
    // while the other still comes from the legacy one.
    fs::path primary = GetSavePath(isBackUp);
    if (FileExists(primary)) return primary;
    fs::path legacy = ToFilePath(LegacyDir(), fileName_, isBackUp);
    if (FileExists(legacy)) return legacy;
    return std::nullopt;
}

std::string SaveData::LogPrefix(std::string_view key) const {
    return "save store \"" + fileName_ + "\", key \"" + std::string(key) + "\": ";
}

Result<std::string> SaveData::BuildFileText(const Map& map) {
    // Keys and values go into two parallel lists, paired by position: a=1 and b=2 become
    // {"keys":["a","b"],"values":["1","2"]}. Both pushes must stay in the same loop, or the pairs
    // shift when read back.
    RecordJson::Json keys = RecordJson::Json::array();
    RecordJson::Json values = RecordJson::Json::array();
    for (const auto& [key, value] : map) {
        keys.push_back(key);
        values.push_back(value);
    }
    RecordJson::Json outer = RecordJson::Json::object();
    outer["keys"] = std::move(keys);
    outer["values"] = std::move(values);
    const std::string cipher = TRY(Crypt::Encrypt(RecordJson::Dump(outer)));
    std::string text;
    text.reserve(ByteOrderMark.size() + cipher.size() + 1);
    text += ByteOrderMark;
    text += cipher;
    text += '\n';
    return text;
}

Result<SaveData::Map> SaveData::ParseFileText(std::string_view fileText) { return ParseFileText(fileText, false); }

Result<SaveData::Map> SaveData::ParseFileText(std::string_view fileText, bool whole) {
    if (fileText.size() > MaxFileBytes) return TooLarge(fileText.size());
    if (fileText.starts_with(ByteOrderMark)) fileText.remove_prefix(ByteOrderMark.size());
    const std::string plain = TRY(Crypt::Decrypt(fileText));
    // Zero bytes at the end of the decrypted text are cut off before parsing; the loop stops at
    // the first other byte from the end, so zeros further in are left alone.
    std::string_view json = plain;
    while (!json.empty() && json.back() == '\0') json.remove_suffix(1);
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, which the
    // next line turns into an error.
    const nlohmann::json outer = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (outer.is_discarded()) return Error{"the decrypted text is not valid JSON"};
    if (!outer.is_object()) return Error{"the decrypted text is not a JSON object"};
    // A missing list reads as an empty one, so a plain load of {} gives an empty store. It is
    // static so that the references below can bind to it without a copy.
    static const nlohmann::json noEntries = nlohmann::json::array();
    auto keysMember = outer.find("keys");
    auto valuesMember = outer.find("values");
    const nlohmann::json& keys = keysMember == outer.end() ? noEntries : *keysMember;
    const nlohmann::json& values = valuesMember == outer.end() ? noEntries : *valuesMember;
    if (!keys.is_array() || !values.is_array()) return Error{"\"keys\" or \"values\" is not an array"};
    // With 3 keys and 2 values a plain load keeps the first 2 pairs and drops the third key, while
    // a whole load refuses the file.
    if (whole && (keysMember == outer.end() || valuesMember == outer.end() || keys.size() != values.size()))
        return Error{"the decrypted text holds " + std::to_string(keys.size()) + " keys but " +
                     std::to_string(values.size()) + " values"};
    Map map;
    const size_t n = std::min(keys.size(), values.size());
    for (size_t i = 0; i < n; ++i) {
        if (!keys[i].is_string() || !values[i].is_string()) return Error{"entry " + std::to_string(i) + " is not text"};
        auto [at, inserted] =
            map.emplace(keys[i].get_ref<const std::string&>(), values[i].get_ref<const std::string&>());
        // emplace leaves an existing entry as it is, so a repeated key would silently lose its
        // second value; the file is refused instead.
        if (!inserted) return Error{"the key \"" + at->first + "\" occurs twice"};
    }
    return map;
}

Result<SaveData::Map> SaveData::ReadFile(bool isBackUp, bool whole) const {
    std::optional<fs::path> path = GetLoadPath(isBackUp);
    // A missing file is an error here, which is why IsValid and IsWhole are false for it; Load
    // handles that case itself before it calls this.
    if (!path) return Error{"no file"};
    const std::string bytes = TRY(ReadStoreFile(*path));
    Result<Map> map = ParseFileText(bytes, whole);
    if (!map) return Error{path->string() + ": " + map.error()};
    return map;
}

std::optional<fs::path> SaveData::NotAFile(bool isBackUp) const {
    const fs::path primary = GetSavePath(isBackUp);
    std::error_code error;
    // symlink_status looks at the link itself, so a link that leads nowhere exists here but fails
    // FileExists, and is reported as blocking the path. GetLoadPath would pass over it and could
    // pick the legacy file.
    if (fs::exists(fs::symlink_status(primary, error)) && !FileExists(primary)) return primary;
    return std::nullopt;
}

bool SaveData::Load(bool isBackUp) { return Load(isBackUp, false); }

bool SaveData::LoadWhole(bool isBackUp) { return Load(isBackUp, true); }

bool SaveData::IsWhole(bool isBackUp) const { return ReadFile(isBackUp, true).ok(); }

bool SaveData::Load(bool isBackUp, bool whole) {
    // A folder (or anything but a file) where the file belongs could never be written: it is
    // damage, not a fresh device.
    if (std::optional<fs::path> blocked = NotAFile(isBackUp)) {
        platform::Log::Error("save store \"" + fileName_ + "\" does not load: " + blocked->string() + " is not a file");
        return false;
    }
    if (!GetLoadPath(isBackUp)) {
        // Only the main file is held to this: loading an absent backup falls through to true.
        if (!isBackUp && GetLoadPath(true)) {
            platform::Log::Warning("save store \"" + fileName_ + "\": the main file is missing but its backup exists");
            return false;
        }
        return true;
    }
    Result<Map> map = ReadFile(isBackUp, whole);
    if (!map) {
        platform::Log::Error("save store \"" + fileName_ + "\" does not load: " + map.error());
        return false;
    }
    saveDictionary_ = std::move(map).value();
    return true;
}

bool SaveData::IsValid(bool isBackUp) const { return ReadFile(isBackUp).ok(); }

Status SaveData::WriteMain(std::string_view bytes) {
    Status written = WriteFile(GetSavePath(false), bytes);
    // Each attempt overwrites the record, so a success clears an earlier failure. Save and
    // SaveFromRawData both write through here; backup writes do not, and leave the record alone.
    lastSaveError_ = written ? std::string() : written.error();
    return written;
}

Status SaveData::Save() {
    Result<std::string> text = BuildFileText(saveDictionary_);
    Status written = text ? WriteMain(*text) : Status(text);
    if (!written) {
        // Needed for a failure to build the text, where WriteMain never ran and so recorded
        // nothing.
        lastSaveError_ = written.error();
        platform::Log::Error("save store \"" + fileName_ + "\" was not saved: " + written.error());
    }
    return written;
}

std::string SaveData::GetEncryptedData() const {
    // The text comes from the disk, not from the map, so values set since the last Save are
    // missing from it.
    std::optional<fs::path> path = GetLoadPath(false);
    if (!path) return {};
    Result<std::string> bytes = ReadStoreFile(*path);
    if (!bytes) {
        platform::Log::Error("save store \"" + fileName_ + "\": " + bytes.error());
        return {};
    }
    std::string_view text = *bytes;
    if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
    return std::string(text);
}

Status SaveData::SaveFromRawData(std::string_view encryptedText) {
    if (encryptedText.size() > MaxFileBytes) {
        const Error refused = TooLarge(encryptedText.size());
        platform::Log::Error("save store \"" + fileName_ + "\": refused raw data: " + refused.message);
        return refused;
    }
    std::string text;
    text.reserve(ByteOrderMark.size() + encryptedText.size() + 1);
    // The text is expected without a byte-order mark: one is added here, and parsing strips only
    // one. The check below runs on the very bytes that are then written.
    text += ByteOrderMark;
    text += encryptedText;
    text += '\n';
    Result<Map> map = ParseFileText(text);
    if (!map) {
        platform::Log::Error("save store \"" + fileName_ + "\": refused raw data that does not load: " + map.error());
        return map;
    }
    if (Status written = WriteMain(text); !written) {
        platform::Log::Error("save store \"" + fileName_ + "\": raw data was not saved: " + written.error());
        return written;
    }
    // The map changes last, so after a refused text or a failed write it still holds the old data.
    saveDictionary_ = std::move(map).value();
    return {};
}

Status SaveData::Replace(std::string_view encryptedText) {
    if (Status written = SaveFromRawData(encryptedText); !written) return written;
    const fs::path legacy = LegacyDir();
    // A leftover backup, even one in the legacy directory, would still be found by Restore and
    // bring the replaced data back. A legacy main file would surface again once the primary one is
    // gone.
    const fs::path oldCopies[] = {GetSavePath(true), ToFilePath(legacy, fileName_, false),
                                  ToFilePath(legacy, fileName_, true)};
    for (const fs::path& path : oldCopies) {
        if (path == GetSavePath(false)) continue;  // the legacy directory may be the primary one
        if (Status removed = platform::AtomicFile::Remove(path); !removed)
            platform::Log::Error("save store \"" + fileName_ +
                                 "\": a copy of the replaced data stays: " + removed.error());
    }
    return {};
}

Status SaveData::CopyCheckedFile(bool fromBackUp) const {
    const char* what = fromBackUp ? "backup" : "main file";
    std::optional<fs::path> source = GetLoadPath(fromBackUp);
    if (!source) return Error{"save store \"" + fileName_ + "\" has no " + what + " to copy"};
    // Copy the bytes that were checked, so nothing can change between the check and the copy.
    Result<std::string> bytes = ReadStoreFile(*source);
    if (!bytes) return Error{"save store \"" + fileName_ + "\": " + bytes.error()};
    if (Result<Map> map = ParseFileText(*bytes); !map)
        return Error{"save store \"" + fileName_ + "\": the " + what + " does not load (" + map.error() +
                     "); nothing was replaced"};
    // The source may lie in either directory, but the target is always the opposite twin in the
    // primary one. The bytes go over unchanged, with no decrypting and encrypting again.
    return WriteFile(GetSavePath(!fromBackUp), *bytes);
}

Status SaveData::BackUp() {
    Status copied = CopyCheckedFile(false);
    if (!copied) platform::Log::Error("save store \"" + fileName_ + "\" was not backed up: " + copied.error());
    return copied;
}

bool SaveData::Restore() {
    if (!GetLoadPath(true)) return false;
    if (Status copied = CopyCheckedFile(true); !copied) {
        platform::Log::Error("save store \"" + fileName_ + "\" was not restored: " + copied.error());
        return false;
    }
    // Only the file has changed; the map keeps its contents until the caller loads again.
    return true;
}

void SaveData::Delete() {
    // A failed removal is logged and the loop goes on to the other paths. The map is not cleared,
    // so a later Save would write its values back to disk.
    for (const fs::path& dir : {PrimaryDir(), LegacyDir()}) {
        for (bool isBackUp : {false, true}) {
            const fs::path path = ToFilePath(dir, fileName_, isBackUp);
            if (Status removed = platform::AtomicFile::Remove(path); !removed) platform::Log::Error(removed.error());
            platform::AtomicFile::RemoveLeftovers(path);
        }
    }
}

bool SaveData::SetAsideDamaged() const {
    bool all = true;
    for (bool isBackUp : {false, true}) {
        // Checked first because GetLoadPath sees regular files only and would miss a folder
        // standing in the file's place.
        std::optional<fs::path> path = NotAFile(isBackUp);
        if (!path) {
            path = GetLoadPath(isBackUp);
            if (!path || ReadFile(isBackUp, true)) continue;
        }
        // The call stands before "&& all" so that the backup is still moved after the main file
        // could not be; the other order would skip it.
        all = SetAsideFile(*path) && all;
    }
    return all;
}

// Does not test whether the main file loads: a good one would be moved as well, so the caller must
// have found it damaged first.
bool SaveData::SetAsideMain() const {
    std::optional<fs::path> path = NotAFile(false);
    if (!path) path = GetLoadPath(false);
    return !path || SetAsideFile(*path);
}

bool SaveData::SetAsideFile(const fs::path& path) const {
    if (Status aside = platform::AtomicFile::SetAside(path, DamagedCopies); !aside) {
        platform::Log::Error("save store \"" + fileName_ + "\": the damaged file stays in place: " + aside.error());
        return false;
    }
    platform::Log::Warning("save store \"" + fileName_ + "\": the damaged file was kept as " +
                           platform::AtomicFile::SetAsidePath(path).string());
    return true;
}

void SaveData::Crash(bool isBackUp) {
    std::optional<fs::path> path = GetLoadPath(isBackUp);
    if (!path) return;
    std::string text(ByteOrderMark);
    text += CrashText;
    // Written to the path where the file was found, which may be the legacy one, unlike the other
    // writes, which go to the primary directory.
    if (Status written = WriteFile(*path, text); !written)
        platform::Log::Warning("save store \"" + fileName_ + "\" was not crashed: " + written.error());
}

void SaveData::SetValue(std::string_view key, std::string value) {
    // The map's std::less<> lets it search by string_view, so a key string is built only when a
    // new entry is added.
    auto found = saveDictionary_.find(key);
    if (found != saveDictionary_.end()) found->second = std::move(value);
    else saveDictionary_.emplace(std::string(key), std::move(value));
}

void SaveData::Remove(std::string_view key) {
    auto found = saveDictionary_.find(key);
    // Removing an absent key does nothing. The record stays in the file until the next Save.
    if (found != saveDictionary_.end()) saveDictionary_.erase(found);
}

}  // namespace core
