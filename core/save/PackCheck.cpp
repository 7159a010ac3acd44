/*
 * Compares the files of an asset pack with its manifest and reports the first differences as one
 * error text. Check walks the manifest line by line, testing presence, then size, then hash, so a
 * file is read in full only when the cheaper tests pass. It stops at a line it cannot parse or
 * once five problems are found. DamagedMessage works apart from it and needs no file, as its texts
 * are compiled in.
 */
#include "core/save/PackCheck.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// Lists no more than this many mismatches in the log.
constexpr size_t ReportedProblems = 5;

// Gives the lower-case hex SHA-256 of a file, or empty text when it cannot be opened. That empty
// result matches no manifest hash, since the parser needs a non-empty one, so the file is
// reported.
std::string Sha256Hex(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually ends short and fails the stream, yet its bytes count: a file of
        // 70000 bytes arrives as 65536 and then 4464.
        if (in.gcount() > 0) EVP_DigestUpdate(context, buffer.data(), static_cast<size_t>(in.gcount()));
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest.data(), &length);
    EVP_MD_CTX_free(context);
    std::string hex;
    char byte[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

}  // namespace

platform::Status PackCheck::Check(const fs::path& root) {
    const fs::path manifest = root / ManifestName;
    std::error_code error;
    if (!fs::exists(manifest, error)) {
        platform::Log::Warning("the asset pack at " + root.string() + " has no manifest; it is not checked");
        return {};
    }
    std::istringstream lines(TRY(platform::AtomicFile::Read(manifest)));
    std::string line;
    std::vector<std::string> problems;
    size_t files = 0;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        unsigned long long size = 0;
        std::string hash;
        std::string key;
        // The key is the rest of the line, so it may hold spaces. An absolute key would replace
        // the root when joined, and ".." could climb out of it; both are refused before the path
        // is built.
        if (!(fields >> size >> hash) || !std::getline(fields >> std::ws, key) || key.empty() ||
            key.find("..") != std::string::npos || fs::path(key).is_absolute()) {
            problems.push_back("the manifest line \"" + line + "\" does not read");
            break;
        }
        ++files;
        const fs::path file = root / key;
        // A successful call clears `error`, so one missing file does not carry over to the next.
        const auto actual = fs::file_size(file, error);
        if (error) {
            problems.push_back(key + " is missing");
        } else if (actual != size) {
            problems.push_back(key + " has " + std::to_string(actual) + " bytes, not " + std::to_string(size));
        } else if (hash != "-" && Sha256Hex(file) != hash) {
            problems.push_back(key + " does not hash as built");
        }
        if (problems.size() >= ReportedProblems) break;
    }
    // Without this an empty manifest would pass, as it has no line that could fail.
    if (problems.empty() && files == 0) problems.push_back("the manifest lists no file");
    if (problems.empty()) return {};
    std::string message = "the asset pack at " + root.string() + " is damaged:";
    for (const std::string& problem : problems) message += " " + problem + ";";
    message.pop_back();
    return platform::Error{message};
}

std::string PackCheck::DamagedMessage(std::string_view language) {
    struct Text {
        std::string_view language;
        std::string_view text;
    };
    static constexpr Text Texts[] = {
        {"English", "The app's files are damaged. Please install the app again."},
        {"French", "Les fichiers de l'appli sont endommagés. Réinstalle l'appli, s'il te plaît."},
        {"German", "Die Dateien der App sind beschädigt. Bitte installiere die App neu."},
        {"Hindi", "ऐप की फ़ाइलें खराब हो गई हैं। कृपया ऐप को फिर से इंस्टॉल करें।"},
        {"Indonesian", "File aplikasi rusak. Silakan pasang ulang aplikasinya."},
        {"Italian", "I file dell'app sono danneggiati. Installa di nuovo l'app."},
        {"Japanese", "アプリの ファイルが こわれています。アプリを もういちど インストールしてください。"},
        {"Korean", "앱 파일이 손상되었어요. 앱을 다시 설치해 주세요."},
        {"ChineseSimplified", "应用的文件已损坏。请重新安装应用。"},
        {"Spanish", "Los archivos de la aplicación están dañados. Vuelve a instalar la aplicación."},
        {"Thai", "ไฟล์ของแอปเสียหาย โปรดติดตั้งแอปใหม่"},
        {"ChineseTraditional", "應用程式的檔案已損壞。請重新安裝應用程式。"},
    };
    for (const Text& text : Texts)
        if (text.language == language) return std::string(text.text);
    // English must stay the first entry, as it answers for each language not in the table.
    return std::string(Texts[0].text);
}

}  // namespace core
