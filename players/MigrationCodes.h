#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace players {

// The transfer screens' text rules: what the identifier and password fields accept, how the
// identifier is re-dashed as it is typed, what is sent, and the clipboard text of a new code.
class MigrationCodes {
public:
    struct Field {
        std::string text;
        size_t caret = 0;
        friend bool operator==(const Field&, const Field&) = default;
    };

    // A typed character is kept only when it is a decimal digit or "-".
    static std::optional<char> ValidateInput(std::string_view text, size_t index, char added);
    // Rewrites the identifier field after every change: lower-cased, dashes removed, then a dash
    // after every four characters but the last. When the new text is exactly one longer than the
    // caret, the caret moves to the end (past the dash just inserted).
    static Field IdFieldChanged(std::string_view text, size_t caret);
    // The identifier holds four dash-joined groups of four digits somewhere.
    static bool IdValid(std::string_view text);
    // The password holds six digits in a row somewhere.
    static bool PwdValid(std::string_view text);
    static bool OkButtonActive(bool idValid, bool pwdValid) { return idValid && pwdValid; }
    // The identifier as sent: the field's text without its dashes.
    static std::string GetCode(std::string_view idField);

    // The clipboard text: each localised label on its own line followed by its value, an empty
    // line between the two pairs.
    static std::string CopyText(std::string_view idLabel, std::string_view id, std::string_view pwdLabel,
                                std::string_view password);
};

}  // namespace players
