#pragma once

#include <string>
#include <string_view>

#include "core/text/TagProcessorBase.h"
#include "platform/tf/BinPrjFile.h"

namespace core {

// Turns a message stream into label rich text: characters as UTF-8, colour tags as
// "<color=#RRGGBBAA>" ... "</color>", custom tags as "{" + name + "}" placeholders (names from
// the project file); ruby, font, size and page-break tags leave nothing.
class TagProcessor final : public TagProcessorBase {
public:
    // Loads the project file from its asset.
    explicit TagProcessor(std::string_view projectAssetKey);

    const std::string& GetProcessedText() const { return text; }
    const Norvale::TextForge::Lib::BinPrjFile& ProjectFile() const { return prjFile; }

protected:
    void ProcessChar(char16_t c) override;
    void ProcessRubyTag(const RubyTagInfo&) override {}
    void ProcessFontTag(const FontTagInfo&) override {}
    void ProcessSizeTag(const SizeTagInfo&) override {}
    void ProcessColorTag(const ColorTagInfo& tag) override;
    void ProcessPageBreakTag(const PageBreakTagInfo&) override {}
    void ProcessCustomTag(const CustomTagInfo& tag) override;
    void ProcessStart() override;
    void ProcessEnd() override;

private:
    void AppendCodePoint(char32_t codePoint);
    void FlushPendingSurrogate();

    Norvale::TextForge::Lib::BinPrjFile prjFile;
    std::string text;
    // Whether a colour run is open. Colour tags alternate over the processor's life, not per
    // message: a message with an odd number of them leaves the next message's first one closing
    // a run. The message compiler refuses unbalanced runs, so shipped texts always end closed.
    bool isStartColorTag = false;
    char16_t pendingHighSurrogate = 0;
};

}  // namespace core
