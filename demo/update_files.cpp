/*
 * Serves the update path on the demo's main server: an announcement page links to a share page,
 * the share page names a direct file address, and that address streams the offered file.
 * RouteUpdate registers the three GET handlers, each capturing the offer or its addresses by
 * value. ServeOfferedFile picks how the body goes out: read from disk on demand or gzip-compressed
 * in memory, with a declared length or chunked, whole or stopped halfway. BodySource hands out
 * pieces of at most 64 KiB for either source.
 */
#include "demo/update_files.h"

#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "demo/html_page.h"

namespace demo {
namespace {

// The download is always served under this fixed name, whatever the announcement gives as the name
// to store it under.
constexpr char kServedName[] = "qinghe-new";
// The offered file is read and sent in pieces of this size, never whole.
constexpr std::size_t kSendPieceBytes = 64 * 1024;
// 15 window bits plus 16, which makes deflate write a gzip header and trailer instead of a zlib
// one.
constexpr int kGzipWindowBits = 31;
constexpr int kZlibMemoryLevel = 8;

// Reads the whole file; nullopt when it cannot be opened or a read fails partway.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// deflateBound gives room for the worst case, so one deflate call with Z_FINISH compresses
// everything, and total_out trims the buffer to what was written.
std::string Gzipped(const std::string& bytes) {
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kZlibMemoryLevel,
               Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The bytes of a response body, from memory or read from the file piece by piece.
struct BodySource {
  std::optional<std::string> memory;
  // Held through a shared_ptr because the provider lambdas copy the BodySource, and a stream
  // cannot be copied; the copies share one stream.
  std::shared_ptr<std::ifstream> file;
  std::size_t size = 0;

  // Up to `length` bytes from `offset`; empty at the end or on a read error.
  std::string Piece(std::size_t offset, std::size_t length) const {
    if (offset >= size) return {};
    // For example, with size 100000, offset 65536 and length 1000000, the piece is min(1000000,
    // 65536, 34464), which is 34464 bytes.
    length = std::min({length, kSendPieceBytes, size - offset});
    if (memory) return memory->substr(offset, length);
    std::string piece(length, '\0');
    // Seeks on every call because each piece is addressed by offset, not by where the last read
    // stopped.
    file->seekg(static_cast<std::streamoff>(offset));
    file->read(piece.data(), static_cast<std::streamsize>(length));
    // A short read shrinks the piece, and an empty piece ends the send in both providers.
    piece.resize(static_cast<std::size_t>(file->gcount()));
    return piece;
  }
};

void ServeOfferedFile(const UpdateOffer& offer, httplib::Response& response) {
  BodySource source;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(offer.file, error);
  // An offer without a file, or with one whose size cannot be read, answers 404.
  if (offer.file.empty() || error) {
    response.status = 404;
    return;
  }
  if (offer.gzip) {
    const std::optional<std::string> bytes = ReadFile(offer.file);
    if (!bytes) {
      response.status = 404;
      return;
    }
    source.memory = Gzipped(*bytes);
    // With gzip, the length served and the point where a cut-short body stops both count
    // compressed bytes.
    source.size = source.memory->size();
    response.set_header("Content-Encoding", "gzip");
  } else {
    source.file = std::make_shared<std::ifstream>(offer.file, std::ios::binary);
    source.size = static_cast<std::size_t>(size);
  }
  // A body cut short stops halfway and drops the connection.
  const std::size_t sent = offer.cutShort ? source.size / 2 : source.size;
  // The declared length is the full size even when cut short, so the client expects more than it
  // gets.
  if (offer.withLength) {
    response.set_content_provider(
        source.size, kProgramContentType,
        [source, sent](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          // Returning false makes httplib drop the connection. For example, with size 1000 cut
          // short, sent is 500 and the call at offset 500 ends it.
          if (offset >= sent) return false;
          // The request is clamped to `sent`, so a piece never crosses the halfway point.
          const std::string piece = source.Piece(offset, std::min(length, sent - offset));
          return !piece.empty() && sink.write(piece.data(), piece.size());
        });
  } else {
    response.set_chunked_content_provider(
        kProgramContentType,
        [source, sent, whole = !offer.cutShort](std::size_t offset, httplib::DataSink& sink) {
          if (offset >= sent) {
            // A cut-short chunked body ends without the closing chunk, while a whole one ends
            // properly through sink.done().
            if (!whole) return false;
            sink.done();
            return true;
          }
          const std::string piece = source.Piece(offset, sent - offset);
          return !piece.empty() && sink.write(piece.data(), piece.size());
        });
  }
}

}  // namespace

void RouteUpdate(httplib::Server& server, const UpdateOffer& offer,
                 const std::string& mainAddress) {
  // The link goes into HTML, so its query uses the "&amp;" form; a client has to decode the entity
  // before the share page answers.
  const std::string shareAddress = mainAddress + kUpdateSharePath + kShareQueryAsWritten;
  server.Get(kAnnouncementPath,
             [offer, shareAddress](const httplib::Request&, httplib::Response& response) {
               response.set_content(AnnouncementPage(offer.version, shareAddress, offer.fileName),
                                    kUtf8HtmlContentType);
             });
  const std::string fileAddress = mainAddress + kUpdateFilePrefix + kServedName;
  server.Get(kUpdateSharePath,
             [fileAddress](const httplib::Request& request, httplib::Response& response) {
               // Both query fields are required, so an address that kept "&amp;" yields 404.
               if (!request.has_param("uk") || !request.has_param("shareid")) {
                 response.status = 404;
                 return;
               }
               response.set_content(SharePage(fileAddress), kHtmlContentType);
             });
  server.Get(std::string(kUpdateFilePrefix) + kServedName,
             [offer](const httplib::Request&, httplib::Response& response) {
               ServeOfferedFile(offer, response);
             });
}

}  // namespace demo
