#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform::tf {

// Builds the bytes of a project file: the names of the custom tags by group and tag id.
class ProjectFileWriter {
public:
    // A second name for the same group and tag replaces the first.
    void Add(uint16_t group, uint16_t tag, std::string name);
    std::vector<uint8_t> Build() const;

private:
    std::map<uint32_t, std::string> names_;  // key: group << 16 | tag, in file order
};

}  // namespace platform::tf
