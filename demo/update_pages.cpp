#include "demo/update_pages.h"

#include "demo/html_page.h"
#include "text/codepage.h"

namespace demo {
namespace {

constexpr char kClientVersion[] = "1.4修复版";
constexpr char kHistory[] =
    "修正了核心四的播放地址</p><p>电影搜索可以按地区筛选</p><p>播放记录保存得更快</p><p>"
    "启动时不再闪烁";

// Every slash becomes two backslashes and a slash, every quote a backslash and a quote, as the
// file host writes a JSON text inside a script string.
std::string EscapedForScript(std::string_view address) {
  std::string escaped;
  for (const char c : address) {
    if (c == '/') {
      escaped += "\\\\/";
    } else if (c == '"') {
      escaped += "\\\"";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::string AnnouncementPage(std::string_view versionGbk, std::string_view sharePageAddress,
                             std::string_view fileNameGbk) {
  std::string body = "<div class=\"post\"><h2>青禾云点播更新公告</h2>\n";
  body +=
      "<p>最新版本：" + std::string(versionGbk.empty() ? kClientVersion : versionGbk) + "</p>\n";
  body += "<p>更新历史：</p><p>" + std::string(kHistory) + "</p><p>更新历史结束</p>\n";
  body += "<p>新版本下载地址：<a href=\"" + std::string(sharePageAddress) +
          "\" target=\"_blank\">点此下载</a></p>\n";
  body += "<p>新版本文件名：" + std::string(fileNameGbk) + "</p>\n</div>\n";
  std::string page = HtmlPage("更新公告", "body { font-family: sans-serif; }\n", body);
  // The blog serves UTF-8; the demo's own pages are GBK.
  const std::string gbkCharset = "<meta charset=\"gbk\">";
  page.replace(page.find(gbkCharset), gbkCharset.size(), "<meta charset=\"utf-8\">");
  return text::GbkToUtf8(page);
}

std::string SharePage(std::string_view directAddress) {
  std::string body =
      "<p>文件分享</p>\n<script>\nvar yunData = \"{\\\"server_time\\\":1,\\\"dlink\\\":\\\"";
  body += EscapedForScript(directAddress);
  body += "\\\",\\\"size\\\":0}\";\n</script>\n";
  return HtmlPage("文件分享", "", body);
}

}  // namespace demo
