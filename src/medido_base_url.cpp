// The service address of the library the start-up benchmark runs in place of the generated
// one: its stand-in listens on a port chosen when the benchmark starts.
#include "core/api_config.h"

#include <cstdlib>

const char *ApiConfig::builtInBaseUrl()
{
    const char *url = std::getenv("ORVANE_MEDIDO_URL");
    return url ? url : "";
}
