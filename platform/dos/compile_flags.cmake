# The compiler flags of 16-bit real-mode code for a 386 or later (g++ -m16):
# freestanding, no exceptions, no run-time type information, no code that
# needs a run-time library. The DOS build (CMakeLists.txt here) compiles with
# them, and so does the 16-bit check of the reader's code in the host build
# (tests/check_m16_build.sh, run by tests/CMakeLists.txt).
set(DOCREADER_16_BIT_FLAGS
  -m16 -march=i386 -ffreestanding -nostdinc++ -fno-pic -fno-pie -Os
  -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-asynchronous-unwind-tables
  -fno-stack-protector -fno-builtin
  # Loops that copy or clear must not become calls of memcpy and memset,
  # which are written as such loops themselves.
  -fno-tree-loop-distribute-patterns)
