#pragma once
// JSON that comes from outside the core (request bodies, imported files, the sync server's files,
// settings and cache files, the weather service's answers), read with a bound on its nesting.
//
// A text nested deeper than kMaxJsonDepth arrays and objects is refused before it is decoded
// further: every record the journal knows nests a few levels, and code that walks a value
// (comparing, copying, writing it) goes one call deeper per level, so an unbounded nesting would
// end the process. The parse itself does not recurse. writeJson refuses the same depth, so that
// nothing the program writes is refused when it reads it back.
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace brivane {

// The deepest nesting read or written: `[]` and `{}` are 1, `[[1]]` is 2.
inline constexpr int kMaxJsonDepth = 64;

struct JsonTooDeep : std::runtime_error {
  JsonTooDeep() : std::runtime_error("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels") {}
};

// Throws Json::parse_error for a malformed text, JsonTooDeep for one nested too deep.
template <typename Json = nlohmann::ordered_json>
Json parseJson(std::string_view text) {
  using Event = typename Json::parse_event_t;
  // The parser gives the number of containers already open around the one that starts.
  const auto bounded = [](int openAround, Event event, Json&) {
    if ((event == Event::object_start || event == Event::array_start) && openAround >= kMaxJsonDepth) throw JsonTooDeep();
    return true;
  };
  return Json::parse(text, bounded);
}

// parseJson's value, or a discarded value when the text is malformed or too deep.
template <typename Json = nlohmann::ordered_json>
Json parseJsonOrDiscarded(std::string_view text) {
  try {
    return parseJson<Json>(text);
  } catch (const nlohmann::json::parse_error&) {
  } catch (const JsonTooDeep&) {
  }
  return Json(Json::value_t::discarded);
}

}  // namespace brivane
