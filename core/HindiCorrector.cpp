/*
 * Works on code points, one space-separated word at a time, so that a swap cannot cross a space.
 * The UTF-8 overload decodes, runs the UTF-32 one and encodes the result.
 */
#include "core/HindiCorrector.h"

#include <utility>

#include "platform/base/Utf8.h"

namespace core {
namespace {

constexpr char32_t VowelSignI = 0x093F;
constexpr char32_t Virama = 0x094D;

// KA, virama, SSA, sign becomes KA, virama, sign, SSA by the swap at j = 3, then sign, KA, virama,
// SSA.
void CorrectWord(char32_t* w, size_t length) {
    for (size_t j = 1; j < length; ++j) {
        if (w[j] != VowelSignI) continue;
        std::swap(w[j], w[j - 1]);
        if (j >= 3 && w[j - 2] == Virama) {
            const char32_t consonant = w[j - 3];
            w[j - 3] = w[j - 1];  // the sign
            w[j - 1] = Virama;
            w[j - 2] = consonant;
        }
    }
}

}  // namespace

std::string HindiCorrector::Correct(std::string_view text) { return platform::Utf8::Encode(Correct(platform::Utf8::Decode(text))); }

std::u32string HindiCorrector::Correct(std::u32string_view text) {
    std::u32string out(text);
    size_t start = 0;
    while (start <= out.size()) {
        size_t end = out.find(U' ', start);
        if (end == std::u32string::npos) end = out.size();
        CorrectWord(out.data() + start, end - start);
        start = end + 1;
    }
    return out;
}

}  // namespace core
