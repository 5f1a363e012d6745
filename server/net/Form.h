#pragma once
// The fields of an HTML form POST: application/x-www-form-urlencoded or multipart/form-data.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "net/HttpTypes.h"

namespace tv::server {

using FormFields = std::map<std::string, std::string, std::less<>>;

// Nothing when the body is not a well-formed form of a known type. An empty body is an
// empty form whatever its type.
std::optional<FormFields> ParseForm(const HttpRequest& request);
std::optional<FormFields> ParseUrlEncoded(std::string_view body);
std::optional<FormFields> ParseMultipart(std::string_view body, std::string_view boundary);
// Percent-decoding with '+' as space; nothing for a broken escape.
std::optional<std::string> UrlDecode(std::string_view text);

}  // namespace tv::server
