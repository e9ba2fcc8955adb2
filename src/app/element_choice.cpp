/*
 * Picks one element of a page snapshot, by name or by position, and reports input types the way
 * the old control did. FindInput walks the inputs and, when the types text mentions "button", then
 * the buttons; one count and one skip run across both. FindLink walks the links alone. Visit holds
 * the shared rule for both.
 */
#include "app/element_choice.h"

#include <limits>

#include "text/search.h"

namespace app {
namespace {

bool NamedBy(const PageElement& element, std::string_view name) {
  return element.name == name || element.id == name || element.title == name;
}

bool LinkNamedBy(const PageElement& element, std::string_view name) {
  return element.href == name || element.id == name || element.title == name ||
         element.innerText == name || element.className == name;
}

// One pass over a collection, with the running count and skip carried between collections.
template <typename Matches, typename Counted>
std::optional<int> Visit(const std::vector<PageElement>& elements, int wanted, int& count,
                         int& skip, Matches matches, Counted counted) {
  // Example, name "2", skip 0, two inputs of type text with other names: the first gets count 1
  // and the second count 2, which equals wanted, so index 1 is returned. A name such as "q" reads
  // as 0, and since count is at least 1 here, only name matches can be taken.
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const PageElement& element = elements[i];
    if (!counted(element)) continue;
    ++count;
    if (matches(element)) {
      // A match passed over is still counted, but the position check is skipped for it, so it
      // cannot be taken by its number either.
      if (skip > 0) {
        --skip;
        continue;
      }
      return static_cast<int>(i);
    }
    if (count == wanted) return static_cast<int>(i);
  }
  return std::nullopt;
}

// The input types the old control knew; it reported every other one as "text".
constexpr std::string_view kKnownInputTypes[] = {
    "text", "password", "checkbox", "radio", "submit", "reset", "file", "hidden", "image", "button",
};
constexpr std::string_view kPlainInputType = "text";

}  // namespace

text::Text ReportedInputType(std::string_view type) {
  text::Text lower(type);
  // Only ASCII letters are lowered; GBK bytes stay as they are. An empty type matches nothing in
  // the list and becomes "text".
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  for (const std::string_view known : kKnownInputTypes)
    if (lower == known) return lower;
  return text::Text(kPlainInputType);
}

int NameAsNumber(std::string_view name) {
  std::size_t i = 0;
  // Only spaces and tabs are skipped: "-3" gives 0 and " 12ab" gives 12.
  while (i < name.size() && (name[i] == ' ' || name[i] == '\t'))
    ++i;
  long long value = 0;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    value = value * 10 + (name[i] - '0');
    // A value beyond int gives 0 rather than a wrapped number: "3000000000" reads as 0.
    if (value > std::numeric_limits<int>::max()) return 0;
  }
  return static_cast<int>(value);
}

std::optional<ElementChoice> FindInput(const ElementSnapshot& page, std::string_view types,
                                       std::string_view name, int skip) {
  const int wanted = NameAsNumber(name);
  int count = 0;
  // The type is searched for inside the types text, as the page's own lookup did; an element
  // without a type is never counted.
  auto counted = [types](const PageElement& element) {
    // The element's type is looked for as a substring of `types`, so types "textarea" also counts
    // an input of type "text".
    return !element.type.empty() && text::Find(types, element.type) != text::kNotFound;
  };
  auto matches = [name](const PageElement& element) { return NamedBy(element, name); };
  if (auto found = Visit(page.inputs, wanted, count, skip, matches, counted)) {
    return ElementChoice{ElementChoice::Collection::kInput, *found};
  }
  // Buttons must still have their type in `types`, and counting goes on from the inputs' total.
  // With 3 counted inputs, name "4" picks the first counted button.
  if (text::Find(types, "button") == text::kNotFound) return std::nullopt;
  if (auto found = Visit(page.buttons, wanted, count, skip, matches, counted)) {
    return ElementChoice{ElementChoice::Collection::kButton, *found};
  }
  return std::nullopt;
}

std::optional<ElementChoice> FindLink(const ElementSnapshot& page, std::string_view name,
                                      int skip) {
  const int wanted = NameAsNumber(name);
  int count = 0;
  auto matches = [name](const PageElement& element) { return LinkNamedBy(element, name); };
  // Every link is counted.
  auto every = [](const PageElement&) { return true; };
  if (auto found = Visit(page.links, wanted, count, skip, matches, every)) {
    return ElementChoice{ElementChoice::Collection::kLink, *found};
  }
  return std::nullopt;
}

}  // namespace app
