// What the reader does when a C++ exception escapes (only running out of
// memory in a string or a vector could throw one): it aborts, and the crash
// handler gives the terminal back. The C++ run-time linked into the program
// would otherwise print the exception's type first, through a demangler of
// some 40 KB that every start would map; that line would land on the
// alternate screen, which the crash handler leaves unseen anyway.
#include <cstdlib>
#include <exception>

// The run-time's handler of record, which its own default would fill; with
// this definition linked first, the default (and the demangler) stays out.
namespace __cxxabiv1 {
std::terminate_handler __terminate_handler = std::abort;
}  // namespace __cxxabiv1
