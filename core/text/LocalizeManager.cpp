/*
 * Holds the parsed message files in one state for the whole process, by message language and then
 * by document, and turns a label into display text. Init has to run first: before it no language
 * has a document map, so loads do nothing and lookups return the document marker. A lookup goes
 * from language to document to label index, and the tag processor then turns the stored stream
 * into a string. Names pass through GetLabelLanguage before they reach the maps, because files are
 * kept under the message language.
 */
#include "core/text/LocalizeManager.h"

#include "platform/assets/AssetStore.h"
#include "platform/base/Log.h"

namespace core {
namespace Lib = Norvale::TextForge::Lib;
namespace {

// After Init there is one entry per supported language, empty until something is loaded; a
// language without an entry is not supported. The processor is null until Init.
struct State {
    std::map<std::string, std::map<std::string, std::unique_ptr<Lib::BinMsgFile>, std::less<>>, std::less<>> msgFiles;
    std::unique_ptr<TagProcessor> tagProcessor;
};

State& Shared() {
    static State state;
    return state;
}

// An asset that cannot be read becomes an empty buffer, so the failure shows up through
// IsFileLoaded on the file being loaded.
Lib::ResourceBuffer LoadAssetBytes(std::string_view assetKey) {
    auto bytes = platform::assets::AssetStore::Shared().ReadBytes(assetKey);
    if (!bytes) return {};
    return Lib::BinLibtfFileBase::CopyToBuffer(*bytes);
}

// The folder holding every file of a message language: the one whose last part is its name.
// A whole language is found by its message language, so either Chinese name reaches it.
const std::string* FolderOfMessageLanguage(std::string_view language) {
    for (const auto& [rowName, folder] : LocalizeManager::TFAddressPrefix()) {
        // "Si/SimplifiedChinese" is compared as "SimplifiedChinese". A folder without a slash
        // would be compared whole, since npos + 1 wraps to 0.
        const size_t slash = folder.find_last_of('/');
        if (std::string_view(folder).substr(slash + 1) == language) return &folder;
    }
    return nullptr;
}

}  // namespace

// The last part of each folder must equal a name in SupportedLanguages, as the whole-language Load
// searches by it. A new language needs an entry in both places.
const std::map<std::string, std::string, std::less<>>& LocalizeManager::TFAddressPrefix() {
    static const std::map<std::string, std::string, std::less<>> prefixes = {
        {"Japanese", "Ja/Japanese"},
        {"English", "En/English"},
        {"French", "Fr/French"},
        {"German", "Ge/German"},
        {"Italian", "It/Italian"},
        {"Spanish", "Sp/Spanish"},
        {"Korean", "Ko/Korean"},
        {"ChineseSimplified", "Si/SimplifiedChinese"},
        {"ChineseTraditional", "Tr/TraditionalChinese"},
        {"Indonesian", "In/Indonesian"},
        {"Thai", "Th/Thai"},
        {"Hindi", "Hi/Hindi"},
    };
    return prefixes;
}

// Other names pass through unchanged, including those already turned around, so applying it twice
// does no harm.
std::string LocalizeManager::GetLabelLanguage(std::string_view languageName) {
    if (languageName == "ChineseSimplified") return "SimplifiedChinese";
    if (languageName == "ChineseTraditional") return "TraditionalChinese";
    return std::string(languageName);
}

void LocalizeManager::Init() {
    State& state = Shared();
    state.tagProcessor.reset();
    state.msgFiles.clear();
    // Indexing alone creates the empty map that Documents later looks for.
    for (std::string_view language : SupportedLanguages) state.msgFiles[std::string(language)];
    // Set before the tag processor is built, because the processor's project file is read through
    // this function.
    Lib::BinLibtfFileBase::SetLoadResourceFunc(&LoadAssetBytes);
    state.tagProcessor = std::make_unique<TagProcessor>(ProjectFileKey);
    if (!state.tagProcessor->ProjectFile().IsFileLoaded())
        platform::Log::Error("The message project file " + std::string(ProjectFileKey) + " did not load");
}

// Never creates an entry. The pointer stays valid while documents are added, until Init clears the
// maps.
LocalizeManager::DocumentMap* LocalizeManager::Documents(std::string_view messageLanguage) {
    auto& files = Shared().msgFiles;
    const auto it = files.find(messageLanguage);
    return it == files.end() ? nullptr : &it->second;
}

// A refused file is logged but still stored, so its document counts as held and the
// single-document Load does not try it again.
void LocalizeManager::LoadFile(DocumentMap& documents, std::string document, std::string_view assetKey) {
    auto file = std::make_unique<Lib::BinMsgFile>();
    file->Load(assetKey);
    if (!file->IsFileLoaded()) platform::Log::Error("The message file " + std::string(assetKey) + " was refused");
    documents[std::move(document)] = std::move(file);  // releases the file it replaces
}

// Accepts the row name or the message language, since the folder is found by the converted name.
// Documents already held but not in the folder listing are kept.
void LocalizeManager::Load(std::string_view languageName) {
    const std::string language = GetLabelLanguage(languageName);
    DocumentMap* documents = Documents(language);
    const std::string* languageFolder = FolderOfMessageLanguage(language);
    if (documents == nullptr || languageFolder == nullptr) {
        platform::Log::Warning("No message files for the language \"" + std::string(languageName) + "\"");
        return;
    }
    const std::string folder = std::string(MessageFolder) + *languageFolder;
    auto keys = platform::assets::AssetStore::Shared().List(folder);
    if (!keys) {
        platform::Log::Warning("No message files under " + folder + ": " + keys.error());
        return;
    }
    for (const std::string& key : *keys) {
        if (!key.ends_with(MessageSuffix)) continue;
        // For "TF/bin/En/English/Push.tfbt.bytes" the name is "Push.tfbt.bytes" and the document,
        // cut at the first dot, is "Push".
        const std::string name = key.substr(key.find_last_of('/') + 1);
        LoadFile(*documents, name.substr(0, name.find('.')), key);
    }
}

void LocalizeManager::Load(std::string_view languageName, std::string_view document) {
    DocumentMap* documents = Documents(GetLabelLanguage(languageName));
    // The folder is looked up by the name as given, so this overload needs the row name:
    // "ChineseSimplified" finds its folder, "SimplifiedChinese" does not.
    const auto prefix = TFAddressPrefix().find(languageName);
    if (documents == nullptr || prefix == TFAddressPrefix().end()) return;
    if (documents->contains(document)) return;
    const std::string key =
        std::string(MessageFolder) + prefix->second + "/" + std::string(document) + std::string(MessageSuffix);
    // Checked first so that a missing asset is not stored as a refused file. The document stays
    // absent and a later call looks for it again.
    if (!platform::assets::AssetStore::Shared().Exists(key)) return;
    LoadFile(*documents, std::string(document), key);
}

bool LocalizeManager::IsLoaded(std::string_view languageName, std::string_view document) {
    const DocumentMap* documents = Documents(GetLabelLanguage(languageName));
    return documents != nullptr && documents->contains(document);
}

std::vector<std::string> LocalizeManager::GetLabelNames(std::string_view languageName, std::string_view document) {
    Load(languageName, document);
    std::vector<std::string> labels;
    const DocumentMap* documents = Documents(GetLabelLanguage(languageName));
    if (documents == nullptr) return labels;
    const auto it = documents->find(document);
    if (it == documents->end()) return labels;
    const Lib::BinMsgFile& file = *it->second;
    const int32_t count = file.GetTextNum();
    labels.reserve(static_cast<size_t>(count));
    // A text without a label gives an empty string and is not skipped, so a position in the result
    // is also the text index in the file.
    for (int32_t i = 0; i < count; ++i) labels.push_back(file.GetLabel(i).value_or(std::string()));
    return labels;
}

// The markers cover an unknown language or document and an unknown label. A label that exists but
// has no text, or whose text cannot be processed, gives an empty string instead.
std::string LocalizeManager::GetLocalizeText(std::string_view languageName, std::string_view document,
                                             std::string_view label) {
    const std::string language = GetLabelLanguage(languageName);
    const DocumentMap* documents = Documents(language);
    if (documents == nullptr) return std::string(DocumentNotFound);
    const auto it = documents->find(document);
    if (it == documents->end()) return std::string(DocumentNotFound);
    const Lib::BinMsgFile& file = *it->second;
    const int32_t index = file.GetTextIndex(label);
    if (index == -1) return std::string(KeyNotFound);

    std::string text;
    TagProcessor* processor = Shared().tagProcessor.get();
    if (const void* stream = file.GetText(index); stream != nullptr && processor != nullptr) {
        // All lookups share this processor, so the result is taken into `text` right after a
        // successful Process, before another lookup can replace it.
        if (platform::Status status = processor->Process(stream); status) text = processor->GetProcessedText();
        else platform::Log::Error(status.error());
    }
    // Thai and Hindi stay in logical order: the shaper orders and places their marks, and the
    // line breaker reads the real Thai letters.
    return text;
}

}  // namespace core
