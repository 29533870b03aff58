#pragma once
#include "ServeConfig.h"

#include <string>
#include <vector>

namespace bramble {

// `bramble-server serve`: runs the content server until SIGINT or SIGTERM.
class ServeCommand {
public:
    static int run(const std::vector<std::string> &args);
    static int serve(const ServeConfig &config);
};

} // namespace bramble
