#pragma once

#include <string>
#include <typeinfo>

namespace platform {

// A readable, namespace-qualified name of a type ("core::SoundManager"), for log lines.
std::string DemangledName(const std::type_info& type);

template <typename T>
std::string TypeName() {
    return DemangledName(typeid(T));
}

}  // namespace platform
