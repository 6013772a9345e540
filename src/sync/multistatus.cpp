#include "sync/multistatus.hpp"

#include <pugixml.hpp>

#include <cctype>
#include <cmath>
#include <limits>

#include "common/percent_decode.hpp"
#include "common/user_texts.hpp"
#include "http/http_date.hpp"

namespace brivane::sync {
namespace {

enum class Visit { enter, skipChildren, stop };

// Calls visit on every descendant of root in document order. Iterative, so that a deeply nested
// answer cannot exhaust the stack.
template <typename Visitor>
void walkDescendants(pugi::xml_node root, Visitor&& visit) {
  pugi::xml_node node = root.first_child();
  while (node) {
    const Visit next = visit(node);
    if (next == Visit::stop) return;
    if (next == Visit::enter && node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != root && !node.next_sibling()) node = node.parent();
    if (node == root) return;
    node = node.next_sibling();
  }
}

std::string_view localName(pugi::xml_node node) {
  const std::string_view name = node.name();
  const auto colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool isElement(pugi::xml_node node, std::string_view name) {
  return node.type() == pugi::node_element && localName(node) == name;
}

// The text of an element and its descendants, without the white space that pretty-printing adds
// around it.
std::string textOf(pugi::xml_node element) {
  std::string text;
  walkDescendants(element, [&](pugi::xml_node node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
    return Visit::enter;
  });
  const char* space = " \t\r\n";
  const auto first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// A propstat whose status is not 2xx lists properties the server does not have.
bool isFailedPropstat(pugi::xml_node node) {
  if (!isElement(node, "propstat")) return false;
  for (pugi::xml_node child : node.children()) {
    if (!isElement(child, "status")) continue;
    const std::string status = textOf(child);  // such as "HTTP/1.1 404 Not Found"
    const auto space = status.find(' ');
    return space != std::string::npos && status.compare(space + 1, 1, "2") != 0;
  }
  return false;
}

// The first element of that name inside within, leaving out failed propstats and responses
// nested in it (their properties are theirs, and skipping them keeps the reading linear).
pugi::xml_node firstProperty(pugi::xml_node within, std::string_view name) {
  pugi::xml_node found;
  walkDescendants(within, [&](pugi::xml_node node) {
    if (isFailedPropstat(node) || isElement(node, "response")) return Visit::skipChildren;
    if (isElement(node, name)) {
      found = node;
      return Visit::stop;
    }
    return Visit::enter;
  });
  return found;
}

// The properties a listing reads of one response: the first element of each name, leaving out
// failed propstats and nested responses, found in one walk.
struct ResponseProperties {
  pugi::xml_node href, lastModified, etag, contentLength, resourceType;
};

ResponseProperties propertiesOf(pugi::xml_node response) {
  ResponseProperties found;
  const std::pair<std::string_view, pugi::xml_node ResponseProperties::*> wanted[] = {
      {"href", &ResponseProperties::href},
      {"getlastmodified", &ResponseProperties::lastModified},
      {"getetag", &ResponseProperties::etag},
      {"getcontentlength", &ResponseProperties::contentLength},
      {"resourcetype", &ResponseProperties::resourceType}};
  walkDescendants(response, [&](pugi::xml_node node) {
    if (node.type() != pugi::node_element) return Visit::enter;
    if (isFailedPropstat(node) || isElement(node, "response")) return Visit::skipChildren;
    const std::string_view name = localName(node);
    for (const auto& [wantedName, slot] : wanted) {
      if (name == wantedName && !(found.*slot)) found.*slot = node;
    }
    return Visit::enter;
  });
  return found;
}

std::vector<pugi::xml_node> responsesOf(const pugi::xml_document& document) {
  std::vector<pugi::xml_node> responses;
  walkDescendants(document, [&](pugi::xml_node node) {
    if (isElement(node, "response")) responses.push_back(node);
    return Visit::enter;
  });
  return responses;
}

std::string lastSegment(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string decoded(std::string_view text, std::string_view what) {
  auto result = percentDecodeUtf8(text);
  if (!result) {
    throw MultistatusError(texts::sync::listingNotUtf8(what, text));
  }
  return *result;
}

std::string textOrEmpty(pugi::xml_node element) { return element ? textOf(element) : std::string(); }

double lastModifiedOf(const std::string& text) {
  if (text.empty()) return 0;
  const auto time = parseHttpDate(text);
  return time ? static_cast<double>(*time) : std::numeric_limits<double>::quiet_NaN();
}

// The decimal integer at the start of the text, after spaces and a sign; none when there is none.
std::optional<std::int64_t> leadingInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i == text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    if (value > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::optional<std::int64_t> sizeOf(pugi::xml_node contentLength) {
  if (!contentLength) return 0;
  return leadingInteger(textOf(contentLength));
}

bool isCollection(pugi::xml_node resourceType) { return resourceType && firstProperty(resourceType, "collection"); }

}  // namespace

std::vector<RemoteItem> parseMultistatus(std::string_view text, std::string_view listedAddress) {
  pugi::xml_document document;
  // The default options read only the five predefined entities and character references: no
  // DTD is processed, so no entity of the document's own is ever expanded.
  const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), pugi::parse_default);
  if (!parsed) {
    throw MultistatusError(texts::sync::listingMalformed(parsed.description(), parsed.offset));
  }
  const std::string folder = lastSegment(decoded(lastSegment(listedAddress), texts::sync::kListedFolder));

  std::vector<RemoteItem> items;
  for (const pugi::xml_node response : responsesOf(document)) {
    const ResponseProperties properties = propertiesOf(response);
    RemoteItem item;
    item.path = textOrEmpty(properties.href);
    item.name = lastSegment(decoded(item.path, texts::sync::kListedAddress));
    if (item.name == folder) continue;  // the listed folder itself
    item.isDirectory = isCollection(properties.resourceType);
    item.lastModifiedText = textOrEmpty(properties.lastModified);
    item.lastModified = lastModifiedOf(item.lastModifiedText);
    item.etag = textOrEmpty(properties.etag);
    item.size = sizeOf(properties.contentLength);
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace brivane::sync
