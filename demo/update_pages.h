#pragma once

#include <string>
#include <string_view>

namespace demo {

inline constexpr char kAnnouncementPath[] = "/announcement.html";
inline constexpr char kUpdateSharePath[] = "/update/share";
inline constexpr char kUpdateFilePrefix[] = "/update/file/";
inline constexpr char kUtf8HtmlContentType[] = "text/html; charset=utf-8";
inline constexpr char kProgramContentType[] = "application/octet-stream";

// What the demo announces. By default the version the client has built in, so a client
// pointed at the demo starts no update.
struct UpdateOffer {
  // GBK; empty announces the client's own version. (The text lives in a GBK source: this
  // header is also read by code whose literals are UTF-8.)
  std::string version;
  // The file served as the new program; without one the download answers 404.
  std::string file;
  // The name the new program is stored under (GBK), and its history paragraphs (GBK).
  std::string fileName = "qinghe";
  bool withLength = true;
  bool gzip = false;
  // The answer names the whole length but stops halfway.
  bool cutShort = false;
};

// The announcement page, a blog post in UTF-8: version (the client's own when empty), history
// paragraphs, the download page (its "&" written as the HTML entity) and the file name.
std::string AnnouncementPage(std::string_view versionGbk, std::string_view sharePageAddress,
                             std::string_view fileNameGbk);

// The download page of a file host: the direct address sits in a script string as a JSON
// value, its quotes and slashes escaped.
std::string SharePage(std::string_view directAddress);

// The share page's query; the page answers only when both fields arrive, so a client that
// kept "&amp;" in the address gets nothing.
inline constexpr char kShareQuery[] = "?uk=2046&shareid=1115";
inline constexpr char kShareQueryAsWritten[] = "?uk=2046&amp;shareid=1115";

}  // namespace demo
