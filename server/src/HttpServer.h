#pragma once
#include <httplib.h>

namespace bramble {

// cpp-httplib's server with a deeper accept queue than the library's compiled-in backlog of 5,
// so a burst of new connections is not turned away while the workers are busy.
class HttpServer : public httplib::Server {
public:
    void raiseBacklog(int backlog);
};

} // namespace bramble
