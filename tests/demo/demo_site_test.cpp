/*
 * Starts a demo site on loopback ports and checks it over HTTP, using `testing_support::Get` and
 * an `httplib` client. It checks that each core page has the input field and play link the client
 * would pick, and that every advertised address is local. It also covers served pages and 404s,
 * byte ranges of the sample video, forum login replies and the session cookie, restarting, and
 * moving taken ports. `Elements` scans HTML with regular expressions. `ChosenInput` and
 * `ChosenLink` apply the client's name-matching rules to that scan, so the page checks test what
 * the client would actually pick.
 */
#include "demo/demo_site.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <string>

#include "demo/sample_video.h"
#include "site_client.h"
#include "support/loopback_socket.h"
#include "text/search.h"

namespace demo {
namespace {

using testing_support::Get;

// gtest builds a new fixture for every test, so each `TEST_F` gets its own site; `SetUp` aborts
// the test if that site fails to start.
class DemoSiteTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(site_.Start()); }

  std::string Main(const std::string& path) const { return site_.MainAddress() + path; }

  DemoSite site_;
};

using Attributes = std::map<std::string, std::string>;

// One matched tag: its double-quoted attributes and, for links only, the raw text between the
// opening and closing tag.
struct Element {
  Attributes attributes;
  std::string innerText;
  // A missing attribute reads as an empty string, so absent and empty compare equal; `ChosenInput`
  // relies on this to treat an input with no type as a text field.
  std::string Attribute(const char* name) const {
    auto found = attributes.find(name);
    return found == attributes.end() ? std::string() : found->second;
  }
};

// For "a" the pattern captures the attribute text (group 1) and the inner text lazily up to the
// first "</a>" (group 2). For any other tag it captures only the attribute text up to the first
// '>'. Attributes are picked up only in the form name="value"; a repeated attribute keeps its last
// value.
std::vector<Element> Elements(const std::string& page, const char* tag) {
  static const std::regex attribute(R"re(([a-zA-Z-]+)="([^"]*)")re");
  const std::string anchorOrInput = std::string(tag) == "a"
                                        ? R"re(<a\b([^>]*)>([\s\S]*?)</a>)re"
                                        : std::string("<") + tag + R"re(\b([^>]*)>)re";
  const std::regex element(anchorOrInput);
  std::vector<Element> found;
  for (std::sregex_iterator it(page.begin(), page.end(), element), end; it != end; ++it) {
    Element e;
    const std::string inside = (*it)[1];
    for (std::sregex_iterator a(inside.begin(), inside.end(), attribute); a != end; ++a) {
      e.attributes[(*a)[1]] = (*a)[2];
    }
    // Only the anchor pattern has a second group (size 3), so other tags leave `innerText` empty.
    if (it->size() > 2) e.innerText = (*it)[2];
    found.push_back(std::move(e));
  }
  return found;
}

// The client's choice of input field: the first input of a counted type whose name, id or
// title is the given name (inputs without a type attribute are text fields).
std::optional<Element> ChosenInput(const std::string& page, const std::string& name) {
  for (const Element& input : Elements(page, "input")) {
    std::string type = input.Attribute("type");
    if (type.empty()) type = "text";
    // This is a substring test against the joined list: "password" is found and accepted, while
    // "checkbox" is not found and the input is skipped.
    if (std::string("text|password|file").find(type) == std::string::npos) continue;
    // Inputs are tried in page order and the first whose name, id or title equals `name` wins.
    if (input.Attribute("name") == name || input.Attribute("id") == name ||
        input.Attribute("title") == name) {
      return input;
    }
  }
  return std::nullopt;
}

// The client's choice of play link: the first link whose href, id, title, text or whole class
// attribute is the given name.
std::optional<Element> ChosenLink(const std::string& page, const std::string& name) {
  for (const Element& link : Elements(page, "a")) {
    // Each comparison is on the whole string, so a class attribute such as "a play-button" does
    // not match "play-button".
    if (link.Attribute("href") == name || link.Attribute("id") == name ||
        link.Attribute("title") == name || link.innerText == name ||
        link.Attribute("class") == name) {
      return link;
    }
  }
  return std::nullopt;
}

TEST_F(DemoSiteTest, EachCorePageHasTheFieldAndPlayLinkTheClientLooksFor) {
  struct Core {
    const char* caption;
    const char* input;
    const char* link;
  };
  // `cores[i]` describes `corePageAddress[i]`: the expected title text, then the names the client
  // uses for the field and the link.
  const Core cores[] = {{"青禾云点播", "u", "play-button"},
                        {"松果云点播", "u", "play-button"},
                        {"白鹭云点播", "playAddr", "playBtn"},
                        {"竹溪云点播", "u", "play-button"},
                        {"海棠云点播", "playurl", "playnow"}};
  const platform::Sites sites = site_.Sites();
  for (std::size_t i = 0; i < std::size(cores); ++i) {
    SCOPED_TRACE(sites.corePageAddress[i]);
    auto result = Get(sites.corePageAddress[i]);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=gbk");
    const std::string& page = result->body;
    EXPECT_NE(page.find(std::string("<title>") + cores[i].caption), std::string::npos);

    const auto input = ChosenInput(page, cores[i].input);
    ASSERT_TRUE(input);
    // The play script reads the very field the client fills.
    EXPECT_NE(page.find("qhInputId='" + input->Attribute("id") + "'"), std::string::npos);
    const auto link = ChosenLink(page, cores[i].link);
    ASSERT_TRUE(link);
    // Joining onclick and href lets qhPlay() appear in either attribute.
    EXPECT_NE((link->Attribute("onclick") + link->Attribute("href")).find("qhPlay()"),
              std::string::npos);
    // The sample video's address is on the page for a user to copy.
    EXPECT_NE(page.find(site_.SampleVideoUrl()), std::string::npos);
  }
}

TEST_F(DemoSiteTest, CoreThreeHasNoPlayerWithoutItsQuery) {
  std::string address = site_.Sites().corePageAddress[2];
  ASSERT_EQ(address.substr(address.size() - 5), "/?zsb");
  address.resize(address.size() - 4);
  auto result = Get(address);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  // Without the query the page still answers 200 but offers no playAddr field.
  EXPECT_FALSE(ChosenInput(result->body, "playAddr"));
}

TEST_F(DemoSiteTest, EveryAddressPointsAtThisSite) {
  const platform::Sites sites = site_.Sites();
  const std::string main = site_.MainAddress();
  // `rfind(prefix, 0) == 0` is a starts-with test.
  ASSERT_EQ(main.rfind("http://127.0.0.1:", 0), 0u);
  for (const std::string& core : sites.corePageAddress) {
    EXPECT_EQ(core.rfind("http://127.0.0.1:", 0), 0u) << core;
  }
  EXPECT_EQ(sites.applicationSite, main);
  EXPECT_EQ(sites.catalogueBase, main);
  // `forumBase` ends in "/" so paths like "forum.php" are appended directly, while
  // `applicationSite` has none and its paths start with "/".
  EXPECT_EQ(sites.forumBase, main + "/");
  EXPECT_EQ(sites.resourceBase, main + "/res/");
  // Pointers let one loop check both members without copying them.
  for (const std::string* base : {&sites.btSiteAddress, &sites.registrationBase}) {
    EXPECT_EQ(base->rfind(main + "/", 0), 0u) << *base;
    EXPECT_EQ(base->back(), '/') << *base;
  }
  EXPECT_EQ(sites.announcementAddress.rfind(main + "/", 0), 0u);
}

TEST_F(DemoSiteTest, ServesTheApplicationSiteAndForumPages) {
  const platform::Sites sites = site_.Sites();
  struct Case {
    std::string address;
    int status;
    const char* marker;
  };
  // The 404 cases are still expected as GBK HTML whose body contains "404".
  const Case cases[] = {
      {sites.applicationSite + "/Apps.html", 200, "应用中心"},
      {sites.applicationSite + "/xlzm/djks.html", 200, "大家在看"},
      {sites.forumBase + "forum.php", 200, "青禾论坛"},
      {sites.registrationBase + "member.php?mod=register", 200, "注册新帐号"},
      // Registration lives on its own site, not under the forum.
      {sites.forumBase + "member.php?mod=register", 404, "404"},
      {sites.registrationBase + "member.php?mod=profile", 404, "404"},
      {sites.applicationSite + "/no-such-page.html", 404, "404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    auto result = Get(c.address);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status);
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=gbk");
    EXPECT_NE(result->body.find(c.marker), std::string::npos);
  }
}

TEST_F(DemoSiteTest, SampleVideoIsServedWholeAndInRanges) {
  const std::string_view video = SampleVideo();
  // Over 10000 bytes, so the ranges below (up to byte 1999 and the last 100 bytes) all lie inside
  // the file.
  ASSERT_GT(video.size(), 10000u);
  // A WebM file opens with the EBML magic number.
  EXPECT_EQ(video.substr(0, 4), "\x1A\x45\xDF\xA3");

  auto whole = Get(site_.SampleVideoUrl());
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  EXPECT_EQ(whole->get_header_value("Content-Type"), "video/webm");
  EXPECT_EQ(whole->get_header_value("Accept-Ranges"), "bytes");
  EXPECT_TRUE(whole->body == video);

  const std::string size = std::to_string(video.size());
  struct Case {
    std::string range;
    std::size_t offset;
    std::size_t length;
    std::string contentRange;
  };
  // The three Range forms are an inclusive start-end (1000-1999 is 1000 bytes), an open end from
  // size-10 (the last 10 bytes), and a suffix. For a 20000-byte video, "bytes=-100" yields "bytes
  // 19900-19999/20000".
  const Case cases[] = {
      {"bytes=1000-1999", 1000, 1000, "bytes 1000-1999/" + size},
      {"bytes=" + std::to_string(video.size() - 10) + "-", video.size() - 10, 10,
       "bytes " + std::to_string(video.size() - 10) + "-" + std::to_string(video.size() - 1) + "/" +
           size},
      {"bytes=-100", video.size() - 100, 100,
       "bytes " + std::to_string(video.size() - 100) + "-" + std::to_string(video.size() - 1) +
           "/" + size},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    auto part = Get(site_.SampleVideoUrl(), {{"Range", c.range}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->get_header_value("Content-Range"), c.contentRange);
    EXPECT_TRUE(part->body == video.substr(c.offset, c.length));
  }
  auto beyond = Get(site_.SampleVideoUrl(), {{"Range", "bytes=" + size + "-"}});
  ASSERT_TRUE(beyond);
  EXPECT_EQ(beyond->status, 416);
  EXPECT_EQ(beyond->get_header_value("Content-Range"), "bytes */" + size);
}

// The login as the client sends it: the forum address with its fixed query and a form body.
httplib::Result PostLogin(const platform::Sites& sites, const std::string& user,
                          const std::string& password, const httplib::Headers& headers = {}) {
  // `Split` separates the scheme, host and port, which `httplib::Client` is built from, from the
  // path and query sent as the target.
  const auto request = testing_support::Split(
      sites.forumBase +
      "member.php?mod=logging&action=login&loginsubmit=yes&infloat=yes&lssubmit=yes&inajax=1");
  httplib::Client client(request.schemeHostPort);
  // The form body is joined as given, with no encoding, so callers pass values already
  // percent-encoded.
  return client.Post(request.target.c_str(), headers,
                     "fastloginfield=username&username=" + user + "&password=" + password +
                         "&quickforward=yes&handlekey=ls",
                     "application/x-www-form-urlencoded");
}

TEST_F(DemoSiteTest, ForumLoginRepliesLikeTheRealForum) {
  struct Case {
    const char* what;
    std::string user;      // as it goes into the body
    std::string password;  // as it goes into the body
    const char* found;     // what the client's classification finds first
    const char* explanation;
  };
  // The cases share one site and run in order. The remaining-attempt count falls from 4 to 3
  // across the two failed logins for "demo", while a different user starts again at 4, so
  // reordering the cases changes the expected text.
  const Case cases[] = {
      // kDemoPassword percent-encoded: "demo&pw=1%".
      {"demo account", "demo", "demo%26pw%3D1%25", "欢迎您回来", ""},
      {"wrong password", "demo", "secret", "登录失败", "登录失败，您还可以尝试 4 次"},
      // The demo password unescaped splits into other fields of the form.
      {"unescaped password", "demo", "demo&pw=1%", "登录失败", "登录失败，您还可以尝试 3 次"},
      {"unknown GBK user", "%C7%E0%BA%CC", "demo%26pw%3D1%25", "登录失败",
       "登录失败，您还可以尝试 4 次"},
      {"empty password", "demo", "", "抱歉，密码空或包含非法字符", ""},
      {"quote in password", "demo", "a%27b", "抱歉，密码空或包含非法字符", ""},
  };
  const platform::Sites sites = site_.Sites();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto reply = PostLogin(sites, c.user, c.password);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->get_header_value("Content-Type"), "text/xml; charset=gbk");
    const std::string& body = reply->body;
    EXPECT_EQ(body.rfind("<?xml version=\"1.0\" encoding=\"gbk\"?>", 0), 0u);
    std::string first;
    // Markers are tried in this list order, not by where they appear in the body, so a body
    // holding both a failure and a welcome marker reports the failure.
    for (const char* marker :
         {"登录失败", "欢迎您回来", "抱歉，密码空或包含非法字符", "window.location.href"}) {
      if (body.find(marker) != std::string::npos) {
        first = marker;
        break;
      }
    }
    EXPECT_EQ(first, c.found);
    if (*c.explanation) {
      // `TextBetween` takes the text after "CDATA[" and before "<script", which is where the
      // reply's message sits.
      EXPECT_EQ(text::TextBetween(body, "CDATA[", "<script"), c.explanation);
    }
    // A cookie is expected exactly when the login succeeded.
    EXPECT_EQ(reply->has_header("Set-Cookie"), first == "欢迎您回来");
  }
}

TEST_F(DemoSiteTest, SuccessfulLoginOpensASessionForTheForum) {
  const platform::Sites sites = site_.Sites();
  auto reply = PostLogin(sites, kDemoUser, "demo%26pw%3D1%25");
  ASSERT_TRUE(reply);
  const std::string setCookie = reply->get_header_value("Set-Cookie");
  // Only the name=value part before the first ';' is sent back.
  const std::string cookie = setCookie.substr(0, setCookie.find(';'));
  ASSERT_FALSE(cookie.empty());

  auto guest = Get(sites.forumBase + "forum.php");
  // The member request puts the session cookie second, so the site must find it among several
  // cookies. The forged one alters the value by appending "0" and must be treated as a guest.
  auto member = Get(sites.forumBase + "forum.php", {{"Cookie", "other=1; " + cookie}});
  auto forged = Get(sites.forumBase + "forum.php", {{"Cookie", cookie + "0"}});
  ASSERT_TRUE(guest && member && forged);
  EXPECT_NE(guest->body.find("游客"), std::string::npos);
  EXPECT_NE(member->body.find("demo，欢迎您回来"), std::string::npos);
  EXPECT_NE(forged->body.find("游客"), std::string::npos);
}

// Not a fixture test, so it controls `Stop` and `Start` itself. After `Stop` the old address must
// refuse, and after a new `Start` the addresses are read again rather than reused.
TEST(DemoSiteLifeTest, StopsAndStartsAgain) {
  DemoSite site;
  ASSERT_TRUE(site.Start());
  const std::string first = site.Sites().corePageAddress[0];
  site.Stop();
  EXPECT_FALSE(Get(first));
  ASSERT_TRUE(site.Start());
  auto page = Get(site.Sites().corePageAddress[0]);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
}

// The port of an address "http://127.0.0.1:PORT/...".
int PortOf(const std::string& address) {
  const std::size_t colon = address.find(':', std::string("http://").size());
  return std::stoi(address.substr(colon + 1));
}

// Main server first, then the cores in order.
std::vector<int> PortsOf(const DemoSite& site) {
  // The order is the main server first, then the cores, so index k corresponds to wanted port
  // first+k.
  std::vector<int> ports{PortOf(site.MainAddress())};
  for (const std::string& core : site.Sites().corePageAddress)
    ports.push_back(PortOf(core));
  return ports;
}

// The demo keeps its addresses from one run to the next: it serves on the ports it is given,
// and only a port another program holds is replaced by a free one, which it reports.
TEST(DemoSitePortsTest, ServesOnItsOwnPortsAndMovesOnlyTakenOnes) {
  // Binding a socket gets a port that is free at that moment; closing it hands the port back so
  // `StartOnPorts` can take it as the first of consecutive ports.
  const int probe = testing_support::BoundLoopbackSocket();
  const int first = testing_support::PortOf(probe);
  ::close(probe);

  DemoSite site;
  std::vector<MovedPort> moved;
  ASSERT_TRUE(site.StartOnPorts(first, moved));
  const std::vector<int> ports = PortsOf(site);
  ASSERT_EQ(ports.size(), static_cast<std::size_t>(kServerCount));
  // A neighbouring port another program happens to hold may have moved; every other is its own.
  for (int k = 0; k < kServerCount; ++k) {
    bool wasMoved = false;
    for (const MovedPort& port : moved)
      wasMoved = wasMoved || (port.wanted == first + k && port.taken == ports[k]);
    EXPECT_TRUE(ports[static_cast<std::size_t>(k)] == first + k || wasMoved) << k;
  }
  EXPECT_EQ(ports[0], first) << "the first port was free a moment ago";

  // A second demo on the same ports finds them taken and serves on free ones.
  DemoSite second;
  std::vector<MovedPort> secondMoved;
  ASSERT_TRUE(second.StartOnPorts(first, secondMoved));
  const std::vector<int> secondPorts = PortsOf(second);
  for (int k = 0; k < kServerCount; ++k)
    EXPECT_NE(secondPorts[static_cast<std::size_t>(k)], ports[static_cast<std::size_t>(k)]) << k;
  ASSERT_FALSE(secondMoved.empty());
  // The first reported move is the main server, from the first port to the one it actually took.
  EXPECT_EQ(secondMoved[0].server, "main");
  EXPECT_EQ(secondMoved[0].wanted, first);
  EXPECT_EQ(secondMoved[0].taken, secondPorts[0]);
  EXPECT_EQ(MovedPortLine(secondMoved[0]),
            "port " + std::to_string(first) + " is taken; the demo site's main server is on port " +
                std::to_string(secondPorts[0]) + " instead");
  // The last core of the moved site answers, so moved ports are actually served.
  auto page = Get(second.Sites().corePageAddress[4]);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);

  // The first demo is still served where it was.
  auto firstPage = Get(site.Sites().corePageAddress[0]);
  ASSERT_TRUE(firstPage);
  EXPECT_EQ(firstPage->status, 200);
}

}  // namespace
}  // namespace demo
