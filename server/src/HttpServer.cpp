#include "HttpServer.h"

#include <sys/socket.h>

namespace bramble {

void HttpServer::raiseBacklog(int backlog)
{
    const auto sock = svr_sock_.load();
    if (sock != INVALID_SOCKET)
        ::listen(sock, backlog); // listen() on a listening socket only changes its backlog
}

} // namespace bramble
