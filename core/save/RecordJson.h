#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace core {

// The JSON form of plain records: an object whose members are the record's fields in declaration
// order. A record lists its fields once, in declaration order, and both directions use that list:
//
//   template <class Self, class Visit>
//   static void Fields(Self& self, Visit&& visit) {
//       visit("version", self.version);
//       visit("index", self.index);
//   }
//
// Supported field types: int32_t, bool, float, std::string and vectors of int32_t, bool and
// std::string. On reading, members the record does not declare are ignored, and a field without
// a member keeps the value the record already holds (its constructor default). A member of the
// wrong type also keeps the field's value and is reported as a problem, so a damaged value never
// turns into a made-up one.
class RecordJson {
public:
    using Json = nlohmann::ordered_json;

    template <class T>
    static Json ToJson(const T& record) {
        Json object = Json::object();
        T::Fields(record, [&object](const char* name, const auto& field) { object[name] = field; });
        return object;
    }

    // Compact text, no spaces or line breaks. Invalid UTF-8 in a text field is replaced rather
    // than failing the whole record.
    template <class T>
    static std::string ToText(const T& record) {
        return Dump(ToJson(record));
    }

    static std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

    // Reads the members of `object` into `record`. Returns the problems found (empty when every
    // present member had the field's type); a non-object leaves the record as it is.
    template <class T, class J>
    static std::vector<std::string> Read(const J& object, T& record) {
        std::vector<std::string> problems;
        if (!object.is_object()) {
            problems.emplace_back("not a JSON object");
            return problems;
        }
        T::Fields(record, [&](const char* name, auto& field) {
            auto member = object.find(name);
            if (member == object.end()) return;
            if (ReadValue(*member, field)) return;
            if (member->is_array())
                problems.push_back(std::string("member \"") + name + "\": an element has the wrong type");
            else problems.push_back(std::string("member \"") + name + "\" has the wrong type");
        });
        return problems;
    }

    // Parses JSON text; a discarded value when it is not JSON. A number too large for a double
    // (1e400) would make the parser refuse the whole text and so lose every good member with it;
    // such a number reads as {} instead, which no field accepts, so only its own member is bad.
    // Reading needs no member order, and the plain json type parses faster.
    static nlohmann::json Parse(std::string_view text);

    // Parses one record from its text. Text that is not a JSON object is an error; members of the
    // wrong type keep their defaults and are written to `problems` when given.
    template <class T>
    static platform::Result<T> FromText(std::string_view text, T record = T{},
                                        std::vector<std::string>* problems = nullptr) {
        const nlohmann::json json = Parse(text);
        if (json.is_discarded()) return platform::Error{"the record is not valid JSON"};
        if (!json.is_object()) return platform::Error{"the record is not a JSON object"};
        std::vector<std::string> found = Read(json, record);
        if (problems) *problems = std::move(found);
        return record;
    }

    template <class J>
    static bool ReadValue(const J& json, int32_t& out) {
        if (json.is_number_integer()) {
            if (json.is_number_unsigned()) {
                const auto v = json.template get<uint64_t>();
                if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
                out = static_cast<int32_t>(v);
                return true;
            }
            const auto v = json.template get<int64_t>();
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
            out = static_cast<int32_t>(v);
            return true;
        }
        if (json.is_number_float()) {
            // Some writers print whole numbers as 5.0; accept those, nothing fractional.
            const double v = json.template get<double>();
            if (!(v == std::floor(v)) || v < std::numeric_limits<int32_t>::min() ||
                v > std::numeric_limits<int32_t>::max())
                return false;
            out = static_cast<int32_t>(v);
            return true;
        }
        return false;
    }

    template <class J>
    static bool ReadValue(const J& json, bool& out) {
        if (!json.is_boolean()) return false;
        out = json.template get<bool>();
        return true;
    }

    template <class J>
    static bool ReadValue(const J& json, float& out) {
        if (!json.is_number()) return false;
        const double v = json.template get<double>();
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
        out = static_cast<float>(v);
        return true;
    }

    template <class J>
    static bool ReadValue(const J& json, std::string& out) {
        if (json.is_null()) {
            out.clear();
            return true;
        }
        if (!json.is_string()) return false;
        out = json.template get_ref<const std::string&>();
        return true;
    }

    // A list is read element by element: an element of the wrong type keeps the field's value
    // at that place (its constructor default), or else becomes an empty one (0, false, ""), so
    // one damaged entry of a per-id list neither shifts the ids after it nor loses the others.
    // False when any element was replaced (the list is taken all the same) or the member is no
    // list (the field keeps its value).
    template <class J, class E>
    static bool ReadValue(const J& json, std::vector<E>& out) {
        if (json.is_null()) {
            out.clear();
            return true;
        }
        if (!json.is_array()) return false;
        std::vector<E> values;
        values.reserve(json.size());
        bool whole = true;
        for (const auto& element : json) {
            E value{};
            if (!ReadValue(element, value)) {
                value = values.size() < out.size() ? E(out[values.size()]) : E{};
                whole = false;
            }
            values.push_back(std::move(value));
        }
        out = std::move(values);
        return whole;
    }
};

}  // namespace core
