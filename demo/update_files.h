#pragma once

#include <string>

#include "demo/update_pages.h"

namespace httplib {
class Server;
}

namespace demo {

// Serves the announcement, the file host's share page and the offered file on `server`, whose
// own address is `mainAddress`.
void RouteUpdate(httplib::Server& server, const UpdateOffer& offer, const std::string& mainAddress);

}  // namespace demo
