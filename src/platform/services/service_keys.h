#pragma once
// ServiceKeys: the app keys, ad units and tokens of the outside services. They are settings of
// the build, read from a keys file whose path the build gives (CMake cache variable
// DW_SERVICE_KEYS_FILE; the desktop build's file is content/service_keys.json, which holds
// values for the local services only). A phone build points the variable at a file kept out of
// the repository. Keys are never written to the log or the trace; messages about the file name
// the file and the field, never a value.
//
// File: a JSON object with string fields, each optional:
//   { "adAppKey": "...", "adTestAppKey": "...", "appOpenAdUnit": "...", "attributionAppToken": "..." }

#include <filesystem>

#include "platform/core/result.h"
#include "platform/services/secret.h"

namespace dw {

struct ServiceKeys {
  Secret adAppKey;             ///< the ad mediation service's app key
  Secret adTestAppKey;         ///< the app key of the service's test mode
  Secret appOpenAdUnit;        ///< the app-open ad unit
  Secret attributionAppToken;  ///< the attribution service's app token
};

/// The keys file this build was configured with.
std::filesystem::path DefaultServiceKeysFile();

/// Reads a keys file. Fails with a message that names the file and what is wrong (an unknown
/// field, a value that is not a string, broken JSON with its line and column), never a value.
Result<ServiceKeys> LoadServiceKeys(const std::filesystem::path& file);

}  // namespace dw
