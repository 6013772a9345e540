#pragma once
// JSON text as the page's JavaScript writes it (JSON.stringify): numbers in their shortest
// round-trip form with integral values written without ".0", strings as UTF-8 without escaping
// beyond what JSON requires, keys in the object's own order.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace brivane {

// indent < 0: compact; otherwise that many spaces per level, as JSON.stringify(value, null, indent).
// Throws nlohmann::json::type_error when a string is not valid UTF-8, JsonTooDeep when the value
// nests deeper than kMaxJsonDepth (common/parse_json.hpp) would read back.
std::string writeJson(const nlohmann::ordered_json& value, int indent = -1);

// The JSON text with every escape of a lone UTF-16 surrogate ("\\ud800" with no low half after it,
// or a low half with no high half before it) turned into "\\ufffd". JavaScript strings may hold
// lone surrogates (a web engine can produce them while text is typed) and JSON.stringify writes
// them as such escapes, which are no Unicode text: they are read as U+FFFD, as a UTF-8 encoder
// would write them, instead of refusing the whole text. Everything else is left as it is.
std::string replaceLoneSurrogateEscapes(std::string_view json);

// One number as JavaScript's Number.prototype.toString writes it ("48", "0.1", "1e+21", "1.5e-7");
// "null" for NaN and infinities, as JSON.stringify writes them.
std::string writeJsNumber(double value);

}  // namespace brivane
