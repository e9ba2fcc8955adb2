/*
 * Builds a category's listing page address from the tab table, and the progress text for a region
 * collection.
 */
#include "catalogue/categories.h"

#include "text/number.h"

namespace catalogue {
namespace {

constexpr std::string_view kListingFolder = "/GvodHtml/";
constexpr std::string_view kListingSuffix = ".html";

}  // namespace

text::Text CategoryUrl(std::string_view catalogueBase, int tab, int page) {
  // A tab outside 0..kCategoryTabCount-1 gives empty text instead of indexing past kCategoryTabs.
  if (tab < 0 || tab >= kCategoryTabCount) return {};
  text::Text url(catalogueBase);
  url += kListingFolder;
  url += text::NumberToText(
      static_cast<long long>(kCategoryTabs[static_cast<std::size_t>(tab)].categoryNumber));
  // Tab 1 has category 16: page 3 gives base + "/GvodHtml/16_3.html", while page 1, 0 or below
  // gives base + "/GvodHtml/16.html".
  if (page > 1) {
    url += '_';
    url += text::NumberToText(static_cast<long long>(page));
  }
  url += kListingSuffix;
  return url;
}

text::Text CollectionProgressText(int page, int kept) {
  return "正在获取第" + text::NumberToText(static_cast<long long>(page)) + "页，已保留" +
         text::NumberToText(static_cast<long long>(kept)) + "部";
}

}  // namespace catalogue
