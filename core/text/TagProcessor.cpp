/*
 * Builds one UTF-8 string from the calls of the base class's parse loop. A high surrogate waits in
 * pendingHighSurrogate until the next character, colour or custom tag, or the stream's end settles
 * whether it becomes half of a character or U+FFFD. Each start clears the text but leaves the
 * colour toggle as it was.
 */
#include "core/text/TagProcessor.h"

#include <cstdio>

#include "platform/base/Utf8.h"

namespace core {

TagProcessor::TagProcessor(std::string_view projectAssetKey) { prjFile.Load(projectAssetKey); }

void TagProcessor::ProcessStart() {
    text.clear();
    pendingHighSurrogate = 0;
}

void TagProcessor::ProcessEnd() { FlushPendingSurrogate(); }

void TagProcessor::ProcessChar(char16_t c) {
    if (c >= 0xD800 && c <= 0xDBFF) {
        FlushPendingSurrogate();
        pendingHighSurrogate = c;
        return;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) {
        if (pendingHighSurrogate == 0) {
            AppendCodePoint(0xFFFD);
            return;
        }
        // The units D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, one code point
        // for the pair.
        AppendCodePoint(0x10000 + ((char32_t{pendingHighSurrogate} - 0xD800) << 10) + (c - 0xDC00));
        pendingHighSurrogate = 0;
        return;
    }
    FlushPendingSurrogate();
    AppendCodePoint(c);
}

void TagProcessor::ProcessColorTag(const ColorTagInfo& tag) {
    FlushPendingSurrogate();
    const bool wasOpen = isStartColorTag;
    isStartColorTag = !isStartColorTag;
    if (wasOpen) {
        text += "</color>";
        return;
    }
    // The tag takes 17 characters and the terminator, so 20 bytes hold it.
    char open[20];
    std::snprintf(open, sizeof open, "<color=#%02X%02X%02X%02X>", tag.Color.R, tag.Color.G, tag.Color.B, tag.Color.A);
    text += open;
}

void TagProcessor::ProcessCustomTag(const CustomTagInfo& tag) {
    FlushPendingSurrogate();
    text += '{';
    text += prjFile.GetTagName(tag.TagGroup(), tag.Tag());
    text += '}';
}

void TagProcessor::FlushPendingSurrogate() {
    if (pendingHighSurrogate == 0) return;
    pendingHighSurrogate = 0;
    AppendCodePoint(0xFFFD);
}

void TagProcessor::AppendCodePoint(char32_t codePoint) { platform::Utf8::Append(text, codePoint); }

}  // namespace core
