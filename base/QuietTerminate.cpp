// An exception that nothing catches ends the process at once, without the runtime's message about it: that
// message's name demangler would otherwise be a sizeable part of a shipped binary. Linked directly into each
// shipped binary, so that the runtime's own handler is never pulled in.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
