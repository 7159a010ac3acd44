/*
 * Lays out labels and message streams as one contiguous little-endian file image. Add collects the
 * messages; Build first derives the section offsets from the sizes, then fills a zeroed buffer of
 * the final size. Entries, labels and streams keep the order of adding, while a separate index of
 * message numbers is sorted by label for the binary search in TFL_GetTextIndexByLabel.
 */
#include "platform/tf/MessageFileWriter.h"

#include <algorithm>
#include <numeric>

#include "platform/tf/TfFormat.h"

namespace platform::tf {
namespace {

void PutU16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

void MessageFileWriter::Add(std::string label, std::vector<uint8_t> stream) {
    messages_.push_back({std::move(label), std::move(stream)});
}

std::vector<uint8_t> MessageFileWriter::Build() const {
    const uint32_t count = static_cast<uint32_t>(messages_.size());
    uint32_t labelsSize = 0;
    uint32_t streamsSize = 0;
    for (const Message& message : messages_) {
        // The extra byte is the terminator. It is not written explicitly below: the zeroed buffer
        // already holds it.
        labelsSize += static_cast<uint32_t>(message.label.size()) + 1;
        streamsSize += static_cast<uint32_t>(message.stream.size());
    }
    const uint32_t entriesOffset = MessageHeaderSize;
    // Labels "b" and "ab" with streams of 2 and 4 bytes put the entries at 40, this index at 64,
    // the labels at 72, the streams at 77 and the end at 83.
    const uint32_t sortedOffset = entriesOffset + count * MessageEntrySize;
    const uint32_t labelsOffset = sortedOffset + count * 4;
    const uint32_t streamsOffset = labelsOffset + labelsSize;
    const uint32_t total = streamsOffset + streamsSize;

    std::vector<uint8_t> out(total, 0);
    std::copy(std::begin(MessageMagic), std::end(MessageMagic), out.begin());
    PutU16(out, 4, FormatVersion);
    PutU16(out, 6, MessageHeaderSize);
    PutU32(out, 8, total);
    PutU32(out, 12, count);
    PutU32(out, 16, entriesOffset);
    PutU32(out, 20, sortedOffset);
    PutU32(out, 24, labelsOffset);
    PutU32(out, 28, labelsSize);
    PutU32(out, 32, streamsOffset);
    PutU32(out, 36, streamsSize);

    uint32_t labelAt = 0;
    uint32_t streamAt = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const Message& message = messages_[i];
        const size_t entry = entriesOffset + size_t{i} * MessageEntrySize;
        PutU32(out, entry, labelAt);
        PutU32(out, entry + 4, streamAt);
        PutU16(out, entry + 8, static_cast<uint32_t>(message.label.size()));
        std::copy(message.label.begin(), message.label.end(), out.begin() + labelsOffset + labelAt);
        std::copy(message.stream.begin(), message.stream.end(), out.begin() + streamsOffset + streamAt);
        labelAt += static_cast<uint32_t>(message.label.size()) + 1;
        streamAt += static_cast<uint32_t>(message.stream.size());
    }

    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    // std::string compares chars as unsigned bytes and puts a prefix first, which is the order
    // CompareLabels checks on loading. "b" and "ab" give the index 1, 0.
    std::sort(order.begin(), order.end(),
              [this](uint32_t a, uint32_t b) { return messages_[a].label < messages_[b].label; });
    for (uint32_t i = 0; i < count; ++i) PutU32(out, sortedOffset + size_t{i} * 4, order[i]);
    return out;
}

}  // namespace platform::tf
