#pragma once

#include <memory>
#include <string>
#include <vector>

#include "demo/catalogue_data.h"
#include "demo/core_pages.h"
#include "demo/update_pages.h"
#include "platform/sites.h"

namespace demo {

// The forum account the demo site accepts. The password holds "&", "=" and "%", which a
// login form body only carries intact when its fields are percent-encoded.
inline constexpr char kDemoUser[] = "demo";
inline constexpr char kDemoPassword[] = "demo&pw=1%";

// The first of the ports `qinghe --demo` serves on unless told another: the main server takes
// it and the five player cores the five after it, so that addresses kept in one run (saved-list
// entries, played links) still work in the next.
inline constexpr int kDefaultFirstPort = 47310;
// The servers are one main server and one per player core.
inline constexpr int kServerCount = kCoreCount + 1;
// The highest first port that leaves room for the servers after it.
inline constexpr int kHighestFirstPort = 65535 - (kServerCount - 1);

// A server that could not have its own port, since another program holds it, and took a free
// one instead.
struct MovedPort {
  std::string server;  // "main" or "core N"
  int wanted = 0;
  int taken = 0;
};

// The line that tells the user of a moved port.
std::string MovedPortLine(const MovedPort& moved);

// Every other party's site the client talks to, served from 127.0.0.1: one server per player
// core (each core page lives at "/" or "/?zsb" of its own host) and one main server for the
// application site, the forum, the registration page, the sample video and the catalogue
// site with its resource host.
class DemoSite {
 public:
  explicit DemoSite(CatalogueSize catalogueSize = CatalogueSize::kNormal);
  ~DemoSite();
  DemoSite(const DemoSite&) = delete;
  DemoSite& operator=(const DemoSite&) = delete;

  // What the announcement offers; set before Start(). By default no update.
  void OfferUpdate(UpdateOffer offer) { updateOffer_ = std::move(offer); }

  // Binds every server to 127.0.0.1 on ephemeral ports and starts serving; false when a
  // server cannot be bound (nothing is left running then).
  bool Start();
  // As Start(), with the main server on `mainPort` (0 chooses a free one).
  bool Start(int mainPort);
  // As Start(), with the main server on `firstPort` and player core k on `firstPort` + k. A
  // port that is taken is replaced by a free one and listed in `moved`.
  bool StartOnPorts(int firstPort, std::vector<MovedPort>& moved);
  // Stops every server and waits for them; the destructor does it too.
  void Stop();

  // Every address pointing at this demo site. Only meaningful after a successful Start().
  platform::Sites Sites() const;
  // Address of the sample video, a WebM test pattern served with byte-range support.
  std::string SampleVideoUrl() const;
  // Scheme and host of the main server, without a trailing slash.
  std::string MainAddress() const;

 private:
  struct Servers;
  // Binds the servers to `ports` (main first; 0 takes a free one) and starts them.
  bool Start(const std::vector<int>& ports, bool fallBack, std::vector<MovedPort>* moved);
  CatalogueSize catalogueSize_;
  UpdateOffer updateOffer_;
  std::unique_ptr<Servers> servers_;
};

}  // namespace demo
