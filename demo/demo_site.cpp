/*
 * Runs the demo site as several HTTP servers on the loopback address. One main server carries the
 * application and watch-list pages, the sample video, the forum, registration, catalogue and
 * update pages. One server per core serves that core's pages. Start binds every server first, then
 * installs routes, then gives each server its own listening thread and waits until all are running
 * before storing them in servers_. Stop stops and joins them, and the destructor calls Stop. Route
 * handlers share the Servers state (forum, catalogue, update offer, searched words), and the
 * searched words are guarded by a mutex because handlers run on server threads. Sites and the
 * address getters return empty values while the site is not started.
 */
#include "demo/demo_site.h"

#include <httplib.h>

#include <array>
#include <charconv>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "demo/catalogue_pages.h"
#include "demo/core_pages.h"
#include "demo/form_body.h"
#include "demo/forum.h"
#include "demo/html_page.h"
#include "demo/poster_image.h"
#include "demo/sample_video.h"
#include "demo/site_pages.h"
#include "demo/update_files.h"
#include "text/codepage.h"

namespace demo {
namespace {

// Every server binds only here, and every address handed out is built from it.
constexpr char kHost[] = "127.0.0.1";
// Path of the registration site under the main server; the forum itself sits at its root, so
// a client that confuses the two addresses gets a page that does not exist.
constexpr char kRegistrationPrefix[] = "/reg/";
// Used only to form the BT site address that Sites() hands out under the main server.
constexpr char kBtSitePrefix[] = "/bt/";
// A browser keeps idle connections open; a short keep-alive lets Stop() return promptly.
constexpr time_t kKeepAliveSeconds = 2;

std::string Address(int port) {
  return "http://" + std::string(kHost) + ":" + std::to_string(port);
}

// Decodes the part after the first '?' with ParseForm; a target without '?' gives an empty map.
std::map<std::string, std::string> QueryOf(const httplib::Request& request) {
  const std::size_t question = request.target.find('?');
  if (question == std::string::npos) return {};
  return ParseForm(std::string_view(request.target).substr(question + 1));
}

// An absent field reads as an empty string, so a check such as `!= "register"` also refuses a
// request that lacks the field.
std::string Value(const std::map<std::string, std::string>& fields, const char* name) {
  auto found = fields.find(name);
  return found == fields.end() ? std::string() : found->second;
}

// The server library's default lets any number of servers share a port (SO_REUSEPORT), so a
// second demo on a taken --port would silently split the requests with the first. Only
// reuse after close is allowed here.
void ExclusivePort(socket_t socket) {
  // Setting only this option replaces the library's own socket options, so binding a taken port
  // fails and Start can fall back or give up.
  int yes = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Whether a range asks for bytes from beyond the end, which the server library would answer
// with a Content-Range header naming bytes that do not exist.
bool StartsBeyond(const httplib::Ranges& ranges, std::size_t size) {
  // Suffix ranges (first below zero) are skipped. For a 1000-byte body, "bytes=1000-" has first
  // 1000 >= 1000 and counts as beyond.
  for (const auto& [first, last] : ranges) {
    if (first >= 0 && static_cast<std::size_t>(first) >= size) return true;
  }
  return false;
}

// Pages that answer 404 with a body of their own (the catalogue's missing page) keep it.
void AnswerNotFound(const httplib::Request& request, httplib::Response& response) {
  // Only an empty 404 gets the generic page, so a handler that set its own body keeps it.
  if (response.status == 404 && response.body.empty()) {
    response.set_content(NotFoundPage(request.path), kHtmlContentType);
  }
}

// The server answers a "Range" request with the asked part (206) from the whole body, which
// lets the browser's player seek.
void ServeSampleVideo(const httplib::Request& request, httplib::Response& response) {
  const std::string_view video = SampleVideo();
  response.set_header("Accept-Ranges", "bytes");
  if (StartsBeyond(request.ranges, video.size())) {
    response.status = 416;
    response.set_header("Content-Range", "bytes */" + std::to_string(video.size()));
    return;
  }
  // The whole body is set here; the server library cuts out the asked range.
  response.set_content(video.data(), video.size(), kSampleVideoContentType);
}

std::optional<long long> Number(std::string_view digits) {
  long long value = 0;
  // The whole text must be consumed: "12a" fails because end stops before the 'a'. An empty text
  // fails, and so does a value too large for long long.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<int> SmallNumber(std::string_view digits) {
  const std::optional<long long> value = Number(digits);
  // Values above the cap are refused, which keeps the cast to int in range.
  if (!value || *value > kIdsPerCategory * 100LL) return std::nullopt;
  return static_cast<int>(*value);
}

// A file name as the request carried it: GBK bytes from the client's own fetch, UTF-8 from a
// browser, which escapes the characters of an address as UTF-8.
bool SameFileName(const std::string& requested, const std::string& gbkName) {
  // The raw bytes are compared first; then the UTF-8 form is converted to GBK and compared again.
  return requested == gbkName || text::Utf8ToGbk(requested) == gbkName;
}

// The raw query fields of a request, undecoded: the search words come escaped in a way of
// their own.
std::map<std::string, std::string> RawQueryOf(const httplib::Request& request) {
  std::map<std::string, std::string> fields;
  const std::size_t question = request.target.find('?');
  if (question == std::string::npos) return fields;
  std::string_view query = std::string_view(request.target).substr(question + 1);
  // Splits the query on '&' and then on the first '='. A field without '=' is dropped, and a
  // repeated key keeps its last value, so "a=1&b&a=2" gives a = "2". The prefix is removed before
  // `continue`, so the loop always advances.
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view field = query.substr(0, end);
    query.remove_prefix(end == std::string_view::npos ? query.size() : end + 1);
    const std::size_t equals = field.find('=');
    if (equals == std::string_view::npos) continue;
    fields[std::string(field.substr(0, equals))] = std::string(field.substr(equals + 1));
  }
  return fields;
}

}  // namespace

struct DemoSite::Servers {
  Servers(CatalogueSize size, UpdateOffer offer) : catalogue(size), update(std::move(offer)) {}

  std::array<httplib::Server, kCoreCount> cores;
  httplib::Server main;
  // Indexed by core - 1, like the cores array; filled by Start before any route reads it.
  std::array<int, kCoreCount> corePorts{};
  int mainPort = 0;
  std::vector<std::thread> threads;
  Forum forum;
  const Catalogue catalogue;
  const UpdateOffer update;
  // The words searched for so far: the front server fails the first request of each.
  std::mutex searchedMutex;
  std::set<std::string> searchedWords;

  std::string CoreAddress(int core) const {
    return Address(corePorts[static_cast<std::size_t>(core - 1)]) +
           (CoreNeedsZsbQuery(core) ? "/?zsb" : "/");
  }
  std::string SampleVideoUrl() const { return Address(mainPort) + kSampleVideoPath; }
  std::string ForumHome() const { return Address(mainPort) + kForumHomePath; }

  void RouteCore(int core) {
    httplib::Server& server = cores[static_cast<std::size_t>(core - 1)];
    server.Get("/", [this, core](const httplib::Request& request, httplib::Response& response) {
      // A core-3 request without the zsb parameter gets the front page, which links back to the
      // address that carries it.
      if (CoreNeedsZsbQuery(core) && !request.has_param("zsb")) {
        response.set_content(CoreFrontPage(core, CoreAddress(core)), kHtmlContentType);
      } else {
        response.set_content(CorePlayerPage(core, SampleVideoUrl()), kHtmlContentType);
      }
    });
    server.set_error_handler(AnswerNotFound);
  }

  void RouteMain() {
    main.Get(kApplicationPagePath, [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(ApplicationPage(SampleVideoUrl()), kHtmlContentType);
    });
    main.Get(kWatchListPagePath, [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(WatchListPage(SampleVideoUrl()), kHtmlContentType);
    });
    main.Get(kSampleVideoPath, ServeSampleVideo);
    main.Get(kForumHomePath, [this](const httplib::Request& request, httplib::Response& response) {
      const std::string user = forum.SessionUser(request.get_header_value("Cookie"));
      response.set_content(Forum::HomePage(user), kHtmlContentType);
    });
    main.Post(kForumLoginPath,
              [this](const httplib::Request& request, httplib::Response& response) {
                const auto query = QueryOf(request);
                // Any other mod or action gives an empty 404, which AnswerNotFound then fills.
                if (Value(query, "mod") != "logging" || Value(query, "action") != "login") {
                  response.status = 404;
                  return;
                }
                Forum::LoginReply reply = forum.Login(request.body, ForumHome());
                // The cookie is set only when the login produced a session; the reply body is sent
                // either way.
                if (!reply.session.empty()) {
                  response.set_header("Set-Cookie", std::string(kSessionCookie) + "=" +
                                                        reply.session + "; path=/; HttpOnly");
                }
                response.set_content(reply.body, kXmlContentType);
              });
    main.Get(std::string(kRegistrationPrefix) + "member.php",
             [this](const httplib::Request& request, httplib::Response& response) {
               if (Value(QueryOf(request), "mod") != "register") {
                 response.status = 404;
                 return;
               }
               response.set_content(Forum::RegistrationPage(ForumHome()), kHtmlContentType);
             });
    RouteCatalogue();
    // Builds the update routes with the main address, which is why Start binds every port before
    // routing.
    RouteUpdate(main, update, Address(mainPort));
    main.set_error_handler(AnswerNotFound);
  }

  void AnswerMissing(httplib::Response& response) {
    response.status = 404;
    response.set_content(MissingPage(), kHtmlContentType);
  }

  // A listing page; the first page of a category has no "_1" form.
  void AnswerListing(const httplib::Request& request, httplib::Response& response) {
    const std::optional<int> category = SmallNumber(request.matches[1].str());
    std::optional<int> page = 1;
    // Only the second pattern captures a page number. "12_2.html" asks for page 2, while
    // "12_1.html" is reset and answered as missing, so page 1 exists only as "12.html".
    if (request.matches.size() > 2 && request.matches[2].matched) {
      page = SmallNumber(request.matches[2].str());
      if (page && *page < 2) page.reset();
    }
    // A page past the category's end comes back empty and is answered as missing, as is a category
    // that does not exist.
    if (!category || !page || catalogue.Page(*category, *page).empty()) {
      AnswerMissing(response);
      return;
    }
    response.set_content(ListingPage(catalogue, *category, *page, Address(mainPort)),
                         kHtmlContentType);
  }

  // Whether this is the first request for `words`, which the front server fails.
  bool FirstSearchFor(const std::string& words) {
    std::lock_guard lock(searchedMutex);
    // insert reports true only for a word not yet in the set. The set lives as long as this
    // Servers, so each Start begins with none searched.
    return searchedWords.insert(words).second;
  }

  void AnswerSearch(const httplib::Request& request, httplib::Response& response) {
    const auto query = RawQueryOf(request);
    const std::string words = DecodeEscapedText(Value(query, "searchword"));
    // Only the first search for given words fails with 503; repeating the same search succeeds.
    if (FirstSearchFor(words)) {
      response.status = 503;
      response.set_content(FrontServerErrorPage(request.target), kHtmlContentType);
      return;
    }
    const std::optional<int> asked = SmallNumber(Value(query, "page"));
    // A missing, unparsable or below-2 page becomes 1.
    const int page = asked && *asked > 1 ? *asked : 1;
    const std::vector<CatalogueTitle> found = catalogue.Search(words);
    std::vector<CatalogueTitle> shown;
    // Page 3 starts at index 2 * kTitlesPerListingPage. A start past the results shows nothing,
    // yet the full count is still reported.
    const std::size_t first = static_cast<std::size_t>(page - 1) * kTitlesPerListingPage;
    for (std::size_t k = first; k < found.size() && k < first + kTitlesPerListingPage; ++k)
      shown.push_back(found[k]);
    response.set_content(
        SearchReplyPage(words, shown, page, static_cast<int>(found.size()), Address(mainPort)),
        kHtmlContentType);
  }

  std::optional<CatalogueTitle> MatchedTitle(const httplib::Request& request) {
    const std::optional<int> id = SmallNumber(request.matches[1].str());
    return id ? catalogue.TitleById(*id) : std::nullopt;
  }

  void RouteCatalogue() {
    const auto listing = [this](const httplib::Request& request, httplib::Response& response) {
      AnswerListing(request, response);
    };
    main.Get(std::string(kListingPrefix) + R"((\d+)\.html)", listing);
    main.Get(std::string(kListingPrefix) + R"((\d+)_(\d+)\.html)", listing);
    main.Get(kSearchPath, [this](const httplib::Request& request, httplib::Response& response) {
      AnswerSearch(request, response);
    });
    main.Get(std::string(kDetailPrefix) + R"((\d+)\.html)",
             [this](const httplib::Request& request, httplib::Response& response) {
               const std::optional<CatalogueTitle> title = MatchedTitle(request);
               if (!title) return AnswerMissing(response);
               response.set_content(DetailPage(*title, Address(mainPort)), kHtmlContentType);
             });
    main.Get(std::string(kPosterPrefix) + R"((\d+)\.png)",
             [this](const httplib::Request& request, httplib::Response& response) {
               const std::optional<CatalogueTitle> title = MatchedTitle(request);
               if (!title) {
                 response.status = 404;
                 return;
               }
               response.set_content(PosterPng(title->id), kPngContentType);
             });
    main.Get(std::string(kDownloadPrefix) + R"((\d+)/(.+))",
             [this](const httplib::Request& request, httplib::Response& response) {
               const std::optional<CatalogueTitle> title = MatchedTitle(request);
               // Runs only when the title exists, and serves the video for the first listed file
               // name that matches.
               for (int k = 0; title && k < title->firstKindCount; ++k) {
                 if (SameFileName(request.matches[2].str(), FirstKindFileName(*title, k))) {
                   return ServeSampleVideo(request, response);
                 }
               }
               response.status = 404;
             });
    main.Get(std::string(kResourcePrefix) + R"((\d+)/(.+))",
             [this](const httplib::Request& request, httplib::Response& response) {
               // The number packs the title id and the file index: 1234 means title 123, file 4.
               // The id is bounded before the cast, so only one-digit indexes 0 to 9 can be
               // addressed.
               const std::optional<long long> cid = Number(request.matches[1].str());
               const std::optional<CatalogueTitle> title =
                   cid && *cid / 10 <= kIdsPerCategory * 100LL
                       ? catalogue.TitleById(static_cast<int>(*cid / 10))
                       : std::nullopt;
               const int k = cid ? static_cast<int>(*cid % 10) : 0;
               if (title && k < title->secondKindCount &&
                   SameFileName(request.matches[2].str(), SecondKindFileName(*title, k))) {
                 return ServeSampleVideo(request, response);
               }
               response.status = 404;
             });
  }

  std::vector<httplib::Server*> All() {
    // Main comes first, then the cores in order; Start and Stop go through this list.
    std::vector<httplib::Server*> all{&main};
    for (httplib::Server& core : cores)
      all.push_back(&core);
    return all;
  }
};

// Stores the size only; nothing binds or listens until Start.
DemoSite::DemoSite(CatalogueSize catalogueSize) : catalogueSize_(catalogueSize) {}

DemoSite::~DemoSite() {
  Stop();
}

std::string MovedPortLine(const MovedPort& moved) {
  // For example: "port 8081 is taken; the demo site's core 1 server is on port 40123 instead".
  return "port " + std::to_string(moved.wanted) + " is taken; the demo site's " + moved.server +
         " server is on port " + std::to_string(moved.taken) + " instead";
}

bool DemoSite::Start() {
  return Start(0);
}

bool DemoSite::Start(int mainPort) {
  std::vector<int> ports(kServerCount, 0);
  ports[0] = mainPort;
  // Only the main port is given; each core server gets a zero entry and so takes any free port.
  // Start() passes 0, so every server takes a free port.
  return Start(ports, false, nullptr);
}

bool DemoSite::StartOnPorts(int firstPort, std::vector<MovedPort>& moved) {
  std::vector<int> ports;
  // The main server asks for firstPort and core k for firstPort + k; a taken port falls back to a
  // free one and is reported in `moved`.
  for (int k = 0; k < kServerCount; ++k)
    ports.push_back(firstPort + k);
  return Start(ports, true, &moved);
}

bool DemoSite::Start(const std::vector<int>& ports, bool fallBack, std::vector<MovedPort>* moved) {
  // Once started, this returns true without looking at the ports.
  if (servers_) return true;
  auto servers = std::make_unique<Servers>(catalogueSize_, updateOffer_);
  for (httplib::Server* server : servers->All())
    server->set_socket_options(ExclusivePort);
  // Port 0 takes a free one; a given port that is taken is replaced by a free one only when
  // falling back is allowed.
  const auto bind = [&](httplib::Server& server, int port, const std::string& name) {
    // Returns the bound port, or -1 when the port is taken and falling back is not allowed. A
    // fallback is reported only when it succeeded.
    if (port == 0) return server.bind_to_any_port(kHost);
    if (server.bind_to_port(kHost, port)) return port;
    if (!fallBack) return -1;
    const int taken = server.bind_to_any_port(kHost);
    if (taken > 0 && moved != nullptr) moved->push_back({name, port, taken});
    return taken;
  };
  servers->mainPort = bind(servers->main, ports[0], "main");
  // On any failure the local servers are dropped before any thread has started, and servers_ stays
  // empty.
  if (servers->mainPort <= 0) return false;
  for (std::size_t i = 0; i < servers->cores.size(); ++i) {
    servers->corePorts[i] = bind(servers->cores[i], ports[i + 1], "core " + std::to_string(i + 1));
    if (servers->corePorts[i] <= 0) return false;
  }
  for (int core = 1; core <= kCoreCount; ++core)
    servers->RouteCore(core);
  servers->RouteMain();
  for (httplib::Server* server : servers->All()) {
    server->set_keep_alive_timeout(kKeepAliveSeconds);
    servers->threads.emplace_back([server] { server->listen_after_bind(); });
  }
  // Stopping a server that has not entered its loop yet would leave the loop running.
  for (httplib::Server* server : servers->All()) {
    // Polls every millisecond until each loop has started.
    while (!server->is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Published only once all servers run, so Stop never sees a half-started set.
  servers_ = std::move(servers);
  return true;
}

void DemoSite::Stop() {
  if (!servers_) return;
  // Every server is told to stop before any join, so no join waits on a server that is still
  // listening.
  for (httplib::Server* server : servers_->All())
    server->stop();
  for (std::thread& thread : servers_->threads)
    thread.join();
  servers_.reset();
}

platform::Sites DemoSite::Sites() const {
  platform::Sites sites;
  // Not started: an empty Sites value.
  if (!servers_) return sites;
  for (int core = 1; core <= kCoreCount; ++core) {
    sites.corePageAddress[static_cast<std::size_t>(core - 1)] = servers_->CoreAddress(core);
  }
  const std::string main = Address(servers_->mainPort);
  sites.btSiteAddress = main + kBtSitePrefix;
  sites.applicationSite = main;
  sites.forumBase = main + "/";
  sites.registrationBase = main + kRegistrationPrefix;
  sites.catalogueBase = main;
  sites.resourceBase = main + kResourcePrefix;
  sites.announcementAddress = main + kAnnouncementPath;
  return sites;
}

std::string DemoSite::SampleVideoUrl() const {
  return servers_ ? servers_->SampleVideoUrl() : std::string();
}

std::string DemoSite::MainAddress() const {
  return servers_ ? Address(servers_->mainPort) : std::string();
}

}  // namespace demo
