// The installation directory as the product's installer registered it.
#pragma once

#include <optional>
#include <string>

// The App Paths value "path" (at most 260 characters), or nothing when it cannot be read.
std::optional<std::wstring> ReadInstallDirValue();

