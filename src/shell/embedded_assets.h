#pragma once

#include "shell/asset_table.h"

namespace qm::shell {

// The pages compiled into this executable (generated from web/dist at build time).
AssetTable embedded_assets();

// True when web/dist was missing at build time and a placeholder page was embedded instead.
bool embedded_assets_are_placeholder();

}  // namespace qm::shell
