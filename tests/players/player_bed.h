#pragma once

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/local_http_server.h"

namespace testing_support {

// One kind of player page of the test bed (tests/players/pages): the web's own players around
// the test video, each with a text input "u" and a play link of class "play-button".
struct PlayerPage {
  const char* name;   // for test names and the benchmark's figures
  const char* file;   // under pages/
  const char* media;  // the link put into the address box, under media/
};

inline constexpr std::array<PlayerPage, 5> kPlayerPages = {{
    {"DPlayerHls", "dplayer-hls.html", "stream.m3u8"},
    {"ArtPlayerFlv", "artplayer-flv.html", "stream.flv"},
    {"VideoMp4", "video-mp4.html", "stream.mp4"},
    {"FramedDPlayerMp4", "frame-host.html", "stream.mp4"},
    {"LateFormDPlayerHls", "late-form.html", "stream.m3u8"},
}};

// Serves the player pages, the npm packages' files and the test video on 127.0.0.1: the pages
// from one port and, for the framed player, the same files from a second one, so that the
// frame is of another origin.
class PlayerBed {
 public:
  // `playersDir` holds package.json, node_modules/, pages/ and make-media; the video is made
  // into `mediaDir` unless it is there already.
  PlayerBed(std::filesystem::path playersDir, std::filesystem::path mediaDir)
      : playersDir_(std::move(playersDir)), mediaDir_(std::move(mediaDir)) {}

  // Makes the video and starts serving. Returns what is missing, empty when all is ready.
  std::string Prepare() {
    for (const char* file : {"dplayer/dist/DPlayer.min.js", "hls.js/dist/hls.min.js",
                             "artplayer/dist/artplayer.js", "flv.js/dist/flv.min.js"}) {
      if (!std::filesystem::exists(playersDir_ / "node_modules" / file))
        return "node_modules/" + std::string(file) + " is missing under " + playersDir_.string() +
               ": scripts/install-deps installs the npm packages";
    }
    const std::string make =
        "'" + (playersDir_ / "make-media").string() + "' '" + mediaDir_.string() + "'";
    if (std::system(make.c_str()) != 0) return "the test video could not be made: " + make;
    for (LocalHttpServer* server : {&pages_, &frames_}) {
      httplib::Server& http = server->server();
      // A legacy name for script, which cpp-httplib does not compress: it would answer
      // Chromium's "br" with Brotli at its slowest setting, seconds for a player's script.
      http.set_file_extension_and_mimetype_mapping("js", "application/x-javascript");
      http.set_file_extension_and_mimetype_mapping("m3u8", "application/vnd.apple.mpegurl");
      http.set_file_extension_and_mimetype_mapping("ts", "video/mp2t");
      http.set_file_extension_and_mimetype_mapping("flv", "video/x-flv");
      http.set_file_extension_and_mimetype_mapping("mp4", "video/mp4");
      if (!http.set_mount_point("/pages", (playersDir_ / "pages").string()) ||
          !http.set_mount_point("/node_modules", (playersDir_ / "node_modules").string()) ||
          !http.set_mount_point("/media", mediaDir_.string()))
        return "the bed's files cannot be served from " + playersDir_.string();
    }
    return {};
  }

  std::string PageAddress(const PlayerPage& page) const {
    std::string address = pages_.Url("/pages/") + page.file;
    // The framed player comes from the second port.
    if (std::string(page.file) == "frame-host.html") address += "?frames=" + frames_.Url("");
    return address;
  }
  std::string MediaLink(const PlayerPage& page) const { return pages_.Url("/media/") + page.media; }

 private:
  std::filesystem::path playersDir_;
  std::filesystem::path mediaDir_;
  LocalHttpServer pages_;
  LocalHttpServer frames_;
};

}  // namespace testing_support
