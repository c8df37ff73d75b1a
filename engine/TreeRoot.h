// The root of a tree operation: which directory arguments the tree operations accept, and the accepted
// root held as a real folder.
#pragma once

#include "base/HeldDirectory.h"

#include <string>

// True for a directory argument the tree operations accept: not empty, shorter than 260 characters and no
// drive root.
bool IsAcceptedTreePath(const std::wstring& dir);

// The root of a tree operation, held: an accepted path to a real folder. A link is refused and logged;
// fate (when given) says why nothing is held.
HeldDirectory HoldTreeRoot(const std::wstring& dir, EntryFate* fate = nullptr);
