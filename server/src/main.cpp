// bramble-server: the content server of the Bramble a Fidget app, and its admin commands.
#include "Cli.h"

#include <csignal>
#include <curl/curl.h>

int main(int argc, char **argv)
{
    std::signal(SIGPIPE, SIG_IGN); // a client that goes away is an error return, not a signal
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const int rc = bramble::Cli::run(argc, argv);
    curl_global_cleanup();
    return rc;
}
