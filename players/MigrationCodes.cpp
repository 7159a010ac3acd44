/*
 * Stateless text rules for the transfer code fields: typed characters are filtered, the identifier
 * is regrouped after an edit and tested, and the dashes come off again for sending, with the
 * grouping itself taken from MigrationManager so that typed and issued codes look alike.
 */
#include "players/MigrationCodes.h"

#include <algorithm>
#include <cctype>

#include "players/MigrationManager.h"

namespace players {

std::optional<char> MigrationCodes::ValidateInput(std::string_view, size_t, char added) {
    if ((added >= '0' && added <= '9') || added == '-') return added;
    return std::nullopt;
}

MigrationCodes::Field MigrationCodes::IdFieldChanged(std::string_view text, size_t caret) {
    std::string plain;
    plain.reserve(text.size());
    for (const char c : text) {
        if (c != '-') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    Field field{MigrationManager::DashMigrationId(plain), caret};
    // Typing 5 after "1234" gives "12345" with the caret at 5; the regrouped "1234-5" has size 6,
    // so the caret moves to 6, behind the 5.
    if (field.text.size() == caret + 1) field.caret = field.text.size();
    // Regrouping can also shorten the text: "1234-" with the caret at 5 becomes "1234", and the
    // caret is pulled back to 4.
    field.caret = std::min(field.caret, field.text.size());
    return field;
}

bool MigrationCodes::IdValid(std::string_view text) {
    return MigrationManager::HasDashedMigrationId(std::string(text));
}

bool MigrationCodes::PwdValid(std::string_view text) {
    size_t run = 0;
    for (const char c : text) {
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        if (run == 6) return true;
    }
    return false;
}

std::string MigrationCodes::GetCode(std::string_view idField) {
    std::string code(idField);
    std::erase(code, '-');
    return code;
}

std::string MigrationCodes::CopyText(std::string_view idLabel, std::string_view id, std::string_view pwdLabel,
                                     std::string_view password) {
    std::string text;
    text.append(idLabel).append("\n").append(id).append("\n\n").append(pwdLabel).append("\n").append(password);
    return text;
}

}  // namespace players
