#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/save/RecordJson.h"
#include "platform/base/Log.h"
#include "platform/base/Result.h"

namespace core {

// A named store of text values by text key, kept in memory and persisted as one encrypted file
// (with an optional backup twin). Every value is the compact JSON text of one record.
//
// File bytes: the UTF-8 byte-order mark, one line of standard Base64 of the AES-128-CBC cipher
// text (see Crypt) of {"keys":[...],"values":[...]}, and a line feed.
//
// The main file lives in the primary directory (the private files directory); a file missing
// there is looked for in the legacy directory. Every write goes to the primary directory, into a
// temporary file that is flushed to disk and then renamed over the target, so a crash or a full
// disk never leaves a truncated file behind.
class SaveData {
public:
    using Map = std::map<std::string, std::string, std::less<>>;

    static constexpr std::string_view Extension = ".txt";
    static constexpr std::string_view BackUpSuffix = "_backup";
    // A real store is about 100 KB. Anything far larger is damage or a hostile import, and is
    // refused before it is decrypted and parsed (a huge JSON array costs fifty times its size).
    static constexpr size_t MaxFileBytes = size_t{2} << 20;
    // Copies of damaged files kept beside the store (SetAsideDamaged), newest first.
    static constexpr int DamagedCopies = 3;

    // Directories come from platform::device::Paths, asked each time a path is built.
    explicit SaveData(std::string fileName);
    // Fixed directories (tests, tools).
    SaveData(std::string fileName, std::filesystem::path primaryDir, std::filesystem::path legacyDir);

    const std::string& FileName() const { return fileName_; }
    // A store of another name in the same directories (the rollback snapshots beside "savedata").
    SaveData Sibling(std::string fileName) const;
    const Map& Dictionary() const { return saveDictionary_; }

    // Reads the main file (or the backup) into the map. True with the map untouched when no
    // file exists (a fresh device). False, with the map untouched, when the file is damaged, and
    // also when the main file is missing while its backup exists: that backup is what is left of
    // the data, so the caller restores it instead of starting afresh.
    bool Load(bool isBackUp = false);
    // Load for a store whose every pair matters (the household's): a file whose key and value
    // lists differ in length, or lack one (which Save never writes), is damaged too.
    bool LoadWhole(bool isBackUp = false);
    // True when the file exists and loads as LoadWhole would; the map is not touched.
    bool IsWhole(bool isBackUp = false) const;
    // True when the file exists and decrypts and parses into pairs; the map is not touched.
    bool IsValid(bool isBackUp = false) const;
    // Writes the whole map into the main file. A failure is logged and returned, and stays on
    // record (LastSaveError) until a later write of the main file succeeds; the map keeps the
    // unsaved values for that write.
    platform::Status Save();
    // Why the last write of the main file failed; empty when it succeeded (or none was made).
    const std::string& LastSaveError() const { return lastSaveError_; }
    // The main file's text without the byte-order mark (with its line feed); empty when there is
    // no file or it cannot be read.
    std::string GetEncryptedData() const;
    // Stores encrypted text (from GetEncryptedData, possibly of another device) as the main file
    // and reloads the map from it. Text that does not decrypt and parse is refused before
    // anything is written, so a bad import never replaces good data.
    platform::Status SaveFromRawData(std::string_view encryptedText);
    // Replaces the store's data by encrypted text (an import or a restored snapshot), checked as
    // SaveFromRawData checks it. The new main file is renamed over the old one, and only then
    // are the old data's backup and the legacy directory's copies removed, so at every moment
    // the disk holds a main file or a backup that loads. A failure to remove an old copy is
    // logged; the new data is in place all the same.
    platform::Status Replace(std::string_view encryptedText);
    // Copies the main file over the backup in the primary directory. A main file that does not
    // load is refused (logged and returned), so a damaged file never replaces a good backup.
    platform::Status BackUp();
    // Copies the backup over the main file in the primary directory. False when there is no
    // backup, when the backup does not load (a damaged backup never replaces the main file), or
    // when the copy fails; each is logged.
    bool Restore();
    // Deletes main and backup files in both directories, with any temporary copies that an
    // interrupted write left beside them.
    void Delete();
    // Overwrites the main (or backup) file where it is found with "Crash!", so that it no longer
    // loads. Developer tool for the restore path; does nothing when the file is absent.
    void Crash(bool isBackUp = false);
    // Before a store that does not load is started afresh: its main file and backup, where they
    // exist and do not load whole (or are no files), are moved aside
    // (platform::AtomicFile::SetAside, up to DamagedCopies of each), so the fresh data never
    // overwrites them. True when every damaged file was moved aside or none was there.
    bool SetAsideDamaged() const;
    // Before the backup is restored over a main file that does not load: the main file's exact
    // bytes (or whatever stands in its place) are moved aside the same way. True when it was
    // moved or there was none.
    bool SetAsideMain() const;

    // The record under the key, parsed into a new T (members missing from the JSON keep T's
    // constructor defaults; members of the wrong type are logged and keep them too). An error
    // when the key is absent or its value is not a record (logged).
    template <class T>
    platform::Result<T> ReadClass(std::string_view key) const {
        auto found = saveDictionary_.find(key);
        if (found == saveDictionary_.end()) return platform::Error{LogPrefix(key) + "absent"};
        std::vector<std::string> problems;
        platform::Result<T> record = RecordJson::FromText<T>(found->second, T{}, &problems);
        if (!record) {
            platform::Log::Error(LogPrefix(key) + record.error());
            return platform::Error{LogPrefix(key) + record.error()};
        }
        for (const std::string& problem : problems)
            platform::Log::Warning(LogPrefix(key) + problem + "; kept its default");
        return record;
    }

    // ReadClass, or `defaultRecord` when the key is absent or its value is not a record.
    template <class T>
    T GetClass(std::string_view key, T defaultRecord) const {
        platform::Result<T> record = ReadClass<T>(key);
        return record ? std::move(record).value() : std::move(defaultRecord);
    }

    template <class T>
    void SetClass(std::string_view key, const T& record) {
        SetValue(key, RecordJson::ToText(record));
    }

    // A list of records stored as {"target":[...]}.
    template <class T>
    std::vector<T> GetList(std::string_view key, std::vector<T> defaultList) const {
        auto found = saveDictionary_.find(key);
        if (found == saveDictionary_.end()) return defaultList;
        const nlohmann::json json = RecordJson::Parse(found->second);
        const nlohmann::json* target = nullptr;
        if (json.is_object()) {
            auto member = json.find("target");
            if (member != json.end()) target = &*member;
        }
        if (json.is_discarded() || !json.is_object() || (target && !target->is_array())) {
            platform::Log::Error(LogPrefix(key) + "not a list of records; using the default");
            return defaultList;
        }
        std::vector<T> list;
        if (!target) return list;
        list.reserve(target->size());
        for (const auto& element : *target) {
            T record{};
            for (const std::string& problem : RecordJson::Read(element, record))
                platform::Log::Warning(LogPrefix(key) + problem);
            list.push_back(std::move(record));
        }
        return list;
    }

    template <class T>
    void SetList(std::string_view key, const std::vector<T>& list) {
        RecordJson::Json target = RecordJson::Json::array();
        for (const T& record : list) target.push_back(RecordJson::ToJson(record));
        RecordJson::Json object = RecordJson::Json::object();
        object["target"] = std::move(target);
        SetValue(key, RecordJson::Dump(object));
    }

    bool HasKey(std::string_view key) const { return saveDictionary_.find(key) != saveDictionary_.end(); }
    void SetValue(std::string_view key, std::string value);
    void Remove(std::string_view key);

    // The path in the primary directory.
    std::filesystem::path GetSavePath(bool isBackUp) const;
    // The primary path when that file exists, else the legacy path when that file exists.
    std::optional<std::filesystem::path> GetLoadPath(bool isBackUp) const;
    static std::filesystem::path ToFilePath(const std::filesystem::path& directory, std::string_view fileName,
                                            bool isBackUp);

    // The bytes of a store file for a map, and back. Parsing accepts the text with or without its
    // byte-order mark.
    static platform::Result<std::string> BuildFileText(const Map& map);
    static platform::Result<Map> ParseFileText(std::string_view fileText);

private:
    // `whole`: as LoadWhole reads.
    static platform::Result<Map> ParseFileText(std::string_view fileText, bool whole);
    bool Load(bool isBackUp, bool whole);
    // The primary path when something other than a regular file stands there.
    std::optional<std::filesystem::path> NotAFile(bool isBackUp) const;
    bool SetAsideFile(const std::filesystem::path& path) const;
    std::string LogPrefix(std::string_view key) const;
    std::filesystem::path PrimaryDir() const;
    std::filesystem::path LegacyDir() const;
    platform::Result<Map> ReadFile(bool isBackUp, bool whole = false) const;
    // Copies the main file over the backup, or the backup over the main file, when the source
    // loads; a source that does not is refused before anything is written.
    platform::Status CopyCheckedFile(bool fromBackUp) const;

    platform::Status WriteMain(std::string_view bytes);

    std::string fileName_;
    Map saveDictionary_;
    std::string lastSaveError_;
    std::optional<std::filesystem::path> primaryDir_;
    std::optional<std::filesystem::path> legacyDir_;
};

}  // namespace core
