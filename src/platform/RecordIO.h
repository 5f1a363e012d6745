#pragma once
// Reading and writing reflected records as JSON text, for content files and tools.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Fields.h"

namespace tv::RecordIO {

// Reads the fields `visit` names from a JSON object; problems are "origin: field: message".
// Members no field asked for are problems too, unless allowUnknown.
std::vector<std::string> Read(std::string_view json, const std::string& origin,
                              const std::function<void(FieldVisitor&)>& visit, bool allowUnknown = false);
// Reads a JSON array (or the array under `member` of an object) as a list of records.
std::vector<std::string> ReadList(std::string_view json, const std::string& origin, std::string_view member,
                                  const std::function<void(size_t)>& resize,
                                  const std::function<void(size_t, FieldVisitor&)>& visit);
// The fields as an indented JSON object.
std::string Write(const std::function<void(FieldVisitor&)>& visit, int indent = 2);

template <Reflectable R>
std::string Write(R& record, int indent = 2) {
    return Write([&record](FieldVisitor& v) { record.Reflect(v); }, indent);
}

}  // namespace tv::RecordIO
