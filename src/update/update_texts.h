#pragma once

#include <string_view>

namespace update {

// The version text built into this program. Announcements are compared with it as text.
inline constexpr std::string_view kBuiltInVersion = "1.4修复版";

// The markers of the announcement page (after its conversion to GBK).
inline constexpr std::string_view kVersionLeft = "<p>最新版本：";
inline constexpr std::string_view kVersionRight = "</p>";
inline constexpr std::string_view kHistoryLeft = "更新历史：</p><p>";
inline constexpr std::string_view kHistoryRight = "</p><p>更新历史结束";
inline constexpr std::string_view kPageAddressLeft = "新版本下载地址：<a href=\"";
inline constexpr std::string_view kPageAddressRight = "\" target=";
inline constexpr std::string_view kFileNameLeft = "新版本文件名：";
inline constexpr std::string_view kFileNameRight = "</p>";
inline constexpr std::string_view kParagraphBreak = "</p><p>";
inline constexpr std::string_view kLineBreak = "\r\n";
// The page writes "&" in its address as the HTML entity; removing this leaves the "&".
inline constexpr std::string_view kEntityTail = "amp;";

// The download page carries the direct address as the JSON key dlink inside a script string:
// dlink\":\" ... \"
inline constexpr std::string_view kDlinkLeft = "dlink\\\":\\\"";
inline constexpr std::string_view kDlinkRight = "\\\"";

// The cleanup script beside the program: a file named by one blank and ".sh".
inline constexpr std::string_view kCleanupScriptName = " .sh";
// The new program waits beside its target under the target's name and this, until it has run.
inline constexpr std::string_view kStagingSuffix = ".part";
// The old program's second name while its own name takes the new one.
inline constexpr std::string_view kKeptProgramSuffix = ".old";

inline constexpr std::string_view kNoHistory = "<--暂无更新历史记录-->";

// What the update window shows.
inline constexpr std::string_view kSpeedUnit = "KB/秒";
inline constexpr std::string_view kPercentPrefix = "已完成：";
inline constexpr std::string_view kPercentSuffix = "%";
inline constexpr std::string_view kSizeUnit = "MB";
inline constexpr std::string_view kUnknownSize = "未知大小";
inline constexpr std::string_view kCountdownPrefix = "更新完毕，等待";
inline constexpr std::string_view kCountdownSuffix = "秒自动运行新版本……";

// Messages of the download.
inline constexpr std::string_view kInternetError = "Internet连接错误!";
inline constexpr std::string_view kCannotOpenUrl = "不能打开该URL!";
inline constexpr std::string_view kCannotOpenLocalFile = "不能打开本地的文件!";
inline constexpr std::string_view kReadError = "读文件出错!";
// The downloaded file did not answer as a program of ours: it did not start, crashed, hung or
// printed no version line.
inline constexpr std::string_view kNewProgramDoesNotRun = "下载的新版本不能运行!";
// What follows every message of a failed update.
inline constexpr std::string_view kRunningVersionGoesOn = "\r\n更新没有完成，继续使用当前版本。";

// When the program's directory cannot be written, the user is sent to the download page.
inline constexpr std::string_view kManualUpdateStart = "发现新版本";
inline constexpr std::string_view kManualUpdateMiddle =
    "，但程序所在的目录不能写入，无法自动更新。请到下载页面下载新版本：\r\n";

}  // namespace update
