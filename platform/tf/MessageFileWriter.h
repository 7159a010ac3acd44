#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::tf {

// Builds the bytes of a message file from labels and finished streams, keeping the messages in
// the order they were added. It writes what it is given: the compiler checks labels and
// streams before it adds them.
class MessageFileWriter {
public:
    // stream: the message's units and tags including the end unit 0x0000.
    void Add(std::string label, std::vector<uint8_t> stream);
    std::vector<uint8_t> Build() const;

private:
    struct Message {
        std::string label;
        std::vector<uint8_t> stream;
    };
    std::vector<Message> messages_;
};

}  // namespace platform::tf
